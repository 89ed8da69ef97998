// Table rows and their cells as the model keeps them: a row's and a cell's
// own values go wherever the row goes (a row added like it, rows copied into
// the same table, into text and into another document, a save and a read),
// and a cell's note stays with that cell alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"

using namespace vorm::word;

namespace {

using CellValue = Document::CellValue;
using RowValue = Document::RowValue;

// A width and a height that tell the cells and rows of the first table apart.
int32_t WidthOf(int32_t row, int32_t column) { return 1000 * column + 100 * row; }
int32_t HeightOf(int32_t row) { return 300 + 20 * row; }

// "x" then a table of three rows of three cells, each cell and row with
// values of its own and a text that names it ("r2c3").
std::unique_ptr<Document> NumberedTable(ObjectId& table) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "x");
  table = d->addTable(Story::Main, 0, 3, 3);
  for (int32_t r = 1; r <= 3; ++r) {
    d->setRowValue(table, r, RowValue::HeightRule, 2);
    d->setRowValue(table, r, RowValue::Height, HeightOf(r));
    for (int32_t c = 1; c <= 3; ++c) {
      d->setCellValue(table, r, c, CellValue::Width, WidthOf(r, c));
      d->insertText(Story::Main, d->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
    }
  }
  return d;
}

std::string CellText(const Document& d, ObjectId table, int32_t row, int32_t column) {
  const CellInfo c = d.cell(table, row, column);
  return d.text(Story::Main, c.start, c.end);
}

FragmentPtr CopyRow(const Document& d, ObjectId table, int32_t row) {
  const CellInfo c = d.cell(table, row, 1);
  return d.copy(Story::Main, c.rowStart, c.rowEnd);
}

// An edit of the numbered table's document; answers the document and the
// table to look at.
using Edit = std::function<Document&(Document& d, ObjectId t, ObjectId& at)>;

// An edit looked at in the table it changed.
Edit InTable(std::function<void(Document& d, ObjectId t)> edit) {
  return [edit](Document& d, ObjectId t, ObjectId& at) -> Document& {
    edit(d, t);
    at = t;
    return d;
  };
}

}  // namespace

TEST(WordTableCells, RowsAndCellsKeepTheirValuesWhereverTheyGo) {
  struct Case {
    const char* what;
    Edit edit;
    int32_t row;     // the row of the result to look at
    int32_t source;  // the row of the first table it came from
    bool text = true;  // the row holds its source's text (a row added like another is empty)
  };
  std::unique_ptr<Document> other;
  const std::string folder = vorm::testing::NewFolder("table-cells");
  const std::vector<Case> cases = {
      {"a row added like row 2 before row 1", InTable([](Document& d, ObjectId t) { d.addRow(t, 1, 2); }), 1, 2, false},
      {"the row after a row added above it", InTable([](Document& d, ObjectId t) { d.addRow(t, 2, 1); }), 4, 3},
      {"row 3 pasted above row 1",
       InTable([](Document& d, ObjectId t) { d.insertFragment(Story::Main, d.cell(t, 1, 1).start, CopyRow(d, t, 3)); }),
       1, 3},
      {"row 1 pasted after the table",
       InTable([](Document& d, ObjectId t) { d.insertFragment(Story::Main, d.table(t).end, CopyRow(d, t, 1)); }), 4,
       1},
      {"row 2 pasted into the text after the table",
       [](Document& d, ObjectId t, ObjectId& at) -> Document& {
         d.insertFragment(Story::Main, d.length(Story::Main) - 1, CopyRow(d, t, 2));
         at = d.tableContaining(Story::Main, d.length(Story::Main) - 2);
         return d;
       },
       1, 2},
      {"rows 2 and 3 pasted into another document",
       [&other](Document& d, ObjectId t, ObjectId& at) -> Document& {
         other = Document::New();
         other->insertText(Story::Main, 0, "y");
         other->insertFragment(Story::Main, 1, d.copy(Story::Main, d.cell(t, 2, 1).rowStart, d.cell(t, 3, 1).rowEnd));
         at = other->tableContaining(Story::Main, other->length(Story::Main) - 2);
         return *other;
       },
       2, 3},
      {"the document saved and read again",
       [&other, &folder](Document& d, ObjectId, ObjectId& at) -> Document& {
         d.saveAs(folder + "/cells.docx");
         other = Document::Open(folder + "/cells.docx");
         at = other->tableContaining(Story::Main, 0);
         return *other;
       },
       3, 3},
  };
  for (const Case& c : cases) {
    ObjectId t = 0, at = 0;
    auto d = NumberedTable(t);
    Document& result = c.edit(*d, t, at);
    ASSERT_NE(at, 0u) << c.what;
    EXPECT_EQ(ModelFaults(result), "") << c.what;
    EXPECT_EQ(result.rowValue(at, c.row, RowValue::Height), HeightOf(c.source)) << c.what;
    for (int32_t col = 1; col <= 3; ++col) {
      EXPECT_EQ(result.cellValue(at, c.row, col, CellValue::Width), WidthOf(c.source, col)) << c.what << " " << col;
      const std::string text = "r" + std::to_string(c.source) + "c" + std::to_string(col);
      EXPECT_EQ(CellText(result, at, c.row, col), c.text ? text : "") << c.what << " " << col;
    }
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
  }
}

TEST(WordTableCells, ACellsNoteStaysWithThatCell) {
  ObjectId t = 0;
  auto d = NumberedTable(t);
  d->setCellNote(t, 2, 2, "noted");
  // A row added above moves the cell down, and the note with it.
  d->addRow(t, 1, 2);
  EXPECT_EQ(d->cellNote(t, 3, 2), "noted");
  EXPECT_EQ(d->cellNote(t, 2, 2), "");
  EXPECT_EQ(d->cellNote(t, 1, 2), "");  // the new row is like row 2, not its notes
  // A copy of the row is made of new cells.
  d->insertFragment(Story::Main, d->table(t).end, CopyRow(*d, t, 3));
  EXPECT_EQ(d->cellNote(t, 5, 2), "");
  EXPECT_EQ(d->cellNote(t, 3, 2), "noted");
  // Once its row is deleted, the note is gone: no cell made afterwards has it.
  d->deleteRow(t, 3);
  for (int i = 0; i < 8; ++i) d->addRow(t, 1, 1);
  d->insertFragment(Story::Main, d->table(t).end, CopyRow(*d, t, 1));
  const TableInfo info = d->table(t);
  for (int32_t r = 1; r <= info.rows; ++r)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(d->cellNote(t, r, c), "") << r << "," << c;
  // So is the note of a table deleted whole.
  d->setCellNote(t, 1, 1, "gone");
  d->deleteRange(Story::Main, info.start, info.end);
  const ObjectId again = d->addTable(Story::Main, 0, 2, 2);
  EXPECT_EQ(d->cellNote(again, 1, 1), "");
  EXPECT_EQ(ModelFaults(*d), "");
}

// A range in one cell that holds a table (the text before the table and
// the table) is copied as it stands, not as the rows of the table around
// the cell; pasted into a cell, it makes a table in that cell.
TEST(WordTableCells, ARangeInACellThatHoldsATableCopiesAsItStands) {
  const auto build = [](Document& d, const char* inner) {
    d.insertText(Story::Main, 0, "Outer\r");
    const ObjectId outer = d.addTable(Story::Main, 6, 1, 2);
    d.insertText(Story::Main, d.cell(outer, 1, 2).start, inner);
    d.insertText(Story::Main, d.cell(outer, 1, 1).start, "Left");
    return outer;
  };
  auto source = Document::New();
  const ObjectId outer = build(*source, "Inner\r");
  const ObjectId inner = source->addTable(Story::Main, source->cell(outer, 1, 2).start + 6, 1, 2);
  source->insertText(Story::Main, source->cell(inner, 1, 2).start, "b");
  source->insertText(Story::Main, source->cell(inner, 1, 1).start, "a");
  struct Case {
    const char* what;
    int32_t from, to;
    const char* pasted;
  };
  const Case cases[] = {
      {"the paragraph end before the table and the table", source->cell(outer, 1, 2).start + 5,
       source->table(inner).end, "Outer/Left#Inner/a#b####/"},
      {"the text before the table and the table", source->cell(outer, 1, 2).start, source->table(inner).end,
       "Outer/Left#InnerInner/a#b####/"},
      // Leaving the inner table, the range takes its row whole: pasted rows
      // join the table at the cursor above its row.
      {"part of the table's row and the rest of the cell", source->cell(inner, 1, 2).start,
       source->cell(outer, 1, 2).end, "Outer/a#b##Left#Inner##/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto target = Document::New();
    const ObjectId into = build(*target, "Inner");
    target->insertFragment(Story::Main, target->cell(into, 1, 2).start + 5, source->copy(Story::Main, c.from, c.to));
    EXPECT_EQ(vorm::testing::ShowText(target->text(Story::Main, 0, target->length(Story::Main))), c.pasted);
    EXPECT_EQ(ModelFaults(*target), "");
  }
}

// The row at a position is the row of the cell there, in the innermost
// table: text in a nested table's cell is in the inner table's row, the text
// after the nested table is in the outer table's row again, a row's mark is
// in its row, and nothing is outside tables.
TEST(WordTableCells, TheRowAtAPositionIsTheRowOfItsCell) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "x\ry");
  const ObjectId outer = d->addTable(Story::Main, 2, 3, 2);
  d->insertText(Story::Main, d->cell(outer, 2, 1).start, "a\rb");
  const ObjectId inner = d->addTable(Story::Main, d->cell(outer, 2, 1).start + 2, 2, 1);
  d->insertText(Story::Main, d->cell(inner, 2, 1).start, "in");
  // A cell of many paragraphs: its mark stands far from its first text.
  d->insertText(Story::Main, d->cell(outer, 3, 1).start, "p\rp\rp\rp\rp\rp\rp\rp\rp\rp\rp\rp\r");
  ASSERT_EQ(ModelFaults(*d), "");
  struct Case {
    const char* what;
    int32_t pos;
    ObjectId table;  // 0: outside tables
    int32_t row;
  };
  const CellInfo innerCell = d->cell(inner, 2, 1);
  const TableInfo innerTable = d->table(inner);
  const std::vector<Case> cases = {
      {"the text before the table", 0, 0, 0},
      {"a row's first cell", d->cell(outer, 1, 1).start, outer, 1},
      {"a row's mark", d->cell(outer, 1, 1).rowEnd - 1, outer, 1},
      {"a paragraph in a cell before a nested table", d->cell(outer, 2, 1).start + 1, outer, 2},
      {"the nested table's text", innerCell.start + 1, inner, 2},
      {"the nested table's row mark", innerCell.rowEnd - 1, inner, 2},
      {"the cell's text after the nested table", innerTable.end, outer, 2},
      {"the first of a cell's many paragraphs", d->cell(outer, 3, 1).start, outer, 3},
      {"the last row's last cell", d->cell(outer, 3, 2).start, outer, 3},
      {"the paragraph after the table", d->table(outer).end, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<TableRow> row = d->rowIfAny(Story::Main, c.pos);
    ASSERT_EQ(row.has_value(), c.table != 0) << c.what;
    if (!row) continue;
    EXPECT_EQ(row->table, c.table) << c.what;
    EXPECT_EQ(row->row, c.row) << c.what;
  }
  // Everywhere it answers what the cell there answers, in the table there.
  for (int32_t pos = 0; pos < d->length(Story::Main); ++pos) {
    const std::optional<CellInfo> cell = d->cellIfAny(Story::Main, pos);
    const std::optional<TableRow> row = d->rowIfAny(Story::Main, pos);
    ASSERT_EQ(row.has_value(), cell.has_value()) << pos;
    EXPECT_EQ(row ? row->table : 0, d->tableContaining(Story::Main, pos)) << pos;
    if (!row) continue;
    EXPECT_EQ(row->table, cell->table) << pos;
    EXPECT_EQ(row->row, cell->row) << pos;
  }
  EXPECT_THROW(d->rowIfAny(Story::Main, d->length(Story::Main) + 1), WordError);
}

// A row added gives where it begins: before the first row, between rows,
// after the last, and in a nested table.
TEST(WordTableCells, AnAddedRowTellsWhereItBegins) {
  ObjectId t = 0;
  auto d = NumberedTable(t);
  const ObjectId inner = d->addTable(Story::Main, d->cell(t, 2, 2).start, 1, 2);
  struct Case {
    const char* what;
    ObjectId table;
    int32_t before, like;
  };
  const std::vector<Case> cases = {
      {"before the first row", t, 1, 2},
      {"between rows", t, 3, 1},
      {"after the last row", t, 5, 4},
      {"after a nested table's row", inner, 2, 1},
  };
  for (const Case& c : cases) {
    const int32_t length = d->length(Story::Main);
    const int32_t start = d->addRow(c.table, c.before, c.like);
    const CellInfo added = d->cell(c.table, c.before, 1);
    EXPECT_EQ(start, added.rowStart) << c.what;
    EXPECT_EQ(d->length(Story::Main) - length, added.rowEnd - added.rowStart) << c.what;
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
  }
}

namespace {

// The formats of a whole story, run by run, as text to compare.
std::string FormatsOf(const Document& d) {
  std::string out;
  for (const FormatRun& r : d.formatRuns(Story::Main, 0, d.length(Story::Main))) {
    const CharacterFormat& f = r.format;
    out += std::to_string(r.start) + "-" + std::to_string(r.end) + (*f.hidden ? " hidden" : "") +
           (*f.bold ? " bold" : "") + (*f.italic ? " italic" : "") + " " + *f.name + " " +
           std::to_string(*f.size) + " " + std::to_string(*f.color) + " " + std::to_string(*f.underline) + " " +
           *f.style + "\n";
  }
  return out;
}

}  // namespace

// A row added with changes of its format is the row added and then
// formatted: a hidden row shown, another change, changes on marks of two
// formats, and none.
TEST(WordTableCells, ARowAddedWithChangesIsTheRowAddedThenFormatted) {
  struct Case {
    const char* what;
    CharacterFormat changes;
  };
  CharacterFormat shown, bold;
  shown.hidden = false;
  bold.bold = true;
  const std::vector<Case> cases = {{"shown", shown}, {"bold", bold}, {"nothing", CharacterFormat{}}};
  for (const Case& c : cases) {
    std::unique_ptr<Document> docs[2];
    for (auto& d : docs) {
      ObjectId t = 0;
      d = NumberedTable(t);
      // Row 2 hidden, its second cell's mark in italics too.
      CharacterFormat hidden, italic;
      hidden.hidden = true;
      italic.italic = true;
      const CellInfo r2 = d->cell(t, 2, 2);
      d->applyCharacterFormat(Story::Main, r2.rowStart, r2.rowEnd, hidden);
      d->applyCharacterFormat(Story::Main, r2.end, r2.end + 1, italic);
    }
    const ObjectId t = docs[0]->tableContaining(Story::Main, 0);
    const int32_t start = docs[0]->addRow(t, 3, 2, &c.changes);
    docs[1]->addRow(t, 3, 2);
    const CellInfo added = docs[1]->cell(t, 3, 1);
    docs[1]->applyCharacterFormat(Story::Main, added.rowStart, added.rowEnd, c.changes);
    EXPECT_EQ(start, added.rowStart) << c.what;
    EXPECT_EQ(FormatsOf(*docs[0]), FormatsOf(*docs[1])) << c.what;
    EXPECT_EQ(ModelFaults(*docs[0]), "") << c.what;
  }
}

namespace {

// A document of two tables of two rows of two cells: the first formatted
// as a user formats one (a style, right to left, cell margins, a heading
// row, an exact height, fills, a cell border, centred cells, paragraph
// styles and a bold mark, a property of another namespace), the second
// plain.
std::string TwoTables(const std::string& folder) {
  const std::string cell =
      "<w:tc><w:tcPr><w:tcW w:w=\"2400\" w:type=\"dxa\"/><w:tcBorders><w:bottom w:val=\"double\" w:sz=\"4\" "
      "w:space=\"0\" w:color=\"C00000\"/></w:tcBorders><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFF2CC\"/>"
      "<w:vAlign w:val=\"center\"/></w:tcPr><w:p><w:pPr><w:pStyle w:val=\"Small\"/><w:jc w:val=\"right\"/><w:rPr>"
      "<w:b/><w14:ligatures w14:val=\"standard\"/></w:rPr></w:pPr><w:r><w:t>v</w:t></w:r></w:p></w:tc>";
  const std::string formatted =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:bidiVisual/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
      "<w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"04A0\"/></w:tblPr>"
      "<w:tblGrid><w:gridCol w:w=\"2400\"/><w:gridCol w:w=\"2400\"/></w:tblGrid>"
      "<w:tr><w:trPr><w:tblHeader/></w:trPr>" + cell + cell + "</w:tr>"
      "<w:tr><w:tblPrEx><w:tblBorders><w:top w:val=\"nil\"/></w:tblBorders></w:tblPrEx><w:trPr><w:trHeight "
      "w:val=\"360\" w:hRule=\"exact\"/></w:trPr>" + cell + cell + "</w:tr></w:tbl>";
  const std::string plainCell = "<w:tc><w:p><w:r><w:t>p</w:t></w:r></w:p></w:tc>";
  const std::string plain = "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid><w:tr>" + plainCell +
                            plainCell + "</w:tr><w:tr>" + plainCell + plainCell + "</w:tr></w:tbl>";
  const std::string path = folder + "/tables.docx";
  Document::New()->saveAs(path);
  docx::Package p = docx::Package::Read(path);
  p.set("word/document.xml",
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:body>" + formatted +
            "<w:p/>" + plain + "<w:p/><w:sectPr/></w:body></w:document>");
  p.Write(path);
  return path;
}

// The table's, rows' and cells' whole formats, as text.
std::string WholeFormats(const Document& d, ObjectId table) {
  std::string out = d.tableFormat(table);
  for (int32_t row = 1; row <= 2; ++row) {
    out += "\nrow " + d.rowFormat(table, row);
    for (int32_t column = 1; column <= 2; ++column) out += "\ncell " + d.cellFormat(table, row, column);
  }
  return out;
}

}  // namespace

// A table's, row's and cell's whole format goes to another table as it is,
// changes nothing where it is already, and reaches the saved file.
TEST(WordTableCells, WholeFormatsGoToAnotherTableAndIntoTheFile) {
  const std::string folder = vorm::testing::NewFolder("wholeformats");
  auto d = Document::Open(TwoTables(folder));
  const std::vector<ObjectId> tables = d->tablesIn(Story::Main, 0, d->length(Story::Main));
  ASSERT_EQ(tables.size(), 2u);
  const std::string formats = WholeFormats(*d, tables[0]);
  for (const char* kept : {"bidiVisual", "tblCellMar", "tblLook", "tblHeader", "trHeight", "tblPrEx", "w:fill=\"FFF2CC\"",
                           "tcBorders", "vAlign", "pStyle w:val=\"Small\"", "w14:ligatures", "<w:b/>"})
    EXPECT_NE(formats.find(kept), std::string::npos) << kept << " in\n" << formats;

  const auto copyFormats = [&] {
    d->setTableFormat(tables[1], d->tableFormat(tables[0]));
    for (int32_t row = 1; row <= 2; ++row) {
      d->setRowFormat(tables[1], row, d->rowFormat(tables[0], row));
      for (int32_t column = 1; column <= 2; ++column)
        d->setCellFormat(tables[1], row, column, d->cellFormat(tables[0], row, column));
    }
  };
  copyFormats();
  EXPECT_EQ(WholeFormats(*d, tables[1]), formats);
  EXPECT_EQ(ModelFaults(*d), "");
  const uint64_t changes = d->changeCount();
  copyFormats();
  EXPECT_EQ(d->changeCount(), changes) << "the formats it has already";

  d->saveAs(folder + "/copied.docx");
  auto again = Document::Open(folder + "/copied.docx");
  const std::vector<ObjectId> read = again->tablesIn(Story::Main, 0, again->length(Story::Main));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(WholeFormats(*again, read[0]), formats);
  EXPECT_EQ(WholeFormats(*again, read[1]), formats);
  EXPECT_EQ(again->paragraphFormat(Story::Main, again->cell(read[1], 2, 2).start, again->cell(read[1], 2, 2).start).style,
            "Small");
}

// A bookmark that starts where a copy of rows ends marks the next row's
// text: the copy of the rows above leaves it in its row, and a copy of the
// rows that hold it carries it along at its place.
TEST(WordTableCells, ABookmarkAtTheNextRowsStartStaysWithThatRow) {
  struct Case {
    const char* what;
    int32_t length;  // of the bookmark on "cell"
  } cases[] = {{"an empty bookmark", 0}, {"a bookmark on the cell's text", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Document::New();
    const ObjectId t = d->addTable(Story::Main, 0, 2, 2);
    d->insertText(Story::Main, d->cell(t, 2, 1).start, "cell");
    d->insertText(Story::Main, d->cell(t, 1, 1).start, "x");
    const int32_t at = d->cell(t, 2, 1).start;
    d->addBookmark("Mark", Story::Main, at, at + c.length);
    const int32_t end = d->table(t).end;
    // The first row alone, behind the table: no bookmark comes with it.
    d->handOnBookmarksBefore(end);
    d->insertFragment(Story::Main, end, d->copy(Story::Main, d->cell(t, 1, 1).rowStart, d->cell(t, 1, 1).rowEnd));
    EXPECT_EQ(d->bookmark("Mark").start, at);
    EXPECT_EQ(d->bookmark("Mark").end, at + c.length);
    // Both rows behind the table: the copy takes it at its place.
    const int32_t behind = d->table(t).end;
    const int32_t rows = d->cell(t, 1, 1).rowStart;
    d->insertFragment(Story::Main, behind, d->copy(Story::Main, rows, d->cell(t, 2, 1).rowEnd));
    EXPECT_EQ(d->bookmark("Mark").start, behind + (at - rows));
    EXPECT_EQ(d->bookmark("Mark").end, behind + (at - rows) + c.length);
    EXPECT_EQ(ModelFaults(*d), "");
  }
}
