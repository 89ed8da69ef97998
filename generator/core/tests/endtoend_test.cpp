// A whole run: a template written through the word processor with an OPEN
// over the Shop test domain, a MASTER/REPEAT over the store's stock and
// DISPLAYs, generated into a report whose text is read back from its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/charbuffer.h"
#include "base/settingstore.h"
#include "commands/tableinfotext.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/generator.h"
#include "generator/core/generatorseams.h"
#include "generator/core/tests/generatortest.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/hyperlinks.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/range.h"
#include "platform/word/om/documents.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/listformat.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/windows.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocuments.h"

namespace gentest {
namespace {

using namespace vorm::generator;
using namespace shop;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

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
    return GenerateBuiltInFolder(dialogs);
  }
  // The same in the folder of the run before. A cancelled run's report is
  // the one kept beside the report.
  std::string GenerateBuiltInFolder(const char* dialogs = "") {
    EXPECT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    GenerateActive(kModeReport, dialogs);
    const std::string path = folder + (cancelled ? "/StockRptCancelled.docx" : "/StockRpt.docx");
    if (!std::filesystem::exists(path)) return "<no report>";
    _variant_t file(path.c_str());
    app->GetDocuments()->Open(&file);
    return MainText();
  }
  // Generates the active document in `mode` into `result`, the dialogs
  // answered from `dialogs`; the driver, for what it was left with.
  std::shared_ptr<vorm::win::ScriptedDriver> GenerateActive(int mode, const char* dialogs) {
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs(dialogs);
    VormDocumentGenerator generator(document, report);
    result = generator.generate(mode, "");
    cancelled = generator.wasCancelled();
    endText = generator.endText().str();
    lastDialogs = driver;
    return driver;
  }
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
  // Builds the template, saves it and generates its report as the add-in
  // does, into a message report of the run's own, answering Yes to the
  // summary question.
  VormStatus GenerateWithMessages(const std::string& layout, const char* folderName,
                                  const char* dialogs = "messagebox yes\n") {
    Build(layout);
    folder = vorm::testing::NewFolder(folderName);
    EXPECT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs(dialogs);
    VormDocumentGenerator generator(document, 0, 0, 0, 0);
    generator.generate(status, kModeReport, "");
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    return status;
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
  void CloseAll() {
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
  // How often a whole run of kTemplate polls its progress window's Cancel
  // (a CancellingProgress, which this run does not press).
  int PollsOfAWholeRun() {
    CancellingProgress::polls = 0;
    CancellingProgress::pollsBeforeCancel = 1000;
    GenerateReportOf(kTemplate);
    CloseAll();
    return CancellingProgress::polls;
  }
  std::string folder;
  VormStatus result;
  // Of the last run: whether it was cancelled, what its end told the user,
  // and its dialogs.
  bool cancelled = false;
  std::string endText;
  std::shared_ptr<vorm::win::ScriptedDriver> lastDialogs;
};

// The same report whether the template and the report share one document
// while it is written or are two.
TEST_F(EndToEndTest, AMasterSectionBecomesOneBlockPerObjectWithItsValues) {
  for (const bool twoDocuments : {false, true}) {
    SCOPED_TRACE(twoDocuments ? "two documents" : "one document");
    if (twoDocuments) BindSettingOverride("EnableVormImprove", "FALSE");
    const std::string text = GenerateReportOf(kTemplate);
    vorm::base::ResetSettingOverrides();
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
    CloseAll();
  }
}

// The template with one text replaced.
std::string With(std::string layout, const std::string& from, const std::string& to) {
  for (size_t at = layout.find(from); at != std::string::npos; at = layout.find(from, at + to.size()))
    layout.replace(at, from.size(), to);
  return layout;
}

// A progress window that keeps the bar positions the run gave it.
class RecordingProgress : public ProgressWindow {
 public:
  static inline std::vector<int> positions;
  void open() override {}
  void close() override {}
  void setText(const VormString&) override {}
  VormStatus report(const VormString&, int position) override {
    positions.push_back(position);
    return VormStatus();
  }
  bool cancelRequested() const override { return false; }
};

// `count` things X1, X2, ... priced 1 and titled t1, t2, ...: the store's
// stock list and the lines of the Shop data that hold them.
struct ManyThings {
  explicit ManyThings(int count) {
    for (int i = 1; i <= count; ++i) {
      const std::string key = "X" + std::to_string(i);
      keys += (i > 1 ? "," : "") + key;
      things += "\nThing|" + key + "|Code=" + key + "|Title=t" + std::to_string(i) + "|Price=1";
    }
  }
  std::string keys, things;
};

// How often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The blocks of a section, and the DISPLAYs in them, move the bar each time;
// with the improvements on, a block only when the bar has gone on by more
// than four since a block last moved it, a DISPLAY by more than one since a
// DISPLAY last did.
TEST_F(EndToEndTest, BlocksAndDisplaysMoveTheBarLessOftenWithTheImprovementsOn) {
  const ManyThings stock(60);
  ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=" + stock.keys + stock.things);
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<RecordingProgress>(); });
  const std::string kTemplateText = kTemplate;
  const std::string plainBlocks =
      With(With(kTemplate, "<DISPLAY|F:r:Shop:Thing::Title:SUAA:>title<ENDDISP|F:r:Shop:Thing::Title:SUAA:>", "x"),
           "<DISPLAY|F:r:Shop:Thing::Price:NIA:>0<ENDDISP|F:r:Shop:Thing::Price:NIA:>", "1");
  const struct {
    const char* name;
    const std::string& layout;
    const char* written;  // a block's text and how often the report holds it
    size_t writtenTimes;
    bool improve;
    size_t atLeast, below;  // how many positions the blocks and DISPLAYs give
  } cases[] = {
      // 59 more blocks after the first; more than four points apart.
      {"blocks, improvements off", plainBlocks, "Item x costs 1", 60, false, 59, 1000},
      {"blocks, improvements on", plainBlocks, "Item x costs 1", 60, true, 6, 20},
      // 60 blocks and 120 DISPLAYs; with the improvements, at most one in
      // two points for the DISPLAYs and one in five for the blocks.
      {"displays, improvements off", kTemplateText, "Item T60 costs 1", 1, false, 179, 1000},
      {"displays, improvements on", kTemplateText, "Item T60 costs 1", 1, true, 21, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The improvements are on unless the setting says "false".
    vorm::base::ResetSettingOverrides();
    if (!c.improve) BindSettingOverride("EnableVormImprove", "false");
    RecordingProgress::positions.clear();
    const std::string text = GenerateReportOf(c.layout);
    EXPECT_EQ(Occurrences(text, c.written), c.writtenTimes) << text;
    // The section's positions lie between the start of the generation (20)
    // and its end (100).
    std::vector<int> moved;
    for (int position : RecordingProgress::positions)
      if (position > 20 && position < 100) moved.push_back(position);
    EXPECT_GE(moved.size(), c.atLeast) << ::testing::PrintToString(RecordingProgress::positions);
    EXPECT_LT(moved.size(), c.below) << ::testing::PrintToString(RecordingProgress::positions);
    if (c.improve && c.layout == plainBlocks)
      for (size_t i = 1; i < moved.size(); ++i) EXPECT_GT(moved[i] - moved[i - 1], 4) << i;
    CloseAll();
  }
}

// A block an earlier run wrote for an object that has left the set moves the
// bar as a written block does.
TEST_F(EndToEndTest, InTheDocumentTheBlocksOfObjectsThatLeftMoveTheBar) {
  const ManyThings stock(30);
  ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=" + stock.keys + stock.things);
  Build(kTemplate);
  folder = vorm::testing::NewFolder("batch-left");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  GenerateInPlace();
  // All but the first object leave the set.
  ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=X1" + stock.things);
  BindSettingOverride("EnableVormImprove", "false");
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<RecordingProgress>(); });
  RecordingProgress::positions.clear();
  GenerateInPlace();
  SetProgressWindowFactory(nullptr);
  std::vector<int> moved;
  for (int position : RecordingProgress::positions)
    if (position > 20 && position < 100) moved.push_back(position);
  // The block of X1 and its two DISPLAYs, and the 29 blocks left.
  EXPECT_GE(moved.size(), 32u) << ::testing::PrintToString(RecordingProgress::positions);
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

TEST_F(EndToEndTest, OmitAndOtherwiseAreDecidedByTheSectionTheirSourceNames) {
  for (const OmitOrOtherwise& c : OmitAndOtherwiseCases()) {
    SCOPED_TRACE(c.name());
    // The OMIT encloses the section, the OTHERWISE follows it.
    const std::string section = "(" + Section(c.repeat(), "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "\r") + ")";
    const std::string layout = "Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r" +
                               (c.omit ? c.limited(section) : section) + "\r" +
                               (c.omit ? "Nothing in stock" : c.limited("Nothing in stock")) + "\rEnd\r";
    const std::string region = c.omit ? "(" : "Nothing in stock";
    ASSERT_NO_FATAL_FAILURE(BuildWithOmitOrOtherwise(c, layout, region, c.omit ? ")" : region));

    const std::string text = GenerateBuilt();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    // The section's paragraph with its blocks, and the paragraph after it,
    // each where it stands when kept: a region leaves no empty paragraph,
    // whether the editor wrote it (ending it with a paragraph mark of its
    // own, its end mark on a paragraph by itself) or not. On purpose: the
    // paragraph of the editor's end mark is spare once the mark goes.
    const std::string blocks = c.things ? "{C}Item LAMP/{C}Item ALPHA/{C}Item BETA/{C}Item GAMMA/" : "";
    const bool sectionKept = !c.omit || c.kept, nothingKept = c.omit || c.kept;
    EXPECT_EQ(text, "Stock{C}/" + (sectionKept ? "(" + blocks + ")/" : "") + (nothingKept ? "Nothing in stock/" : "") +
                        "End//");
    report.markers.clear();
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// The objects the comments of a report name, by their codes, in order.
std::string CodesIn(const std::string& comments) {
  std::string codes;
  for (size_t at = comments.find("Code="); at != std::string::npos; at = comments.find("Code=", at + 1)) {
    const size_t end = comments.find_first_of(" :", at);
    codes += (codes.empty() ? "" : " ") + comments.substr(at + 5, end == std::string::npos ? end : end - at - 5);
  }
  return codes;
}

// Each book's block comes before the blocks of the things inside it. A
// written block's LINK text leaves the command list at once unless a block
// that holds a section of its own, whose LINK starts stay, stands before
// it: sections around the nested one are named in document order too.
TEST_F(EndToEndTest, EveryBlockOfNestedSectionsIsNamedInOrderOnBothRoads) {
  const std::string inner = Section("o:Shop:Thing:shop:Shop:Store:N=Stock:", " " + Display("F:o:Shop:Thing::Code:SAAA:"));
  const std::string nested = Section("b:Shop:Book:shop:Shop:Store:N=Stock:",
                                     "Book " + Display("F:b:Shop:Book::Title:SAAA:") + ":" + inner + "\r");
  const std::string flat = Section("t:Shop:Thing:shop:Shop:Store:N=Stock:", Display("F:t:Shop:Thing::Code:SAAA:") + "\r");
  const std::string books = "B1 T1 B1 N1 B2 N1 T1 B1 N1 B2 B2 T1 B1 N1 B2";
  const struct Case {
    std::string sections;
    std::string codes;
  } cases[] = {
      {nested, books},
      {flat + nested + flat, "T1 B1 N1 B2 " + books + " T1 B1 N1 B2"},
  };
  for (const Case& c : cases) {
    for (const bool optimised : {false, true}) {
      SCOPED_TRACE(std::string(optimised ? "optimised: " : "plain: ") + c.codes);
      if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
      Build("Books<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r" + c.sections + "End\r");
      GenerateBuilt();
      vorm::base::ResetSettingOverrides();
      EXPECT_TRUE(result.isOk()) << result.getText().str();
      EXPECT_EQ(CodesIn(Comments()), c.codes) << Comments();
      _variant_t no(0);
      app->GetActiveDocument()->Close(&no);
    }
  }
}

// A report cancelled from its progress window does not replace the earlier
// report: what it wrote is kept beside it under a name of its own, ending
// with a line that says where the run stopped, and the user is told what
// was kept where. Without an earlier report, none is made. On purpose: a
// cancel must never cost the user the good report.
TEST_F(EndToEndTest, ACancelledReportIsKeptBesideTheEarlierReportWhichStays) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  for (const bool optimised : {false, true}) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(optimised ? "optimised" : "plain") + (earlier ? ", over a report" : ""));
      if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
      // Enough polls to get through the preparation and into the blocks.
      CancellingProgress::polls = 0;
      CancellingProgress::pollsBeforeCancel = 1000;
      Build(kTemplate);
      folder = vorm::testing::NewFolder("cancelled");
      const std::string whole = GenerateBuiltInFolder();
      const int needed = CancellingProgress::polls;
      ASSERT_GT(needed, 4);
      EXPECT_EQ(whole.find("/M61001 "), std::string::npos) << whole;
      CloseAll();
      const std::string report = folder + "/StockRpt.docx";
      const std::string before = earlier ? vorm::testing::ReadFile(report) : std::string();
      if (!earlier) std::filesystem::remove(report);
      CancellingProgress::polls = 0;
      CancellingProgress::pollsBeforeCancel = needed / 2;
      Build(kTemplate);
      const std::string text =
          GenerateBuiltInFolder(earlier ? "messagebox ok text \"M62814 StockRpt.docx\"\n" : "messagebox ok text \"M62815\"\n");
      vorm::base::ResetSettingOverrides();
      EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
      EXPECT_TRUE(cancelled);
      EXPECT_NE(endText.find(folder + "/StockRptCancelled.docx"), std::string::npos) << endText;
      if (earlier) EXPECT_TRUE(vorm::testing::ReadFile(report) == before) << "the earlier report changed";
      else EXPECT_FALSE(std::filesystem::exists(report));
      EXPECT_NE(text.find("/M61001 "), std::string::npos) << text;
      EXPECT_EQ(text.rfind("Stock of the store", 0), 0u) << text;
      // No block the run did not reach is left with the template's text
      // (which the last line may quote, saying where the run stopped).
      EXPECT_EQ(text.substr(0, text.find("/M61001 ")).find("title"), std::string::npos) << text;
      CloseAll();
    }
  }
  SetProgressWindowFactory(nullptr);
}

// Cancelled at each poll of the run up to the first block, on both roads:
// the log says at once where the run stood, and the report's last line says
// the same: the command, and the record whose block was being written.
TEST_F(EndToEndTest, ACancelledRunSaysInItsReportAndItsLogWhereItStopped) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  const std::string logged = "--- Generating was cancelled at ";
  for (const bool optimised : {false, true}) {
    SCOPED_TRACE(optimised ? "optimised" : "plain");
    if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    const int needed = PollsOfAWholeRun();
    std::vector<std::string> inBlocks;
    for (int polls = 0; polls < needed && inBlocks.empty(); ++polls) {
      SCOPED_TRACE("cancelled after " + std::to_string(polls) + " polls");
      CancellingProgress::polls = 0;
      CancellingProgress::pollsBeforeCancel = polls;
      ::testing::internal::CaptureStderr();
      const std::string text = GenerateReportOf(kTemplate, "messagebox ok\n");
      const std::string log = ::testing::internal::GetCapturedStderr();
      const size_t at = log.find(logged);
      ASSERT_NE(at, std::string::npos) << log;
      const size_t from = at + logged.size();
      const std::string point = log.substr(from, log.find('\n', from) - from);
      EXPECT_EQ(point.rfind("M6100", 0), 0u) << point;
      // The command in its writer's words, never its stored form, on purpose:
      // the stored form is one the user never wrote.
      EXPECT_EQ(point.find(":Shop:"), std::string::npos) << point;
      EXPECT_EQ(point.find(":Folvan:"), std::string::npos) << point;
      if (text == "<no report>") continue;  // cancelled before the report was made
      EXPECT_NE(text.find("/M61001 " + point + "/"), std::string::npos) << point << "\n" << text;
      if (point.rfind("M61004 ", 0) == 0) inBlocks.push_back(point);
      app->GetActiveDocument()->Close();
    }
    vorm::base::ResetSettingOverrides();
    // The first run stopped inside a block stopped at the section's first
    // DISPLAY, in the block of the store's first thing: said as the
    // template shows the command (the attribute by its alias) and the words
    // beside its mark, never a character position, the record by its
    // class and key.
    EXPECT_EQ(inBlocks, std::vector<std::string>{"M61004 DISPLAY r.Heading, before \"title costs 0\" Thing T1"});
  }
  SetProgressWindowFactory(nullptr);
}

// A Cancel seen after the last command was written (at the run's last
// poll) stops the run at its end: the log and the kept report say so, not
// that the run stopped before the commands were read, and the report
// holds every block and the text after the section.
TEST_F(EndToEndTest, ACancelSeenAfterTheLastCommandSaysTheCommandsWereWritten) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  for (const bool optimised : {false, true}) {
    SCOPED_TRACE(optimised ? "optimised" : "plain");
    if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    CancellingProgress::pollsBeforeCancel = PollsOfAWholeRun() - 1;
    CancellingProgress::polls = 0;
    ::testing::internal::CaptureStderr();
    const std::string text = GenerateReportOf(kTemplate, "messagebox ok\n");
    const std::string log = ::testing::internal::GetCapturedStderr();
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(cancelled);
    EXPECT_NE(log.find("--- Generating was cancelled at M61005\n"), std::string::npos) << log;
    EXPECT_EQ(text,
              "Stock of the store{C}/{C}Item LAMP costs 12/{C}Item ALPHA costs 10/{C}Item BETA costs 8/"
              "{C}Item GAMMA costs 10/End of list//M61001 M61005/");
    CloseAll();
  }
  SetProgressWindowFactory(nullptr);
}

TEST_F(EndToEndTest, AMasterTableCutShortKeepsTheRowsItWroteAsATable) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  // The stock table, and the same with a block of two rows: each thing's
  // code in the second.
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:", master = "M:" + repeat + NewTableInfoText(true);
  const auto buildBlocks = [&] {
    BuildTable("Stock<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rThings<MASTER|" + master + ">\r",
               {{"Title", "Price"},
                {"<REPEAT|R:" + repeat + ">" + Display("F:r:Shop:Thing::Title:SAAA:"), Display("F:r:Shop:Thing::Price:NIA:")},
                {Display("F:r:Shop:Thing::Code:SAAA:"), "code<ENDREP|R:" + repeat + ">"}},
               "<ENDMAST|" + master + ">End\r");
  };
  const struct Case {
    const char* what;
    std::function<void()> build;
    const char* whole;
  } cases[] = {
      {"a row a block", [&] { BuildStockTable(); },
       "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##End//"},
      {"two rows a block", buildBlocks,
       "Stock{C}/Things/Title#Price##{C}Lamp#12##T1#code##{C}alpha#10##B1#code##{C}Beta#8##N1#code##{C}Gamma#10##B2#code##"
       "End//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto generate = [&](int pollsBeforeCancel) {
      BindSettingOverride("OptimizeReportGeneration", "TRUE");
      BindSettingOverride("OptimizeMasterTableGeneration", "TRUE");
      BindSettingOverride("ParaReplacementChar", "~");
      CancellingProgress::polls = 0;
      CancellingProgress::pollsBeforeCancel = pollsBeforeCancel;
      c.build();
      ::testing::internal::CaptureStderr();
      const std::string text = GenerateBuilt("messagebox ok\n");
      ::testing::internal::GetCapturedStderr();
      vorm::base::ResetSettingOverrides();
      return text;
    };
    const std::string whole = generate(1000);
    const int needed = CancellingProgress::polls;
    EXPECT_EQ(whole, c.whole);
    app->GetActiveDocument()->Close();
    // Cancelled at every poll of the run: once the heading is in the report,
    // the rows written so far are a table again, with no row left as text.
    for (int polls = 1; polls < needed; ++polls) {
      SCOPED_TRACE("cancelled after " + std::to_string(polls) + " polls");
      const std::string text = generate(polls);
      if (text == "<no report>") continue;  // cancelled before the report was made
      EXPECT_NE(text.find("/M61001 "), std::string::npos) << text;
      EXPECT_EQ(text.find('~'), std::string::npos) << text;
      // The heading written before the line that says where the run stopped
      // (which names the command, a Title DISPLAY among them).
      if (text.substr(0, text.find("/M61001 ")).find("Title") != std::string::npos) {
        EXPECT_NE(text.find("Title#Price##"), std::string::npos) << text;
        EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1) << text;
      }
      app->GetActiveDocument()->Close();
    }
  }
  SetProgressWindowFactory(nullptr);
}

// Generating in the document, cancelled at any poll of the run or failing,
// leaves the document's file byte for byte as it was and the document open
// as it was, saved, and no other document open; the user is told.
TEST_F(EndToEndTest, InTheDocumentACancelledOrFailedRunLeavesTheDocumentAsItWas) {
  SetProgressWindowFactory([]() -> std::unique_ptr<ProgressWindow> { return std::make_unique<CancellingProgress>(); });
  // Generates `layout` in place, cancelled after `polls` polls; what the
  // file and the open document hold afterwards must be what they held before.
  auto generate = [&](const std::string& layout, int polls, const char* dialogs) {
    CancellingProgress::polls = 0;
    CancellingProgress::pollsBeforeCancel = polls;
    Build(layout);
    folder = vorm::testing::NewFolder("batch-kept");
    const std::string path = folder + "/Stock.docx";
    EXPECT_TRUE(SaveActiveDocumentAs(path.c_str(), 0).isOk());
    const std::string bytes = vorm::testing::ReadFile(path);
    const std::string text = MainText();
    const LONG open = app->GetDocuments()->GetCount();
    const auto driver = GenerateActive(kModeDocument, dialogs);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_TRUE(vorm::testing::ReadFile(path) == bytes) << "the file changed";
    EXPECT_EQ(std::string(static_cast<const char*>(app->GetActiveDocument()->GetFullName())), path);
    EXPECT_EQ(MainText(), text);
    EXPECT_NE(app->GetActiveDocument()->GetSaved(), VARIANT_FALSE);
    EXPECT_EQ(app->GetDocuments()->GetCount(), open);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  };
  // A whole run polls this often.
  CancellingProgress::polls = 0;
  CancellingProgress::pollsBeforeCancel = 100000;
  Build(kTemplate);
  folder = vorm::testing::NewFolder("batch-whole");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  GenerateInPlace();
  const int needed = CancellingProgress::polls;
  ASSERT_GT(needed, 4);
  app->GetActiveDocument()->Close();
  for (int polls = 1; polls < needed; ++polls) {
    SCOPED_TRACE("cancelled after " + std::to_string(polls) + " polls");
    generate(kTemplate, polls, "messagebox ok text \"M62812 Stock.docx\"\n");
  }
  // A run that fails: the REPEAT over a store that is not there cannot be
  // evaluated. The summary is declined, then the user is told.
  SCOPED_TRACE("failed");
  generate(With(kTemplate, "StoreName=^SMain", "StoreName=^SNowhere"), 100000,
           "messagebox ok text \"M62813 Stock.docx M40440\"\n");
  EXPECT_FALSE(result.isOk());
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

// Runs within the document, in one document or in two: the user's text
// before and after the section stays as it was, every character of it, run
// after run, and the second run writes what the first wrote.
TEST_F(EndToEndTest, InTheDocumentTheTextAroundTheSectionStaysWholeRunAfterRun) {
  struct Case {
    const char* what;
    bool table, twoDocuments;
    const char* before;
    const char* after;
  } cases[] = {
      {"paragraphs", false, false, "Stock of the store{C}/{C}{C}Item ", "{C}{C}End of list//"},
      {"paragraphs, two documents", false, true, "Stock of the store{C}/{C}{C}Item ", "{C}{C}End of list//"},
      {"table rows", true, false, "Stock{C}/Things{C}/Title#Price##", "##{C}End//"},
      {"table rows, two documents", true, true, "Stock{C}/Things{C}/Title#Price##", "##{C}End//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.table)
      BuildStockTable();
    else
      Build(kTemplate);
    folder = vorm::testing::NewFolder("batch-around");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    if (c.twoDocuments) BindSettingOverride("EnableVormImprove", "FALSE");
    GenerateInPlace();
    const std::string first = MainText();
    GenerateInPlace();
    vorm::base::ResetSettingOverrides();
    const std::string second = MainText();
    EXPECT_EQ(second.substr(0, std::strlen(c.before)), c.before) << second;
    EXPECT_GE(second.size(), std::strlen(c.after));
    EXPECT_EQ(second.substr(second.size() - std::min(second.size(), std::strlen(c.after))), c.after) << second;
    EXPECT_EQ(second, first);
    CloseAll();
  }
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
  // A change of the Shop domain's data for both runs: text replaced, new text.
  std::pair<std::string, std::string> data;
  // What follows the stock table's section.
  std::string tableTail = "End\r";
};

const std::string kOpenMain = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>";

std::string WithLimit() {
  const std::string cheap = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  return "Stock" + kOpenMain + "\r" +
         Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "<LIMIT|" +
                                                              cheap + "> cheap " + Display("F:r:Shop:Thing::Price:NIA:") +
                                                              "<ENDLIM|" + cheap + ">\r") +
         "End\r";
}

// The last book gets an author, so that every book leads on to the books
// of its author.
const std::pair<std::string, std::string> kEveryBookHasAnAuthor{"Pages=50|", "Pages=50|Author=P1|"};

// Books of the store and, under each book, level by level, the books of
// its author, down to MaxRecursionLevel.
std::string Recursive() {
  const std::string repeat = "v:Shop:Book:shop:Shop:Store:N=Stock:|b1:Shop:Book:v:Shop:Book:U=Author.N=Books:";
  return "Books" + kOpenMain + "\r" + Section(repeat, "Book " + Display("F:v:Shop:Book::Title:SAAA:") + "\r") + "End\r";
}

const std::pair<std::string, std::string> kNoStock{"Stock=T1,B1,N1,B2", "Stock="};

// A section whose MASTER ends a heading and whose REPEAT opens the next
// paragraph: the heading's paragraph mark goes once, before the blocks.
std::string AfterAHeading(const std::string& repeat, const std::string& body) {
  return "Things<MASTER|M:" + repeat + ">\r<REPEAT|R:" + repeat + ">" + body + "<ENDREP|R:" + repeat +
         "><ENDMAST|M:" + repeat + ">";
}
const std::string kThingsAfterAHeading =
    "Stock" + kOpenMain + "\r" +
    AfterAHeading("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item " + Display("F:r:Shop:Thing::Code:SAAA:") + "\r") +
    "End\r";
// The same for the things of each book, a section inside a block.
const std::string kBooksWithThingsAfterAHeading =
    "Books" + kOpenMain + "\r" +
    Section("b:Shop:Book:shop:Shop:Store:N=Stock:",
            "Book " + Display("F:b:Shop:Book::Title:SAAA:") + ": " +
                AfterAHeading("o:Shop:Thing:shop:Shop:Store:N=Stock:", Display("F:o:Shop:Thing::Code:SAAA:") + " ") +
                "\r") +
    "End\r";
// The same for a recursive REPEAT: each level's blocks under the heading.
std::string RecursiveAfterAHeading() {
  const std::string repeat = "v:Shop:Book:shop:Shop:Store:N=Stock:|b1:Shop:Book:v:Shop:Book:U=Author.N=Books:";
  return "Books" + kOpenMain + "\r" + AfterAHeading(repeat, "Book " + Display("F:v:Shop:Book::Title:SAAA:") + "\r") +
         "End\r";
}
// An OTHERWISE after the stock's section, as the LIMIT editor writes it.
const std::string kOtherwise = "S:Otherwise_r:Shop:Thing:r:Shop:Thing:..OTHERWISE";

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
    // Master tables turn the table into text with a backtick between the
    // cells and "~" for paragraph marks: values holding them stay whole.
    {"a table row whose value holds the separator and the replacement", "", {}, {},
     "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}it`s approx ~5#8##{C}Gamma#10##End//",
     {"Title=Beta", "Title=it`s approx ~5"}},
    {"a table row, then a paragraph section", "", {}, {{"MaxNumRepeatBlocks", "3"}},
     "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}alpha#10##{C}Beta#8##{C}Gamma#10##"
     "{C}Item T1/{C}Item B1/{C}Item N1/{C}Item B2/End//",
     {},
     Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item " + Display("F:r:Shop:Thing::Code:SAAA:") + "\r") +
         "End\r"},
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
    // A store without stock: each section writes nothing of itself, a table
    // section nothing of its table, and what the OTHERWISE after it holds
    // is written.
    {"paragraphs over no thing", kTemplate, {}, {}, "Stock of the store{C}/End of list//", kNoStock},
    {"a table row over no thing", "", {}, {}, "Stock{C}/Things/End//", kNoStock},
    {"a table row over no thing, then its OTHERWISE", "", {}, {}, "Stock{C}/Things/Nothing in stock/End//", kNoStock,
     "<LIMIT|" + kOtherwise + ">Nothing in stock\r<ENDLIM|" + kOtherwise + ">\rEnd\r"},
    {"a nested section over no thing", Nested("o:Shop:Thing:shop:Shop:Store:N=Stock:"), {}, {}, "Books{C}/End//",
     kNoStock},
    {"a MASTER that ends a heading", kThingsAfterAHeading, {}, {{"MaxNumRepeatBlocks", "3"}},
     "Stock{C}/Things/{C}Item T1/{C}Item B1/{C}Item N1/{C}Item B2/End//"},
    {"a MASTER that ends a heading, over no thing", kThingsAfterAHeading, {}, {}, "Stock{C}/Things/End//", kNoStock},
    {"a MASTER that ends a heading in each block", kBooksWithThingsAfterAHeading, {}, {{"MaxNumRepeatBlocks", "2"}},
     "Books{C}/{C}Book alpha: Things/{C}T1 {C}B1 {C}N1 {C}B2 /{C}Book Beta: Things/{C}T1 {C}B1 {C}N1 {C}B2 /"
     "{C}Book Gamma: Things/{C}T1 {C}B1 {C}N1 {C}B2 /End//"},
    // Each level's blocks after the paragraph mark of its MASTER.
    {"a recursive REPEAT whose MASTER ends a heading", RecursiveAfterAHeading(), {{"MaxRecursionLevel", "2"}},
     {{"MaxNumRepeatBlocks", "2"}},
     "Books{C}/Things/{C}Book alpha//{C}Book alpha//{C}Book alpha/{C}Book Beta//{C}Book Beta//{C}Book Beta/"
     "{C}Book Gamma/{C}Book Gamma//{C}Book alpha/{C}Book Gamma//{C}Book alpha//{C}Book alpha/End//",
     kEveryBookHasAnAuthor},
    {"a recursive REPEAT", Recursive(), {{"MaxRecursionLevel", "2"}}, {{"MaxNumRepeatBlocks", "2"}},
     // alpha leads to alpha; Beta to Beta and Gamma; Gamma to alpha.
     "Books{C}/{C}Book alpha/{C}Book alpha/{C}Book alpha/{C}Book Beta/{C}Book Beta/{C}Book Beta/{C}Book Gamma/"
     "{C}Book Gamma/{C}Book alpha/{C}Book Gamma/{C}Book alpha/{C}Book alpha/End//",
     kEveryBookHasAnAuthor},
    {"a recursive REPEAT, a paragraph end after each block", Recursive(),
     {{"MaxRecursionLevel", "2"}, {"ParaMarkerAfterRepeat", "TRUE"}}, {{"MaxNumRepeatBlocks", "2"}},
     // Each block's paragraph end follows its own text, before its deeper level.
     "Books{C}/{C}Book alpha//{C}Book alpha//{C}Book alpha//{C}Book Beta//{C}Book Beta//{C}Book Beta//"
     "{C}Book Gamma//{C}Book Gamma//{C}Book alpha//{C}Book Gamma//{C}Book alpha//{C}Book alpha//End//",
     kEveryBookHasAnAuthor},
};

// The plain road; the optimised road; the optimised road with master
// tables (table sections' rows pasted as text and turned back into tables).
enum class Road { kPlain, kOptimised, kMasterTables };

class BothRoads : public EndToEndTest, public ::testing::WithParamInterface<int> {
 protected:
  // The report's text and comments, generated with the case's settings.
  std::pair<std::string, std::string> Generate(const RoadCase& c, Road road) {
    if (!c.data.first.empty()) ReplaceShopData(c.data.first, c.data.second);
    for (const auto& [name, value] : c.settings) BindSettingOverride(name, value);
    if (road != Road::kPlain) {
      BindSettingOverride("OptimizeReportGeneration", "TRUE");
      for (const auto& [name, value] : c.optimised) BindSettingOverride(name, value);
    }
    if (road == Road::kMasterTables) {
      BindSettingOverride("OptimizeMasterTableGeneration", "TRUE");
      BindSettingOverride("ParaReplacementChar", "~");
    }
    if (c.layout.empty()) BuildStockTable(c.tableTail);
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

// Commands in a table outside every section: the report enters the table
// where the text before it ends and writes each cell of the row in turn,
// values and LIMIT regions across cells included; a region left out leaves
// its cells empty.
TEST_F(EndToEndTest, CommandsInTheCellsOfATableAreWrittenCellByCell) {
  const std::string otherwise = "S:Otherwise_r:Shop:Thing:r:Shop:Thing:..OTHERWISE";
  const std::string region = "<LIMIT|" + otherwise + ">No";
  const std::string regionEnd = "stock<ENDLIM|" + otherwise + ">";
  struct Case {
    const char* what;
    std::vector<std::string> row;
    const char* stock;
    const char* expected;
  } cases[] = {
      {"a value", {"a", "b " + Display("F:shop:Shop:Store::StoreName:SAAA:"), "z"}, "T1", "a#b Main#z##"},
      {"a region from the first cell, kept", {region, regionEnd}, "", "No#stock##"},
      {"a region from the first cell, left out", {region, regionEnd}, "T1", "##"},
      {"a region from the second cell, kept", {"a", region, regionEnd}, "", "a#No#stock##"},
      {"a region from the second cell, left out", {"a", region, regionEnd}, "T1", "a###"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplaceShopData("Stock=T1,B1,N1,B2", std::string("Stock=") + c.stock);
    BuildTable("Stock" + kOpenMain + "\r" +
                   Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", Display("F:r:Shop:Thing::Code:SAAA:") + "\r") +
                   "Table\r",
               {c.row, std::vector<std::string>(c.row.size(), "c")}, "End\r");
    const std::string text = GenerateBuilt();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    const std::string blocks = *c.stock ? "{C}T1/" : "";
    std::string next;
    for (size_t cell = 0; cell < c.row.size(); ++cell) next += "c#";
    // (The rows after the one entered are copied into a table of their own.)
    EXPECT_EQ(text.rfind("Stock{C}/" + blocks + "Table/" + c.expected, 0), 0u) << text;
    EXPECT_NE(text.find(next + "#End//"), std::string::npos) << text;
    _variant_t no(0);
    while (app->GetDocuments()->GetCount() > 0) app->GetActiveDocument()->Close(&no);
  }
}

// A section whose MASTER has no table description (TABLEINFO, which Add
// Command writes for a REPEAT over a row) is written as text. Its REPEAT
// across cells (a whole row, two cells of a row, from before a table into
// it) refuses the template before anything is written, in a report and in
// the document, naming the REPEAT; a REPEAT in one cell, or around a whole
// table, is written as text.
TEST_F(EndToEndTest, ASectionWithoutTheTableDescriptionAcrossCellsRefusesTheTemplate) {
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string start = "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">";
  const std::string end = "<ENDREP|R:" + repeat + "><ENDMAST|M:" + repeat + ">";
  const std::string title = Display("F:r:Shop:Thing::Title:SAAA:"), price = Display("F:r:Shop:Thing::Price:NIA:");
  const std::string open = "Stock" + kOpenMain + "\r";
  struct Case {
    const char* what;
    std::string before;
    std::vector<std::vector<std::string>> cells;
    std::string after;
    const char* report;  // nullptr: refused
  } cases[] = {
      {"a row", open + "Things<MASTER|M:" + repeat + ">\r",
       {{"Title", "Price"}, {"<REPEAT|R:" + repeat + ">" + title, price + "<ENDREP|R:" + repeat + ">"}},
       "<ENDMAST|M:" + repeat + ">End\r", nullptr},
      {"two cells of three", open, {{"Title", "Price", "Note"}, {start + title, price + end, "z"}}, "End\r", nullptr},
      {"into a table", open + start + "Things\r", {{"Title", "Price"}, {title, price + end}}, "End\r", nullptr},
      {"one cell", open, {{"Items", "Note"}, {start + title + " " + price + "; " + end, "z"}}, "End\r",
       "Stock{C}/Items#Note##{C}Lamp 12; {C}alpha 10; {C}Beta 8; {C}Gamma 10; #z##End//"},
      {"a whole table", open + start + "Things\r", {{title, price}}, end + "End\r",
       "Stock{C}/{C}Things/Lamp#12##{C}Things/alpha#10##{C}Things/Beta#8##{C}Things/Gamma#10##End//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    BuildTable(c.before, c.cells, c.after);
    const std::string text = GenerateBuilt(c.report ? "" : "messagebox ok text \"M62810 M62033 REPEAT r\"\n");
    if (c.report) {
      EXPECT_TRUE(result.isOk()) << result.getText().str();
      EXPECT_EQ(text, c.report);
      continue;
    }
    EXPECT_EQ(text, "<no report>");
    EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
    EXPECT_EQ(endText.rfind("M62810 M62033 REPEAT r, ", 0), 0u) << endText;
    // In the document: nothing written, the document as it was.
    const std::string saved = MainText();
    auto dialogs = GenerateActive(kModeDocument, "messagebox ok text \"M62813 Stock.docx M62033 REPEAT r\"\n");
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
    EXPECT_EQ(MainText(), saved);
  }
}

// An end mark that closes no region of its own (none is open, or the open
// one has another text) ends the command list where it stands; the commands
// after it were never read. The run does not copy them as plain text and
// call that a success: the end mark is marked where it stands, named as the
// template shows it (or, where it ends a region around one still open, that
// one's start, as a region without its end), and the run fails before it
// writes anything, in a report (the earlier report kept as it was) and in
// the document (left as it was). The list ends there as before; the run
// reports it.
TEST_F(EndToEndTest, AnEndMarkWithoutItsStartRefusesTheTemplateWhereItStands) {
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string section = Section(repeat, "Item " + Display("F:r:Shop:Thing::Title:SAAA:") + "\r");
  const std::string open = "Stock" + kOpenMain + "\r";
  const std::string cheap = "S:l:Shop:Thing:r:Shop:Thing::<A:Shop:Thing::Price:N10";
  struct Case {
    const char* what;
    std::string layout;
    const char* stray;   // where the end mark begins in the layout
    const char* marker;  // how the marker begins
  } cases[] = {
      {"an ENDDISP without a DISPLAY", open + section + "Note<ENDDISP|F:r:Shop:Thing::Price:NIA:>\r" + section + "End\r",
       "<ENDDISP|F:r:Shop:Thing::Price", "M40342 (ENDDISP DISPLAY"},
      {"an ENDREP whose text differs from the open REPEAT's",
       open + "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">Item\r<ENDREP|R:q:Shop:Thing:shop:Shop:Store:N=Stock:>" +
           "<ENDMAST|M:" + repeat + ">" + section + "End\r",
       "<ENDREP|R:q:", "M40265 (ENDREP REPEAT q"},
      {"an ENDLIM without a LIMIT", open + section + "<ENDLIM|" + cheap + ">Note\r" + section + "End\r", "<ENDLIM|",
       "M40348 (ENDLIM"},
      // The ENDMAST ends the section around the REPEAT whose end is
      // missing: the REPEAT is marked, as a region without its end.
      {"an ENDMAST while its REPEAT is open",
       open + "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">Item\r<ENDMAST|M:" + repeat + ">" + section + "End\r",
       "<REPEAT|", "M40347 (REPEAT r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAll();
    report.clearEntries();
    Build(c.layout);
    {
      // The structure check marks the end mark where it stands.
      VormDocumentGenerator check(VormGenDoc(), report);
      check.setReportMode(kModeReport);
      check.setCommandList(ListOfDocument(true));
      check.checkStructure();
      EXPECT_EQ(check.status().getCode(), kStatusDocumentNotGenerated);
      EXPECT_EQ(report.markers.size(), 1u);
      const std::string marker = report.markers.empty() ? "" : report.markers.front();
      const std::string at = std::to_string(PositionIn(c.layout, c.stray));
      EXPECT_EQ(marker.rfind(at + ":" + c.marker, 0), 0u) << marker;
    }
    folder = vorm::testing::NewFolder("stray-end");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    const std::string earlier = folder + "/StockRpt.docx";
    vorm::testing::WriteFile(earlier, "an earlier report");
    const std::string told = std::string("messagebox ok text \"M62811 StockRpt.docx ") + c.marker + "\"\n";
    auto dialogs = GenerateActive(kModeReport, told.c_str());
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
    EXPECT_EQ(vorm::testing::ReadFile(earlier), "an earlier report");
    // In the document: nothing written, the document as it was.
    const std::string saved = MainText();
    const std::string toldInPlace = std::string("messagebox ok text \"M62813 Stock.docx ") + c.marker + "\"\n";
    dialogs = GenerateActive(kModeDocument, toldInPlace.c_str());
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
    EXPECT_EQ(MainText(), saved);
  }
}

// The active document's text, one character a position, hidden text
// included.
std::string TextWithHidden(Word::_ApplicationPtr app) {
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL shown = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  const std::string raw = static_cast<const char*>(app->GetActiveDocument()->GetContent()->GetText());
  view->PutShowHiddenText(shown);
  return raw;
}

// Where `text` first stands in the active document, hidden text included;
// -1 when it does not.
int PositionOf(Word::_ApplicationPtr app, const std::string& text) {
  const size_t at = TextWithHidden(app).find(text);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A block selected and generated alone whose object is gone: its region is
// kept hidden for a later run (or goes, when the run drops left regions),
// and the run goes on; the other blocks stay as they were.
TEST_F(EndToEndTest, InTheDocumentASelectedBlockWhoseObjectIsGoneIsHiddenOrGoes) {
  for (const int unmatchedMode : {0, 1}) {
    SCOPED_TRACE(unmatchedMode);
    const std::string section =
        Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", Display("F:r:Shop:Thing::Code:SAAA:") + ";");
    Build("Store<OPEN|C:shop:Shop:Store:StoreName=^SMain>\rFirst " + section + "\rEnd\r");
    folder = vorm::testing::NewFolder("gone");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    GenerateInPlace();
    // The block of B1, from its LINK mark to its ENDLINK mark.
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    std::vector<int> marks;
    for (LONG i = 1; i <= comments->GetCount(); ++i)
      if (TextOf(comments->Item(i)->GetRange()->GetText()).find("Code=B1") != std::string::npos)
        marks.push_back(static_cast<int>(comments->Item(i)->GetReference()->GetStart()));
    ASSERT_EQ(marks.size(), 2u);
    ReplaceShopData({{"Stock=T1,B1,N1,B2", "Stock=T1,N1,B2"}, {"Book|B1|Code=B1", "Book|B9|Code=B9"}});
    Select(marks[0], marks[1] + 1);
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    // The context before the block holds the block's own LINK, whose
    // object is gone: that is marked, and the summary not asked for.
    auto driver = doctest::ScriptDialogs("messagebox no\n");
    VormDocumentGenerator generator(document, report);
    result = generator.generate(kModeDocument, "", unmatchedMode, false);
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    const std::string text = TextWithHidden(app);
    const size_t b1 = text.find("B1");
    EXPECT_EQ(b1 != std::string::npos, unmatchedMode == 0) << ShowText(text);
    if (b1 != std::string::npos) {
      _variant_t start(static_cast<long>(b1)), end(static_cast<long>(b1 + 2));
      EXPECT_NE(app->GetActiveDocument()->Range(&start, &end)->GetFont()->GetHidden(), 0) << "kept hidden";
    }
    EXPECT_NE(text.find("T1"), std::string::npos);
    EXPECT_NE(text.find("N1"), std::string::npos);
    ReplaceShopData(std::vector<std::pair<std::string, std::string>>{});
    CloseAll();
  }
}

// A document generated once, then again after an object left the set: the
// block of that object stays, hidden, or goes, as the evaluation marked its
// region and as changes are shown.
TEST_F(EndToEndTest, InTheDocumentTheBlockOfAnObjectThatLeftStaysHiddenOrGoes) {
  struct Case {
    const char* what;
    bool table;
    int unmatchedMode;
    bool fieldChangeLines;
    bool kept;
  } cases[] = {
      {"paragraphs, marked to keep", false, 0, false, true},
      {"paragraphs, marked to drop", false, 1, false, false},
      {"paragraphs, marked to drop, changes shown", false, 1, true, true},
      {"table rows, marked to keep", true, 0, false, true},
      {"table rows, marked to drop", true, 1, false, false},
      {"table rows, marked to drop, changes shown", true, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vorm::testing::ResetDomains();
    vorm::testing::MakeShopDomain();
    if (c.table) BuildStockTable();
    else Build(kTemplate);
    folder = vorm::testing::NewFolder("left");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    GenerateInPlace();
    const std::string lamp = c.table ? "Lamp" : "LAMP";
    const std::string gamma = c.table ? "Gamma" : "GAMMA";
    ASSERT_GE(PositionOf(app, lamp), 0);
    // The lamp leaves the store's stock.
    ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=B1,N1,B2");
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    {
      VormDocumentGenerator generator(document, report);
      result = generator.generate(kModeDocument, "", c.unmatchedMode, c.fieldChangeLines);
    }
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    const int at = PositionOf(app, lamp);
    EXPECT_EQ(at >= 0, c.kept) << MainText();
    if (at >= 0) {
      EXPECT_TRUE(Hidden(at)) << MainText();
    }
    // The other objects' blocks are written again, visible, after it.
    const int other = PositionOf(app, gamma);
    ASSERT_GE(other, 0) << MainText();
    EXPECT_FALSE(Hidden(other));
    if (at >= 0) {
      EXPECT_LT(at, other);
    }
    EXPECT_EQ(app->GetActiveDocument()->GetTrackRevisions(), VARIANT_FALSE);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// The paragraphs of the active document that hold visible text, each as
// its last word and its list level: "Books:1 alpha:1 alpha:2".
std::string ListLevels(Word::_ApplicationPtr app) {
  Word::_DocumentPtr document = app->GetActiveDocument();
  const std::string raw = TextWithHidden(app);
  std::string out;
  for (size_t start = 0; start < raw.size();) {
    const size_t end = std::min(raw.find('\r', start), raw.size());
    std::string word;
    size_t last = start;
    for (size_t i = start; i < end; ++i) {
      if (raw[i] == ' ') word.clear();
      else if (static_cast<unsigned char>(raw[i]) >= ' ') word += raw[i], last = i;
    }
    _variant_t at(static_cast<long>(start)), from(static_cast<long>(last)), to(static_cast<long>(last + 1));
    if (!word.empty() && !document->Range(&from, &to)->GetFont()->GetHidden()) {
      const long level = document->Range(&at, &at)->GetListFormat()->GetListLevelNumber();
      out += (out.empty() ? "" : " ") + word + ":" + std::to_string(level);
    }
    start = end + 1;
  }
  return out;
}

TEST_F(EndToEndTest, ADeeperRecursionLevelIsOneListLevelDeeperWhenAsked) {
  const char* indented =
      "Books:1 alpha:1 alpha:2 alpha:3 Beta:1 Beta:2 Beta:3 Gamma:3 Gamma:2 alpha:3 Gamma:1 alpha:2 alpha:3 End:1";
  const char* flat =
      "Books:1 alpha:1 alpha:1 alpha:1 Beta:1 Beta:1 Beta:1 Gamma:1 Gamma:1 alpha:1 Gamma:1 alpha:1 alpha:1 End:1";
  enum Road { kPlain, kOptimised, kDocument };
  struct Case {
    Road road;
    const char* recursionIndent;
    const char* levels;
  } cases[] = {
      {kPlain, "TRUE", indented},     {kOptimised, "TRUE", indented},  {kDocument, "TRUE", indented},
      {kPlain, "FALSE", flat},        {kOptimised, "FALSE", flat},     {kDocument, "FALSE", flat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road == kPlain ? "plain, " : c.road == kOptimised ? "optimised, " : "document, ") +
                 c.recursionIndent);
    ReplaceShopData(kEveryBookHasAnAuthor.first, kEveryBookHasAnAuthor.second);
    BindSettingOverride("MaxRecursionLevel", "2");
    BindSettingOverride("RecursionIndent", c.recursionIndent);
    if (c.road == kOptimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    Build(Recursive());
    ListParagraphs();
    if (c.road == kDocument) {
      // A name of its own: the templates of the report runs are still open.
      folder = vorm::testing::NewFolder("batch-indent");
      ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Levels.docx").c_str(), 0).isOk());
      GenerateInPlace();
      EXPECT_EQ(ListLevels(app), c.levels);
      // Blocks written again where they stand keep their levels.
      GenerateInPlace();
    } else {
      GenerateBuilt();
    }
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_TRUE(report.markers.empty()) << report.markers.front();
    EXPECT_EQ(ListLevels(app), c.levels);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(EndToEndTest, ARecursionThatLeadsBackToItsObjectEndsAtTheDeepestLevel) {
  // alpha's author wrote alpha alone: each level leads to alpha again.
  struct Case {
    const char* setting;
    int blocks;
  } cases[] = {{"3", 4},
               // No limit set stops at the default depth on purpose: a
               // relation leading back would otherwise add levels until
               // memory ran out.
               {"", kDefaultMaxRecursionLevel + 1},
               {"0", kDefaultMaxRecursionLevel + 1},
               // The setting counts by its leading digits: none is no limit
               // of its own, and what follows them is not read.
               {"abc", kDefaultMaxRecursionLevel + 1},
               {"3x", 4},
               {"3 ", 4},
               {"2.5", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=B1");
    BindSettingOverride("MaxRecursionLevel", c.setting);
    const std::string text = GenerateReportOf(Recursive());
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    int blocks = 0;
    for (size_t at = text.find("Book alpha"); at != std::string::npos; at = text.find("Book alpha", at + 1)) ++blocks;
    EXPECT_EQ(blocks, c.blocks) << text;
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

TEST_F(EndToEndTest, InTheDocumentARecursiveRepeatKeepsEachLevelsCommandsAndRunsAgain) {
  ReplaceShopData(kEveryBookHasAnAuthor.first, kEveryBookHasAnAuthor.second);
  BindSettingOverride("MaxRecursionLevel", "2");
  Build(Recursive());
  folder = vorm::testing::NewFolder("batch-recursive");
  ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
  GenerateInPlace();
  const std::string text = MainText();
  const std::string marks = Comments();
  // Each deeper level opens with its own MASTER mark, and its marks carry
  // the level's texts, so that the next run reads the levels back.
  for (const char* mark : {"[LINK3]=Shop:Book:Code=B1 [DISPLAY4]=F:v:Shop:Book::Title:SAAA: [ENDDISP5]=F:v:",
                           "[MASTER6]=M:Subv1:Shop:Book:^1:v:Shop:Book:U=Author.N=Books: [LINK7]=Shop:Book:Code=B1 "
                           "[DISPLAY8]=F:Subv1:Shop:Book::Title:SAAA: [ENDDISP9]=F:Subv1:",
                           "[ENDLINK20]=Shop:Book:Code=B1 [REPEAT21]=R:Subv1:Shop:Book:^1:v:Shop:Book:U=Author.N=Books: "
                           "[DISPLAY22]=F:Subv1:Shop:Book::Title:SAAA: [ENDDISP23]=F:Subv1:Shop:Book::Title:SAAA: "
                           "[ENDREP24]=R:Subv1:Shop:Book:^1:v:Shop:Book:U=Author.N=Books: "
                           "[ENDMAST25]=M:Subv1:Shop:Book:^1:v:Shop:Book:U=Author.N=Books: [ENDLINK26]=Shop:Book:Code=B1"})
    EXPECT_NE(marks.find(mark), std::string::npos) << mark << " in " << marks;
  EXPECT_EQ(text.rfind("Books{C}/{C}{C}Book {C}alpha{C}/{C}{C}Book {C}alpha{C}/{C}{C}Book {C}alpha{C}/", 0), 0u)
      << text;
  GenerateInPlace();
  vorm::base::ResetSettingOverrides();
  EXPECT_EQ(MainText(), text);
  EXPECT_EQ(Comments(), marks);
}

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
  const std::string repeat = "c:Shop:Thing:shop:Shop:Store:N=Stock:", master = "M:" + repeat + NewTableInfoText(true);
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

// A table section whose table cannot be written as text takes the row road
// on the master tables' road: the report is the one the plain road writes,
// and the log says once why the table stayed a table.
TEST_F(EndToEndTest, ATableThatStaysATableOnTheMasterTablesRoadIsLoggedWithItsReason) {
  const std::string repeat = "r:Shop:Thing:shop:Shop:Store:N=Stock:", master = "M:" + repeat + NewTableInfoText(true);
  const std::vector<std::string> row = {"<REPEAT|R:" + repeat + ">" + Display("F:r:Shop:Thing::Title:SAAA:"),
                                        Display("F:r:Shop:Thing::Price:NIA:") + "<ENDREP|R:" + repeat + ">"};
  const struct Case {
    const char* what;
    std::string before;
    std::vector<std::string> heading;
    const char* reason;
  } cases[] = {
      {"the MASTER's mark in the heading row", "Stock" + kOpenMain + "\rThings\r",
       {"<MASTER|" + master + ">Title", "Price"}, "M62708"},
      {"the paragraph replacement in the heading", "Stock" + kOpenMain + "\rThings<MASTER|" + master + ">\r",
       {"Title", "Price ~"}, "M62705"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> texts;
    for (const bool masterTables : {false, true}) {
      BindSettingOverride("OptimizeReportGeneration", "TRUE");
      BindSettingOverride("ParaReplacementChar", "~");
      if (masterTables) BindSettingOverride("OptimizeMasterTableGeneration", "TRUE");
      BuildTable(c.before, {c.heading, row}, "<ENDMAST|" + master + ">End\r");
      ::testing::internal::CaptureStderr();
      texts.push_back(GenerateBuilt());
      const std::string log = ::testing::internal::GetCapturedStderr();
      vorm::base::ResetSettingOverrides();
      EXPECT_TRUE(result.isOk()) << result.getText().str();
      EXPECT_TRUE(report.markers.empty()) << report.markers.front();
      const std::string logged = "--- M62701 " + master + ": " + c.reason + "\n";
      const size_t at = log.find(logged);
      EXPECT_EQ(at != std::string::npos, masterTables) << log;
      if (masterTables) {
        EXPECT_EQ(log.find(logged, at + 1), std::string::npos) << "logged once\n" << log;
        EXPECT_NE(log.find("--- Master tables turned into text: 0\n"), std::string::npos) << log;
      }
      CloseAll();
    }
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_NE(texts[0].find("Lamp#12##{C}alpha#10##"), std::string::npos) << texts[0];
  }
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
      // the passes before any of the report is written: none is made, no
      // document holds the markers, and the user is told why.
      {"an OPEN whose object cannot be found", With(kTemplate, "StoreName=^SMain", "StoreName=^SNowhere"),
       "<no report>", {"M40440", "M40441"}},
      // An OPEN that no section uses fails alone, on purpose: when it is
      // evaluated and when the report reaches it (the commands that read
      // its object mark their own failures).
      {"a second OPEN whose object cannot be found",
       With(kTemplate, "Stock of the store", "Other<OPEN|C:other:Shop:Store:StoreName=^SNowhere>\rStock of the store"),
       "Other/Stock of the store{C}/{C}Item LAMP costs 12/{C}Item ALPHA costs 10/{C}Item BETA costs 8/"
       "{C}Item GAMMA costs 10/End of list//",
       {"M40440", "M40386"}},
  };
  return cases[index];
}

// Where each case's markers stand in its report: the text before each
// marker ends so, and how many places they mark (none where the run made
// no report).
struct MarkedPlaces {
  const char* after;
  size_t places;
} const kMarkedPlaces[] = {{"{C}Item ", 4}, {" costs ", 4}, {"", 0}, {"Other", 1}};

// What the user is asked or told at the end of a run: the summary of the
// markers in the report, or, when no report was made, that none was and
// why (the first marker), without a question about a summary.
const char* EndOfRunDialogs(const BadInput& c) {
  return c.text == "<no report>" ? "messagebox ok text \"M62810 M40440\"\n" : "messagebox yes\n";
}

TEST_P(BadCommands, AreMarkedAndTheRunGoesOn) {
  const BadInput& c = BadInputCase(GetParam());
  const std::string text = GenerateReportOf(c.layout, EndOfRunDialogs(c));
  EXPECT_EQ(text, c.text) << c.what;
  EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
  std::vector<std::string> messages;
  for (const std::string& marker : report.markers) messages.push_back(marker.substr(marker.find(':') + 1, 6));
  if (c.text != "<no report>") {
    EXPECT_EQ(messages, c.messages) << c.what;
  }
  EXPECT_EQ(report.codes.size(), c.messages.size()) << c.what;
  EXPECT_EQ(report.summaries, c.text == "<no report>" ? 0 : 1) << c.what;
}

// The add-in's run with the message report: every line of the summary
// links to a bookmark of the saved report where the command failed, and the
// link covers the line after its prefix.
TEST_P(BadCommands, TheSummaryLeadsToEachMarkerInTheSavedReport) {
  const BadInput& c = BadInputCase(GetParam());
  const LONG open = app->GetDocuments()->GetCount();
  GenerateWithMessages(c.layout, "marked", EndOfRunDialogs(c));
  if (c.text == "<no report>") {
    // No report was made: no summary either, its lines would lead nowhere.
    EXPECT_FALSE(std::filesystem::exists(folder + "/StockRpt.docx"));
    EXPECT_EQ(TextOf(app->GetActiveDocument()->GetName()), "Stock.docx");
    EXPECT_EQ(app->GetDocuments()->GetCount(), open + 1);
    return;
  }
  // The summary is in front; the user saves it.
  const std::string messagesFile = folder + "/messages.docx";
  _variant_t messagesPath(messagesFile.c_str());
  app->GetActiveDocument()->SaveAs(&messagesPath);
  const std::string reportFile = folder + "/StockRpt.docx";
  Word::_DocumentPtr messages = app->GetDocuments()->Open(&messagesPath);
  std::vector<std::string> lines;
  std::string text = ShowText(messages->GetContent()->GetText());
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('/', at);
    if (end > at) lines.push_back(text.substr(at, end - at));
  }
  _variant_t reportPath(reportFile.c_str());
  Word::_DocumentPtr report = app->GetDocuments()->Open(&reportPath);
  Word::HyperlinksPtr links = messages->GetHyperlinks();
  ASSERT_EQ(links->GetCount(), static_cast<long>(c.messages.size())) << text;
  ASSERT_EQ(lines.size(), c.messages.size()) << text;
  std::set<std::string> places;
  for (long i = 1; i <= links->GetCount(); ++i) {
    SCOPED_TRACE(lines[i - 1]);
    _variant_t at(i);
    Word::HyperlinkPtr link = links->Item(&at);
    EXPECT_EQ(": " + ShowText(link->GetRange()->GetText()), lines[i - 1]);
    EXPECT_EQ(TextOf(link->GetAddress()), reportFile);
    const std::string bookmark = TextOf(link->GetSubAddress());
    ASSERT_TRUE(report->GetBookmarks()->Exists(bookmark.c_str())) << bookmark;
    _variant_t name(bookmark.c_str());
    _variant_t start(0L), end(report->GetBookmarks()->Item(&name)->GetStart());
    const std::string before = ShowText(report->Range(&start, &end)->GetText());
    EXPECT_TRUE(before.ends_with(kMarkedPlaces[GetParam()].after)) << before;
    places.insert(bookmark);
  }
  EXPECT_EQ(places.size(), kMarkedPlaces[GetParam()].places);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, BadCommands, ::testing::Values(0, 1, 2, 3));

// The ENDREP of another text ends the command list where it stands: the
// run is refused there, at the end mark that has no start of its own (not
// at the REPEAT left open, which the list never closes).
TEST_F(EndToEndTest, CommandsThatDoNotPairFailTheRunAndLeaveTheTemplateAsItWas) {
  const std::string unended = With(kTemplate, "<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>", "<ENDREP|R:other>");
  const struct {
    std::string layout;
    const char* said;  // which command, and the text near its mark
  } cases[] = {
      {unended, "M62810 M40265 (ENDREP REPEAT, before \"End of list\")."},
      // Nothing follows the mark in its paragraph: the text before it, its
      // end when it is long.
      {With(unended, "<ENDREP|R:other>", "Each of the things in the store, one by one<ENDREP|R:other>\r"),
       "M62810 M40265 (ENDREP REPEAT, after \"...of the things in the store, one by one\")."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    // No report is made: the user is told why, and asked nothing.
    std::string answer = "messagebox ok text \"";
    for (const char* at = c.said; *at; ++at) answer += *at == '"' ? std::string("\\\"") : std::string(1, *at);
    EXPECT_EQ(GenerateReportOf(c.layout, (answer + "\"\n").c_str()), "<no report>");
    EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
    EXPECT_FALSE(result.isOk());
    EXPECT_EQ(report.summaries, 0);
    _variant_t file((folder + "/Stock.docx").c_str());
    app->GetDocuments()->Open(&file);
    const std::string again = MainText();
    EXPECT_NE(again.find("Item {C}title{C} costs"), std::string::npos) << again;
  }
}

// A report run that fails before it writes any of the report keeps the
// earlier report byte for byte, without asking, and the user is told first
// that no report was made and why (and that the earlier one was kept), with
// no summary offered; without an earlier report none is written. On
// purpose: an empty report would replace a good one for nothing.
TEST_F(EndToEndTest, AReportThatFailsBeforeItsTextKeepsTheEarlierReport) {
  const std::string section = "M:r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const struct {
    const char* what;
    std::string layout;
  } cases[] = {
      {"a REPEAT without its MASTER", With(With(kTemplate, "<MASTER|" + section + ">", ""), "<ENDMAST|" + section + ">", "")},
      {"an OPEN of a store that is not there", With(kTemplate, "StoreName=^SMain", "StoreName=^SNowhere")},
  };
  for (const bool optimised : {false, true}) {
    for (const auto& c : cases) {
      for (const bool earlier : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (optimised ? ", optimised" : "") + (earlier ? ", over a report" : ""));
        if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
        folder = vorm::testing::NewFolder("kept");
        report.markers.clear();
        std::string before, beforeText = "<no report>";
        if (earlier) {
          Build(kTemplate);
          beforeText = GenerateBuiltInFolder();
          ASSERT_TRUE(result.isOk()) << result.getText().str();
          CloseAll();
          before = vorm::testing::ReadFile(folder + "/StockRpt.docx");
        }
        report.markers.clear();
        report.summaries = 0;
        Build(c.layout);
        const std::string told = earlier ? "messagebox ok text \"M62811 StockRpt.docx M40\"\n" : "messagebox ok text \"M62810 M40\"\n";
        EXPECT_EQ(GenerateBuiltInFolder(told.c_str()), beforeText);
        vorm::base::ResetSettingOverrides();
        EXPECT_FALSE(result.isOk());
        EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
        if (earlier) {
          EXPECT_TRUE(vorm::testing::ReadFile(folder + "/StockRpt.docx") == before) << "the report changed";
        }
        EXPECT_EQ(report.summaries, 0);
        EXPECT_EQ(endText.rfind(earlier ? "M62811 StockRpt.docx M40" : "M62810 M40", 0), 0u) << endText;
        CloseAll();
      }
    }
  }
}

// A LIMIT that does not read or cannot be evaluated is an error of that
// command, not of the run: it is marked once, where it stands, its region
// is left out of every block (nothing says its condition holds), and the
// rest of the report is written, on every road; within the document the
// region stays, hidden, for a later run. The same LIMIT as written keeps
// the region of the one block it chooses. On purpose the run goes on: one
// misspelt LIMIT must not cost the whole report.
TEST_F(EndToEndTest, ALimitThatCannotBeEvaluatedIsMarkedAndItsRegionLeftOut) {
  const std::string section = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  const auto layout = [&](const std::string& limit) {
    return "Stock" + kOpenMain + "\r" +
           Section(section, "Item " + Display("F:r:Shop:Thing::Title:SUAA:") + "<LIMIT|" + limit + "> coded " +
                                Display("F:r:Shop:Thing::Code:SAAA:") + "<ENDLIM|" + limit + ">\r") +
           "End\r";
  };
  const std::string good = "S:l:Shop:Thing:r:Shop:Thing::==A:Shop:Thing::Title:SBeta";
  const char* left = "Stock{C}/{C}Item LAMP/{C}Item ALPHA/{C}Item BETA/{C}Item GAMMA/End//";
  const struct Case {
    const char* what;
    std::string limit;
    const char* text;
    const char* marker;  // the message of its one marker; none when null
  } cases[] = {
      {"as written", good, "Stock{C}/{C}Item LAMP/{C}Item ALPHA/{C}Item BETA coded N1/{C}Item GAMMA/End//", nullptr},
      {"a misspelt attribute", With(good, "::Title:", "::Tilte:"), left, "M40206"},
      {"an operator that is none", With(good, "==A", "=?A"), left, "M40206"},
      {"a number for a text", With(good, "SBeta", "N12"), left, "M40439"},
  };
  for (const Case& c : cases) {
    for (const bool optimised : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (optimised ? ", optimised" : ""));
      if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
      report.markers.clear();
      const std::string text = GenerateReportOf(layout(c.limit), c.marker ? "messagebox yes\n" : "");
      vorm::base::ResetSettingOverrides();
      EXPECT_TRUE(result.isOk()) << result.getText().str();
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
      ASSERT_EQ(report.markers.size(), c.marker ? 1u : 0u) << ::testing::PrintToString(report.markers);
      if (c.marker) {
        EXPECT_NE(report.markers[0].find(c.marker), std::string::npos) << report.markers[0];
      }
      CloseAll();
    }
    if (!c.marker) continue;
    SCOPED_TRACE(std::string(c.what) + ", within the document");
    report.markers.clear();
    Build(layout(c.limit));
    folder = vorm::testing::NewFolder("limit");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    GenerateActive(kModeDocument, "messagebox yes\n");
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(report.markers.size(), 1u) << ::testing::PrintToString(report.markers);
    // Each block, and the REPEAT region kept for the next run, keeps the
    // region, hidden; the text after the section is whole.
    const std::string document = TextWithHidden(app);
    int regions = 0;
    for (size_t at = document.find(" coded "); at != std::string::npos; at = document.find(" coded ", at + 1), ++regions)
      EXPECT_TRUE(Hidden(static_cast<int>(at) + 1)) << at << " in " << MainText();
    EXPECT_EQ(regions, 5) << MainText();
    EXPECT_NE(document.find("GAMMA"), std::string::npos) << MainText();
    EXPECT_NE(document.find("End\r"), std::string::npos) << MainText();
    CloseAll();
  }
}

// Objects of a section that cannot be named as LINKs cost their own blocks
// and are marked at the REPEAT, one marker each; the section and the report
// go on. Here the stock names a thing the shop does not hold, on the plain
// road and on the optimised road, whose table rows are pasted ahead.
TEST_F(EndToEndTest, AnObjectThatCannotBeNamedIsMarkedAndTheSectionGoesOn) {
  ReplaceShopData("Stock=T1,B1,N1,B2", "Stock=T1,ZZ,N1");
  const struct {
    const char* road;
    bool table;
    const char* text;
  } cases[] = {
      {"paragraphs", false, "Stock of the store{C}/{C}Item LAMP costs 12/{C}Item BETA costs 8/End of list//"},
      {"table rows, optimised", true, "Stock{C}/Things/Title#Price##{C}Lamp#12##{C}Beta#8##End//"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    report.markers.clear();
    if (c.table) {
      BuildStockTable();
      BindSettingOverride("OptimizeReportGeneration", "TRUE");
    } else {
      Build(kTemplate);
    }
    ::testing::internal::CaptureStderr();  // the undefined object's line
    const std::string text = GenerateBuilt("messagebox yes\n");
    ::testing::internal::GetCapturedStderr();
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(report.markers.size(), 1u) << ::testing::PrintToString(report.markers);
    EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
    CloseAll();
  }
}

// A domain whose items are named by ids (as the data services name their
// artifacts), one of which cannot be read.
class UnnamedItem : public VormAbstractObject {
 public:
  UnnamedItem(const VormClass& cls, std::string key) : cls_(cls), key_(std::move(key)) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  VormAbstractObject* clone() const override { return new UnnamedItem(*this); }
  VormAbstractObject* castTo(const VormClass&) override { return this; }
  void display(VormStatus& status) override { status = OkStatus(); }
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>&) override {
    status = OkStatus();
  }
  VormString getObjectId() override {
    if (key_ == "b") throw VormStatus(kStatusNotAvailable, "no identifier");
    return VormString("Ids|Item(Key='" + key_ + "')");
  }
  const std::string& key() const { return key_; }

 private:
  VormClass cls_;
  std::string key_;
};

class ItemsById : public vorm::testing::FlaggedDomain {
 public:
  explicit ItemsById(VormStatus& status) : FlaggedDomain(status, "Ids", false, false, false) {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> filename;
    filename.Append(VormAttribute("Filename", 3, VormClass::undefinedClass()));
    const KQ_TUnboundedCollection<VormAttribute> none;
    const KQ_TUnboundedCollection<VormClass> bases;
    const VormClass root = addClass("Root", filename, bases, nullptr);
    const VormClass item = addRemoteClass("Item", none, none, none, true, bases, "", "", nullptr, nullptr);
    addAttribute("Label", item, 2, nullptr);
    addNaryRelation(root, "Items", item, nullptr);
  }
  VormAttributeValue getAttributeValue(const VormAttribute& attribute, VormAbstractObject& object,
                                       VormStatus& status) override {
    status = OkStatus();
    return VormAttributeValue(attribute, VormValue(VormString("item " + static_cast<UnnamedItem&>(object).key()), false));
  }
  VormObjectSet& getNaryRelatedObjects(VormObjectSet& result, const VormRelation& relation, VormAbstractObject&,
                                       VormStatus& status, const VormString&, const VormString&) override {
    status = OkStatus();
    for (const char* key : {"a", "b", "c"}) result.Append(VormObject(UnnamedItem(relation.getToClass(), key)));
    return result;
  }
};

// Defined objects whose ids cannot be read: left out where their blocks
// are made as they are named; where their blocks were pasted ahead (table
// rows on the optimised road), the block is written, under a LINK that
// names no object, so that the rows after it keep their places. Marked
// either way.
TEST_F(EndToEndTest, AnObjectWhoseIdCannotBeReadIsMarkedAndTheBlocksAfterItStay) {
  VormStatus status;
  new ItemsById(status);
  const std::string open = "Items<OPEN|C:i:Ids:Root:Filename=^Sx>\r";
  const std::string section = "t:Ids:Item:i:Ids:Root:N=Items:";
  const std::string label = Display("F:t:Ids:Item::Label:SAAA:");
  const std::string master = "M:" + section + NewTableInfoText(true);
  const struct {
    const char* road;
    std::function<void()> build;
    const char* text;
    std::vector<std::string> links;
  } cases[] = {
      {"paragraphs", [&] { Build(open + Section(section, label + "\r") + "End\r"); },
       "Items{C}/{C}item a/{C}item c/End//", {"Ids:Item:Ids|Item(Key='a')", "Ids:Item:Ids|Item(Key='c')"}},
      {"table rows, optimised",
       [&] {
         BuildTable(open + "Rows<MASTER|" + master + ">\r",
                    {{"Label"}, {"<REPEAT|R:" + section + ">" + label + "<ENDREP|R:" + section + ">"}},
                    "<ENDMAST|" + master + ">End\r");
         BindSettingOverride("OptimizeReportGeneration", "TRUE");
       },
       "Items{C}/Rows/Label##{C}item a##{C}item b##{C}item c##End//",
       {"Ids:Item:Ids|Item(Key='a')", "Ids:Item:", "Ids:Item:Ids|Item(Key='c')"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    report.markers.clear();
    c.build();
    const std::string text = GenerateBuilt("messagebox yes\n");
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(report.markers.size(), 1u) << ::testing::PrintToString(report.markers);
    // Each block's comment names its object, the unnamed one none.
    std::vector<std::string> links;
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    for (LONG i = 1; i <= comments->GetCount(); ++i) {
      const std::string comment = static_cast<const char*>(comments->Item(i)->GetRange()->GetText());
      if (comment.rfind("Ids:Item:", 0) == 0) links.push_back(comment);
    }
    EXPECT_EQ(links, c.links);
    CloseAll();
  }
}

// The template and the report in two documents: the template's document,
// which got the marker of the error found in it while the run read it,
// closes without saving and opens again from its file once the report is
// made, so nothing of the run is left in the user's template.
TEST_F(EndToEndTest, InTwoDocumentsTheTemplateKeepsNothingOfTheRun) {
  const std::string limit = "S:l:Shop:Thing:r:Shop:Thing::==A:Shop:Thing::Tilte:SBeta";
  BindSettingOverride("EnableVormImprove", "FALSE");
  const VormStatus status = GenerateWithMessages(
      "Stock" + kOpenMain + "\r" +
          Section("r:Shop:Thing:shop:Shop:Store:N=Stock:", "Item <LIMIT|" + limit + "> named<ENDLIM|" + limit + ">\r") +
          "End\r",
      "two");
  vorm::base::ResetSettingOverrides();
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  const std::string templatePath = folder + "/Stock.docx";
  bool open = false;
  for (LONG i = 1; i <= app->GetDocuments()->GetCount(); ++i) {
    _variant_t index(static_cast<int>(i));
    Word::_DocumentPtr document = app->GetDocuments()->Item(&index);
    if (TextOf(document->GetFullName()) != templatePath) continue;
    open = true;
    EXPECT_FALSE(document->GetSaved() == VARIANT_FALSE) << "the template holds the run's changes";
    EXPECT_EQ(document->GetBookmarks()->GetCount(), 0);
  }
  EXPECT_TRUE(open);
  CloseAll();
}

// A report run that fails once it has written some of the report keeps
// the earlier report byte for byte, as a cancelled run does: what it wrote
// is kept beside it under a name of its own, ending with a line that says
// why, and the user is told what was kept where. Without an earlier report
// none is made. On purpose: a failed run never costs the good report.
TEST_F(EndToEndTest, AReportThatFailsAfterItsTextIsKeptBesideTheEarlierReport) {
  // A DISPLAY after the section whose end mark was deleted.
  const std::string failing = With(kTemplate, "End of list", "End <DISPLAY|F:r:Shop:Thing::Title:SUAA:>of list");
  for (const bool optimised : {false, true}) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(optimised ? "optimised" : "plain") + (earlier ? ", over a report" : ""));
      if (optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
      folder = vorm::testing::NewFolder("failed");
      report.markers.clear();
      const std::string path = folder + "/StockRpt.docx";
      std::string before;
      if (earlier) {
        Build(kTemplate);
        GenerateBuiltInFolder();
        ASSERT_TRUE(result.isOk()) << result.getText().str();
        CloseAll();
        before = vorm::testing::ReadFile(path);
      }
      report.markers.clear();
      Build(failing);
      const std::string told = earlier ? "messagebox yes\nmessagebox ok text \"M62820 StockRpt.docx M40\"\n"
                                       : "messagebox yes\nmessagebox ok text \"M62821 M40\"\n";
      GenerateBuiltInFolder(told.c_str());
      vorm::base::ResetSettingOverrides();
      EXPECT_FALSE(result.isOk());
      EXPECT_EQ(lastDialogs->RemainingAnswers(), 0u) << lastDialogs->TranscriptText();
      EXPECT_NE(endText.find(folder + "/StockRptFailed.docx"), std::string::npos) << endText;
      if (earlier) EXPECT_TRUE(vorm::testing::ReadFile(path) == before) << "the earlier report changed";
      else EXPECT_FALSE(std::filesystem::exists(path));
      CloseAll();
      _variant_t file((folder + "/StockRptFailed.docx").c_str());
      app->GetDocuments()->Open(&file);
      const std::string text = MainText();
      EXPECT_EQ(text.rfind("Stock of the store{C}/{C}Item LAMP costs 12/", 0), 0u) << text;
      EXPECT_NE(text.find("/M61006 M40"), std::string::npos) << text;
      CloseAll();
    }
  }
}

// On purpose a DISPLAY that does not read fails only itself: it is marked
// and the run goes on.
TEST_F(EndToEndTest, ADisplayThatDoesNotReadIsMarkedInEveryBlockAndTheOtherValuesStay) {
  // The section's DISPLAYs are read once for all blocks; one that does not
  // read is still marked in each block.
  const std::string text = GenerateReportOf(With(kTemplate, "F:r:Shop:Thing::Price:NIA:", "F:r:Shop:Thing::NoSuch:NIA:"),
                                            "messagebox yes\n");
  EXPECT_TRUE(result.isOk()) << result.getText().str();
  ASSERT_EQ(report.markers.size(), 4u);
  for (const std::string& marker : report.markers) EXPECT_NE(marker.find("40205"), std::string::npos) << marker;
  for (const char* title : {"LAMP", "ALPHA", "BETA", "GAMMA"})
    EXPECT_NE(text.find(std::string("Item ") + title + " costs"), std::string::npos) << text;
}

TEST_F(EndToEndTest, TheAddinsRunMarksAValueThatFailsInTheReportAndSummarisesIt) {
  // A DISPLAY of a book's author inside a section over things: no value
  // can be read, and each block is marked in the report.
  const std::string layout = With(kTemplate, "F:r:Shop:Thing::Price:NIA:", "F:r:Shop:Book:U=Author:Name:SLAA:");
  const VormStatus status = GenerateWithMessages(layout, "addin");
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

// Windows are found by name: a document of the template's name open from
// another folder stops the run when it would be taken for the template (in
// the document) or when it holds changes, and keeps them.
TEST_F(EndToEndTest, ADocumentOfTheSameNameInAnotherFolderStopsTheRunAndKeepsItsChanges) {
  struct Case {
    int mode;
    bool changed;
  };
  for (const Case c : {Case{kModeDocument, false}, Case{kModeDocument, true}, Case{kModeReport, true}}) {
    SCOPED_TRACE(std::string(c.mode == kModeReport ? "report" : "document") + (c.changed ? ", changed" : ""));
    const std::string other = vorm::testing::NewFolder("other") + "/Stock.docx";
    NewDocument("precious\r");
    ASSERT_TRUE(SaveActiveDocumentAs(other.c_str(), 0).isOk());
    if (c.changed) app->GetSelection()->TypeText("more ");
    Build(kTemplate);
    folder = vorm::testing::NewFolder("ours");
    ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
    const std::string before = MainText();
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    auto driver = doctest::ScriptDialogs("messagebox ok\n");
    VormDocumentGenerator generator(document, report);
    result = generator.generate(c.mode, "");
    EXPECT_EQ(result.getCode(), kStatusDocumentNotGenerated);
    EXPECT_FALSE(std::filesystem::exists(folder + "/StockRpt.docx"));
    EXPECT_EQ(MainText(), before);
    int index = 0;
    ASSERT_TRUE(FindOpenDocument(other.c_str(), index));
    _variant_t at(static_cast<long>(index));
    Word::_DocumentPtr kept = app->GetDocuments()->Item(&at);
    EXPECT_EQ(kept->GetSaved() == VARIANT_FALSE, c.changed);
    EXPECT_EQ(std::string(static_cast<const char*>(kept->GetContent()->GetText())),
              c.changed ? "more precious\r\r" : "precious\r\r");
    _variant_t discard(0L);
    kept->Close(&discard);
  }
}

// With change lines, what a new block writes into the document is marked
// as inserted; without them nothing is; revision marking is off after.
TEST_F(EndToEndTest, InTheDocumentChangeLinesMarkTheNewBlocksAsInserted) {
  for (const bool changeLines : {false, true}) {
    SCOPED_TRACE(changeLines ? "change lines" : "none");
    Build(kTemplate);
    folder = vorm::testing::NewFolder("lines");
    const std::string path = folder + "/Stock.docx";
    ASSERT_TRUE(SaveActiveDocumentAs(path.c_str(), 0).isOk());
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    {
      VormDocumentGenerator generator(document, report);
      result = generator.generate(kModeDocument, "", 0, changeLines);
    }
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    EXPECT_EQ(app->GetActiveDocument()->GetTrackRevisions(), VARIANT_FALSE);
    _variant_t file(path.c_str());
    app->GetActiveDocument()->SaveAs(&file);
    const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
    const size_t lamp = xml.find(">LAMP<");
    ASSERT_NE(lamp, std::string::npos);
    const size_t inserted = xml.rfind("<w:ins ", lamp);
    const size_t closed = xml.rfind("</w:ins>", lamp);
    EXPECT_EQ(inserted != std::string::npos && (closed == std::string::npos || closed < inserted), changeLines);
    _variant_t no(0);
    app->GetActiveDocument()->Close(&no);
  }
}

// Where the bookmark of that name stands in the active document: "" when
// there is none, else its text, "hidden" or "shown", and whether the text
// before it holds that text already ("first" or "later").
std::string BookmarkPlace(Word::_ApplicationPtr app, const char* name) {
  Word::_DocumentPtr document = app->GetActiveDocument();
  if (!document->GetBookmarks()->Exists(name)) return "";
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL shown = view->GetShowHiddenText();
  view->PutShowHiddenText(VARIANT_TRUE);
  _variant_t key(name);
  Word::BookmarkPtr mark = document->GetBookmarks()->Item(&key);
  _variant_t start(mark->GetStart()), end(mark->GetEnd()), zero(0L);
  const std::string text = TextOf(document->Range(&start, &end)->GetText());
  const std::string before = TextOf(document->Range(&zero, &start)->GetText());
  const bool hidden = document->Range(&start, &end)->GetFont()->GetHidden() != 0;
  view->PutShowHiddenText(shown);
  return text + (hidden ? " hidden" : " shown") + (before.find(text) == std::string::npos ? " first" : " later");
}

// A bookmark the template holds inside a section: a report gives it to the
// first block, on every road; a run within the document leaves it where the
// user put it, in the section kept hidden for the next run, run after run.
TEST_F(EndToEndTest, ABookmarkInABlockGoesToTheFirstBlockOrStaysInTheKeptSection) {
  struct Case {
    const char* what;
    bool report, optimised, twoDocuments;
    const char* place;
  } cases[] = {
      {"plain", true, false, false, "Item shown first"},
      {"optimised", true, true, false, "Item shown first"},
      {"two documents", true, false, true, "Item shown first"},
      {"within the document", false, false, false, "Item hidden later"},
      {"within the document, in two documents", false, false, true, "Item hidden later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    if (c.twoDocuments) BindSettingOverride("EnableVormImprove", "false");
    Build(kTemplate);
    const int item = PositionIn(kTemplate, "Item ");
    _variant_t start(static_cast<long>(item)), end(static_cast<long>(item + 4));
    _variant_t range(static_cast<IDispatch*>(app->GetActiveDocument()->Range(&start, &end).GetInterfacePtr()));
    app->GetActiveDocument()->GetBookmarks()->Add("Item", &range);
    if (!c.report) {
      folder = vorm::testing::NewFolder("batch-bookmark");
      ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
      GenerateInPlace();
      EXPECT_EQ(BookmarkPlace(app, "Item"), c.place);
      GenerateInPlace();
    } else {
      GenerateBuilt();
      EXPECT_TRUE(result.isOk()) << result.getText().str();
    }
    vorm::base::ResetSettingOverrides();
    EXPECT_EQ(BookmarkPlace(app, "Item"), c.place);
    CloseAll();
  }
}

// The bookmarks of the active document in document order, each as its
// name and the first four characters (marks left out) of the text it
// begins at, read from the document's text outside tables.
std::vector<std::string> BookmarksWithText(Word::_ApplicationPtr app) {
  Word::_DocumentPtr document = app->GetActiveDocument();
  const std::string raw = static_cast<const char*>(document->GetContent()->GetText());
  std::vector<std::pair<long, std::string>> found;
  Word::BookmarksPtr bookmarks = document->GetBookmarks();
  for (LONG i = 1; i <= bookmarks->GetCount(); ++i) {
    _variant_t index(i);
    Word::BookmarkPtr mark = bookmarks->Item(&index);
    std::string text = raw.substr(std::min<size_t>(mark->GetStart(), raw.size()), 40);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c < ' '; }), text.end());
    found.emplace_back(mark->GetStart(), TextOf(mark->GetName()) + ": " + text.substr(0, 4));
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (const auto& [at, line] : found) out.push_back(line);
  return out;
}

// A section whose REPEAT is a link target (the second form) gives each block
// a bookmark named after its object, where the block begins, on every
// road, so that the values that link to an object lead to its block.
TEST_F(EndToEndTest, EachBlockOfALinkTargetSectionIsBookmarkedAfterItsObject) {
  const std::string layout = With(With(kTemplate, "<REPEAT|R:", "<REPEAT|Q:"), "<ENDREP|R:", "<ENDREP|Q:");
  const std::vector<std::string> expected = {"ShopThingCodeT1: Item", "ShopBookCodeB1: Item",
                                             "ShopNovelCodeN1: Item", "ShopBookCodeB2: Item"};
  struct Case {
    const char* what;
    bool report, optimised;
  } cases[] = {{"plain", true, false}, {"optimised", true, true}, {"within the document", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.optimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    if (c.report) {
      GenerateReportOf(layout);
    } else {
      Build(layout);
      folder = vorm::testing::NewFolder("batch-targets");
      ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
      GenerateInPlace();
    }
    vorm::base::ResetSettingOverrides();
    EXPECT_TRUE(result.isOk()) << result.getText().str();
    std::vector<std::string> marks = BookmarksWithText(app);
    for (std::string& mark : marks) mark.erase(0, mark.find("Shop"));
    EXPECT_EQ(marks, expected);
    CloseAll();
  }
}

// Each paragraph of the active document that holds a word, hidden ones
// included, as its first word, its list level and, when hidden, "h":
// "Stock:0 Item:1 costs:1 Item:1h".
std::string ListLayout(Word::_ApplicationPtr app) {
  Word::_DocumentPtr document = app->GetActiveDocument();
  const std::string raw = TextWithHidden(app);
  std::string out;
  for (size_t start = 0; start < raw.size();) {
    const size_t end = std::min(raw.find('\r', start), raw.size());
    size_t first = start;
    while (first < end && !std::isalpha(static_cast<unsigned char>(raw[first]))) ++first;
    size_t last = first;
    while (last < end && std::isalpha(static_cast<unsigned char>(raw[last]))) ++last;
    if (first < end) {
      _variant_t at(static_cast<long>(first)), after(static_cast<long>(first + 1));
      Word::RangePtr word = document->Range(&at, &after);
      out += (out.empty() ? "" : " ") + raw.substr(first, last - first) + ":" +
             std::to_string(word->GetListFormat()->GetListLevelNumber()) + (word->GetFont()->GetHidden() ? "h" : "");
    }
    start = end + 1;
  }
  return out;
}

// A section whose two paragraphs are numbered, between paragraphs that are
// not: every block's paragraphs are numbered as the template's are, on every
// road, and a run within the document keeps the section, hidden, numbered
// as the user numbered it, run after run.
TEST_F(EndToEndTest, NumberedParagraphsOfASectionKeepTheirNumberingInEveryBlockAndInTheKeptSection) {
  const std::string layout =
      "Stock of the store<OPEN|C:shop:Shop:Store:StoreName=^SMain>\r"
      "<MASTER|M:r:Shop:Thing:shop:Shop:Store:N=Stock:><REPEAT|R:r:Shop:Thing:shop:Shop:Store:N=Stock:>"
      "Item <DISPLAY|F:r:Shop:Thing::Title:SUAA:>title<ENDDISP|F:r:Shop:Thing::Title:SUAA:>\r"
      "costs <DISPLAY|F:r:Shop:Thing::Price:NIA:>0<ENDDISP|F:r:Shop:Thing::Price:NIA:>\r"
      "<ENDREP|R:r:Shop:Thing:shop:Shop:Store:N=Stock:><ENDMAST|M:r:Shop:Thing:shop:Shop:Store:N=Stock:>"
      "End of list\r";
  const std::string blocks = "Item:1 costs:1 Item:1 costs:1 Item:1 costs:1 Item:1 costs:1";
  enum Road { kPlain, kOptimised, kDocument };
  struct Case {
    const char* what;
    Road road;
    std::string layout;
  } cases[] = {
      {"plain", kPlain, "Stock:0 " + blocks + " End:0"},
      {"optimised", kOptimised, "Stock:0 " + blocks + " End:0"},
      {"within the document", kDocument, "Stock:0 " + blocks + " Item:1h costs:1h End:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.road == kOptimised) BindSettingOverride("OptimizeReportGeneration", "TRUE");
    Build(layout);
    ListParagraphs({PositionIn(layout, "Item "), PositionIn(layout, "costs ")});
    ASSERT_EQ(ListLayout(app), "Stock:0 Item:1 costs:1 End:0");
    if (c.road == kDocument) {
      folder = vorm::testing::NewFolder("batch-numbered");
      ASSERT_TRUE(SaveActiveDocumentAs((folder + "/Stock.docx").c_str(), 0).isOk());
      GenerateInPlace();
      EXPECT_EQ(ListLayout(app), c.layout);
      GenerateInPlace();
    } else {
      GenerateBuilt();
      EXPECT_TRUE(result.isOk()) << result.getText().str();
    }
    vorm::base::ResetSettingOverrides();
    EXPECT_EQ(ListLayout(app), c.layout);
    CloseAll();
  }
}

}  // namespace
}  // namespace gentest
