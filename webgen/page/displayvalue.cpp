// DISPLAY values and pictures in the page: the image folder, text values
// with line breaks and links, formatted text with its pictures, and
// pictures exported into VML shapes (see pagewalk.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/htmlrules.h"
#include "base/messageids.h"
#include "base/system/graphic.h"
#include "commands/field.h"
#include "platform/win/gdi.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/pagetext.h"
#include "webgen/page/pagewalk.h"
#include "webgen/page/queryspanbuilder.h"

namespace fs = std::filesystem;

namespace vorm::webgen {

namespace {

constexpr int kShowLinkName = 0x40;
constexpr int kBlankAsNotNamed = 0x02;
constexpr int kLinkToValueOff = 0x10;
constexpr const char* kCopyPrefix = "newimage";

// The folder part of a path, up to and including its last "/" (or "\").
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) slash = path.rfind('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

void RemoveChildren(const NodePtr& node) {
  for (NodePtr child = FirstChild(node); child; child = FirstChild(node)) Detach(child);
}

// "./<folder>/<file>" for a picture file, blanks as "%20".
std::string RelativePictureSource(const std::string& file) {
  const std::string folder = FolderOf(file);
  std::string source = "./" + NameOf(folder.empty() ? "" : folder.substr(0, folder.size() - 1)) + "/" + NameOf(file);
  for (size_t at = source.find(' '); at != std::string::npos; at = source.find(' ', at + 3)) source.replace(at, 1, "%20");
  return source;
}

// The display's resolution in pixels per inch.
void ScreenResolution(int& horizontal, int& vertical) {
  HDC screen = GetDC(nullptr);
  horizontal = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  vertical = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  constexpr int kUsualResolution = 96;
  if (horizontal <= 0) horizontal = kUsualResolution;
  if (vertical <= 0) vertical = kUsualResolution;
}

// The name of the next copy of a picture with extension `extension` in the
// folder: "new" + the source's name for the first, then "newimage" with
// the next number in three digits. A name the folder holds already, or one
// given to a copy of this run (`given`, whose copy may have failed), is
// never given again: numbered on from the highest copy, the first copies
// of two pictures of one name (two texts' "chart.png", or "a/chart.png"
// and "b/chart.png" of one text) both became "newchart.png", the second
// copied over the first, and the page showed it twice; a copy named after
// its source would also replace a file of that name the user put there, or
// a copy of an earlier generation of a page filled where it stands.
std::string NextCopyName(const std::string& folder, const std::string& source, const std::string& extension,
                         const std::set<std::string>& given) {
  int highest = -1;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kCopyPrefix, 0) != 0 || name.size() <= extension.size() + 1 ||
        name.compare(name.size() - extension.size() - 1, std::string::npos, "." + extension) != 0)
      continue;
    highest = std::max(highest, std::atoi(name.c_str() + std::string(kCopyPrefix).size()));
  }
  const auto taken = [&](const std::string& name) {
    return given.count(name) != 0 || fs::exists(fs::symlink_status(fs::path(folder) / name, error));
  };
  if (highest < 0 && !taken("new" + NameOf(source))) return "new" + NameOf(source);
  for (int number = std::max(highest, 0) + 1;; ++number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", number);
    const std::string name = std::string(kCopyPrefix) + digits + "." + extension;
    if (!taken(name)) return name;
  }
}

// Whether `path` lies inside `folder` (after resolving "..").
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(path, error);
  const fs::path outer = fs::weakly_canonical(folder, error);
  if (error) return false;
  const std::string a = inner.string();
  const std::string b = outer.string() + "/";
  return a.compare(0, b.size(), b) == 0;
}

void DropUnsafeAttributes(const NodePtr& element, bool picture) {
  const MSXML::IXMLDOMNamedNodeMapPtr attributes = Checked(element)->Getattributes();
  for (long i = attributes ? attributes->Getlength() - 1 : -1; i >= 0; --i) {
    const NodePtr attribute = attributes->Getitem(i);
    const std::string name = NodeName(attribute);
    // A picture's source is the copy's beside the page, or none (below).
    if (picture && name == "src") continue;
    const std::string value = NodeText(attribute);
    const std::optional<std::string> kept = vorm::base::SafeHtmlAttributeValue(name, value);
    if (!kept)
      RemoveAttribute(element, name.c_str());
    else if (*kept != value)
      SetAttribute(element, name.c_str(), *kept);
  }
}

// The markers the conversion of Word's HTML leaves as comments (a
// non-breaking space, an empty paragraph, a list paragraph; wordhtml.h),
// which the page's last pass turns into Word's markup again. Of fixed
// text, they hide nothing a browser could read otherwise.
const char* const kPageMarkers[] = {"nbsp;", " nbsp=\"True\"", "list=true"};

bool IsPageMarker(const NodePtr& comment) {
  const std::string text = NodeText(comment);
  return std::any_of(std::begin(kPageMarkers), std::end(kPageMarkers), [&](const char* marker) { return text == marker; });
}

// Formatted text comes from a data source: what would run or load in the
// page goes, by the rules the report's HTML values follow. Its pictures
// stay, to be copied beside the page. The text is read as XML but the page
// is read by a browser as HTML, which ends a comment at "--!>" or inside an
// element it reads as raw text (xmp, title, ...; the rules drop those), and
// a CDATA section at its first ">", reading what follows as markup:
// comments go but for the conversion's markers, and a CDATA section gives
// way to the text it holds.
void DropUnsafeMarkup(const NodePtr& node) {
  for (const NodePtr& child : Children(node)) {
    const MSXML::DOMNodeType type = child->GetnodeType();
    if (type == MSXML::NODE_PROCESSING_INSTRUCTION || type == MSXML::NODE_ENTITY_REFERENCE ||
        (type == MSXML::NODE_COMMENT && !IsPageMarker(child))) {
      Detach(child);
      continue;
    }
    if (type == MSXML::NODE_CDATA_SECTION) {
      InsertBefore(node, NewText(child, NodeText(child)), child);
      Detach(child);
      continue;
    }
    if (type != MSXML::NODE_ELEMENT) continue;
    const bool picture = IsNamed(child, "img");
    if (!picture && vorm::base::IsUnsafeHtmlElement(NodeName(child))) {
      Detach(child);
      continue;
    }
    DropUnsafeAttributes(child, picture);
    DropUnsafeMarkup(child);
  }
}

}  // namespace

// ---- the image folder ----

void PageWalk::RewriteHeadLinks() {
  const std::string pageFolder = FolderOf(pagePath_);
  const NodePtr link = SelectFirst(DocumentRoot(document_), "head/link[@href]");
  std::string href = Attribute(Checked(link), "href").value_or("");
  if (href.rfind("./", 0) == 0)
    href.erase(0, 2);
  else if (href.rfind('/', 0) == 0)
    href.erase(0, 1);
  const size_t last = href.rfind('/');
  href = last == std::string::npos ? "" : href.substr(0, last);
  for (size_t at = href.find("%20"); at != std::string::npos; at = href.find("%20", at + 1)) href.replace(at, 3, " ");
  imageFolder_ = pageFolder + href;
}

void PageWalk::DeleteTemporaryImages() {
  std::error_code error;
  if (imageFolder_.empty() || !fs::is_directory(imageFolder_, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(imageFolder_, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.rfind(kCopyPrefix, 0) == 0 && entry.path().extension() == ".gif")
      fs::remove(entry.path(), error);
  }
}

// ---- text values ----

void PageWalk::WriteDisplayValue(const VormObject& current, const NodePtr& span, const Field& field) {
  VormStatus status;
  VormString linkTarget;
  // A formatted text's value names its file: read as it is, never through
  // the modifier, whose case or blanks would name another file.
  const bool formatted = field.getAttribute().getName().indexOf("FormattedText") >= 0;
  const VormValue value = field.evaluate(status, context_.bindings(), nullptr, linkTarget, !formatted);
  const int kind = field.getModifier().getKind();
  std::string text;
  if (value.getType() == VormValue::Undefined) {
    if (!status.isOk() && status.getCode() != kStatusRegionUnavailable) {
      generationStatus_ = status;
      VormStatus imageStatus;
      VormString context = LoadResourceString(kMsgFieldNotEvaluated);
      context.append(" ");
      context.append(field.writeImage(imageStatus));
      report_.addStatus(status, context);
      return;
    }
  } else {
    text = value.toString().str();
  }
  if (formatted) {
    writeFormattedText(span, text);
    return;
  }
  const std::string linkName = (kind & kShowLinkName) ? LinkDisplayName(text) : "";
  RemoveChildren(span);
  std::string shown = text;
  if ((kind & kShowLinkName) && !linkName.empty())
    shown = linkName;
  else if ((kind & kBlankAsNotNamed) && IsBlank(text))
    shown = "-Not-Named-";
  if (shown.find_first_of("\r\n") == std::string::npos)
    SetNodeText(span, shown);
  else
    writeLines(span, shown);
  if (linkTarget.isEmpty() || shown.empty()) return;
  std::string href;
  if ((kind & 7) == 1) href = "#" + MakeAnchorName(linkTarget.str());
  if ((kind & 3) == 3 && !(kind & kLinkToValueOff)) {
    // A value from a data source that the browser would run: no link, and
    // never one made into a file link either.
    if (vorm::base::IsScriptAddress(text)) {
      refuseLink(span, field, vorm::base::HtmlAddressScheme(text));
      return;
    }
    href = MakeHyperlinkUrl(text);
  }
  // A value in a link of the template that gives no address of its own
  // leaves the template's (its own anchor never has one).
  if (href.empty() && !Attribute(Parent(span), "href").value_or("").empty()) return;
  SetAttribute(Parent(span), "href", href);
}

void PageWalk::refuseLink(const NodePtr& span, const Field& field, const std::string& scheme) {
  RemoveAttribute(Parent(span), "href");
  VormStatus imageStatus;
  VormString record("This DISPLAY's value is a script (\"" + scheme + ":\"); it is shown without its link: ");
  record.append(field.writeImage(imageStatus));
  report_.addText(record);
}

void PageWalk::writeLines(const NodePtr& span, const std::string& text) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '\n' || c == '\r')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  // Every part stands in the span: the first and the last as text, the
  // others as spans, each break as a "br" (the last part after the last
  // break, not inside it, so that browsers show it).
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].empty()) {
      if (i == 0 || i + 1 == parts.size())
        Append(span, NewText(span, parts[i]));
      else {
        const NodePtr line = NewElement(span, "span");
        SetNodeText(line, parts[i]);
        Append(span, line);
      }
    }
    if (i + 1 < parts.size()) Append(span, NewElement(span, "br"));
  }
}

// ---- formatted text ----

namespace {

// The formatted text's pictures copied into the page's image folder, each
// image pointed at its copy; the pictures copied.
std::vector<fs::path> CopyTextPictures(PageReport& report, const NodePtr& loadedRoot, const std::string& fileName,
                                       const std::string& imageFolder, std::set<std::string>& given) {
  const fs::path sourceFolder = FolderOf(fileName).empty() ? fs::path(".") : fs::path(FolderOf(fileName));
  std::error_code error;
  std::vector<fs::path> copied;
  for (const NodePtr& image : Select(loadedRoot, ".//img[@src]")) {
    const std::string src = Attribute(image, "src").value_or("");
    const size_t dot = src.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : src.substr(dot + 1);
    const fs::path source = sourceFolder / src;
    // A picture named outside the formatted text's folder is not copied
    // into the page's folder: a text could otherwise publish any file the
    // user can read. A copy that fails is reported, not passed over.
    if (!IsInside(source, sourceFolder)) {
      report.addText(VormString("A picture outside the formatted text's folder is not copied: " + src));
      RemoveAttribute(image, "src");
      continue;
    }
    fs::create_directories(imageFolder, error);
    const std::string name = NextCopyName(imageFolder, src, extension, given);
    given.insert(name);
    fs::copy_file(source, fs::path(imageFolder) / name, fs::copy_options::none, error);
    if (error)
      report.addText(VormString("The picture " + source.string() + " could not be copied: " + error.message()));
    else
      copied.push_back(source);
    SetAttribute(image, "src", "./" + NameOf(imageFolder) + "/" + name);
  }
  return copied;
}

// A domain that wrote the text and its pictures into the temporary folder
// leaves them to us: the pictures copied from there go, and their folder
// when nothing else is left in it. Nothing else is deleted: not the folder
// of any source whose path merely holds "tmp" (a user's "tmp" or "tmpl"
// folder, a name like "attmpt" would lose every file in it, though nothing
// of ours wrote them), nor the other files of the folder the pictures came
// from: the text itself, the texts and pictures of DISPLAYs still to come
// that a domain wrote beside them, or, for pictures straight in the
// temporary folder, every other program's files there. Each copied picture
// of the temporary folder goes, not only the last one's folder.
void RemoveTemporaryPictures(const std::vector<fs::path>& copied) {
  std::error_code error;
  const fs::path temporary = fs::temp_directory_path(error);
  for (const fs::path& source : copied) {
    if (temporary.empty() || !IsInside(source, temporary)) continue;
    fs::remove(source, error);
    if (!fs::equivalent(source.parent_path(), temporary, error))
      fs::remove(source.parent_path(), error);  // refused while not empty
  }
}

}  // namespace

void PageWalk::setFormattedTextConverter(FormattedTextConverter converter) { converter_ = std::move(converter); }

void PageWalk::writeFormattedText(const NodePtr& span, const std::string& fileName) {
  SetNodeText(span, "");
  if (fileName.empty()) return;
  DocumentPtr loaded(MSXML::kDOMDocumentProgId);
  bool ok = loaded->load(_variant_t(fileName.c_str())) != VARIANT_FALSE;
  if (!ok && converter_) {
    VormStatus converted;
    if (converter_(fileName, converted)) ok = loaded->load(_variant_t(fileName.c_str())) != VARIANT_FALSE;
    if (!converted.isOk()) generationStatus_ = converted;
  }
  if (!ok) {
    if (generationStatus_.isOk()) generationStatus_ = VormStatus(kStatusCommandFailed, VormString(fileName));
    // The formatted text's own message (62101), not the page's (40529): it
    // is the DISPLAY's file that could not be read, not the page.
    VormString context = LoadResourceString(kMsgFormattedTextNotLoaded);
    context.append(": ");
    context.append(Utf8(loaded->GetparseError()->Getreason()));
    report_.addStatus(generationStatus_, context);
    return;
  }
  RemoveAttribute(span, "style");
  RemoveChildren(span);
  const NodePtr loadedRoot = DocumentRoot(loaded);
  DropUnsafeMarkup(loadedRoot);
  RemoveTemporaryPictures(CopyTextPictures(report_, loadedRoot, fileName, imageFolder_, pictureCopies_));
  const NodePtr body = SelectFirst(loadedRoot, "body");
  if (body)
    for (const NodePtr& child : Children(body)) Append(span, child);
}

// ---- pictures ----

void PageWalk::ConvertVmlShapes(const NodePtr& span, const Field& field) {
  try {
    const int sizeOption = field.getModifier().getSizeMode();
    const std::string border = SelectFirst(span, ".//w:bordertop[@type]") ? "1" : "0";
    const NodePtr shape = SelectFirst(span, ".//v:shape[@style]");
    const NodePtr image = Next(Checked(shape));
    const PictureBox box = TemplateBoxOf(Attribute(shape, "style").value_or(""));

    const VormGraphic target(VormString(imageFolder_), VormGraphic::Jpg, GraphicSize(0, 0, Inches));
    VormString linkTarget;
    const VormValue value = field.evaluate(generationStatus_, context_.bindings(), &target, linkTarget);
    if (!generationStatus_.isOk()) {
      report_.addStatusMessage(generationStatus_, kMsgPictureNotEvaluated);
      HideElement(span);
      return;
    }
    ShowElement(span);
    const VormGraphic picture = value.getGraphic();
    const std::string source = RelativePictureSource(picture.getFilename().str());
    // A shape without its picture data (a placeholder whose word processor
    // wrote the shape alone) still shows the value: the page's "img" gets
    // the picture, and that is what the browser draws. Failing the value
    // for the missing element would hide a picture the page can show.
    const NodePtr data = SelectFirst(span, ".//v:imagedata");
    if (data) {
      RemoveAttribute(data, "cropbottom");
      RemoveAttribute(data, "cropright");
      SetAttribute(data, "src", source);
    }
    SetAttribute(image, "src", source);

    const GraphicSize size = picture.getSize().convertTo(Inches);
    if (size.getWidth() > 0 && size.getHeight() > 0 && (sizeOption == 0 || sizeOption == 1)) {
      PictureBox shown{size.getWidth(), size.getHeight()};
      if (sizeOption == 1) shown = FitIntoBox(shown, box);
      int horizontal = 0;
      int vertical = 0;
      ScreenResolution(horizontal, vertical);
      SetAttribute(shape, "style",
                   "width:" + FormatStyleNumber(shown.width * 72) + "pt;height:" + FormatStyleNumber(shown.height * 72) + "pt");
      SetAttribute(image, "width", FormatStyleNumber(shown.width * horizontal));
      SetAttribute(image, "height", FormatStyleNumber(shown.height * vertical));
      SetAttribute(image, "border", border);
    }
    if (IsNamed(image, "img")) {
      if (IsNamed(Next(image), "SCRIPT")) Detach(Next(image));
      RemoveAttribute(image, "style");
      const std::string script = ImageScriptText(Utf8(image->Getxml()));
      const NodePtr holder = NewElement(image, "SCRIPT");
      InsertAfter(image, holder);
      Append(holder, NewComment(image, script));
      HideElement(image);
    }
  } catch (const _com_error&) {
    generationStatus_ = VormStatus(kStatusNotAvailable, kMsgPictureNotEvaluated);
    report_.addStatus(generationStatus_, "");
    HideElement(span);
  }
}

}  // namespace vorm::webgen
