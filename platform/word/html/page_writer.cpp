// The web page of a document: a walk over the main story (paragraphs,
// lists, tables) and the comments, writing the dialect page_writer.h
// describes.
#include "platform/word/html/page_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/word/docx/image_info.h"
#include "platform/word/html/html_text.h"
#include "platform/word/model/document.h"

namespace vorm::word::html {

namespace {

// The picture frame shape type, written once before the first picture.
constexpr const char* kShapeType =
    "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\" o:preferrelative=\"t\" "
    "path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\"><v:stroke joinstyle=\"miter\"/><v:formulas>"
    "<v:f eqn=\"if lineDrawn pixelLineWidth 0\"/><v:f eqn=\"sum @0 1 0\"/><v:f eqn=\"sum 0 0 @1\"/>"
    "<v:f eqn=\"prod @2 1 2\"/><v:f eqn=\"prod @3 21600 pixelWidth\"/><v:f eqn=\"prod @3 21600 pixelHeight\"/>"
    "<v:f eqn=\"sum @0 0 1\"/><v:f eqn=\"prod @6 1 2\"/><v:f eqn=\"prod @7 21600 pixelWidth\"/>"
    "<v:f eqn=\"sum @8 21600 0\"/><v:f eqn=\"prod @7 21600 pixelHeight\"/><v:f eqn=\"sum @10 21600 0\"/>"
    "</v:formulas><v:path o:extrusionok=\"f\" gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
    "<o:lock v:ext=\"edit\" aspectratio=\"t\"/></v:shapetype>";

constexpr const char* kEmptyParagraph = "<![if !supportEmptyParas]>&nbsp;<![endif]>";

std::string Hex6(int32_t bgr) {
  static const char* digits = "0123456789ABCDEF";
  const int r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
  std::string s = "#";
  for (int v : {r, g, b}) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

// CSS for the way `f` differs from `base`.
std::string RunCss(const CharacterFormat& f, const CharacterFormat& base) {
  std::string s;
  auto add = [&](const std::string& d) {
    if (!s.empty()) s += ';';
    s += d;
  };
  if (f.name && *f.name != base.name.value_or("")) add("font-family:\"" + *f.name + "\"");
  if (f.size && *f.size != base.size.value_or(0)) add("font-size:" + PointText(*f.size, 1) + "pt");
  if (f.bold && *f.bold != base.bold.value_or(false)) add(*f.bold ? "font-weight:bold" : "font-weight:normal");
  if (f.italic && *f.italic != base.italic.value_or(false)) add(*f.italic ? "font-style:italic" : "font-style:normal");
  if (f.underline && *f.underline != base.underline.value_or(0)) {
    if (*f.underline == 0) add("text-decoration:none");
    else add(*f.underline == 3 ? "text-decoration:underline;text-underline:double" : "text-decoration:underline");
  }
  if (f.color && *f.color != base.color.value_or(kColorAutomatic))
    add(*f.color == kColorAutomatic ? "color:windowtext" : "color:" + Hex6(*f.color));
  if (f.shading && *f.shading != kColorAutomatic && *f.shading != base.shading.value_or(kColorAutomatic))
    add("background:" + Hex6(*f.shading));
  if (f.hidden.value_or(false)) add("display:none;mso-hide:all");
  return s;
}

// A table border as cell CSS ("solid windowtext .5pt", "none").
std::string BorderCss(const BorderLine& b) {
  if (b.lineStyle <= 0) return "none";
  const char* style = "solid";
  switch (b.lineStyle) {
    case 2: style = "dotted"; break;
    case 3: case 4: case 5: case 6: case 20: style = "dashed"; break;
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 19:
      style = "double";
      break;
    case 21: style = "ridge"; break;
    case 22: style = "groove"; break;
    case 23: style = "outset"; break;
    case 24: style = "inset"; break;
    default: break;
  }
  const std::string color = b.color.empty() || b.color == "auto" ? "windowtext" : "#" + b.color;
  return std::string(style) + " " + color + " " + PointText(std::max(b.lineWidth, 2) / 8.0, 1) + "pt";
}

// Cell borders the way the word processor writes them: the most common side
// as the shorthand, the others after it.
std::string CellBorderCss(const std::string sides[4]) {
  static const char* const names[4] = {"border-top", "border-left", "border-bottom", "border-right"};
  std::string common = sides[2];
  int best = 0;
  for (int i = 0; i < 4; ++i) {
    const int n = static_cast<int>(std::count(sides, sides + 4, sides[i]));
    if (n > best || (n == best && i == 2)) best = n, common = sides[i];
  }
  std::string s = "border:" + common;
  for (int i = 0; i < 4; ++i)
    if (sides[i] != common) s += std::string(";") + names[i] + ":" + sides[i];
  return s;
}

// HYPERLINK code -> href: its address and its "\l" sub-address.
std::string HyperlinkHref(const std::string& code) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < code.size();) {
    if (code[i] == ' ' || code[i] == '\t') {
      ++i;
      continue;
    }
    std::string t;
    if (code[i] == '"') {
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        if (code[i] == '\\' && i + 1 < code.size() && code[i + 1] == '\\') ++i;
        t += code[i];
      }
      ++i;
    } else {
      while (i < code.size() && code[i] != ' ' && code[i] != '\t') t += code[i++];
    }
    tokens.push_back(t);
  }
  std::string address, sub;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "\\l" || t == "\\L") {
      if (i + 1 < tokens.size()) sub = tokens[++i];
    } else if (t == "\\o" || t == "\\t" || t == "\\O" || t == "\\T") {
      ++i;
    } else if (!t.empty() && t[0] == '\\') {
    } else if (address.empty()) {
      address = t;
    }
  }
  return sub.empty() ? address : address + "#" + sub;
}

std::string FileUrl(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p.rfind('/', 0) == 0 ? "file://" + p : "file:///" + p;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PageWriter {
 public:
  PageWriter(const Document& doc, const std::string& pageName, const std::string& folderName, const PageSink& sink)
      : doc_(doc), sink_(sink), pageName_(pageName), folderName_(folderName), base_(doc.defaultCharacterFormat()) {
    for (char c : folderName) folderUrl_ += c == ' ' ? std::string("%20") : std::string(1, c);
    hyperlinkType_ = Document::FieldTypeOf(" HYPERLINK ");
    includePictureType_ = Document::FieldTypeOf(" INCLUDEPICTURE ");
    for (const BookmarkInfo& b : doc.bookmarks()) {
      if (b.story != Story::Main) continue;
      bookmarkStarts_.emplace(b.start, b);
      if (b.end > b.start) bookmarkEnds_.emplace(b.end, b.name);
    }
  }

  std::vector<PageFile> render() {
    current_.reserve(kPiece + kPiece / 4);
    out_ = &current_;
    writeHead(current_);
    bookmarkEventsDone_.assign(static_cast<size_t>(doc_.length(Story::Main)) + 1, false);
    *out_ += "<body style='tab-interval:.5in'><div\nclass=Section1>";
    writeBlocks(0, doc_.length(Story::Main), false);
    *out_ += "</div>";
    writeNoteList();
    writeCommentList();
    writeLabelRules();
    *out_ += "</body>\n\n</html>\n";
    sink_(current_);

    std::string list = "<xml xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n <o:MainFile HRef=\"../" +
                       EscapeAttr(pageName_) + "\"/>\n";
    for (const PageFile& f : files_) list += " <o:File HRef=\"" + EscapeAttr(f.name) + "\"/>\n";
    list += " <o:File HRef=\"filelist.xml\"/>\n</xml>\n";
    files_.push_back(PageFile{"filelist.xml", list});
    return std::move(files_);
  }

  // The page up to its body: the title, the list of its files and the styles.
  void writeHead(std::string& h) const {
    h += "<html xmlns:v=\"urn:schemas-microsoft-com:vml\"\nxmlns:o=\"urn:schemas-microsoft-com:office:office\"\n"
         "xmlns:w=\"urn:schemas-microsoft-com:office:word\">\n\n<head>\n"
         "<meta http-equiv=Content-Type content=\"text/html; charset=utf-8\">\n<title>";
    std::string title = doc_.builtInProperty("Title").value_or("");
    if (title.empty()) title = pageName_.substr(0, pageName_.rfind('.'));
    AppendText(h, title);
    h += "</title>\n<link rel=File-List href=\"" + EscapeAttr(folderUrl_) + "/filelist.xml\">\n";
    h += "<!--[if !mso]>\n<style>\nv\\:* {behavior:url(#default#VML);}\no\\:* {behavior:url(#default#VML);}\n"
         "w\\:* {behavior:url(#default#VML);}\n.shape {behavior:url(#default#VML);}\n</style>\n<![endif]-->\n";
    h += "<style>\n<!--\np.MsoNormal, li.MsoNormal, div.MsoNormal\n\t{margin:0in;\n\tmargin-bottom:.0001pt;\n";
    if (base_.size) h += "\tfont-size:" + PointText(*base_.size, 1) + "pt;\n";
    if (base_.name) h += "\tfont-family:\"" + *base_.name + "\";";
    h += "}\na.msocomanchor\n\t{font-size:8.0pt;}\n-->\n</style>\n</head>\n\n";
  }

 private:
  struct Wrapper {
    bool link = false;
    std::string open, close, name;
    int32_t end = 0;  // a bookmark's end
  };
  enum class FieldKind { Comment, Link, Plain };
  struct OpenField {
    FieldKind kind;
  };
  struct OpenList {
    int32_t listId, level;
    bool numbered;
    // An unmarked list that stands for a level no item of it opened (an
    // item of a deeper level came first): it holds the items at their
    // depth and shows no label of its own.
    bool holder = false;
  };

  // ---- blocks ----

  void writeBlocks(int32_t s, int32_t e, bool inCell) {
    std::vector<TableInfo> tables;
    for (ObjectId id : doc_.tablesIn(Story::Main, s, e)) {
      TableInfo t = doc_.table(id);
      if (t.start >= s && t.end <= e) tables.push_back(t);
    }
    std::sort(tables.begin(), tables.end(), [](const TableInfo& a, const TableInfo& b) { return a.start < b.start; });
    int32_t p = s;
    for (const TableInfo& t : tables) {
      if (t.start < p) continue;
      writeParagraphs(p, t.start, false);
      writeTable(t);
      p = t.end;
    }
    writeParagraphs(p, e, inCell);
  }

  // Paragraphs of [s, e); in a cell the last one ends at the cell mark `e`.
  void writeParagraphs(int32_t s, int32_t e, bool endsAtCellMark) {
    std::vector<OpenList> lists;
    bool lastHadMark = true;
    for (int32_t p = s; p < e;) {
      // What is written of a paragraph begins at `p` (its start is never
      // after it): only where it ends is asked.
      const int32_t ps = p;
      int32_t pe = doc_.paragraphEnd(Story::Main, p);
      int32_t contentEnd;
      if (pe > e) {
        pe = e;
        contentEnd = e;
        lastHadMark = false;
      } else {
        contentEnd = pe - 1;
        lastHadMark = true;
      }
      writeParagraph(ps, contentEnd, lists);
      p = std::max(pe, p + 1);
    }
    if (endsAtCellMark && lastHadMark) writeParagraph(e, e, lists);
    closeLists(lists, 0);
  }

  void closeLists(std::vector<OpenList>& lists, size_t keep) {
    while (lists.size() > keep) {
      *out_ += lists.back().numbered ? "</ol>" : "</ul>";
      lists.pop_back();
    }
  }

  std::optional<ListLevelFormat> listFormat(int32_t listId, int32_t level) {
    const auto key = std::make_pair(listId, level);
    auto it = listFormats_.find(key);
    if (it != listFormats_.end()) return it->second;
    std::optional<ListLevelFormat> f;
    try {
      f = doc_.listLevelFormat(listId, level);
      if (f->numberFormat == "none") f.reset();
    } catch (const WordError&) {
    }
    return listFormats_[key] = f;
  }

  void writeParagraph(int32_t s, int32_t e, std::vector<OpenList>& lists) {
    const ParagraphFormat pf = doc_.paragraphFormat(Story::Main, s, s);
    const std::string styleId = pf.style.value_or("");
    const int32_t level = pf.listLevel.value_or(0), listId = pf.listId.value_or(0);
    std::optional<ListLevelFormat> lf;
    if (level > 0 && listId > 0) lf = listFormat(listId, level);
    // A paragraph that reads right to left says so; its text's order is
    // the browser's, as it is the word processor's.
    const std::string direction = pf.rightToLeft.value_or(false) ? " dir=rtl" : "";
    std::string tag;
    if (lf) {
      const bool numbered = lf->numberFormat != "bullet";
      if (!lists.empty() && lists.front().listId != listId) closeLists(lists, 0);
      while (!lists.empty() &&
             (lists.back().level > level ||
              (lists.back().level == level && (lists.back().numbered != numbered || lists.back().holder))))
        closeLists(lists, lists.size() - 1);
      // The item's number: levels below it start again.
      auto& counters = listCounters_[listId];
      counters.resize(10);
      auto& number = counters[static_cast<size_t>(level)];
      number = number ? *number + 1 : lf->start;
      for (size_t l = static_cast<size_t>(level) + 1; l < counters.size(); ++l) counters[l].reset();
      if (lists.empty() || lists.back().level < level) {
        // The levels above the item's that no item opened get a list each,
        // so that the item stands at its own depth, indented as the
        // document indents it, not at the first level's.
        for (int32_t above = lists.empty() ? 1 : lists.back().level + 1; above < level; ++above) {
          *out_ += "<ul\nstyle='list-style-type:none'>";
          lists.push_back(OpenList{listId, above, false, true});
        }
        if (numbered) {
          *out_ += "<ol\nstart=" + std::to_string(*number) + " type=" +
                   OlType(lf->numberFormat) + ">";
        } else {
          *out_ += "<ul\ntype=disc>";
        }
        lists.push_back(OpenList{listId, level, numbered});
      }
      tag = "li";
      const std::string label = labelClass(listId, level, *lf);
      *out_ += (label.empty() ? std::string("<li\nclass=MsoNormal") : "<li\nclass=\"MsoNormal " + label + "\"") +
               direction + ">";
    } else {
      closeLists(lists, 0);
      const std::string name = doc_.styleName(styleId);
      if (name.size() == 9 && EqualNoCase(name.substr(0, 8), "heading ") && name[8] >= '1' && name[8] <= '6') {
        tag = std::string("h") + name[8];
        *out_ += "<" + tag + direction + ">";
      } else {
        tag = "p";
        *out_ += "<p\nclass=" + ClassOf(styleId) + direction + ">";
      }
    }
    openWrappers(s);
    if (s == e) {
      bookmarkEvents(s);
      flushText();
      *out_ += kEmptyParagraph;
    } else {
      writeInline(Story::Main, s, e, false);
    }
    closeWrappers();
    *out_ += "</" + tag + ">";
  }

  static std::string OlType(const std::string& numberFormat) {
    if (numberFormat == "lowerLetter") return "a";
    if (numberFormat == "upperLetter") return "A";
    if (numberFormat == "lowerRoman") return "i";
    if (numberFormat == "upperRoman") return "I";
    return "1";
  }

  // The CSS list style of a number format.
  static std::string CounterStyle(const std::string& numberFormat) {
    if (numberFormat == "lowerLetter") return "lower-alpha";
    if (numberFormat == "upperLetter") return "upper-alpha";
    if (numberFormat == "lowerRoman") return "lower-roman";
    if (numberFormat == "upperRoman") return "upper-roman";
    return "decimal";
  }

  static std::string CssString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    return quoted + "\"";
  }

  // The label of a numbered level as CSS content, when its number text is
  // not the browser's own label ("%N." of its own level): its own level's
  // number with other text around it ("(%2)"), or the numbers of every
  // level from the first down to its own with one separator between them
  // ("%1.%2."), read from the list counters a browser keeps of nested
  // lists. Empty for the browser's own label, and for a text these cannot
  // say (levels left out or apart by different texts), which keeps the
  // browser's own.
  static std::string LabelContent(int32_t level, const ListLevelFormat& format) {
    const std::string& text = format.levelText;
    if (format.numberFormat == "bullet" || text == "%" + std::to_string(level) + ".") return "";
    std::vector<int> levels;
    std::vector<std::string> between(1);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
        levels.push_back(text[++i] - '0');
        between.emplace_back();
      } else {
        between.back() += text[i];
      }
    }
    if (levels.empty() || levels.back() != level) return "";
    const std::string style = CounterStyle(format.numberFormat);
    const std::string before = between.front().empty() ? "" : CssString(between.front()) + " ";
    const std::string after = " " + CssString(between.back() + " ");
    if (levels.size() == 1) return before + "counter(list-item, " + style + ")" + after;
    for (size_t k = 0; k < levels.size(); ++k)
      if (levels[k] != static_cast<int>(k) + 1 || (k > 0 && k + 1 < levels.size() && between[k + 1] != between[1]))
        return "";
    return before + "counters(list-item, " + CssString(between[1]) + ", " + style + ")" + after;
  }

  // The class that gives the items of this level their label (see
  // LabelContent); empty when the browser's own label is the level's.
  std::string labelClass(int32_t listId, int32_t level, const ListLevelFormat& format) {
    const auto key = std::make_pair(listId, level);
    const auto known = labelClasses_.find(key);
    if (known != labelClasses_.end()) return known->second;
    const std::string content = LabelContent(level, format);
    std::string name;
    if (!content.empty()) {
      auto& rule = labelRules_[content];
      if (rule.empty()) rule = "MsoListLabel" + std::to_string(labelRules_.size());
      name = rule;
    }
    return labelClasses_[key] = name;
  }

  // The labels' rules, after the text and its lists: a style of the body,
  // its rules in a comment, as the head's are.
  void writeLabelRules() {
    if (labelRules_.empty()) return;
    *out_ += "<style>\n<!--\n";
    for (const auto& [content, name] : labelRules_) *out_ += "li." + name + "::marker\n\t{content:" + content + ";}\n";
    *out_ += "-->\n</style>";
  }

  std::string ClassOf(const std::string& styleId) const {
    if (styleId.empty() || styleId == "Normal" || EqualNoCase(doc_.styleName(styleId), "Normal")) return "MsoNormal";
    std::string c;
    for (char ch : styleId)
      if (std::isalnum(static_cast<unsigned char>(ch))) c += ch;
    return c.empty() ? "MsoNormal" : c;
  }

  void writeTable(const TableInfo& t) {
    BorderLine b[6];
    bool any = false;
    for (int i = 0; i < 6; ++i) {
      b[i] = doc_.tableBorder(t.id, -1 - i);
      any = any || b[i].lineStyle > 0;
    }
    enum { Top, Left, Bottom, Right, InsideH, InsideV };
    // A right-to-left table's first cell stands at the right: the outer
    // borders of its first and last cells change sides.
    const bool rtl = doc_.tableRightToLeft(t.id);
    const int first = rtl ? 3 : 1, last = rtl ? 1 : 3;
    // The table's own shading shows behind the cells that have none.
    const int32_t tableShading = doc_.tableShadingColor(t.id);
    *out_ += std::string("<table\nclass=MsoNormalTable") + (rtl ? " dir=rtl" : "") + " border=" + (any ? "1" : "0") +
             " cellspacing=0 cellpadding=0 style='border-collapse:collapse" + (any ? "" : ";border:none") +
             (tableShading == kColorAutomatic ? std::string() : ";background:" + Hex6(tableShading)) + "'>";
    for (int32_t r = 1; r <= t.rows; ++r) {
      std::vector<CellInfo> cells;
      for (int32_t c = 1;; ++c) {
        CellInfo ci = doc_.cell(t.id, r, c);
        cells.push_back(ci);
        if (ci.end + 1 >= ci.rowEnd - 1) break;
      }
      *out_ += "<tr>";
      for (size_t c = 0; c < cells.size(); ++c) {
        std::string sides[4];
        sides[0] = r == 1 ? BorderCss(b[Top]) : "none";  // the row above draws it
        sides[first] = c == 0 ? BorderCss(b[rtl ? Right : Left]) : "none";  // the cell before draws it
        sides[2] = BorderCss(r == t.rows ? b[Bottom] : b[InsideH]);
        sides[last] = BorderCss(c + 1 == cells.size() ? b[rtl ? Left : Right] : b[InsideV]);
        const bool none = std::all_of(sides, sides + 4, [](const std::string& x) { return x == "none"; });
        const int32_t shading = doc_.cellShadingColor(t.id, r, static_cast<int32_t>(c) + 1);
        // A right-to-left table orders its cells, not its text: what its
        // cells hold reads left to right, as the document's paragraphs do.
        // A cell of a fixed width keeps it: in pixels for the attribute
        // (a twip is 1/15 of a pixel at 96 to the inch), in points for the style.
        const int32_t width = doc_.cellValue(t.id, r, static_cast<int32_t>(c) + 1, Document::CellValue::Width);
        const std::string widthAttribute = width > 0 ? "width=" + std::to_string((width + 7) / 15) + " " : "";
        const std::string widthCss = width > 0 ? "width:" + PointText(width / 20.0, 0) + "pt;" : "";
        *out_ += std::string("<td\n") + (rtl ? "dir=ltr " : "") + widthAttribute + "valign=top style='" + widthCss +
                 (none ? std::string("border:none") : CellBorderCss(sides)) +
                 (shading == kColorAutomatic ? std::string() : ";background:" + Hex6(shading)) +
                 ";padding:0in 5.4pt 0in 5.4pt'>";
        writeBlocks(cells[c].start, cells[c].end, true);
        *out_ += "</td>";
      }
      *out_ += "</tr>";
    }
    *out_ += "</table>";
  }

  // ---- inline content ----

  void writeInline(Story story, int32_t s, int32_t e, bool marksAsBreaks) {
    const std::vector<FormatRun> runs = doc_.formatRuns(story, s, e, formats_);
    // The stretch's characters read once, not each looked up in the tree.
    const std::u32string stretch = doc_.characters(story, s, e);
    const auto charAt = [&](int32_t q) { return stretch[static_cast<size_t>(q - s)]; };
    size_t ri = 0, cssOf = runs.size();
    std::string css;
    for (int32_t p = s; p < e;) {
      if (story == Story::Main) bookmarkEvents(p);
      while (ri + 1 < runs.size() && runs[ri].end <= p) ++ri;
      if (ri != cssOf && !runs.empty()) {
        css = RunCss(runs[ri].format, base_);
        cssOf = ri;
      }
      const char32_t ch = charAt(p);
      switch (ch) {
        case chars::kFieldBegin: {
          const int32_t next = fieldBegin(story, p, e);
          if (story == Story::Main)
            for (int32_t q = p + 1; q < next; ++q) bookmarkEvents(q);
          p = next;
          continue;
        }
        case chars::kFieldSeparator: break;
        case chars::kFieldEnd: fieldEnd(); break;
        case chars::kCommentMark:
          if (story == Story::Main) {
            int32_t q = p;
            while (q < e && charAt(q) == chars::kCommentMark) ++q;
            writeCommentReferences(p, q);
            for (int32_t k = p + 1; k < q; ++k) bookmarkEvents(k);
            p = q;
            continue;
          }
          break;
        case chars::kPicture: {
          const auto ids = doc_.picturesIn(story, p, p + 1);
          if (!ids.empty()) writePicture(ids.front());
          else if (story == Story::Main) writeKeptDrawing(p);
          break;
        }
        case chars::kNoteReference:
          if (story == Story::Main) writeNoteReference(p);
          break;
        case chars::kLineBreak:
        case chars::kColumnBreak:
          flushText();
          *out_ += "<br>";
          break;
        case chars::kPageBreak:
          flushText();
          *out_ += "<br clear=all style='page-break-before:always'>";
          break;
        case chars::kParagraph:
          if (marksAsBreaks) {
            flushText();
            *out_ += "<br>";
          }
          break;
        case chars::kCellMark: break;
        case chars::kTab: text(css, U'\t'); break;
        case 30: text(css, U'\u2011'); break;  // non-breaking hyphen
        case 31: text(css, U'\u00AD'); break;  // optional hyphen
        default:
          // A tracked deletion is left out, as the document reads with its changes made.
          if (ri < runs.size() && runs[ri].deleted) break;
          if (ch >= 0x20 && ch != 0xFFFE && ch != 0xFFFF && !(ch >= 0xD800 && ch <= 0xDFFF)) text(css, ch);
      }
      ++p;
    }
    if (story == Story::Main) bookmarkEvents(e);
    flushText();
  }

  void text(const std::string& css, char32_t ch) {
    if (css != pendingCss_) {
      flushText();
      pendingCss_ = css;
    }
    if (ch < 0x80) {
      const char byte = static_cast<char>(ch);
      AppendText(pendingText_, std::string_view(&byte, 1));
      return;
    }
    utf8_.clear();
    AppendUtf8(utf8_, ch);
    AppendText(pendingText_, utf8_);
  }

  void flushText() {
    spillIfFull();
    if (pendingText_.empty()) return;
    if (pendingCss_.empty()) *out_ += pendingText_;
    else *out_ += "<span style='" + EscapeAttr(pendingCss_) + "'>" + pendingText_ + "</span>";
    pendingText_.clear();
  }

  // A full stretch of the page goes to the sink and the next one is
  // written in its memory: the page is only ever appended to.
  void spillIfFull() {
    if (current_.size() < kPiece) return;
    sink_(current_);
    current_.clear();
  }

  // ---- wrappers: bookmark spans and links, reopened in every paragraph ----

  // Bookmarks that ended where no paragraph text stands (a row mark, a field
  // code) end at the next paragraph.
  void openWrappers(int32_t paragraphStart) {
    wrappers_.erase(std::remove_if(wrappers_.begin(), wrappers_.end(),
                                   [&](const Wrapper& w) { return !w.link && w.end <= paragraphStart; }),
                    wrappers_.end());
    for (const Wrapper& w : wrappers_) *out_ += w.open;
  }
  void closeWrappers() {
    flushText();
    for (auto it = wrappers_.rbegin(); it != wrappers_.rend(); ++it) *out_ += it->close;
  }
  void pushWrapper(Wrapper w) {
    flushText();
    *out_ += w.open;
    wrappers_.push_back(std::move(w));
  }
  void removeWrapper(size_t i) {
    flushText();
    for (size_t k = wrappers_.size(); k > i; --k) *out_ += wrappers_[k - 1].close;
    wrappers_.erase(wrappers_.begin() + static_cast<long>(i));
    for (size_t k = i; k < wrappers_.size(); ++k) *out_ += wrappers_[k].open;
  }
  // Anchors may not nest: open links are closed around markup holding <a>.
  size_t suspendLinks() {
    flushText();
    size_t first = wrappers_.size();
    for (size_t k = 0; k < wrappers_.size(); ++k)
      if (wrappers_[k].link) {
        first = k;
        break;
      }
    for (size_t k = wrappers_.size(); k > first; --k) *out_ += wrappers_[k - 1].close;
    return first;
  }
  void resumeLinks(size_t first) {
    for (size_t k = first; k < wrappers_.size(); ++k) *out_ += wrappers_[k].open;
  }

  void bookmarkEvents(int32_t pos) {
    if (pos < 0) return;
    const auto at = static_cast<size_t>(pos);
    if (at >= bookmarkEventsDone_.size()) bookmarkEventsDone_.resize(at + 1, false);
    if (bookmarkEventsDone_[at]) return;
    bookmarkEventsDone_[at] = true;
    auto ends = bookmarkEnds_.equal_range(pos);
    for (auto it = ends.first; it != ends.second; ++it)
      for (size_t k = 0; k < wrappers_.size(); ++k)
        if (!wrappers_[k].link && wrappers_[k].name == it->second) {
          removeWrapper(k);
          break;
        }
    auto starts = bookmarkStarts_.equal_range(pos);
    for (auto it = starts.first; it != starts.second; ++it) {
      const BookmarkInfo& b = it->second;
      const size_t first = suspendLinks();
      *out_ += "<a name=\"" + EscapeAttr(b.name) + "\"></a>";
      resumeLinks(first);
      if (b.end > b.start) {
        Wrapper w;
        w.name = b.name;
        w.end = b.end;
        w.open = "<span style='mso-bookmark:" + EscapeAttr(b.name) + "'>";
        w.close = "</span>";
        pushWrapper(std::move(w));
      }
    }
  }

  // ---- fields ----

  int32_t fieldBegin(Story story, int32_t p, int32_t e) {
    const ObjectId id = doc_.fieldContaining(story, p);
    if (!id) return p + 1;
    const FieldInfo f = doc_.field(id);
    if (f.start != p) return p + 1;
    if (f.type == hyperlinkType_) {
      Wrapper w;
      w.link = true;
      w.open = "<a href=\"" + EscapeAttr(HyperlinkHref(f.code)) + "\">";
      w.close = "</a>";
      pushWrapper(std::move(w));
      fields_.push_back(OpenField{FieldKind::Link});
    } else if (f.type == includePictureType_) {
      fields_.push_back(OpenField{FieldKind::Plain});
    } else {
      flushText();
      *out_ += "<!--[if supportFields]><span style='mso-element:field-begin'></span>" + CommentSafe(f.code) +
               "<span style='mso-element:field-separator'></span><![endif]-->";
      fields_.push_back(OpenField{FieldKind::Comment});
    }
    return std::max(p + 1, std::min(f.resultStart, e));
  }

  void fieldEnd() {
    if (fields_.empty()) return;
    const OpenField f = fields_.back();
    fields_.pop_back();
    if (f.kind == FieldKind::Comment) {
      flushText();
      *out_ += "<!--[if supportFields]><span style='mso-element:field-end'></span><![endif]-->";
    } else if (f.kind == FieldKind::Link) {
      for (size_t k = wrappers_.size(); k > 0; --k)
        if (wrappers_[k - 1].link) {
          removeWrapper(k - 1);
          break;
        }
    }
  }

  // ---- comments ----

  void writeCommentReferences(int32_t s, int32_t e) {
    const size_t first = suspendLinks();
    *out_ += "<span class=MsoCommentReference><span style='font-size:8.0pt'>";
    // The marks of [s, e) are the comments numbered after those before s.
    int32_t index = doc_.commentsBefore(s);
    for (ObjectId id : doc_.commentsIn(s, e)) {
      const std::string initials = doc_.commentInitials(id);
      const std::string n = std::to_string(++index);
      std::string ref = "mso-comment-reference:" + initials + "_" + n;
      const std::string date = CommentDate(doc_.commentDate(id));
      if (!date.empty()) ref += ";mso-comment-date:" + date;
      *out_ += "<a style='" + EscapeAttr(ref) + "'>&nbsp;</a><a class=msocomanchor id=\"_anchor_" + n +
               "\" href=\"#_msocom_" + n + "\" name=\"_msoanchor_" + n + "\">";
      AppendText(*out_, MarkText(initials, n));
      *out_ += "</a><span style='mso-special-character:comment'>&nbsp;</span>";
    }
    *out_ += "</span></span>";
    resumeLinks(first);
  }

  // A comment's mark as the document shows it (CommentInfo::markText).
  static std::string MarkText(const std::string& initials, const std::string& index) {
    return "[" + initials + index + "]";
  }

  // "2024-03-05T14:07:00Z" -> "20240305T1407"
  static std::string CommentDate(const std::string& iso) {
    std::string digits;
    for (char c : iso.substr(0, 16))
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() < 12) return "";
    return digits.substr(0, 8) + "T" + digits.substr(8, 4);
  }

  // ---- text boxes and notes ----

  // Text with its paragraph ends and line breaks as breaks, tabs as blanks.
  void writeLines(const std::string& text) {
    std::string line;
    for (const char c : text) {
      if (c == '\r' || c == '\v') {
        AppendText(*out_, line);
        *out_ += "<br>";
        line.clear();
      } else {
        line += c == '\t' ? ' ' : c;
      }
    }
    AppendText(*out_, line);
  }

  // A drawing kept as read: a text box shows its text, a floating picture
  // its picture, where it is anchored.
  void writeKeptDrawing(int32_t p) {
    if (writeTextBox(p)) return;
    std::optional<FloatingPicture> floating = doc_.floatingPictureAt(Story::Main, p);
    if (!floating) return;
    PictureInfo info;
    info.width = floating->width;
    info.height = floating->height;
    if (info.width <= 0 || info.height <= 0) {  // a size the markup does not say: the picture's own
      const docx::ImageInfo own = docx::ReadImageInfo(floating->data.bytes);
      info.width = static_cast<float>(own.widthPt);
      info.height = static_cast<float>(own.heightPt);
    }
    writePictureOf(info, std::move(floating->data));
  }

  // A text box shows its text where it is anchored, framed; false when
  // the position holds no text box with text.
  bool writeTextBox(int32_t p) {
    const std::string text = doc_.textBoxText(Story::Main, p);
    if (text.empty()) return false;
    flushText();
    *out_ += "<span\nclass=MsoTextBox style='border:solid windowtext .5pt;padding:1.0pt'>";
    writeLines(text);
    *out_ += "</span>";
    return true;
  }

  // A note's reference is its number, linked to the note in the list at
  // the end of the page, which links back to it.
  void writeNoteReference(int32_t p) {
    const std::optional<NoteInfo> note = doc_.noteAt(Story::Main, p);
    if (!note) return;
    flushText();
    const std::string kind = note->endnote ? "edn" : "ftn";
    const std::string number = std::to_string(++noteCount_[note->endnote ? 1 : 0]);
    const std::string id = kind + number;
    *out_ += "<a\nstyle='mso-" + std::string(note->endnote ? "endnote" : "footnote") + "-id:" + id + "' href=\"#_" +
             id + "\" name=\"_" + kind + "ref" + number + "\" title=\"\"><span class=MsoFootnoteReference>[" + number +
             "]</span></a>";
    notes_.push_back(WrittenNote{note->endnote, kind, number, note->text});
  }

  void writeNoteList() {
    for (const bool endnotes : {false, true}) {
      bool opened = false;
      for (const WrittenNote& note : notes_) {
        if (note.endnote != endnotes) continue;
        const std::string element = endnotes ? "endnote" : "footnote";
        if (!opened) *out_ += "<div\nstyle='mso-element:" + element + "-list'>";
        opened = true;
        const std::string id = note.kind + note.number;
        *out_ += "<div\nstyle='mso-element:" + element + "' id=" + id + "><p\nclass=Mso" +
                 (endnotes ? std::string("Endnote") : std::string("Footnote")) + "Text><a\nstyle='mso-" + element +
                 "-id:" + id + "' href=\"#_" + note.kind + "ref" + note.number + "\" name=\"_" + id +
                 "\" title=\"\"><span class=MsoFootnoteReference>[" + note.number + "]</span></a> ";
        writeLines(note.text);
        *out_ += "</p></div>";
      }
      if (opened) *out_ += "</div>";
    }
  }

  void writeCommentList() {
    const int32_t n = doc_.commentCount();
    if (n == 0) return;
    wrappers_.clear();  // whatever the text left open was closed with its paragraph
    fields_.clear();
    *out_ += "<div\nstyle='mso-element:comment-list'><![if !supportAnnotations]><hr class=msocomoff align=left size=1 "
             "width=\"33%\"><![endif]>";
    for (int32_t i = 1; i <= n; ++i) {
      const ObjectId id = doc_.commentAt(i);
      const std::string k = std::to_string(i);
      *out_ += "<div\nstyle='mso-element:comment'><![if !supportAnnotations]><div id=\"_com_" + k +
               "\" class=msocomtxt><![endif]><span style='" +
               EscapeAttr("mso-comment-author:\"" + doc_.commentAuthor(id) + "\"") +
               "'><a name=\"_msocom_" + k + "\"></a></span><p\nclass=MsoCommentText><span "
               "class=MsoCommentReference><span style='font-size:8.0pt'><span "
               "style='mso-special-character:comment'>&nbsp;</span>";
      AppendText(*out_, MarkText(doc_.commentInitials(id), k));
      *out_ += "</span></span>";
      const auto [textStart, textEnd] = doc_.commentText(id);
      writeInline(Story::Comments, textStart, textEnd, true);
      closeOpenFields();
      *out_ += "</p><![if !supportAnnotations]></div><![endif]></div>";
    }
    *out_ += "</div>";
  }

  // A comment's text ends inside its paragraph: fields and links close with it.
  void closeOpenFields() {
    while (!fields_.empty()) fieldEnd();
    while (!wrappers_.empty()) removeWrapper(wrappers_.size() - 1);
  }

  // ---- pictures ----

  void writePicture(ObjectId id) { writePictureOf(doc_.picture(id), doc_.pictureData(id)); }

  // A picture of this size and look, its bytes written into the page's
  // folder (a linked one's read from its file when the document keeps none).
  void writePictureOf(const PictureInfo& info, PictureData data) {
    if (data.bytes.empty() && info.linked && !info.linkSource.empty()) {
      data.bytes = ReadWholeFile(info.linkSource);
      const size_t dot = info.linkSource.rfind('.');
      if (dot != std::string::npos) data.extension = info.linkSource.substr(dot + 1);
    }
    std::string src;
    if (!data.bytes.empty()) {
      std::string ext = docx::ReadImageInfo(data.bytes).extension;
      if (ext.empty()) ext = data.extension.empty() ? "bin" : data.extension;
      for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (ext == "jpeg") ext = "jpg";
      char num[8];
      std::snprintf(num, sizeof num, "%03d", static_cast<int>(files_.size() + 1));
      const std::string name = std::string("image") + num + "." + ext;
      files_.push_back(PageFile{name, std::move(data.bytes)});
      src = folderUrl_ + "/" + name;
    } else {
      src = FileUrl(info.linkSource);
    }
    const std::string shapeId = "_x0000_i" + std::to_string(1025 + shapes_++);
    flushText();
    *out_ += "<span style='mso-no-proof:yes'><!--[if gte vml 1]>";
    if (!shapeTypeWritten_) {
      *out_ += kShapeType;
      shapeTypeWritten_ = true;
    }
    *out_ += "<v:shape id=\"" + shapeId + "\" type=\"#_x0000_t75\" style='width:" + PointText(info.width, 0) +
             "pt;height:" + PointText(info.height, 0) + "pt'><v:imagedata src=\"" + EscapeAttr(src) + "\"";
    auto crop = [&](const char* name, float amount, float whole) {
      if (amount > 0 && whole > 0)
        *out_ += std::string(" ") + name + "=\"" + std::to_string(static_cast<long>(std::lround(amount / whole * 65536))) +
                 "f\"";
    };
    const float nw = info.naturalWidth > 0 ? info.naturalWidth : info.width;
    const float nh = info.naturalHeight > 0 ? info.naturalHeight : info.height;
    crop("croptop", info.cropTop, nh);
    crop("cropbottom", info.cropBottom, nh);
    crop("cropleft", info.cropLeft, nw);
    crop("cropright", info.cropRight, nw);
    if (info.linked) *out_ += " o:href=\"" + EscapeAttr(FileUrl(info.linkSource)) + "\"";
    *out_ += "/>";
    if (info.border)
      *out_ += "<w:bordertop type=\"single\" width=\"4\"/><w:borderleft type=\"single\" width=\"4\"/>"
               "<w:borderbottom type=\"single\" width=\"4\"/><w:borderright type=\"single\" width=\"4\"/>";
    *out_ += "</v:shape><![endif]--><![if !vml]><img";
    if (info.border) *out_ += " border=1";
    *out_ += " width=" + std::to_string(std::lround(info.width * 96.0 / 72.0)) +
             " height=" + std::to_string(std::lround(info.height * 96.0 / 72.0)) + " src=\"" + EscapeAttr(src) +
             "\" v:shapes=\"" + shapeId + "\"><![endif]></span>";
  }

  const Document& doc_;
  const PageSink& sink_;
  Document::FormatMemo formats_;  // the page's formats, worked out once each
  std::string pageName_, folderName_, folderUrl_;
  CharacterFormat base_;
  int hyperlinkType_ = 0, includePictureType_ = 0;
  std::string* out_ = nullptr;  // the stretch being written: current_
  static constexpr size_t kPiece = size_t(1) << 20;
  std::string current_;
  std::string pendingText_, pendingCss_;
  std::vector<Wrapper> wrappers_;
  std::vector<OpenField> fields_;
  std::multimap<int32_t, BookmarkInfo> bookmarkStarts_;
  std::multimap<int32_t, std::string> bookmarkEnds_;
  // The places of the main story whose bookmark events were written, one
  // flag each: the writer visits nearly every place, and a set of them
  // cost a node per character.
  std::vector<bool> bookmarkEventsDone_;
  std::string utf8_;  // one character's bytes, room kept between characters
  std::map<std::pair<int32_t, int32_t>, std::optional<ListLevelFormat>> listFormats_;
  std::map<int32_t, std::vector<std::optional<int32_t>>> listCounters_;
  // The label class of each numbered level written, and the class of each
  // label's content.
  std::map<std::pair<int32_t, int32_t>, std::string> labelClasses_;
  std::map<std::string, std::string> labelRules_;
  std::vector<PageFile> files_;
  int shapes_ = 0;
  bool shapeTypeWritten_ = false;
  struct WrittenNote {
    bool endnote;
    std::string kind, number, text;
  };
  std::vector<WrittenNote> notes_;
  int noteCount_[2] = {0, 0};
};

}  // namespace

std::vector<PageFile> RenderWebPage(const Document& doc, const std::string& pageName, const std::string& folderName,
                                    const PageSink& sink) {
  return PageWriter(doc, pageName, folderName, sink).render();
}

}  // namespace vorm::word::html
