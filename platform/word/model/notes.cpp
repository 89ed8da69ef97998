// What text boxes and foot- and endnotes say, and the comments in them, and
// the pictures of floating drawings. The model keeps them as read (a text
// box or a floating picture is a drawing kept at its position, a note's
// reference a kept object, its text in the notes part); they are read here,
// for the web-page save and for the comments they hold.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/word/model/doc_impl.h"
#include "platform/word/model/edit_util.h"

namespace vorm::word {

using model::DocImpl;
using model::Node;
using model::Opaque;
using model::PieceKind;

namespace {

constexpr const char* kFootnotesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
constexpr const char* kEndnotesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";

// The kept markup of the object at `pos`; empty when it holds none.
std::string KeptMarkup(const DocImpl& d, Story story, int32_t pos) {
  int32_t off = 0;
  const Node* n = model::CharNode(d.tree(story), pos, &off);
  if (!n || n->kind != PieceKind::Object || !n->obj) return "";
  return static_cast<const Opaque*>(n->obj)->xml;
}

std::string Unescaped(std::string_view text) {
  static const std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities)
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size() - 1;
        replaced = true;
        break;
      }
    if (!replaced) out += text[i];
  }
  return out;
}

// Whether the tag at `i` ("<w:t", "<w:tab") is named `name` whole.
bool TagAt(std::string_view xml, size_t i, std::string_view name) {
  if (xml.substr(i, name.size()) != name) return false;
  const char after = i + name.size() < xml.size() ? xml[i + name.size()] : '>';
  return after == '>' || after == ' ' || after == '/';
}

// The text of WordprocessingML paragraphs: "w:t" texts, tabs and breaks,
// "\r" between paragraphs; deleted text ("w:delText") is not read.
std::string ParagraphsText(std::string_view xml) {
  std::string text;
  for (size_t i = xml.find('<'); i != std::string_view::npos; i = xml.find('<', i + 1)) {
    if (TagAt(xml, i, "<w:t")) {
      const size_t open = xml.find('>', i);
      if (open == std::string_view::npos || xml[open - 1] == '/') continue;
      const size_t close = xml.find("</w:t>", open);
      if (close == std::string_view::npos) break;
      text += Unescaped(xml.substr(open + 1, close - open - 1));
      i = close;
    } else if (TagAt(xml, i, "<w:tab")) {
      text += '\t';
    } else if (TagAt(xml, i, "<w:br")) {
      text += '\v';
    } else if (xml.substr(i, 6) == "</w:p>") {
      text += '\r';
    }
  }
  while (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

std::string NotesPart(const DocImpl& d, bool endnote) {
  for (const auto& r : d.pkg.relationships(d.mainPart))
    if (!r.external && r.type == (endnote ? kEndnotesRel : kFootnotesRel))
      return docx::Package::Resolve(d.mainPart, r.target);
  return "";
}

// The value of the attribute `name` ("w:id=") in the tag that begins at `i`.
std::string AttributeIn(std::string_view xml, size_t i, std::string_view name) {
  const size_t end = xml.find('>', i);
  const size_t at = xml.substr(i, end - i).find(name);
  if (at == std::string_view::npos) return "";
  const size_t open = i + at + name.size();
  const char quote = xml[open];
  const size_t close = xml.find(quote, open + 1);
  return std::string(xml.substr(open + 1, close - open - 1));
}

}  // namespace

namespace {

// The number after `name` ("cx=") in the tag that begins at `i`; 0 without.
double NumberIn(std::string_view xml, size_t i, std::string_view name) {
  const std::string value = AttributeIn(xml, i, name);
  return value.empty() ? 0 : std::strtod(value.c_str(), nullptr);
}

// The points of a VML style's "width:" or "height:" ("width:120pt",
// "width:1.5in"); 0 in another unit or without.
double VmlLength(const std::string& style, const char* name) {
  const size_t at = style.find(name);
  if (at == std::string::npos) return 0;
  char* end = nullptr;
  const double value = std::strtod(style.c_str() + at + std::strlen(name), &end);
  const std::string unit(end, std::min<size_t>(2, std::strlen(end)));
  return unit == "pt" ? value : unit == "in" ? value * 72 : unit == "px" ? value * 0.75 : 0;
}

}  // namespace

std::optional<FloatingPicture> Document::floatingPictureAt(Story story, int32_t pos) const {
  if (story != Story::Main) return std::nullopt;
  const std::string xml = KeptMarkup(*d_, story, pos);
  // A drawing anchored to the text (DrawingML), or a VML shape, showing
  // a picture of the document's own.
  const size_t anchor = xml.find("<wp:anchor");
  const size_t blip = anchor == std::string::npos ? std::string::npos : xml.find("<a:blip", anchor);
  const size_t vml = xml.find("<v:imagedata");
  if (blip == std::string::npos && vml == std::string::npos) return std::nullopt;
  const std::string id = blip != std::string::npos ? AttributeIn(xml, blip, "r:embed=") : AttributeIn(xml, vml, "r:id=");
  if (id.empty()) return std::nullopt;
  std::string part;
  for (const auto& r : d_->pkg.relationships(d_->mainPart))
    if (r.id == id && !r.external) part = docx::Package::Resolve(d_->mainPart, r.target);
  if (part.empty() || !d_->pkg.has(part)) return std::nullopt;
  FloatingPicture picture;
  picture.data.bytes = d_->pkg.data(part);
  const size_t dot = part.rfind('.');
  if (dot != std::string::npos && part.find('/', dot) == std::string::npos) picture.data.extension = part.substr(dot + 1);
  for (char& c : picture.data.extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr double kEmuPerPoint = 12700;
  if (blip != std::string::npos) {
    const size_t extent = xml.find("<wp:extent", anchor);
    if (extent != std::string::npos) {
      picture.width = static_cast<float>(NumberIn(xml, extent, "cx=") / kEmuPerPoint);
      picture.height = static_cast<float>(NumberIn(xml, extent, "cy=") / kEmuPerPoint);
    }
  } else {
    const size_t shape = xml.rfind("<v:shape", vml);
    const std::string style = shape == std::string::npos ? "" : Unescaped(AttributeIn(xml, shape, "style="));
    picture.width = static_cast<float>(VmlLength(style, "width:"));
    picture.height = static_cast<float>(VmlLength(style, "height:"));
  }
  return picture;
}

std::string Document::textBoxText(Story story, int32_t pos) const {
  const std::string xml = KeptMarkup(*d_, story, pos);
  // A text box written for both kinds of reader holds its content twice:
  // the first is read.
  const size_t start = xml.find("txbxContent");
  if (start == std::string::npos) return "";
  const size_t end = xml.find("txbxContent", xml.find('>', start));
  return ParagraphsText(std::string_view(xml).substr(start, end == std::string::npos ? std::string::npos : end - start));
}

namespace {

KeptCommentInfo InfoOf(const model::KeptComment& kept, int storyType) {
  const std::string& xml = kept.xml;
  const size_t startEnd = xml.find('>');
  const std::string_view start = std::string_view(xml).substr(0, startEnd);
  KeptCommentInfo info;
  info.storyType = storyType;
  info.initials = Unescaped(AttributeIn(start, 0, "w:initials="));
  info.author = Unescaped(AttributeIn(start, 0, "w:author="));
  info.text = ParagraphsText(std::string_view(xml).substr(startEnd == std::string::npos ? xml.size() : startEnd));
  return info;
}

// The word processor's story of a kept object's comments.
int StoryTypeOf(const DocImpl& d, const Opaque& o) {
  constexpr int kMainText = 1, kComments = 4, kTextFrame = 5;
  if (o.xml.find("txbxContent") != std::string::npos) return kTextFrame;
  return model::StoryOfNode(d, o.node) == Story::Comments ? kComments : kMainText;
}

}  // namespace

std::vector<KeptCommentInfo> Document::keptComments() const {
  const DocImpl& d = *d_;
  std::vector<const Opaque*> holders;
  for (const ObjectId id : d.commentHolders)
    if (const Opaque* o = d.find<Opaque>(id); o && o->node) holders.push_back(o);
  const auto place = [&](const Opaque* o) {
    return std::pair(model::StoryOfNode(d, o->node), model::PieceTree::Position(o->node));
  };
  std::sort(holders.begin(), holders.end(), [&](const Opaque* a, const Opaque* b) { return place(a) < place(b); });
  std::vector<KeptCommentInfo> out;
  for (const Opaque* o : holders)
    for (const model::KeptComment& kept : *o->comments) out.push_back(InfoOf(kept, StoryTypeOf(d, *o)));
  for (const model::KeptComment& kept : d.partComments) out.push_back(InfoOf(kept, kept.storyType));
  return out;
}

std::optional<NoteInfo> Document::noteAt(Story story, int32_t pos) const {
  const std::string xml = KeptMarkup(*d_, story, pos);
  const bool foot = xml.find("footnoteReference") != std::string::npos;
  const bool end = xml.find("endnoteReference") != std::string::npos;
  if (!foot && !end) return std::nullopt;
  const std::string id = AttributeIn(xml, xml.find(foot ? "footnoteReference" : "endnoteReference"), "w:id=");
  const std::string part = NotesPart(*d_, end);
  if (id.empty() || part.empty() || !d_->pkg.has(part)) return std::nullopt;
  const std::string notes = d_->pkg.data(part);
  const std::string tag = end ? "<w:endnote" : "<w:footnote";
  for (size_t i = notes.find(tag); i != std::string::npos; i = notes.find(tag, i + 1)) {
    if (!TagAt(notes, i, tag) || AttributeIn(notes, i, "w:id=") != id) continue;
    const size_t close = notes.find(end ? "</w:endnote>" : "</w:footnote>", i);
    NoteInfo note;
    note.endnote = end;
    note.text = ParagraphsText(std::string_view(notes).substr(i, close == std::string::npos ? std::string::npos : close - i));
    return note;
  }
  return std::nullopt;
}

}  // namespace vorm::word
