// A REPEAT over table rows: one row per object after the heading row, the
// template row emptied, borderless and hidden, the last row carrying the
// table's closing border; generated again after the data changed, and after
// a generation without objects, which hid the whole table.
#include <gtest/gtest.h>

#include "platform/word/model/document.h"
#include "webgen/page/hiddenmarking.h"
#include "webgen/page/tests/pagefixture.h"

namespace vorm::webgen::testing {
namespace {

using vorm::word::Document;
using vorm::word::Story;

using TableTest = PageTest;

constexpr const char* kTableMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:TABLEINFO:A:1:";
constexpr const char* kCode = "F:r:Shop:Thing::Code:SAAA:";

// "Things:" with the MASTER mark, a table with a heading row and a
// template row, and the ENDMAST mark after it.
std::unique_ptr<Document> TableTemplate() {
  std::unique_ptr<Document> doc = Document::New();
  int32_t at = PageTest::InsertMarkup(*doc, 0, std::string("{OPEN|") + kOpenStore + "}Things:{MASTER|" + kTableMaster + "}\r");
  const vorm::word::ObjectId table = doc->addTable(Story::Main, at, 2, 2);
  const std::string cells[2][2] = {
      {"Title", "Code"},
      {std::string("{REPEAT|") + kRepeatStock + "}{DISPLAY|" + kTitle + "}<r.Title>{ENDDISP|" + kTitle + "}",
       std::string("{DISPLAY|") + kCode + "}<r.Code>{ENDDISP|" + kCode + "}{ENDREP|" + kRepeatStock + "}"},
  };
  for (int row = 2; row >= 1; --row)
    for (int column = 2; column >= 1; --column)
      PageTest::InsertMarkup(*doc, doc->cell(table, row, column).start, cells[row - 1][column - 1]);
  PageTest::InsertMarkup(*doc, doc->table(table).end, std::string("{ENDMAST|") + kTableMaster + "}End");
  return doc;
}

// The visible cell texts of each row of the table, rows joined by "|".
std::string Rows(const NodePtr& table) {
  std::string rows;
  for (const NodePtr& row : Select(table, ".//tr")) {
    const std::string text = PageTest::VisibleText(row);
    if (!text.empty()) rows += (rows.empty() ? "" : "|") + text;
  }
  return rows;
}

TEST_F(TableTest, RowsPerObjectAfterTheHeadingAndAgainAfterAChange) {
  LoadDocument(*TableTemplate());
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const NodePtr master = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kTableMaster) + "']");
  ASSERT_TRUE(master);
  const NodePtr table = SelectFirst(master, "./table");
  ASSERT_TRUE(table);
  EXPECT_EQ(Rows(table), "TitleCode|LampT1|alphaB1|BetaN1|GammaB2");
  // The template row stays, borderless and hidden as a whole: an empty row
  // left showing would draw the table's border a second time below the last.
  const NodePtr templateRow = SelectFirst(table, "./span[@VormQuery='" + std::string(kRepeatStock) + "']/tr");
  ASSERT_TRUE(templateRow);
  for (const NodePtr& cell : Select(templateRow, "./td")) EXPECT_EQ(Attribute(cell, "style").value_or(""), "border:none;");
  EXPECT_TRUE(IsHiddenElement(templateRow));

  // B1 and B2 left the store, T2 came: T1 and N1 keep their rows.
  SetStock("T1,T2,N1");
  Reload();
  Generate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const NodePtr again = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kTableMaster) + "']/table");
  ASSERT_TRUE(again);
  EXPECT_EQ(Rows(again), "TitleCode|LampT1|Odd, name: 50% offT2|BetaN1");
  EXPECT_EQ(Select(again, ".//span[@VormQuery='" + std::string(kRepeatStock) + "']").size(), 1u);
}

// A REPEAT from the first cell of one row to the last cell of the next: each
// instance is the block of both rows, and both rows of the template go.
TEST_F(TableTest, ABlockOfTwoRowsIsRepeatedWhole) {
  constexpr const char* kBlockMaster = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:TABLEINFO:A:0:";
  std::unique_ptr<Document> doc = Document::New();
  int32_t at = PageTest::InsertMarkup(*doc, 0, std::string("{OPEN|") + kOpenStore + "}Things:{MASTER|" + kBlockMaster + "}\r");
  const vorm::word::ObjectId table = doc->addTable(Story::Main, at, 2, 2);
  const std::string cells[2][2] = {
      {std::string("{REPEAT|") + kRepeatStock + "}{DISPLAY|" + kTitle + "}<r.Title>{ENDDISP|" + kTitle + "}", "of"},
      {std::string("{DISPLAY|") + kCode + "}<r.Code>{ENDDISP|" + kCode + "}", std::string("code{ENDREP|") + kRepeatStock + "}"},
  };
  for (int row = 2; row >= 1; --row)
    for (int column = 2; column >= 1; --column)
      PageTest::InsertMarkup(*doc, doc->cell(table, row, column).start, cells[row - 1][column - 1]);
  PageTest::InsertMarkup(*doc, doc->table(table).end, std::string("{ENDMAST|") + kBlockMaster + "}End");
  LoadDocument(*doc);
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const NodePtr found = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kBlockMaster) + "']/table");
  ASSERT_TRUE(found);
  EXPECT_EQ(Rows(found), "Lampof|T1code|alphaof|B1code|Betaof|N1code|Gammaof|B2code");
  const NodePtr templateSpan = SelectFirst(found, "./span[@VormQuery='" + std::string(kRepeatStock) + "']");
  ASSERT_TRUE(templateSpan);
  EXPECT_EQ(Select(templateSpan, "./tr").size(), 2u);
  for (const NodePtr& row : Select(templateSpan, "./tr")) EXPECT_TRUE(IsHiddenElement(row));
}

TEST_F(TableTest, NoObjectsHideTheWholeTableUntilObjectsComeAgain) {
  SetStock("");
  LoadDocument(*TableTemplate());
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(VisibleText(Body()), "Things:End");

  SetStock("T1,N1");
  Reload();
  Generate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  const NodePtr table = SelectFirst(Root(), "//*[@VormQuery='" + std::string(kTableMaster) + "']/table");
  ASSERT_TRUE(table);
  EXPECT_EQ(Rows(table), "TitleCode|LampT1|BetaN1");
}

}  // namespace
}  // namespace vorm::webgen::testing
