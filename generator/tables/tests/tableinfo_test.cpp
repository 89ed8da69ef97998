// TABLEINFO tables: the format record's text form, the separators, and a
// table REPEAT's table turned into text with its format and back.
#include <gtest/gtest.h>

#include "base/charbuffer.h"
#include "base/messageids.h"
#include "base/settingstore.h"
#include "document/elementhandle.h"
#include "document/elementlookup.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "generator/reports/tests/reports_support.h"
#include "generator/tables/tableformat.h"
#include "generator/tables/tableinfoconverter.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/font.h"
#include "platform/word/om/windows.h"
#include "platform/word/om/range.h"
#include "platform/word/om/tables.h"
#include "wordops/wordcommands.h"

using namespace reportstest;

namespace {

// The fields after "TABLEINFO:A:<flag>:<kind>:" of a record with `cells` cells.
std::string RecordText(int cells, const std::string& cellText = "t") {
  std::string text = ".15\":1:2:3:4:5:6:7:11:12:13:14:15:16:17:1:21:22:0:0:0:0:0:0:0:0:" + std::to_string(cells) + ":";
  for (int i = 0; i < cells; ++i) text += cellText + std::to_string(i) + ":" + std::to_string(i) + ":" + std::to_string(-i) + ":";
  return text;
}

}  // namespace

TEST(TableFormatRecord, ReadsWhatItWritesWithTextsOfAnyLength) {
  const std::string longText = "a cell text far longer than nine characters";
  const std::string text = "M:Rows:TABLEINFO:A:1:Row:" + RecordText(4, longText);
  VormStatus status;
  const TableFormatRecord record = ReadTableFormat(status, VormString(text));
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(record.rowsFlag, 1);
  EXPECT_EQ(record.width, ".15\"");
  EXPECT_EQ(record.firstRow[0], 1);
  EXPECT_EQ(record.firstRow[6], 7);
  EXPECT_EQ(record.secondRow[6], 17);
  EXPECT_EQ(record.table[0], 21);
  EXPECT_EQ(record.table[1], 22);
  ASSERT_EQ(record.cells.size(), 4u);
  EXPECT_EQ(record.cells[3].text, longText + "3");
  EXPECT_EQ(record.cells[3].first, 3);
  EXPECT_EQ(record.cells[3].second, -3);
  EXPECT_EQ(WriteTableFormat(record).str(), RecordText(4, longText));
}

TEST(TableFormatRecord, TextsOutOfFormGiveTheFormError) {
  const std::string head = "M:TABLEINFO:A:0:Table:";
  struct Case {
    std::string text;
    bool reads;
  } cases[] = {
      {head + RecordText(kMaxTableFormatCells), true},
      {head + RecordText(kMaxTableFormatCells + 1), false},  // more cells than a record holds
      {head + RecordText(3).substr(0, RecordText(3).size() - 4), false},  // the last cell cut short
      {head + ".15\":1:2:3:", false},                                      // ends before the cell count
      {head + RecordText(0) + "", true},
      {"M:Rows:no table information", false},
  };
  for (const Case& c : cases) {
    VormStatus status;
    ReadTableFormat(status, VormString(c.text));
    EXPECT_EQ(status.isOk(), c.reads) << c.text;
    if (!c.reads) {
      EXPECT_EQ(Describe(status), "63:Vorm table does not have proper form") << c.text;
    }
  }
}

namespace {

class TableInfoTest : public WordTest {
 protected:
  // A document "x", a table of `rows` x `columns` and "y"; its last row
  // wrapped into a table REPEAT. Returns the MASTER element.
  VormElement WrapTable(int rows, int columns, const char* repeatText = "R:t") {
    auto model = vorm::word::Document::New();
    using vorm::word::Story;
    model->insertText(Story::Main, 0, "x\ry");
    const vorm::word::ObjectId table = model->addTable(Story::Main, 2, rows, columns);
    for (int r = rows; r >= 1; --r)
      for (int c = columns; c >= 1; --c)
        model->insertText(Story::Main, model->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
    const std::string path = vorm::testing::NewFolder("built") + "/table.docx";
    model->saveAs(path);
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    Word::TablePtr built = app->GetActiveDocument()->GetTables()->Item(1);
    Word::RangePtr last = built->Cell(rows, 1)->GetRange();
    const long rowStart = last->GetStart();
    const long rowEnd = built->Cell(rows, columns)->GetRange()->GetEnd();
    VormStatus status;
    WordOperation operation;
    Sel()->SetRange(rowStart, rowEnd);
    int mode = 2;
    std::unique_ptr<VorWordGenericVormElement> row(FindElementAtCursor(status, 0, true, true, mode));
    EXPECT_TRUE(row && status.isOk()) << Describe(status);
    row->wrapWithRepeat(status, repeatText);
    EXPECT_TRUE(status.isOk()) << Describe(status);
    // The MASTER's mark stands at 1, before the paragraph mark of "x".
    Sel()->SetRange(1, 2);
    std::unique_ptr<VorWordGenericVormElement> master(FindElementAtCursor(status, 0, true, true, mode));
    EXPECT_TRUE(master && master->isMaster()) << Describe(status);
    return VormElement(status, master.get());
  }
  // The same with three rows of two cells, the second repeated: a heading
  // row above it, a footer row below it, the section's end after the
  // table (as a template written by hand holds them; Add Command wraps the
  // rows of tables of two rows at most).
  VormElement TableWithFooter() {
    auto model = vorm::word::Document::New();
    using vorm::word::Story;
    model->insertText(Story::Main, 0, "x\ry");
    const vorm::word::ObjectId table = model->addTable(Story::Main, 2, 3, 2);
    for (int r = 3; r >= 1; --r)
      for (int c = 2; c >= 1; --c)
        model->insertText(Story::Main, model->cell(table, r, c).start, "r" + std::to_string(r) + "c" + std::to_string(c));
    const std::string master = "M:tTABLEINFO:A:1:";
    model->addComment(model->table(table).end, model->table(table).end, master, "Test", "ENDMAST");
    const int32_t repeatEnd = model->cell(table, 2, 2).end;
    model->addComment(repeatEnd, repeatEnd, "R:t", "Test", "ENDREP");
    const int32_t repeat = model->cell(table, 2, 1).start;
    model->addComment(repeat, repeat, "R:t", "Test", "REPEAT");
    model->addComment(1, 1, master, "Test", "MASTER");
    const std::string path = vorm::testing::NewFolder("built") + "/footer.docx";
    model->saveAs(path);
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    VormStatus status;
    WordOperation operation;
    int mode = 2;
    Sel()->SetRange(1, 2);
    std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, true, mode));
    EXPECT_TRUE(element && element->isMaster()) << Describe(status);
    return VormElement(status, element.get());
  }
  std::vector<std::string> CommentTexts() {
    std::vector<std::string> texts;
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    for (long i = 1; i <= comments->GetCount(); ++i) texts.push_back(TextOf(comments->Item(i)->GetRange()->GetText()));
    return texts;
  }
  // The main text with hidden text shown.
  std::string FullText() {
    Word::ViewPtr view = app->GetActiveWindow()->GetView();
    view->PutShowHiddenText(VARIANT_TRUE);
    const std::string text = MainText();
    view->PutShowHiddenText(VARIANT_FALSE);
    return text;
  }
  long TableCount() { return app->GetActiveDocument()->GetTables()->GetCount(); }
  // The cell values of the last row's cells, as "text/first/second".
  std::vector<std::string> LastRowValues(int columns) {
    Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
    const long rows = table->GetRows()->GetCount();
    std::vector<std::string> values;
    for (int c = 1; c <= columns; ++c) {
      const long at = table->Cell(rows, c)->GetRange()->GetStart();
      Sel()->SetRange(at, at);
      CharBuffer text;
      short first = 0, second = 0;
      WordBasicReadCellValues(text, first, second);
      values.push_back(std::string(text.c_str()) + "/" + std::to_string(first) + "/" + std::to_string(second));
    }
    return values;
  }
  void SetLastRowValues(int columns) {
    Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
    const long rows = table->GetRows()->GetCount();
    for (int c = 1; c <= columns; ++c) {
      const long at = table->Cell(rows, c)->GetRange()->GetStart();
      Sel()->SetRange(at, at);
      WordBasicWriteCellValues(VormString("v" + std::to_string(c)), static_cast<short>(700 + c), static_cast<short>(c));
    }
  }
};

}  // namespace

TEST_F(TableInfoTest, TheSeparatorsComeFromTheSettingsAndWordsSeparatorIsGivenBack) {
  NewDocument("text");
  WordBasicInsert(';');
  {
    TableInfoConverter converter;
    EXPECT_EQ(converter.fieldSeparator(), '`');
    EXPECT_EQ(converter.softReturnAlias(), '^');
    EXPECT_EQ(converter.savedSeparator(), ';');
    EXPECT_EQ(WordBasicGetChar(), '`');
  }
  EXPECT_EQ(WordBasicGetChar(), ';');
  BindSettingOverride("FieldSeparatorChar", "|#");
  BindSettingOverride("SoftReturnAliasChar", "~");
  TableInfoConverter converter;
  EXPECT_EQ(converter.fieldSeparator(), '|');
  EXPECT_EQ(converter.softReturnAlias(), '~');
  EXPECT_EQ(WordBasicGetChar(), '|');
}

// A one-row table begins with its REPEAT's hidden mark: it is captured
// whole, as a "Table". A two-row table keeps its first row outside the
// REPEAT: only the repeated row is captured, as a "Row".
TEST_F(TableInfoTest, ATableRepeatIsCapturedIntoTextAndTurnedBackWithItsFormat) {
  for (auto [rows, kind] : {std::pair{1, "Table"}, std::pair{2, "Row"}}) {
    VormElement master = WrapTable(rows, 3);
    SetLastRowValues(3);
    const std::vector<std::string> before = LastRowValues(3);
    const std::string textBefore = FullText();
    VormStatus status;
    {
      TableInfoConverter converter;
      converter.applyTableFormats(status, master);
      ASSERT_TRUE(status.isOk());
      EXPECT_TRUE(app->GetActiveDocument()->GetBookmarks()->Exists("SelectionEnd"));
      converter.captureTableFormats(status);
      ASSERT_TRUE(status.isOk());
    }
    EXPECT_FALSE(app->GetActiveDocument()->GetBookmarks()->Exists("SelectionEnd"));
    EXPECT_EQ(TableCount(), rows - 1) << "the repeated row is text now";
    const std::vector<std::string> comments = CommentTexts();
    ASSERT_EQ(comments.size(), 4u);
    const std::string flag = rows == 2 ? "1" : "0";
    EXPECT_EQ(comments[0].rfind("M:tTABLEINFO:A:" + flag + ":" + kind + ":.15\":", 0), 0u) << comments[0];
    EXPECT_EQ(comments[3], comments[0]);
    EXPECT_NE(comments[0].find(":" + std::to_string(rows * 3) + ":"), std::string::npos) << comments[0];

    // Captured once only: a second capture leaves the texts alone.
    {
      TableInfoConverter converter;
      converter.applyTableFormats(status, master);
      ASSERT_EQ(TableCount(), 1) << "the row is a table again";
      EXPECT_EQ(app->GetActiveDocument()->GetTables()->Item(1)->GetRows()->GetCount(), rows);
      EXPECT_EQ(LastRowValues(3), before);
      EXPECT_EQ(FullText(), textBefore);
      converter.captureTableFormats(status);
    }
    EXPECT_EQ(CommentTexts(), comments);
  }
}

// Whether a format was captured is the kind word after the rows flag, not
// the words "Row" or "Table" anywhere in the command: a REPEAT whose own
// text holds them (a source "Rows", a class "TableEntry") is captured like
// any other, and its table comes back.
TEST_F(TableInfoTest, RowOrTableInTheCommandsOwnTextIsNoCapturedFormat) {
  for (const char* repeatText : {"R:Rows", "R:TableEntry"}) {
    SCOPED_TRACE(repeatText);
    VormElement master = WrapTable(1, 2, repeatText);
    SetLastRowValues(2);
    const std::vector<std::string> before = LastRowValues(2);
    const std::string textBefore = FullText();
    VormStatus status;
    {
      TableInfoConverter converter;
      converter.applyTableFormats(status, master);
      converter.captureTableFormats(status);
    }
    EXPECT_EQ(TableCount(), 0) << "the repeated row is text now";
    const std::vector<std::string> comments = CommentTexts();
    ASSERT_EQ(comments.size(), 4u);
    const std::string captured = "M:" + std::string(repeatText + 2) + "TABLEINFO:A:0:Table:.15\":";
    EXPECT_EQ(comments[0].rfind(captured, 0), 0u) << comments[0];
    {
      TableInfoConverter converter;
      converter.applyTableFormats(status, master);
      ASSERT_EQ(TableCount(), 1) << "the row is a table again";
      EXPECT_EQ(LastRowValues(2), before);
      EXPECT_EQ(FullText(), textBefore);
    }
  }
}

TEST_F(TableInfoTest, ATableWithMoreCellsThanARecordHoldsStaysATable) {
  VormElement master = WrapTable(1, kMaxTableFormatCells + 1);
  const std::vector<std::string> comments = CommentTexts();
  VormStatus status;
  TableInfoConverter converter;
  converter.applyTableFormats(status, master);
  converter.captureTableFormats(status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(TableCount(), 1);
  EXPECT_EQ(CommentTexts(), comments);
}

// A row below the repeated one (a footer) stays a table: the repeated row
// is captured and turned into text, and turned back where it stood.
TEST_F(TableInfoTest, AFooterRowBelowTheRepeatedRowStaysATable) {
  VormElement master = TableWithFooter();
  const std::string textBefore = FullText();
  VormStatus status;
  {
    TableInfoConverter converter;
    converter.applyTableFormats(status, master);
    converter.captureTableFormats(status);
  }
  const std::string captured = FullText();
  EXPECT_NE(captured.find("r2c1"), std::string::npos);
  // The heading and the footer are rows of tables; the repeated row text.
  Word::TablesPtr tables = app->GetActiveDocument()->GetTables();
  ASSERT_EQ(tables->GetCount(), 2);
  EXPECT_EQ(tables->Item(1)->GetRows()->GetCount(), 1);
  EXPECT_NE(TextOf(tables->Item(1)->GetRange()->GetText()).find("r1c1"), std::string::npos);
  EXPECT_NE(TextOf(tables->Item(2)->GetRange()->GetText()).find("r3c1"), std::string::npos);
  EXPECT_EQ(TextOf(tables->Item(2)->GetRange()->GetText()).find("r2c1"), std::string::npos);
  const std::vector<std::string> comments = CommentTexts();
  EXPECT_NE(comments.front().find("TABLEINFO:A:1:Row:"), std::string::npos) << comments.front();
  {
    TableInfoConverter converter;
    converter.applyTableFormats(status, master);
    ASSERT_TRUE(status.isOk());
    converter.captureTableFormats(status);
  }
  // Captured again the same way: the footer still a table of its own.
  EXPECT_EQ(FullText(), captured);
  EXPECT_EQ(CommentTexts(), comments);
  EXPECT_EQ(app->GetActiveDocument()->GetTables()->Item(2)->GetRows()->GetCount(), 1);
}
