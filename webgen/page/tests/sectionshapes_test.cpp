// Sections shaped as users write them by hand, generated into a page and
// generated again from it: table sections with a footer row, ENDMAST in the
// last cell of a block of two rows, two sections in one table, numbered
// paragraphs in a block, a block inside one paragraph, a bookmark in a
// block. Each page must show every value and every piece of the user's
// text once, in the lines the document has, as one table where the
// document has one, with its list numbered on and its anchors' names
// apart; the same again after the page is generated from itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using vorm::word::Document;
using vorm::word::Story;

// The records: key, name, material and count of three things.
constexpr const char* kThings =
    "Thing|K1|Code=K-1|Title=Anvil|Note=iron|Version=3|Price=1|InStock=T\n"
    "Thing|K2|Code=K-2|Title=Bell|Note=bronze|Version=7|Price=1|InStock=T\n"
    "Thing|K3|Code=K-3|Title=Chisel|Note=steel|Version=11|Price=1|InStock=T\n";

// The marks of a section over the store's stock, under the source name
// `source` (two sections in one table go by two names).
std::string RepeatText(const std::string& source) { return "R:" + source + ":Shop:Thing:shop:Shop:Store:N=Stock:"; }
std::string MasterText(const std::string& source, const char* table) {
  return "M:" + source + ":Shop:Thing:shop:Shop:Store:N=Stock:" + (*table ? std::string("TABLEINFO:A:") + table + ":" : "");
}
std::string Master(const char* table = "", const std::string& source = "r") {
  return "{MASTER|" + MasterText(source, table) + "}";
}
std::string EndMaster(const char* table = "", const std::string& source = "r") {
  return "{ENDMAST|" + MasterText(source, table) + "}";
}
std::string Repeat(const std::string& source = "r") { return "{REPEAT|" + RepeatText(source) + "}"; }
std::string EndRepeat(const std::string& source = "r") { return "{ENDREP|" + RepeatText(source) + "}"; }
std::string Show(const std::string& attribute, const std::string& source = "r") {
  const std::string field = "F:" + source + ":Shop:Thing::" + attribute + ":SAAA:";
  return "{DISPLAY|" + field + "}<" + source + "." + attribute + ">{ENDDISP|" + field + "}";
}
const std::string kOpen = std::string("{OPEN|") + kOpenStore + "}";

// A template: paragraphs (a paragraph opening with "#" is a numbered list
// paragraph; "[[NAME|" and "]]" bound a bookmark), a table of cells, and
// paragraphs after it.
struct Shape {
  const char* what;
  std::string before;
  std::vector<std::vector<std::string>> rows;
  std::string after;
  // The lines the page shows (see Lines), joined by " / ".
  const char* shown;
  // The tables it shows.
  size_t tables;
  // The names of the page's anchors, in order, joined by " ".
  const char* anchors = "";
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"a footer row opened by ENDMAST",
       kOpen + "Things\rTable" + Master("1") + "\r",
       {{"Key", "Name"}, {Repeat() + Show("Code"), Show("Title") + EndRepeat()}, {EndMaster("1") + "Total", "row"}},
       "End",
       "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / Total|row / End",
       1},
      {"a footer row, ENDMAST after the table",
       kOpen + "Things\rTable" + Master("1") + "\r",
       {{"Key", "Name"}, {Repeat() + Show("Code"), Show("Title") + EndRepeat()}, {"Total", "row"}},
       EndMaster("1") + "End",
       "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / Total|row / End",
       1},
      {"a block of two rows opened by ENDMAST in the last cell",
       kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")}, {Show("Note"), Show("Version") + EndRepeat() + EndMaster("0")}},
       "End",
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
       1},
      {"a footer row after a block of two rows",
       kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")}, {Show("Note"), Show("Version") + EndRepeat()},
        {EndMaster("0") + "Total", "row"}},
       "End",
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / Total|row / End",
       1},
      {"two sections in one table",
       kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")},
        {Show("Note"), Show("Version") + EndRepeat()},
        {EndMaster("0") + "Middle", "row" + Master("1", "s")},
        {Repeat("s") + Show("Code", "s"), Show("Title", "s")},
        {Show("Note", "s"), Show("Version", "s") + EndRepeat("s")}},
       EndMaster("1", "s") + "End",
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / Middle|row / "
       "K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
       1},
      {"numbered paragraphs in a block",
       kOpen + "Things\r#" + Master() + Repeat() + Show("Code") + "\r#" + Show("Title") + "\r" + EndRepeat() +
           EndMaster() + "End",
       {},
       "",
       "Things / 1. K-1 / 2. Anvil / 3. K-2 / 4. Bell / 5. K-3 / 6. Chisel / End",
       0},
      {"a block inside a paragraph with text after it",
       kOpen + "Things\rItems:" + Master() + Repeat() + " " + Show("Code") + EndRepeat() + EndMaster() +
           " and more\rEnd",
       {},
       "",
       "Things / Items: K-1 K-2 K-3 and more / End",
       0},
      {"a block opening a paragraph with text after it",
       kOpen + "Things\r" + Master() + Repeat() + Show("Code") + " " + EndRepeat() + EndMaster() + "and more\rEnd",
       {},
       "",
       "Things / K-1 K-2 K-3 and more / End",
       0},
      {"a bookmark in a block",
       kOpen + "Things\r" + Master() + Repeat() + Show("Code") + " [[Mark|" + Show("Title") + "]]\r" + EndRepeat() +
           EndMaster() + "End",
       {},
       "",
       "Things / K-1 Anvil / K-2 Bell / K-3 Chisel / End",
       0,
       "Mark Mark_2 Mark_3"},
  };
  return shapes;
}

// A new document whose numbering defines list 1, numbered "1.", "2.", ...
std::unique_ptr<Document> NumberedDocument() {
  const std::string folder = vorm::testing::NewFolder("numbered");
  Document::New()->saveAs(folder + "/blank.docx");
  vorm::word::docx::Package package = vorm::word::docx::Package::Read(folder + "/blank.docx");
  package.set("word/numbering.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:numbering "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
              "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
              "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
              "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>",
              "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  std::vector<vorm::word::docx::Relationship> relationships = package.relationships("word/document.xml");
  relationships.push_back({"rIdNumbering", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering",
                           "numbering.xml", false});
  package.setRelationships("word/document.xml", relationships);
  package.Write(folder + "/numbered.docx");
  return Document::Open(folder + "/numbered.docx");
}

// Inserts paragraphs of shape markup at `at`: numbered ones get list 1,
// bookmarked stretches their bookmark. The positions inserted.
int32_t InsertParagraphs(Document& doc, int32_t at, const std::string& markup) {
  const int32_t first = at;
  size_t from = 0;
  while (from < markup.size()) {
    size_t end = markup.find('\r', from);
    end = end == std::string::npos ? markup.size() : end + 1;
    std::string paragraph = markup.substr(from, end - from);
    from = end;
    const bool numbered = !paragraph.empty() && paragraph[0] == '#';
    if (numbered) paragraph.erase(0, 1);
    const int32_t start = at;
    const size_t open = paragraph.find("[["), close = paragraph.find("]]");
    if (open == std::string::npos) {
      at += PageTest::InsertMarkup(doc, at, paragraph);
    } else {
      const size_t bar = paragraph.find('|', open);
      at += PageTest::InsertMarkup(doc, at, paragraph.substr(0, open));
      const int32_t marked = at;
      at += PageTest::InsertMarkup(doc, at, paragraph.substr(bar + 1, close - bar - 1));
      doc.addBookmark(paragraph.substr(open + 2, bar - open - 2), Story::Main, marked, at);
      at += PageTest::InsertMarkup(doc, at, paragraph.substr(close + 2));
    }
    if (numbered) {
      vorm::word::ParagraphFormat list;
      list.listId = 1;
      list.listLevel = 1;
      doc.applyParagraphFormat(Story::Main, start, start, list);
    }
  }
  return at - first;
}

std::unique_ptr<Document> BuildShape(const Shape& shape) {
  std::unique_ptr<Document> doc = NumberedDocument();
  const int32_t at = InsertParagraphs(*doc, 0, shape.before);
  if (shape.rows.empty()) return doc;
  const int rows = static_cast<int>(shape.rows.size()), columns = static_cast<int>(shape.rows[0].size());
  const vorm::word::ObjectId table = doc->addTable(Story::Main, at, rows, columns);
  for (int row = rows; row >= 1; --row)
    for (int column = columns; column >= 1; --column)
      PageTest::InsertMarkup(*doc, doc->cell(table, row, column).start, shape.rows[row - 1][column - 1]);
  InsertParagraphs(*doc, doc->table(table).end, shape.after);
  return doc;
}

bool Hidden(const NodePtr& node) {
  return Attribute(node, "style").value_or("").find("display:none") != std::string::npos;
}

// What a reader sees of the body, line by line: each shown paragraph or
// list item (an item of a numbered list with its number), each shown table
// row as its cells' texts joined by "|"; empty lines are left out. Counts
// the shown tables.
class Lines {
 public:
  explicit Lines(const NodePtr& body) { walk(body); }
  std::string joined() const {
    std::string text;
    for (const std::string& line : lines_) text += (text.empty() ? "" : " / ") + line;
    return text;
  }
  size_t tables() const { return tables_; }

 private:
  static std::string Trimmed(const std::string& text) {
    std::string out;
    for (const char c : text) {
      const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
      if (blank && (out.empty() || out.back() == ' ')) continue;
      out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // A paragraph Word keeps open with a no-break space shows nothing.
    return out == "\xC2\xA0" ? "" : out;
  }
  void add(const std::string& line) {
    const std::string text = Trimmed(line);
    if (!text.empty()) lines_.push_back(text);
  }
  // The number a browser shows for a shown item of a numbered list: the
  // list's start and the shown items before it.
  static std::string Number(const NodePtr& item) {
    const NodePtr list = Parent(item);
    if (!IsNamed(list, "ol")) return "";
    int number = std::stoi(Attribute(list, "start").value_or("1"));
    for (NodePtr before = Previous(item); before; before = before->GetpreviousSibling())
      if (IsNamed(before, "li") && !Hidden(before)) ++number;
    return std::to_string(number) + ". ";
  }
  void walk(const NodePtr& node) {
    for (const NodePtr& child : Children(node)) {
      if (!IsElement(child) || Hidden(child)) continue;
      if (IsNamed(child, "table")) ++tables_;
      if (IsNamed(child, "tr")) {
        std::string row;
        for (const NodePtr& cell : Select(child, "./td"))
          if (!Hidden(cell)) row += (row.empty() ? "" : "|") + Trimmed(PageTest::VisibleText(cell));
        if (row.find_first_not_of('|') != std::string::npos) lines_.push_back(row);
      } else if (IsParagraphElement(child) || IsNamed(child, "li")) {
        add(Number(child) + PageTest::VisibleText(child));
      } else {
        walk(child);
      }
    }
  }
  std::vector<std::string> lines_;
  size_t tables_ = 0;
};

class SectionShapes : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SetStock("K1,K2,K3", kThings);
  }

  // The page's lines and tables, and no record in the report.
  void ExpectShown(const Shape& shape) {
    EXPECT_TRUE(report_.records.empty()) << report_.records[0];
    const Lines lines(Body());
    EXPECT_EQ(lines.joined(), shape.shown);
    EXPECT_EQ(lines.tables(), shape.tables);
    std::string names;
    for (const NodePtr& anchor : Nodes("body//a[@name]"))
      names += (names.empty() ? "" : " ") + Attribute(anchor, "name").value_or("");
    EXPECT_EQ(names, shape.anchors);
  }
};

TEST_F(SectionShapes, EveryShapeShowsAllItsTextAndAgainWhenGeneratedFromItself) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.what);
    LoadDocument(*BuildShape(shape));
    BuildAndGenerate();
    ExpectShown(shape);
    Reload();
    Generate();
    ExpectShown(shape);
  }
}

}  // namespace
}  // namespace vorm::webgen::testing
