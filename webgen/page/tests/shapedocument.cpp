// Templates of section shapes (see shapedocument.h).
#include "webgen/page/tests/shapedocument.h"

#include <cctype>
#include <cstdlib>

#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"

namespace vorm::webgen::testing {

namespace {

using vorm::word::Document;
using vorm::word::Story;

// One abstract list with a single decimal level, bound to number 1; the list paragraphs below
// refer to it through listId 1.
constexpr const char* kNumbering =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:numbering "
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
    "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";

// Saves an empty document, adds the numbering part to the saved package on disk, then opens the
// result. The package must be written before the reopening, because the numbering reaches the
// returned document only through the file.
std::unique_ptr<Document> NumberedDocument(const std::string& folder) {
  const std::string path = folder + "/numbered.docx";
  Document::New()->saveAs(path);
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(path);
  package.set("word/numbering.xml", kNumbering,
              "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  // The relationships already there are read first and kept; a consumer finds the numbering part
  // through the added one, not by its path.
  std::vector<vorm::word::docx::Relationship> relationships = package.relationships("word/document.xml");
  relationships.push_back({"rIdNumbering", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering",
                           "numbering.xml", false});
  package.setRelationships("word/document.xml", relationships);
  package.Write(path);
  return Document::Open(path);
}

// One paragraph's markup (its "\r" included) with its bookmark.
int32_t InsertParagraph(Document& doc, int32_t at, const std::string& paragraph) {
  const size_t open = paragraph.find("[["), close = paragraph.find("]]");
  // Without a bookmark the paragraph goes in whole. Only the first "[[" and the first "]]" are
  // looked for, so a paragraph holds at most one bookmark.
  if (open == std::string::npos) return InsertMarks(doc, at, paragraph);
  const int32_t first = at;
  const size_t bar = paragraph.find('|', open);
  at += InsertMarks(doc, at, paragraph.substr(0, open));
  const int32_t marked = at;
  at += InsertMarks(doc, at, paragraph.substr(bar + 1, close - bar - 1));
  // The bookmark is set between its own text and the rest, while `at` still is the end of the
  // marked text. In "K [[Mark|Bell]]\r" the indices are open 2, bar 8 and close 13: the name is 4
  // characters from 4, the text 4 from 9, and "\r" is left over from 15.
  doc.addBookmark(paragraph.substr(open + 2, bar - open - 2), Story::Main, marked, at);
  at += InsertMarks(doc, at, paragraph.substr(close + 2));
  return at - first;
}

// Cuts the markup behind each "\r", so a piece keeps its paragraph end; a last piece without one
// runs on into what stands at `at`. Empty markup inserts nothing and gives 0.
int32_t InsertParagraphs(Document& doc, int32_t at, const std::string& markup) {
  const int32_t first = at;
  for (size_t from = 0; from < markup.size();) {
    const size_t stop = markup.find('\r', from);
    const size_t end = stop == std::string::npos ? markup.size() : stop + 1;
    std::string paragraph = markup.substr(from, end - from);
    from = end;
    // "#" counts only as the very first character; behind a mark it is plain text. The piece is
    // never empty here, since `from` is below the size.
    const bool numbered = paragraph[0] == '#';
    if (numbered) paragraph.erase(0, 1);
    const int32_t start = at;
    at += InsertParagraph(doc, at, paragraph);
    if (!numbered) continue;
    vorm::word::ParagraphFormat list;
    list.listId = 1;
    list.listLevel = 1;
    doc.applyParagraphFormat(Story::Main, start, start, list);
  }
  return at - first;
}

using NodePtr = MSXML::IXMLDOMNodePtr;

std::string Text(const NodePtr& node) { return vorm::testing::TextOf(node->Gettext()); }

// A missing attribute reads as "". Text nodes have no attribute map, so callers check for an
// element first.
std::string AttributeOf(const NodePtr& node, const char* name) {
  const NodePtr attribute = node->Getattributes()->getNamedItem(_bstr_t(name));
  return attribute ? Text(attribute) : "";
}

std::string NameOf(const NodePtr& node) {
  std::string name = vorm::testing::TextOf(node->GetnodeName());
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Looks for this exact spelling in the inline style only; a blank after the colon or a style sheet
// rule is not noticed.
bool Hidden(const NodePtr& node) { return AttributeOf(node, "style").find("display:none") != std::string::npos; }

std::vector<NodePtr> ChildrenOf(const NodePtr& node) {
  std::vector<NodePtr> children;
  const MSXML::IXMLDOMNodeListPtr list = node->GetchildNodes();
  for (long i = 0; i < list->Getlength(); ++i) children.push_back(list->Getitem(i));
  return children;
}

// What a reader sees of a page's body, line by line: each shown paragraph
// or list item (an item of a numbered list with its number), each shown
// table row as its cells' texts joined by "|"; empty lines left out.
class PageLines {
 public:
  explicit PageLines(const NodePtr& body) { walk(body); }
  std::string joined() const {
    std::string text;
    for (const std::string& line : lines_) text += (text.empty() ? "" : " / ") + line;
    return text;
  }
  size_t tables() const { return tables_; }

 private:
  // Joins the text of a whole subtree; a hidden element drops everything below it, and a picture
  // is not descended into. The blank after each "p" turns "Anvil" and "second" into "Anvil
  // second"; Trimmed removes the last one.
  static std::string Shown(const NodePtr& node) {
    if (node->GetnodeType() == MSXML::NODE_TEXT) return Text(node);
    if (node->GetnodeType() != MSXML::NODE_ELEMENT || Hidden(node)) return "";
    if (NameOf(node) == "v:shape") return "[picture]";
    std::string text;
    for (const NodePtr& child : ChildrenOf(node)) text += Shown(child);
    // Paragraphs of one cell read apart.
    return NameOf(node) == "p" ? text + " " : text;
  }
  static std::string Trimmed(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      // A no-break space is two bytes in UTF-8, so the index takes one more step below; otherwise
      // the second byte would land in the output.
      const bool noBreak = text.compare(i, 2, "\xC2\xA0") == 0;
      const bool blank = noBreak || text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t';
      if (noBreak) ++i;
      if (blank && (out.empty() || out.back() == ' ')) continue;
      out += blank ? ' ' : text[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  // The shown items of `node`'s list before `item`, in document order: in
  // the list itself or in the spans the blocks stand in, not in a list
  // inside one of them. True once `item` is met.
  static bool CountBefore(const NodePtr& node, const NodePtr& item, int& count) {
    for (const NodePtr& child : ChildrenOf(node)) {
      // Returning true ends the outer calls too, so items behind `item` are not counted.
      if (child == item) return true;
      if (child->GetnodeType() != MSXML::NODE_ELEMENT || Hidden(child)) continue;
      const std::string name = NameOf(child);
      if (name == "li") ++count;
      else if (name == "span" && CountBefore(child, item, count)) return true;
    }
    return false;
  }
  // A list's item is numbered from the list's start; the blocks of a
  // section may stand in spans between the list and its items.
  static std::string Number(const NodePtr& item) {
    NodePtr list = item->GetparentNode();
    while (list && NameOf(list) == "span") list = list->GetparentNode();
    if (!list || NameOf(list) != "ol") return "";
    int before = 0;
    CountBefore(list, item, before);
    // With start 4 and two shown items before it, an item reads "6. ".
    return std::to_string(std::atoi(AttributeOf(list, "start").c_str()) + before) + ". ";
  }
  // Rows, paragraphs, items and headings become lines and are not walked further. A table inside a
  // cell therefore adds its text to the outer row and is not counted in tables_.
  void walk(const NodePtr& node) {
    for (const NodePtr& child : ChildrenOf(node)) {
      if (child->GetnodeType() != MSXML::NODE_ELEMENT || Hidden(child)) continue;
      const std::string name = NameOf(child);
      if (name == "table") ++tables_;
      if (name == "tr") {
        std::string row;
        bool any = false;
        for (const NodePtr& cell : ChildrenOf(child)) {
          if (cell->GetnodeType() != MSXML::NODE_ELEMENT || Hidden(cell)) continue;
          const std::string text = Trimmed(Shown(cell));
          any = any || !text.empty();
          row += (row.empty() ? "" : "|") + text;
        }
        if (any) lines_.push_back(row);
      } else if (name == "p" || name == "li" || (name.size() == 2 && name[0] == 'h' && std::isdigit(name[1]))) {
        const std::string line = Trimmed(Shown(child));
        // An empty item gives no line, yet CountBefore still counts it for the numbers after it.
        if (!line.empty()) lines_.push_back(Number(child) + line);
      } else {
        walk(child);
      }
    }
  }
  std::vector<std::string> lines_;
  size_t tables_ = 0;
};

}  // namespace

// Text runs go in as they are; each "{...}" becomes a picture or a comment with the keyword as its
// initials. The first "}" ends a mark, so its text cannot contain one.
int32_t InsertMarks(Document& doc, int32_t at, const std::string& markup) {
  const int32_t first = at;
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] != '{') {
      const size_t next = markup.find('{', i);
      at += doc.insertText(Story::Main, at, markup.substr(i, next == std::string::npos ? std::string::npos : next - i));
      i = next == std::string::npos ? markup.size() : next;
      continue;
    }
    const size_t bar = markup.find('|', i), close = markup.find('}', bar);
    const std::string keyword = markup.substr(i + 1, bar - i - 1);
    const std::string text = markup.substr(bar + 1, close - bar - 1);
    if (keyword == "PICTURE")
      doc.addPicture(Story::Main, at, text, false, true);
    else
      doc.addComment(at, at, text, "Vorm", keyword);
    // A mark or picture takes one position: "{REPEAT|x}abc" moves `at` by 4.
    ++at;
    i = close + 1;
  }
  return at - first;
}

std::unique_ptr<Document> BuildShapeDocument(const ShapeMarkup& shape, const std::string& folder) {
  std::unique_ptr<Document> doc = NumberedDocument(folder);
  const int32_t at = InsertParagraphs(*doc, 0, shape.before);
  // Without rows `after` is not inserted, so such a shape puts all its text in `before`.
  if (shape.rows.empty()) return doc;
  // The first row sets the column count; every other row needs at least as many cells.
  const int rows = static_cast<int>(shape.rows.size()), columns = static_cast<int>(shape.rows[0].size());
  const vorm::word::ObjectId table = doc->addTable(Story::Main, at, rows, columns);
  // Filling from the last cell back leaves the starts of the cells still to be filled where they
  // are.
  for (int row = rows; row >= 1; --row)
    for (int column = columns; column >= 1; --column)
      InsertMarks(*doc, doc->cell(table, row, column).start, shape.rows[row - 1][column - 1]);
  // The table's end is asked for only now, since filling the cells has moved it.
  InsertParagraphs(*doc, doc->table(table).end, shape.after);
  return doc;
}

ShownPage ReadShownPage(const NodePtr& body) {
  const PageLines lines(body);
  ShownPage shown{lines.joined(), lines.tables(), ""};
  // This query does not look at Hidden, so named anchors inside hidden elements are listed as
  // well.
  const MSXML::IXMLDOMNodeListPtr anchors = body->selectNodes(_bstr_t(".//a[@name]"));
  for (long k = 0; k < anchors->Getlength(); ++k)
    shown.anchors += (shown.anchors.empty() ? "" : " ") + AttributeOf(anchors->Getitem(k), "name");
  return shown;
}

}  // namespace vorm::webgen::testing
