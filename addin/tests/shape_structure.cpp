// The structure a reader sees of a document or a page (see
// shape_structure.h).
#include "addin/tests/shape_structure.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

namespace vorm::testing {

namespace {

using vorm::word::Document;
using vorm::word::Story;

// All three readers join a cell's blocks with this one constant, so a cell of two paragraphs reads
// alike from a document, a page and hand-written markup.
constexpr const char* kCellBlocks = " \xC2\xB6 ";  // " ¶ "
// Counters exist for levels 1 to 10; ListCounters clamps a level outside that range, so a deeper
// one shares the counter of level 10.
constexpr int kLevels = 10;

// The words of a text separated by one blank: blanks, tabs, line ends and
// non-breaking spaces are blanks; a story's control characters (comment
// marks, field characters, pictures) are nothing.
std::string WordsOf(const std::string& text) {
  std::string out;
  bool blank = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A non-breaking space is two bytes in UTF-8: both are compared, one is stepped over here and
    // the other by the loop's own increment.
    const bool noBreak = text.compare(i, 2, "\xC2\xA0") == 0;
    if (noBreak) ++i;
    if (noBreak || std::isspace(c) || c == '\v') {
      blank = true;
      continue;
    }
    // Tested after the blanks, since tabs and line ends lie below 0x20 too and have to separate
    // words. The other control characters vanish without splitting the word they stand in.
    if (c < 0x20) continue;
    // The blank is written only once a further character arrives, so blanks at either end leave
    // nothing: "  a \t b " becomes "a b".
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += static_cast<char>(c);
  }
  return out;
}

// Abstract numbering 0 is decimal and 1 is bulleted; num 1 points to the first and num 2 to the
// second, so a paragraph's list id chooses between numbers and bullets. Both define the first two
// levels and no deeper one.
constexpr const char* kNumbering =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:numbering "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:abstractNum w:abstractNumId=\"0\">"
    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
    "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%2.\"/></w:lvl>"
    "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">"
    "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"\xE2\x80\xA2\"/></w:lvl>"
    "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"o\"/></w:lvl>"
    "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
    "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
constexpr const char* kNumberingType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";

// A block line: its label, a blank and its words; the words alone without
// a label.
std::string BlockLine(const std::string& label, const std::string& words) {
  return label.empty() ? words : label + " " + words;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// The last block gets its line end too, so no blocks at all give an empty text.
std::string Lines(const std::vector<std::string>& blocks) {
  std::string out;
  for (const std::string& block : blocks) out += block + "\n";
  return out;
}

// The label of an item at `level` (1-based): its number and ".", or "*"
// for a bullet, after one ">" for each level below the first.
std::string ItemLabel(int level, std::optional<int> number) {
  // Level 3 with number 2 gives ">>2.". The lower bound of 0 keeps a level of 0 from becoming a
  // huge count in the cast to size_t.
  return std::string(static_cast<size_t>(std::max(level - 1, 0)), '>') +
         (number ? std::to_string(*number) + "." : std::string("*"));
}

// Compares the first four characters, so "ListNumber" gives "{ListNumber}" while "Normal" or an
// empty style gives nothing.
std::string StylePrefix(const std::string& style) {
  return style.compare(0, 4, "List") == 0 ? "{" + style + "}" : "";
}

// Numbers of the levels of lists: an item counts on at its level and
// starts the levels below it again.
class ListCounters {
 public:
  // With start 1, items at levels 1, 2, 2, 1, 2 get the numbers 1, 1, 2, 2, 1: the second
  // first-level item clears the counter of level 2. Each list id has its own counters, so lists do
  // not disturb each other.
  int next(int list, int level, int start) {
    std::vector<std::optional<int>>& counters = lists_[list];
    // Index 0 stays unused, so a 1-based level is its own index. After a list's first item this
    // changes nothing.
    counters.resize(kLevels + 1);
    const size_t at = static_cast<size_t>(std::clamp(level, 1, kLevels));
    counters[at] = counters[at] ? *counters[at] + 1 : start;
    for (size_t deeper = at + 1; deeper < counters.size(); ++deeper) counters[deeper].reset();
    return *counters[at];
  }

 private:
  std::map<int, std::vector<std::optional<int>>> lists_;
};

// ---- a document through the document model ----

class DocumentReader {
 public:
  // Text read with shown_ leaves hidden characters out. The tests for hidden paragraph marks and
  // hidden rows rest on this: an empty result means that nothing there shows.
  explicit DocumentReader(const Document& doc) : doc_(doc) { shown_.includeHidden = false; }

  // Walks the range in order: the paragraphs before a table, the table, then on from the table's
  // end. tableText calls back here for each cell, so tables in cells take the same path and share
  // the same list counters.
  std::vector<std::string> blocks(int32_t s, int32_t e, bool inCell) {
    std::vector<vorm::word::TableInfo> tables;
    for (const vorm::word::ObjectId id : doc_.tablesIn(Story::Main, s, e)) {
      const vorm::word::TableInfo table = doc_.table(id);
      // A table around the cell being read reaches beyond the range and is dropped here; taking it
      // would read the same cell again without end.
      if (table.start >= s && table.end <= e) tables.push_back(table);
    }
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    std::vector<std::string> out;
    int32_t p = s;
    for (const vorm::word::TableInfo& table : tables) {
      // A table that begins before p lies inside one already read, whose cells have shown it.
      if (table.start < p) continue;
      paragraphs(p, table.start, false, out);
      if (std::optional<std::string> shown = tableText(table)) out.push_back(*shown);
      p = table.end;
    }
    paragraphs(p, e, inCell, out);
    return out;
  }

 private:
  // The paragraphs of [s, e); in a cell the last one ends at the cell mark.
  void paragraphs(int32_t s, int32_t e, bool inCell, std::vector<std::string>& out) {
    // Holds the text of paragraphs whose mark is hidden until a paragraph with a shown mark, or
    // the end of the range, completes the line.
    std::string pending;
    bool lastHadMark = true;
    for (int32_t p = s; p < e;) {
      auto [start, end] = doc_.paragraphRange(Story::Main, p);
      start = std::max(start, p);
      // A paragraph that ends beyond e is read up to e. One that ends within the range is read up
      // to end - 1, which leaves out its mark.
      const bool clipped = end > e;
      lastHadMark = !clipped;
      pending += doc_.text(Story::Main, start, clipped ? e : end - 1, shown_);
      // Moving on by at least one position makes the loop end whatever range comes back.
      p = std::max(clipped ? e : end, p + 1);
      // A hidden paragraph mark joins the paragraph to the next.
      if (!clipped && doc_.text(Story::Main, end - 1, end, shown_).empty()) continue;
      // The position passed is that of the last paragraph joined, so the line takes its style and
      // list from there and not from the paragraphs with hidden marks before it.
      line(start, pending, out);
      pending.clear();
    }
    // A cell whose text ends with a paragraph mark has an empty paragraph
    // at its cell mark.
    if (!pending.empty() || (inCell && lastHadMark)) line(e, pending, out);
  }

  void line(int32_t at, const std::string& text, std::vector<std::string>& out) {
    const std::string words = WordsOf(text);
    // Returns before a counter is touched, so an empty list paragraph uses up no number: the items
    // "a", "" and "b" read "1. a" and "2. b".
    if (words.empty()) return;
    const vorm::word::ParagraphFormat format = doc_.paragraphFormat(Story::Main, at, at);
    std::string label = StylePrefix(format.style.value_or(""));
    const int level = format.listLevel.value_or(0), list = format.listId.value_or(0);
    // A number or bullet replaces the style's prefix. With the number format "none", or when the
    // list lookup throws, the prefix set above stays.
    if (level > 0 && list > 0) {
      try {
        const vorm::word::ListLevelFormat listFormat = doc_.listLevelFormat(list, level);
        if (listFormat.numberFormat == "bullet") label = ItemLabel(level, std::nullopt);
        else if (listFormat.numberFormat != "none")
          label = ItemLabel(level, counters_.next(list, level, listFormat.start));
      } catch (const vorm::word::WordError&) {
        // A list the numbering does not define shows no label.
      }
    }
    out.push_back(BlockLine(label, words));
  }

  std::optional<std::string> tableText(const vorm::word::TableInfo& table) {
    std::vector<std::string> rows;
    for (int32_t row = 1; row <= table.rows; ++row) {
      std::vector<vorm::word::CellInfo> cells;
      for (int32_t column = 1;; ++column) {
        cells.push_back(doc_.cell(table.id, row, column));
        // The row's last cell is the one whose end, plus its mark, reaches the row's own end mark:
        // with a cell ending at 20 in a row ending at 22, 21 >= 21 stops the loop. Rows may
        // therefore differ in their number of cells.
        if (cells.back().end + 1 >= cells.back().rowEnd - 1) break;
      }
      // A row whose marks are all hidden does not show.
      if (doc_.text(Story::Main, cells.front().rowStart, cells.front().rowEnd, shown_).empty()) continue;
      std::vector<std::string> shownCells;
      for (const vorm::word::CellInfo& cell : cells)
        shownCells.push_back(Joined(blocks(cell.start, cell.end, true), kCellBlocks));
      rows.push_back(Joined(shownCells, " | "));
    }
    // Without a shown row there is no value, so the caller adds no empty "[]" block.
    if (rows.empty()) return std::nullopt;
    return "[" + Joined(rows, " / ") + "]";
  }

  // Held by reference, so the document has to outlive the reader.
  const Document& doc_;
  vorm::word::TextOptions shown_;
  ListCounters counters_;
};

// ---- a page through MSXML ----

using NodePtr = MSXML::IXMLDOMNodePtr;

std::string NameOf(const NodePtr& node) {
  std::string name = TextOf(node->GetnodeName());
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// A node without attributes, an absent attribute and an empty one all give the same empty text.
std::string AttributeOf(const NodePtr& node, const char* name) {
  const MSXML::IXMLDOMNamedNodeMapPtr attributes = node->Getattributes();
  const NodePtr attribute = attributes ? attributes->getNamedItem(_bstr_t(name)) : NodePtr();
  return attribute ? TextOf(attribute->Gettext()) : "";
}

bool IsElement(const NodePtr& node) { return node && node->GetnodeType() == MSXML::NODE_ELEMENT; }
// Looks at the element's own style only. What a hidden parent hides is left out because the
// readers do not go down into a hidden element.
bool Hidden(const NodePtr& node) { return AttributeOf(node, "style").find("display:none") != std::string::npos; }

std::vector<NodePtr> ShownChildElements(const NodePtr& node) {
  std::vector<NodePtr> children;
  const MSXML::IXMLDOMNodeListPtr list = node->GetchildNodes();
  for (long i = 0; i < list->Getlength(); ++i) {
    const NodePtr child = list->Getitem(i);
    if (IsElement(child) && !Hidden(child)) children.push_back(child);
  }
  return children;
}

bool IsParagraph(const std::string& name) {
  return name == "p" || name == "li" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6');
}
// Each of these ends the line open before it and the line it holds; only the paragraph names among
// them set a label. A table is not listed, as content() handles it first.
bool IsBlock(const std::string& name) {
  return IsParagraph(name) || name == "div" || name == "ol" || name == "ul" || name == "body" ||
         name == "blockquote" || name == "tr" || name == "td" || name == "th";
}

// The text of a node that its styles do not hide.
std::string ShownText(const NodePtr& node) {
  if (node->GetnodeType() == MSXML::NODE_TEXT) return TextOf(node->Gettext());
  if (!IsElement(node) || Hidden(node)) return "";
  std::string text;
  const MSXML::IXMLDOMNodeListPtr children = node->GetchildNodes();
  // The blank keeps words of neighbouring elements apart. Its exact place does not matter, as the
  // text only serves to tell whether a list item has words.
  for (long i = 0; i < children->Getlength(); ++i) text += ShownText(children->Getitem(i)) + " ";
  return text;
}

// The label of a list item: its list's start and the shown items with
// words before it.
std::string ListItemLabel(const NodePtr& item) {
  const NodePtr list = item->GetparentNode();
  const std::string kind = list ? NameOf(list) : "";
  if (kind != "ol" && kind != "ul") return "";
  // Counts the lists from the item's own up to the root, so an item of a list inside another list
  // is at level 2.
  int level = 0;
  for (NodePtr up = list; up; up = up->GetparentNode())
    if (IsElement(up) && (NameOf(up) == "ol" || NameOf(up) == "ul")) ++level;
  if (kind == "ul") return ItemLabel(level, std::nullopt);
  const std::string start = AttributeOf(list, "start");
  int number = start.empty() ? 1 : std::atoi(start.c_str());
  // Counts as the document reader does, passing over items without words: in a list starting at 3,
  // an item after one with words and one empty item gets "4.".
  for (NodePtr before = item->GetpreviousSibling(); before; before = before->GetpreviousSibling())
    if (IsElement(before) && NameOf(before) == "li" && !Hidden(before) && !WordsOf(ShownText(before)).empty())
      ++number;
  return ItemLabel(level, number);
}

class PageReader {
 public:
  std::vector<std::string> blocks(const NodePtr& element) {
    Lines lines;
    content(element, lines);
    // Text behind the last block element is still open at this point and would be lost without
    // this.
    lines.flush();
    // A member of a local object is not moved by a plain return, so the move saves a copy.
    return std::move(lines.blocks);
  }

 private:
  // The line being gathered and those finished. The label belongs to the open line and is cleared
  // with it, even when the line has no words and is dropped.
  struct Lines {
    std::vector<std::string> blocks;
    std::string open, label;
    void flush() {
      const std::string words = WordsOf(open);
      if (!words.empty()) blocks.push_back(BlockLine(label, words));
      open.clear();
      label.clear();
    }
  };

  // One open line is carried through inline elements without a break, so a word that is partly
  // bold stays one word.
  void content(const NodePtr& parent, Lines& lines) {
    const MSXML::IXMLDOMNodeListPtr children = parent->GetchildNodes();
    for (long i = 0; i < children->Getlength(); ++i) {
      const NodePtr child = children->Getitem(i);
      if (child->GetnodeType() == MSXML::NODE_TEXT) lines.open += TextOf(child->Gettext());
      if (!IsElement(child) || Hidden(child)) continue;
      const std::string name = NameOf(child);
      if (name == "br") {
        lines.open += " ";
      } else if (name == "table") {
        lines.flush();
        if (std::optional<std::string> shown = tableText(child)) lines.blocks.push_back(*shown);
      } else if (IsBlock(name)) {
        // Comes before the label is set, because flush() clears the label. The flush after the
        // content keeps text behind the element from joining its line.
        lines.flush();
        if (name == "li") lines.label = ListItemLabel(child);
        else if (IsParagraph(name)) lines.label = StylePrefix(AttributeOf(child, "class"));
        content(child, lines);
        lines.flush();
      } else {
        content(child, lines);
      }
    }
  }

  // The shown elements named `name` below `node` that belong to it: not
  // those of a table inside it.
  static void Collect(const NodePtr& node, const char* name, std::vector<NodePtr>& found) {
    for (const NodePtr& child : ShownChildElements(node)) {
      const std::string childName = NameOf(child);
      // A match is not searched further, and a table on the way is not entered, so rows and cells
      // of inner tables stay out; wrappers such as a table body are passed through. A heading cell
      // counts as a cell.
      if (childName == name || (std::strcmp(name, "td") == 0 && childName == "th")) found.push_back(child);
      else if (childName != "table") Collect(child, name, found);
    }
  }

  std::optional<std::string> tableText(const NodePtr& table) {
    std::vector<NodePtr> rowNodes;
    Collect(table, "tr", rowNodes);
    std::vector<std::string> rows;
    for (const NodePtr& row : rowNodes) {
      std::vector<NodePtr> cellNodes;
      Collect(row, "td", cellNodes);
      std::vector<std::string> cells;
      for (const NodePtr& cell : cellNodes) cells.push_back(Joined(blocks(cell), kCellBlocks));
      rows.push_back(Joined(cells, " | "));
    }
    if (rows.empty()) return std::nullopt;
    return "[" + Joined(rows, " / ") + "]";
  }
};

// ---- a structure written by hand ----

class MarkupReader {
 public:
  explicit MarkupReader(const std::string& markup) : markup_(markup) {}

  // The blocks from `i` up to one of `stops`; `i` ends on the stop.
  std::vector<std::string> blocks(size_t& i, const char* stops) {
    std::vector<std::string> out;
    std::string text, marks;
    bool start = true;
    const auto flush = [&] {
      const std::string words = WordsOf(text);
      // The label is asked for only when there are words, since asking for a numbered one moves
      // the counter on.
      if (!words.empty()) out.push_back(BlockLine(label(marks), words));
      text.clear();
      marks.clear();
      start = true;
    };
    while (i < markup_.size() && !std::strchr(stops, markup_[i])) {
      const char c = markup_[i];
      // Text still open is not flushed here, so a table has to follow a paragraph's end; otherwise
      // it would be listed before that paragraph.
      if (c == '[') {
        ++i;
        if (std::optional<std::string> shown = table(i)) out.push_back(*shown);
        // Steps over the "]" on which table() left i.
        ++i;
        start = true;
      } else if (c == '\n') {
        flush();
        ++i;
      } else if (start && (c == '#' || c == '%' || c == '*')) {
        marks += c;
        ++i;
      } else {
        // Blanks leave `start` set, so "  ## Bell" is still a second-level item. After any other
        // character a "#" is plain text.
        start = start && std::isspace(static_cast<unsigned char>(c));
        text += c;
        ++i;
      }
    }
    if (!text.empty() || !marks.empty()) flush();
    return out;
  }

 private:
  std::string label(const std::string& marks) {
    if (marks.empty()) return "";
    if (marks == "%") return StylePrefix("ListNumber");
    const int level = static_cast<int>(marks.size());
    if (marks[0] == '*') return ItemLabel(level, std::nullopt);
    // All numbered items count in the one list id 1, those in table cells included, since nested
    // calls share counters_.
    return ItemLabel(level, counters_.next(1, level, 1));
  }

  // A table from after its "[" up to its "]".
  std::optional<std::string> table(size_t& i) {
    std::vector<std::string> rows, cells;
    while (i < markup_.size()) {
      // Stops at the edge of this table's cell; a table inside the cell uses up its own "]" in the
      // nested call. So "[a|b/c]" gives "[a | b / c]".
      cells.push_back(Joined(blocks(i, "|/]"), kCellBlocks));
      // Markup that ends inside a table is read as if a "]" stood there, which ends the loop.
      const char stop = i < markup_.size() ? markup_[i] : ']';
      if (stop != '|') {
        rows.push_back(Joined(cells, " | "));
        cells.clear();
      }
      if (stop == ']') break;
      ++i;
    }
    if (rows.empty()) return std::nullopt;
    return "[" + Joined(rows, " / ") + "]";
  }

  const std::string& markup_;
  ListCounters counters_;
};

}  // namespace

void AddListNumbering(const std::string& path) {
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  package.set("word/numbering.xml", kNumbering,
              "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  std::vector<vorm::word::docx::Relationship> relationships = package.relationships("word/document.xml");
  // The relationship is added only when the document has none of this type, so a second call adds
  // no double; the numbering part itself is replaced each time.
  if (std::none_of(relationships.begin(), relationships.end(), [](const auto& r) { return r.type == kNumberingType; })) {
    relationships.push_back({"rIdListNumbering", kNumberingType, "numbering.xml", false});
    package.setRelationships("word/document.xml", relationships);
  }
  package.Write(path);
}

// Each call makes a new reader, so list numbers start afresh for every document.
std::string DocumentStructure(const Document& document) {
  DocumentReader reader(document);
  return Lines(reader.blocks(0, document.length(Story::Main), false));
}

std::string DocumentStructure(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  return DocumentStructure(*Document::Open(path));
}

std::string PageStructure(const NodePtr& body) {
  PageReader reader;
  return Lines(reader.blocks(body));
}

std::string PageStructure(const std::string& path) {
  if (!std::filesystem::exists(path)) return "<no " + path + ">";
  MSXML::IXMLDOMDocumentPtr page;
  if (FAILED(page.CreateInstance(MSXML::kDOMDocumentProgId))) return "<no MSXML>";
  if (!page->load(_variant_t(path.c_str()))) return "<" + path + " does not load>";
  return PageStructure(page->GetdocumentElement()->selectSingleNode(_bstr_t("body")));
}

std::string StructureFromMarkup(const std::string& markup) {
  MarkupReader reader(markup);
  size_t i = 0;
  // With no stop characters the blocks run to the end of the markup.
  return Lines(reader.blocks(i, ""));
}

}  // namespace vorm::testing
