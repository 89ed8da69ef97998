// Master tables: a table turned into text (paragraph marks in its cells
// replaced, cells split by the separator) and back, with the format values
// of its rows, cells and borders; the tables that cannot take that road.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/charbuffer.h"
#include "generator/reports/tests/reports_support.h"
#include "generator/tables/mastertables.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/borders.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordcommands.h"

using namespace reportstest;
using vorm::generator::MasterTableRefusal;
using vorm::generator::MasterTableText;
using vorm::generator::PrepareMasterTable;
using vorm::generator::RestoreMasterTable;
using vorm::generator::SavedTable;

namespace {

class MasterTableTest : public WordTest {
 protected:
  // "x", a table whose cells hold `cells` row by row, then "y"; `format`
  // formats the table in the model before it is opened.
  void OpenTable(const std::vector<std::vector<std::string>>& cells,
                 const std::function<void(vorm::word::Document&, vorm::word::ObjectId)>& format = {}) {
    auto model = vorm::word::Document::New();
    using vorm::word::Story;
    model->insertText(Story::Main, 0, "x\ry");
    const int rows = static_cast<int>(cells.size()), columns = static_cast<int>(cells[0].size());
    const vorm::word::ObjectId table = model->addTable(Story::Main, 2, rows, columns);
    for (int r = rows; r >= 1; --r)
      for (int c = columns; c >= 1; --c) model->insertText(Story::Main, model->cell(table, r, c).start, cells[r - 1][c - 1]);
    if (format) format(*model, table);
    const std::string path = vorm::testing::NewFolder("master") + "/table.docx";
    model->saveAs(path);
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
  }
  Word::TablePtr Table() { return app->GetActiveDocument()->GetTables()->Item(1); }
  long CellStart(long row, long column) { return Table()->Cell(row, column)->GetRange()->GetStart(); }
  // Every row's format and its cells' widths, shadings and vertical merges,
  // as text.
  std::vector<std::string> Formats() {
    std::vector<std::string> out;
    const long rows = Table()->GetRows()->GetCount(), columns = Table()->GetColumns()->GetCount();
    for (long r = 1; r <= rows; ++r) {
      Sel()->SetRange(CellStart(r, 1), CellStart(r, 1));
      short v[7] = {};
      WordBasicGetRowFormat(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      std::string row;
      for (short value : v) row += std::to_string(value) + ",";
      row += "h" + std::to_string(Table()->GetRows()->Item(r)->GetHeadingFormat());
      for (long c = 1; c <= columns; ++c) {
        Sel()->SetRange(CellStart(r, c), CellStart(r, c));
        CharBuffer note;
        short width = 0, shading = 0;
        WordBasicReadCellValues(note, width, shading);
        const short merge = WordBasicGetCellMerge();
        row += " " + std::to_string(width) + "/" + std::to_string(shading) + "/" + std::to_string(merge);
      }
      out.push_back(row);
    }
    return out;
  }
  // The block's rows pasted behind themselves, two blocks as the expansion
  // pastes them; where the second ends.
  int PasteBlockAgain(const SavedTable& saved) {
    Sel()->SetRange(saved.rowStart, saved.rowEnd);
    Sel()->Copy();
    Sel()->SetRange(saved.rowEnd, saved.rowEnd);
    Sel()->Paste();
    return saved.rowEnd + (saved.rowEnd - saved.rowStart);
  }
  void FormatRow(long row, short height, short shading) {
    Sel()->SetRange(CellStart(row, 1), CellStart(row, 1));
    WordBasicSetRowFormat(2, height, 0, 1, 1, 0, 1);
    for (long c = 1; c <= Table()->GetColumns()->GetCount(); ++c) {
      Sel()->SetRange(CellStart(row, c), CellStart(row, c));
      WordBasicWriteCellValues(VormString(), static_cast<short>(1000 + 100 * c), shading);
    }
  }
};

TEST_F(MasterTableTest, ATableBecomesTextAndComesBackWithItsFormatsAndBlockRows) {
  OpenTable({{"Title", "Price"}, {"a\rb", "12"}});
  FormatRow(1, 400, 3);
  FormatRow(2, 300, 5);
  Table()->GetRows()->Item(1)->PutHeadingFormat(-1);
  Word::BorderPtr top = Table()->GetBorders()->Item(-1);
  top->PutLineStyle(1);
  top->PutLineWidth(12);
  const std::vector<std::string> formats = Formats();

  MasterTableText text;
  text.paraReplacement = "^";  // a caret, which the word processor's find takes as a code
  SavedTable saved;
  int shift = 0;
  ASSERT_EQ(PrepareMasterTable(static_cast<int>(CellStart(2, 1)), static_cast<int>(CellStart(2, 2)), text, saved, shift),
            MasterTableRefusal::kNone);
  EXPECT_EQ(MainText(), "x/Title`Price/a^b`12/y/");
  EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 0);
  EXPECT_EQ(shift, -2) << "one position fewer a row";
  EXPECT_EQ(saved.repeatedRow, 2);
  EXPECT_EQ(saved.tableStart, 2);
  EXPECT_EQ(saved.rowStart, 14);
  EXPECT_EQ(saved.rowEnd, 21);

  const int end = PasteBlockAgain(saved);
  const int after = RestoreMasterTable(saved, saved.tableStart, end, text);
  EXPECT_EQ(MainText(), "x/Title#Price##a/b#12##a/b#12##y/");
  EXPECT_EQ(after, end + 3);
  ASSERT_EQ(Table()->GetRows()->GetCount(), 3);
  const std::vector<std::string> restored = Formats();
  EXPECT_EQ(restored[0], formats[0]);
  EXPECT_EQ(restored[1], formats[1]);
  EXPECT_EQ(restored[2], formats[1]) << "a block row is formatted as the repeated row";
  EXPECT_EQ(Table()->GetBorders()->Item(-1)->GetLineStyle(), 1);
  EXPECT_EQ(Table()->GetBorders()->Item(-1)->GetLineWidth(), 12);
}

// A block of two rows under a heading: both rows are the block's text,
// and each block row comes back with the format of its row in the block;
// a cell merged down over the block's rows starts its merge in every block.
TEST_F(MasterTableTest, ABlockOfTwoRowsComesBackWithEachRowsFormat) {
  OpenTable({{"Title", "Price"}, {"a", "12"}, {"", "3"}});
  FormatRow(1, 400, 3);
  FormatRow(2, 300, 5);
  FormatRow(3, 500, 7);
  Sel()->SetRange(CellStart(2, 1), CellStart(2, 1));
  WordBasicSetCellMerge(1);
  Sel()->SetRange(CellStart(3, 1), CellStart(3, 1));
  WordBasicSetCellMerge(2);
  const std::vector<std::string> formats = Formats();
  MasterTableText text;
  text.paraReplacement = "~";
  SavedTable saved;
  int shift = 0;
  ASSERT_EQ(PrepareMasterTable(static_cast<int>(CellStart(2, 1)), static_cast<int>(CellStart(3, 2)), text, saved, shift),
            MasterTableRefusal::kNone);
  EXPECT_EQ(MainText(), "x/Title`Price/a`12/`3/y/");
  EXPECT_EQ(saved.repeatedRow, 2);
  EXPECT_EQ(saved.blockRows, 2);
  EXPECT_EQ(saved.rowStart, 14);
  EXPECT_EQ(saved.rowEnd, 22) << "the block ends with its second row";

  const int end = PasteBlockAgain(saved);
  ASSERT_GT(RestoreMasterTable(saved, saved.tableStart, end, text), 0);
  EXPECT_EQ(MainText(), "x/Title#Price##a#12###3##a#12###3##y/");
  const std::vector<std::string> restored = Formats();
  ASSERT_EQ(restored.size(), 5u);
  EXPECT_NE(formats[1].find(" 1100/5/1 "), std::string::npos) << formats[1];
  EXPECT_NE(formats[2].find(" 1100/7/2 "), std::string::npos) << formats[2];
  EXPECT_EQ(restored, (std::vector<std::string>{formats[0], formats[1], formats[2], formats[1], formats[2]}));
}

// The cells' own paragraph formats come back with the table, on the
// paragraphs a value's paragraph marks make too; the heading keeps its own.
TEST_F(MasterTableTest, EachCellsParagraphsComeBackInItsParagraphFormat) {
  using vorm::word::Story;
  OpenTable({{"Title", "Price"}, {"a\rb", "12"}}, [](vorm::word::Document& model, vorm::word::ObjectId table) {
    vorm::word::ParagraphFormat small, large;
    small.style = "Small";
    large.style = "Large";
    model.applyParagraphFormat(Story::Main, model.cell(table, 2, 1).start, model.cell(table, 2, 1).end, small);
    model.applyParagraphFormat(Story::Main, model.cell(table, 2, 2).start, model.cell(table, 2, 2).end, large);
  });
  MasterTableText text;
  text.paraReplacement = "~";
  SavedTable saved;
  int shift = 0;
  ASSERT_EQ(PrepareMasterTable(static_cast<int>(CellStart(2, 1)), static_cast<int>(CellStart(2, 2)), text, saved, shift),
            MasterTableRefusal::kNone);
  ASSERT_GT(RestoreMasterTable(saved, saved.tableStart, PasteBlockAgain(saved), text), 0);
  EXPECT_EQ(MainText(), "x/Title#Price##a/b#12##a/b#12##y/");
  const std::string path = vorm::testing::NewFolder("styles") + "/restored.docx";
  _variant_t file(path.c_str());
  app->GetActiveDocument()->SaveAs(&file);
  const auto model = vorm::word::Document::Open(path);
  const vorm::word::ObjectId table = model->tablesIn(Story::Main, 0, model->length(Story::Main)).at(0);
  // Each paragraph's style in the cell, in brackets.
  const auto styleOf = [&](int row, int column) {
    const vorm::word::CellInfo cell = model->cell(table, row, column);
    std::string styles;
    for (int32_t at = cell.start; at <= cell.end; at = model->paragraphRange(Story::Main, at).second)
      styles += "[" + model->paragraphFormat(Story::Main, at, at).style.value_or("?") + "]";
    return styles;
  };
  for (const int row : {2, 3}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(styleOf(row, 1), "[Small][Small]") << "both paragraphs of the value";
    EXPECT_EQ(styleOf(row, 2), "[Large]");
  }
  EXPECT_EQ(styleOf(1, 1), styleOf(1, 2));
  EXPECT_NE(styleOf(1, 1), "[Small]");
}

// On purpose such tables take the row road (the log says why): turned into
// text they could not come back as the table they were.
TEST_F(MasterTableTest, TablesWhoseTextCouldNotComeBackStayTables) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> cells;
    const char* replacement;
    MasterTableRefusal refusal;
  } cases[] = {
      {"a cell holds the separator", {{"a`b", "c"}}, "~", MasterTableRefusal::kHoldsSeparator},
      {"a cell holds the replacement", {{"a~b", "c"}}, "~", MasterTableRefusal::kHoldsReplacement},
      {"a paragraph mark and no replacement", {{"a\rb", "c"}}, "", MasterTableRefusal::kParagraphMarksWithoutReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable(c.cells);
    const std::string before = MainText();
    MasterTableText text;
    text.paraReplacement = c.replacement;
    SavedTable saved;
    int shift = 0;
    EXPECT_EQ(PrepareMasterTable(static_cast<int>(CellStart(1, 1)), static_cast<int>(CellStart(1, 2)), text, saved, shift),
              c.refusal);
    EXPECT_EQ(MainText(), before);
    EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1);
  }
  // A table in a cell: its rows would become rows of the outer table's text.
  OpenTable({{"a", "b"}, {"c", "d"}}, [](vorm::word::Document& model, vorm::word::ObjectId table) {
    model.addTable(vorm::word::Story::Main, model.cell(table, 2, 2).start, 2, 2);
  });
  const std::string before = MainText();
  MasterTableText text;
  text.paraReplacement = "~";
  SavedTable saved;
  int shift = 0;
  EXPECT_EQ(PrepareMasterTable(static_cast<int>(CellStart(2, 1)), static_cast<int>(CellStart(2, 1)), text, saved, shift),
            MasterTableRefusal::kHoldsTable);
  EXPECT_EQ(MainText(), before);
}

}  // namespace

TEST_F(MasterTableTest, TheRestoredTablesParagraphsReadRightToLeftWhenAsked) {
  for (const bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft);
    OpenTable({{"Title", "Price"}, {"a", "12"}});
    MasterTableText text;
    text.paraReplacement = "~";
    text.rightToLeft = rightToLeft;
    SavedTable saved;
    int shift = 0;
    ASSERT_EQ(PrepareMasterTable(static_cast<int>(CellStart(2, 1)), static_cast<int>(CellStart(2, 2)), text, saved,
                                 shift),
              MasterTableRefusal::kNone);
    const int after = RestoreMasterTable(saved, saved.tableStart, saved.rowEnd, text);
    ASSERT_GT(after, 0);
    const std::string path = vorm::testing::NewFolder("rtl") + "/restored.docx";
    _variant_t file(path.c_str());
    app->GetActiveDocument()->SaveAs(&file);
    auto model = vorm::word::Document::Open(path);
    using vorm::word::Story;
    // "x", every paragraph of the table (read together: mixed would read as unset), "y".
    EXPECT_EQ(model->paragraphFormat(Story::Main, 0, 0).rightToLeft, false);
    EXPECT_EQ(model->paragraphFormat(Story::Main, saved.tableStart, after - 1).rightToLeft, rightToLeft);
    const int32_t last = model->length(Story::Main) - 1;
    EXPECT_EQ(model->paragraphFormat(Story::Main, last, last).rightToLeft, false);
    app->GetActiveDocument()->Close();
  }
}
