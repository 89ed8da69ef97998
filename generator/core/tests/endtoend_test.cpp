// A whole run: a template written through the word processor with an OPEN
// over the Shop test domain, a MASTER/REPEAT over the store's stock and
// DISPLAYs, generated into a report whose text is read back from its file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/charbuffer.h"
#include "base/settingstore.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/core/tests/generatortest.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/font.h"
#include "platform/word/om/tables.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

using namespace vorm::generator;

constexpr const char* kTemplate =
    "Stock of the store<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r"
    "<MASTER|M:r:Shop:Thing:shop:Shop:Store:N=Stock:><REPEAT|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>"
    "Item <DISPLAY|F:r:Shop:Thing::Title:SUAA:>title<ENDDISP|F:r:Shop:Thing::Title:SUAA:> costs "
    "<DISPLAY|F:r:Shop:Thing::Price:NIA:>0<ENDDISP|F:r:Shop:Thing::Price:NIA:>\r"
    "<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:><ENDMAST|M:r:Shop:Thing:shop:Shop:Store:N=Stock:>"
    "End of list\r";

class EndToEndTest : public GeneratorTest {
 protected:
  // Builds the template, saves it and generates its report; the report's
  // main text as the word processor reads it from the file.
  std::string GenerateReportOf(const std::string& layout, const char* dialogs = "") {
    Build(layout);
    return GenerateBuilt(dialogs);
  }
  // Saves the active document as the template and generates its report.
  std::string GenerateBuilt(const char* dialogs = "") {
    folder = vorm::testing::NewFolder("e2e");
    EXPECT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs(dialogs);
    VormDocumentGenerator generator(document, report);
    result = generator.generate(kModeReport, "");
    const std::string path = folder + "/StockRpt.docx";
    if (!std::filesystem::exists(path)) return "<no report>";
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    return MainText();
  }
  // `tail` follows the section's end.
  void BuildStockTable(const std::string& tail = "End\r");
  // Generates the built template on the optimised road, its table sections'
  // rows pasted as rows or, with `masterTables`, as text; the report's text.
  // The run must succeed without markers and, with master tables, turn
  // `tables` tables into text.
  std::string GenerateOnTableRoad(bool masterTables, int tables) {
    BindSettingOverride("OptimizeReportGeneration", "TRUE");
    BindSettingOverride("ParaReplacementChar", "~");
    if (masterTables) BindSettingOverride("OptimizeMasterTableGeneration", "TRUE");
    ::testing::internal::CaptureStderr();
    const std::string text = GenerateBuilt();
    const std::string log = ::testing::internal::GetCapturedStderr();
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    const std::string prepared = "--- Master tables turned into text: " + std::to_string(tables) + "\n";
    EXPECT_EQ(log.find(prepared) != std::string::npos, masterTables) << log;
    return text;
  }
  // Generates the active document within itself, as Generate Batch does.
  void GenerateInPlace() {
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    VormDocumentGenerator generator(document, report);
    result = generator.generate(kModeDocument, "");
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
  }
  std::string folder;
  VormStatus result;
};

TEST_F(EndToEndTest, AMasterSectionBecomesOneBlockPerObjectWithItsValues) {
  const std::string text = GenerateReportOf(kTemplate);
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  EXPECT_TRUE(report.markers.empty()) << report.markers.front();
  // The OPEN's mark stays with the text before it; each block begins with
  // the mark its LINK comment stands on.
  EXPECT_EQ(text,
            "Stock of the store{C}/{C}Item LAMP costs 12/{C}Item ALPHA costs 10/{C}Item BETA costs 8/"
            "{C}Item GAMMA costs 10/End of list//");
  // Each block's comment names its object, so the report can be
  // regenerated and its sources visited.
  const std::string marks = Comments();
  size_t blocks = 0;
  for (const char* image : {"=Shop:Thing:Code=T1", "=Shop:Book:Code=B1", "=Shop:Novel:Code=N1", "=Shop:Book:Code=B2"})
    blocks += marks.find(image) != std::string::npos ? 1 : 0;
  EXPECT_EQ(blocks, 4u) << marks;
}

// MASTER and REPEAT as a template holds them around a region.
std::string Section(const std::string& repeat, const std::string& body) {
  return "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat +
         ">";
}
std::string Display(const std::string& field) { return "<DISPLAY|" + field + ">x<ENDDISP|" + field + ">"; }

// A table with a heading row and a row that a MASTER/REPEAT repeats for
// each thing of the store's stock.
void EndToEndTest::BuildStockTable(const std::string& tail) {
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string master = "M:" + repeat + "TABLEINFO:A:1:";
  BuildTable("Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rThings<MASTER|" + master + ">\r",
             {{"Title", "Price"},
              {"<REPEAT|R:" + repeat + ">" + Display("F:r:Shop:Thing::Title:SAAA:"),
               Display("F:r:Shop:Thing::Price:NIA:") + "<ENDREP|R:" + repeat + ">"}},
             "<ENDMAST|" + master + ">" + tail);
}

TEST_F(EndToEndTest, ATableRowSectionGivesOneRowPerObjectUnderItsHeading) {
  BuildStockTable();
  const std::string text = GenerateBuilt();
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  EXPECT_TRUE(report.markers.empty()) << report.markers.front();
  EXPECT_EQ(text, "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##End//");
}

TEST_F(EndToEndTest, NestedSectionsKeepTheOrderOfTheOuterObjects) {
  const std::string inner = Section("o:Shop:Thing:shop:Shop:Store:N=Stock:", " " + Display("F:o:Shop:Thing::Code:SAAA:"));
  Build("Books<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r" +
        Section("b:Shop:Book:shop:Shop:Store:N=Stock:", "Book " + Display("F:b:Shop:Book::Title:SAAA:") + ":" + inner +
                                                             "\r") +
        "End\r");
  const std::string text = GenerateBuilt();
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  EXPECT_EQ(text,
            "Books{C}/{C}Book alpha:{C} T1{C} B1{C} N1{C} B2/{C}Book Beta:{C} T1{C} B1{C} N1{C} B2/"
            "{C}Book Gamma:{C} T1{C} B1{C} N1{C} B2/End//");
}

// A progress window whose Cancel is pressed once the run has polled it
// a given number of times.
class CancellingProgress : public ProgressWindow {
 public:
  static inline int pollsBeforeCancel = 0;
  static inline int polls = 0;
  void open() override {}
  void close() override {}
  void setText(const VormString&) override {}
  void report(const VormString&, int) override {}
  bool cancelRequested() const override { return ++polls > pollsBeforeCancel; }
};

TEST_F(EndToEndTest, ACancelledRunLeavesAReportThatSaysSo) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  for (const bool optimised : {false, true}) {
    SCOPED_TRACE(optimised ? "optimised" : "plain");
    if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    // Enough polls to get through the preparation and into the blocks.
    CancellingProgress::polls = 0;
    CancellingProgress::pollsBeforeCancel = 1000;
    const std::string whole = GenerateReportOf(kTemplate);
    const int needed = CancellingProgress::polls;
    ASSERT_GT(needed, 4);
    CancellingProgress::polls = 0;
    CancellingProgress::pollsBeforeCancel = needed / 2;
    const std::string text = GenerateReportOf(kTemplate);
    vorm::base::ResetSettingOverrides();
    EXPECT_EQ(whole.find("cancelled"), std::string::npos) << whole;
    EXPECT_NE(text.find("/M61001/"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Stock of the store", 0), 0u) << text;
    // No block the run did not reach is left with the template's text.
    EXPECT_EQ(text.find("title"), std::string::npos) << text;
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
  SetProgressWindowFactory(nullptr);
}

TEST_F(EndToEndTest, InTheDocumentEachBlockIsFramedByItsObjectAndTheSectionStaysForTheNextRun) {
  Build(kTemplate);
  folder = vorm::testing::NewFolder("batch");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  GenerateInPlace();
  const std::string text = MainText();
  const std::string marks = Comments();
  EXPECT_EQ(text,
            "Stock of the store{C}/{C}{C}Item {C}LAMP{C} costs {C}12{C}/{C}{C}Item {C}ALPHA{C} costs {C}10{C}/"
            "{C}{C}Item {C}BETA{C} costs {C}8{C}/{C}{C}Item {C}GAMMA{C} costs {C}10{C}/"
            "{C}{C}Item {C}title{C} costs {C}0{C}/{C}{C}End of list//");
  // Each block is a LINK region naming its object; the REPEAT region
  // follows, hidden, for the next run.
  for (const char* image : {"[LINK3]=Shop:Thing:Code=T1", "[ENDLINK8]=Shop:Thing:Code=T1", "[LINK21]=Shop:Book:Code=B2",
                            "[REPEAT27]=R:r:Shop:Thing", "[ENDMAST33]=M:r:Shop:Thing"})
    EXPECT_NE(marks.find(image), std::string::npos) << image << " in " << marks;
  const auto markOf = [&](const char* initials) {
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    for (LONG i = 1; i <= comments->GetCount(); ++i)
      if (std::string(static_cast<const char*>(comments->Item(i)->GetInitial())) == initials)
        return static_cast<int>(comments->Item(i)->GetReference()->GetStart());
    return -1;
  };
  ASSERT_GE(markOf("LINK"), 0);
  ASSERT_GE(markOf("REPEAT"), 0);
  EXPECT_FALSE(Hidden(markOf("LINK") + 2));
  EXPECT_TRUE(Hidden(markOf("REPEAT") + 2));
  EXPECT_TRUE(std::filesystem::exists(folder + "/StockPrev.docx"));
  // A second run finds the blocks by their LINK regions and writes them
  // again where they stand.
  GenerateInPlace();
  EXPECT_EQ(MainText(), text);
  EXPECT_EQ(Comments(), marks);
}

TEST_F(EndToEndTest, InTheDocumentATableRowSectionGivesARowPerBlockAndRunsAgain) {
  BuildStockTable();
  folder = vorm::testing::NewFolder("batch-table");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  GenerateInPlace();
  const std::string text = MainText();
  const std::string marks = Comments();
  // A row per block, framed by its LINK marks; the template's row stays
  // below them, hidden, for the next run.
  EXPECT_EQ(text,
            "Stock{C}/Things{C}/Title#Price##{C}{C}Lamp{C}#{C}12{C}{C}##{C}{C}alpha{C}#{C}10{C}{C}##"
            "{C}{C}Beta{C}#{C}8{C}{C}##{C}{C}Gamma{C}#{C}10{C}{C}##{C}{C}x{C}#{C}x{C}{C}##{C}End//");
  EXPECT_NE(marks.find("[LINK21]=Shop:Book:Code=B2"), std::string::npos) << marks;
  EXPECT_NE(marks.find("[ENDLINK26]=Shop:Book:Code=B2 [REPEAT27]"), std::string::npos) << marks;
  EXPECT_TRUE(Hidden(static_cast<int>(app->GetActiveDocument()->GetComments()->Item(27)->GetReference()->GetStart()) + 2));
  GenerateInPlace();
  EXPECT_EQ(MainText(), text);
  EXPECT_EQ(Comments(), marks);
}

TEST_F(EndToEndTest, InTheDocumentASelectedSectionIsGeneratedAloneWithTheOpensBeforeIt) {
  const std::string section = Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", Display("F:r:Shop:Thing::Code:SAAA:"));
  Build("Store<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rFirst " + section + "\rSecond " + section + "\r");
  folder = vorm::testing::NewFolder("batch-section");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  // The second section, from its MASTER mark to its end mark.
  Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
  const auto markAt = [&](LONG index) { return static_cast<int>(comments->Item(index)->GetReference()->GetStart()); };
  ASSERT_EQ(comments->GetCount(), 13);
  Select(markAt(8), markAt(13) + 1);
  GenerateInPlace();
  EXPECT_EQ(MainText(), "Store{C}/First {C}{C}{C}x{C}{C}{C}/Second {C}{C}{C}T1{C}{C}{C}{C}B1{C}{C}{C}{C}N1{C}{C}{C}{C}B2{C}{C}"
                        "{C}{C}x{C}{C}{C}//");
}

// The optimised road (blocks pasted in runs, values written where they
// stand) writes the report the plain road writes, whatever the section.
struct RoadCase {
  const char* what;
  // The template's layout; empty for the stock table.
  std::string layout;
  // Settings of both runs, and those of the optimised run alone.
  std::vector<std::pair<const char*, const char*>> settings;
  std::vector<std::pair<const char*, const char*>> optimised;
  // What the report must hold (null: the plain road's text, whatever it is).
  const char* expected;
};

const std::string kOpenMain = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";

// Books, and in each book a section over `innerSection` (alias o).
std::string Nested(const std::string& innerSection) {
  const std::string inner = Section(innerSection, " " + Display("F:o:Shop:Thing::Code:SAAA:"));
  return "Books" + kOpenMain + "\r" +
         Section("b:Shop:Book:shop:Shop:Store:N=Stock:", "Book " + Display("F:b:Shop:Book::Title:SAAA:") + ":" + inner +
                                                              "\r") +
         "End\r";
}

std::string WithLimit() {
  const std::string cheap = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  return "Stock" + kOpenMain + "\r" +
         Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "<LIMIT|" +
                                                              cheap + "> cheap " + Display("F:r:Shop:Thing::Price:NIA:") +
                                                              "<ENDLIM|" + cheap + ">\r") +
         "End\r";
}

const RoadCase kRoadCases[] = {
    {"paragraphs", kTemplate, {}, {},
     "Stock of the store{C}/{C}Item LAMP costs 12/{C}Item ALPHA costs 10/{C}Item BETA costs 8/"
     "{C}Item GAMMA costs 10/End of list//"},
    {"runs of three and the rest", kTemplate, {}, {{"MaxNumRepeatBlocks", "3"}}, nullptr},
    {"no run length: one block a run", kTemplate, {}, {{"MaxNumRepeatBlocks", "0"}}, nullptr},
    {"a paragraph end after each block", kTemplate, {{"ParaMarkerAfterRepeat", "TRUE"}}, {{"MaxNumRepeatBlocks", "2"}},
     nullptr},
    {"a table row", "", {}, {{"MaxNumRepeatBlocks", "3"}},
     "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##End//"},
    {"a table row, ParaMarkerAfterRepeat set", "", {{"ParaMarkerAfterRepeat", "TRUE"}}, {},
     "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##End//"},
    {"a nested section", Nested("o:Shop:Thing:shop:Shop:Store:N=Stock:"), {}, {{"MaxNumRepeatBlocks", "2"}},
     "Books{C}/{C}Book alpha:{C} T1{C} B1{C} N1{C} B2/{C}Book Beta:{C} T1{C} B1{C} N1{C} B2/"
     "{C}Book Gamma:{C} T1{C} B1{C} N1{C} B2/End//"},
    {"a nested section, a paragraph end after each block", Nested("o:Shop:Thing:shop:Shop:Store:N=Stock:"),
     {{"ParaMarkerAfterRepeat", "TRUE"}}, {{"MaxNumRepeatBlocks", "2"}}, nullptr},
    {"an OPEN in each block",
     "Stock" + kOpenMain + "\r" +
         Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item " + Display("F:r:Shop:Thing::Code:SAAA:") +
                                                              " of <OPEN|C:s:Shop:Store:StoreName=^SMain>" +
                                                              Display("F:s:Shop:Store::StoreName:SAAA:") + "\r") +
         "End\r",
     {}, {{"MaxNumRepeatBlocks", "3"}}, "Stock{C}/{C}Item T1 of {C}Main/{C}Item B1 of {C}Main/{C}Item N1 of {C}Main/{C}Item B2 of {C}Main/End//"},
    {"a LIMIT in each block", WithLimit(), {}, {{"MaxNumRepeatBlocks", "3"}},
     "Stock{C}/{C}Item LAMP/{C}Item ALPHA/{C}Item BETA cheap 8/{C}Item GAMMA/End//"},
};

// The plain road; the optimised road; the optimised road with master
// tables (table sections' rows pasted as text and turned back into tables).
enum class Road { kPlain, kOptimised, kMasterTables };

class BothRoads : public EndToEndTest, public ::testing::WithParamInterface<int> {
 protected:
  // The report's text and comments, generated with the case's settings.
  std::pair<std::string, std::string> Generate(const RoadCase& c, Road road) {
    for (const auto& [name, value] : c.settings) BindSettingOverride(name, value);
    if (road != Road::kPlain) {
      BindSettingOverride("OptimizeReportGeneration", "TRUE");
      for (const auto& [name, value] : c.optimised) BindSettingOverride(name, value);
    }
    if (road == Road::kMasterTables) {
      BindSettingOverride("OptimizeMasterTableGeneration", "TRUE");
      BindSettingOverride("ParaReplacementChar", "~");
    }
    if (c.layout.empty()) BuildStockTable();
    else Build(c.layout);
    ::testing::internal::CaptureStderr();
    const std::string text = GenerateBuilt();
    const std::string log = ::testing::internal::GetCapturedStderr();
    // The stock table's section is the only TABLEINFO section of the cases.
    if (road == Road::kMasterTables) {
      const std::string prepared = c.layout.empty() ? "1" : "0";
      EXPECT_NE(log.find("--- Master tables turned into text: " + prepared + "\n"), std::string::npos) << log;
    }
    const std::string comments = Comments();
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
    return {text, comments};
  }
};

TEST_P(BothRoads, WriteTheSameReport) {
  const RoadCase& c = kRoadCases[GetParam()];
  SCOPED_TRACE(c.what);
  const auto plain = Generate(c, Road::kPlain);
  if (c.expected) {
    EXPECT_EQ(plain.first, c.expected);
  }
  for (const Road road : {Road::kOptimised, Road::kMasterTables}) {
    SCOPED_TRACE(road == Road::kOptimised ? "optimised" : "master tables");
    const auto other = Generate(c, road);
    EXPECT_EQ(other.first, plain.first);
    // The blocks' comments name the same objects in the same order.
    EXPECT_EQ(other.second, plain.second);
  }
}

INSTANTIATE_TEST_SUITE_P(Sections, BothRoads,
                         ::testing::Range(0, static_cast<int>(sizeof kRoadCases / sizeof kRoadCases[0])));

// Each row's height and its cells' shadings, as "height:shading,shading".
std::vector<std::string> RowFormats(Word::_ApplicationPtr app) {
  std::vector<std::string> out;
  Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
  for (LONG r = 1; r <= table->GetRows()->GetCount(); ++r) {
    std::string row;
    for (LONG c = 1; c <= table->GetColumns()->GetCount(); ++c) {
      const LONG at = table->Cell(r, c)->GetRange()->GetStart();
      app->GetSelection()->SetRange(at, at);
      short v[7] = {};
      CharBuffer note;
      short width = 0, shading = 0;
      if (c == 1) WordBasicGetRowFormat(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      WordBasicReadCellValues(note, width, shading);
      row += (c == 1 ? std::to_string(v[1]) + ":" : ",") + std::to_string(shading);
    }
    out.push_back(row);
  }
  return out;
}

// A value whose text holds a paragraph mark, in a table whose heading row
// and repeated row carry formats of their own: the master tables' road
// writes the report the row road writes, the mark inside its cell.
TEST_F(EndToEndTest, MasterTablesKeepAValuesParagraphMarkInItsCellAndTheTablesFormat) {
  vorm::testing::ResetDomains();
  const std::string data = vorm::testing::NewFolder("shop-lines") + "/shop.dat";
  std::string records = vorm::testing::ShopData();
  records.replace(records.find("Title=Lamp"), 10, "Title=Lamp\rshade");
  std::ofstream(data) << records;
  VormStatus made;
  // The domain registry owns its domains (and destroys them on reset).
  new vorm::testing::ShopDomain(made, data);
  ASSERT_TRUE(made.isOk());
  std::vector<std::string> texts;
  std::vector<std::vector<std::string>> formats;
  for (const bool masterTables : {false, true}) {
    SCOPED_TRACE(masterTables ? "master tables" : "rows");
    BuildStockTable();
    Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
    for (LONG r = 1; r <= 2; ++r) {
      for (LONG c = 1; c <= 2; ++c) {
        const LONG at = table->Cell(r, c)->GetRange()->GetStart();
        app->GetSelection()->SetRange(at, at);
        if (c == 1) WordBasicSetRowFormat(2, static_cast<short>(200 * r + 100), 0, 0, 0, 0, 0);
        WordBasicWriteCellValues(VormString(), 0, static_cast<short>(r + 2));
      }
    }
    texts.push_back(GenerateOnTableRoad(masterTables, 1));
    formats.push_back(RowFormats(app));
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
  EXPECT_EQ(texts[0], "Stock{C}/Things/Title#Price##{C}Lamp/shade#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##End//");
  EXPECT_EQ(texts[1], texts[0]);
  EXPECT_EQ(formats[0], (std::vector<std::string>{"300:3,3", "500:4,4", "500:4,4", "500:4,4", "500:4,4"}));
  EXPECT_EQ(formats[1], formats[0]);
}

// Two table-row sections: each table is turned into text, numbered in
// document order, and becomes a table again after its own section.
TEST_F(EndToEndTest, EachMasterTableBecomesATableAgainAfterItsOwnSection) {
  const std::string repeat = "c:Shop:Thing:shop:Shop:Store:N=Stock:", master = "M:" + repeat + "TABLEINFO:A:1:";
  const std::string tail = "Codes<MASTER|" + master + ">\r<REPEAT|R:" + repeat + ">" +
                           Display("F:c:Shop:Thing::Code:SAAA:") + "<ENDREP|R:" + repeat + ">\r<ENDMAST|" + master +
                           ">End\r";
  std::vector<std::string> texts;
  for (const bool masterTables : {false, true}) {
    SCOPED_TRACE(masterTables ? "master tables" : "rows");
    BuildStockTable(tail);
    // The second section's row, from its REPEAT's mark to the paragraph
    // mark after its end mark, made a table of one cell.
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    LONG from = -1, to = -1;
    for (LONG i = 1; i <= comments->GetCount(); ++i) {
      const std::string text = static_cast<const char*>(comments->Item(i)->GetRange()->GetText());
      const LONG at = comments->Item(i)->GetReference()->GetStart();
      if (text == "R:" + repeat) (from < 0 ? from : to) = at;
    }
    ASSERT_GT(to, from);
    app->GetSelection()->SetRange(from, to + 2);
    InsertCharCommand127('`');
    ASSERT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 2);
    texts.push_back(GenerateOnTableRoad(masterTables, 2));
    Word::TablesPtr tables = app->GetActiveDocument()->GetTables();
    ASSERT_EQ(tables->GetCount(), 2) << texts.back();
    EXPECT_EQ(tables->Item(1)->GetRows()->GetCount(), 5);
    EXPECT_EQ(tables->Item(2)->GetRows()->GetCount(), 4);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
  EXPECT_EQ(texts[0], "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##Codes/"
                      "{C}T1##{C}B1##{C}N1##{C}B2##End//");
  EXPECT_EQ(texts[1], texts[0]);
}

// The document's text, one character a position.
std::string RawText(Word::_ApplicationPtr app) {
  return static_cast<const char*>(app->GetActiveDocument()->GetContent()->GetText());
}

Word::FontPtr FontAt(Word::_ApplicationPtr app, size_t start, size_t length) {
  _variant_t s(static_cast<long>(start)), e(static_cast<long>(start + length));
  return app->GetActiveDocument()->Range(&s, &e)->GetFont();
}

TEST_F(EndToEndTest, AValueTakesTheFormatOfItsPlaceholderOnBothRoads) {
  for (const bool optimised : {false, true}) {
    SCOPED_TRACE(optimised ? "optimised" : "plain");
    if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    Build(kTemplate);
    const size_t placeholder = RawText(app).find("title");
    ASSERT_NE(placeholder, std::string::npos);
    FontAt(app, placeholder, 5)->PutBold(1);
    GenerateBuilt();
    vorm::base::ResetSettingOverrides();
    const std::string text = RawText(app);
    for (const char* value : {"LAMP", "GAMMA"}) {
      const size_t at = text.find(value);
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_NE(FontAt(app, at, strlen(value))->GetBold(), 0) << value;
      EXPECT_EQ(FontAt(app, at - 6, 5)->GetBold(), 0) << "the text before " << value;
    }
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// The template with one text replaced.
std::string With(std::string layout, const std::string& from, const std::string& to) {
  for (size_t at = layout.find(from); at != std::string::npos; at = layout.find(from, at + to.size()))
    layout.replace(at, from.size(), to);
  return layout;
}

// Each case is a run of its own: the word processor starts afresh for it.
struct BadInput {
  const char* what;
  std::string layout;
  std::string text;
  std::vector<std::string> messages;
};

class BadCommands : public EndToEndTest, public ::testing::WithParamInterface<int> {};

const BadInput& BadInputCase(int index) {
  static const BadInput cases[] = {
      {"a DISPLAY over an attribute the class lacks",
       With(kTemplate, "F:r:Shop:Thing::Title:SUAA:", "F:r:Shop:Thing::Colour:SUAA:"),
       "Stock of the store{C}/{C}Item  costs 12/{C}Item  costs 10/{C}Item  costs 8/{C}Item  costs 10/End of list//",
       {"M40205", "M40205", "M40205", "M40205"}},
      {"a DISPLAY whose stored text does not read", With(kTemplate, "F:r:Shop:Thing::Price:NIA:", "F:r:bad"),
       "Stock of the store{C}/{C}Item LAMP costs /{C}Item ALPHA costs /{C}Item BETA costs /{C}Item GAMMA costs /"
       "End of list//",
       {"M40205", "M40205", "M40205", "M40205"}},
      // The REPEAT over the missing object cannot be evaluated, which ends
      // the passes: the report is written empty and the errors summarised.
      {"an OPEN whose object cannot be found", With(kTemplate, "StoreName=^SMain", "StoreName=^SNowhere"), "/",
       {"M40440", "M40441"}},
  };
  return cases[index];
}

TEST_P(BadCommands, AreMarkedAndTheRunGoesOn) {
  const BadInput& c = BadInputCase(GetParam());
  const std::string text = GenerateReportOf(c.layout, "messagebox yes\n");
  EXPECT_EQ(text, c.text) << c.what;
  std::vector<std::string> messages;
  for (const std::string& marker : report.markers) messages.push_back(marker.substr(marker.find(':') + 1, 6));
  EXPECT_EQ(messages, c.messages) << c.what;
  EXPECT_EQ(report.summaries, 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, BadCommands, ::testing::Values(0, 1, 2));

TEST_F(EndToEndTest, CommandsThatDoNotPairFailTheRunAndLeaveTheTemplateAsItWas) {
  const std::string layout = With(kTemplate, "<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>", "<ENDREP|R:other>");
  GenerateReportOf(layout, "messagebox yes\n");
  EXPECT_FALSE(result.isOk());
  EXPECT_EQ(report.summaries, 1);
  ASSERT_FALSE(report.markers.empty());
  EXPECT_NE(report.markers[0].find("M40347"), std::string::npos) << report.markers[0];
  _variant_t file((folder + "/Stock.docx").c_str());
  app->GetDocuments()->Open(&file);
  const std::string again = MainText();
  EXPECT_NE(again.find("Item {C}title{C} costs"), std::string::npos) << again;
}

TEST_F(EndToEndTest, TheAddinsRunMarksAValueThatFailsInTheReportAndSummarisesIt) {
  // A DISPLAY of a book's author inside a section over things: no value
  // can be read, and each block is marked in the report.
  const std::string layout = With(kTemplate, "F:r:Shop:Thing::Price:NIA:", "F:r:Shop:Book:U=Author:Name:SLAA:");
  Build(layout);
  folder = vorm::testing::NewFolder("addin");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  ResetDocumentMap();
  VormStatus status;
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  auto driver = doctest::ScriptDialogs("messagebox yes\n");
  {
    VormDocumentGenerator generator(document, 0, 0, 0, 0);
    generator.generate(status, kModeReport, "");
  }
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  // The summary is the active document: one line per marker.
  const std::string summary = MainText();
  EXPECT_NE(summary.find("<r.Writer.Name>"), std::string::npos) << summary;
  _variant_t file((folder + "/StockRpt.docx").c_str());
  app->GetDocuments()->Open(&file);
  const std::string text = MainText();
  EXPECT_EQ(text,
            "Stock of the store{C}/{C}Item LAMP costs /{C}Item ALPHA costs /{C}Item BETA costs /{C}Item GAMMA costs /"
            "End of list//");
  bool marked = false;
  Word::BookmarksPtr bookmarks = app->GetActiveDocument()->GetBookmarks();
  for (LONG i = 1; i <= bookmarks->GetCount(); ++i) {
    _variant_t index(i);
    marked = marked || std::string(static_cast<const char*>(bookmarks->Item(&index)->GetName())).rfind("VormError", 0) == 0;
  }
  EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace gentest
