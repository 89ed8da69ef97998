// The generation driver: what it refuses before any change, and what it
// gives back to the word processor however a run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>


#include "base/messageids.h"
#include "base/resources.h"
#include "document/documentmap.h"
#include "document/gendoc.h"
#include "generator/core/activesections.h"
#include "generator/core/generator.h"
#include "generator/core/notedreport.h"
#include "generator/core/tests/generatortest.h"
#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_clipboard.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "wordops/worddocuments.h"
#include "wordops/wordextras.h"

namespace gentest {
namespace {

using namespace vorm::generator;

using vorm::testing::ClipboardText;
using vorm::testing::TextOf;
using vorm::testing::SetClipboardText;

// A progress window whose report fails once the passes have begun, as a
// word-processor call in the middle of a run can.
class FailingProgress : public ProgressWindow {
 public:
  void open() override {}
  void close() override {}
  void setText(const VormString&) override {}
  VormStatus report(const VormString&, int position) override {
    if (position >= 20) throw _com_error(E_FAIL);
    return VormStatus();
  }
  bool cancelRequested() const override { return false; }
};

std::unique_ptr<ProgressWindow> MakeFailingProgress() { return std::make_unique<FailingProgress>(); }

class DriverTest : public GeneratorTest {
 protected:
  void TearDown() override {
    SetProgressWindowFactory(nullptr);
    GeneratorTest::TearDown();
  }
  // Saves the active document as a template file and registers it as the
  // request's document.
  VormGenDoc SavedTemplate() {
    const std::string path = vorm::testing::NewFolder("templates") + "/template.docx";
    EXPECT_TRUE(SaveActiveDocumentAs(path.c_str(), 0).isOk());
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    EXPECT_TRUE(status.isOk());
    return document;
  }
};

TEST_F(DriverTest, EveryRequestStartsWithNoSectionLeftOpen) {
  VormStatus status;
  PushActiveSection(std::make_unique<Replicator>(status, VormString("R:r:Shop:Thing:shop:Shop:Store:N=Stock:")));
  ASSERT_EQ(ActiveSectionCount(), 1);
  NewDocument("no commands\r");
  const VormGenDoc document = SavedTemplate();
  auto dialogs = doctest::ScriptDialogs("messagebox ok text M40149\n");
  VormDocumentGenerator generator(document, report);
  EXPECT_TRUE(generator.generate(kModeReport, "").isOk());
  EXPECT_EQ(ActiveSectionCount(), 0);
}

TEST_F(DriverTest, ARunThatFailsGivesBackWhatItChangedInTheWordProcessor) {
  Build("Store <OPEN|C:shop:Shop:Store:StoreName=^SMain> items\r");
  const VormGenDoc document = SavedTemplate();
  SetWordOption94(true);
  SetClipboardText("the user's text");
  app->PutScreenUpdating(VARIANT_TRUE);
  app->PutVisible(VARIANT_TRUE);
  SetProgressWindowFactory(MakeFailingProgress);
  auto dialogs = doctest::ScriptDialogs();
  {
    VormDocumentGenerator generator(document, report);
    EXPECT_THROW(generator.generate(kModeReport, ""), _com_error);
  }
  EXPECT_TRUE(GetWordOption93());
  EXPECT_NE(app->GetVisible(), VARIANT_FALSE);
  EXPECT_NE(app->GetScreenUpdating(), VARIANT_FALSE);
  EXPECT_EQ(ClipboardText(), "the user's text");
}

// Why a run fails is told once: a refused save of the report by the run's
// end (with the word processor's reason), a failure of the passes that
// made no report by the run's end with its first marker, and nothing more
// by the generator.
TEST_F(DriverTest, AFailureIsToldOnceWithItsOwnReason) {
  Build("Store <OPEN|C:shop:Shop:Store:StoreName=^SMain> items\r");
  VormGenDoc document = SavedTemplate();
  const std::string folder = std::filesystem::path(TextOf(app->GetActiveDocument()->GetFullName())).parent_path();
  std::filesystem::create_directory(folder + "/templateRpt.docx");  // no file can be saved there
  {
    auto dialogs = doctest::ScriptDialogs("messagebox ok text \"templateRpt.docx\"\n");
    VormDocumentGenerator generator(document, report);
    EXPECT_EQ(generator.generate(kModeReport, "").getCode(), kStatusCommandFailed);
  }
  // A template of the same name open elsewhere would stop the next run.
  _variant_t discard(0L);
  while (app->GetDocuments()->GetCount() > 0) {
    _variant_t first(1L);
    app->GetDocuments()->Item(&first)->Close(&discard);
  }
  const std::string section = "r:Shop:Thing:shop:Shop:Store:N=Stock:";
  Build("Store <OPEN|C:shop:Shop:Store:StoreName=^SNowhere>\r<MASTER|M:" + section + "><REPEAT|R:" + section +
        ">item<ENDREP|R:" + section + "><ENDMAST|M:" + section + ">\r");
  document = SavedTemplate();
  // No report is made: that, and why, with no summary offered.
  auto dialogs = doctest::ScriptDialogs("messagebox ok text \"M62810 M40440\"\n");
  VormDocumentGenerator generator(document, report);
  EXPECT_EQ(generator.generate(kModeReport, "").getCode(), kStatusSourceNotFound);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
}

// A report file an earlier run left read-only is not replaced: the run
// stops before it writes anything, saying which file and why, and the
// file keeps its content and its mode.
TEST_F(DriverTest, AReadOnlyReportFileIsKeptAndTheRunStops) {
  Build("Store <OPEN|C:shop:Shop:Store:StoreName=^SMain> items\r");
  VormGenDoc document = SavedTemplate();
  const std::string folder = std::filesystem::path(TextOf(app->GetActiveDocument()->GetFullName())).parent_path();
  const std::string earlier = folder + "/templateRpt.docx";
  vorm::testing::WriteFile(earlier, "an earlier report");
  std::filesystem::permissions(earlier, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  auto dialogs = doctest::ScriptDialogs("messagebox ok text \"is read-only\"\n");
  VormDocumentGenerator generator(document, report);
  EXPECT_EQ(generator.generate(kModeReport, "").getCode(), kStatusCommandFailed);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
  EXPECT_NE(dialogs->TranscriptText().find("templateRpt.docx"), std::string::npos) << dialogs->TranscriptText();
  EXPECT_EQ(vorm::testing::ReadFile(earlier), "an earlier report");
  EXPECT_EQ(std::filesystem::status(earlier).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
}

// The run's markers are counted on their way to its report; the first one
// says why a run that kept nothing made nothing (its status text alone when
// that repeats the marker's text), and the log gets the first ones.
TEST(ReasonAsSentenceTest, EndsTheTextWithOneFullStopOnItsOwnLine) {
  const struct {
    const char* why;
    const char* sentence;
  } cases[] = {
      {"The model is locked", "The model is locked."},
      {"The model is locked.", "The model is locked."},
      {"Really?", "Really?"},
      // A domain's reply ends its lines with line ends.
      {"CClass: the class Y leads back\n", "CClass: the class Y leads back."},
      {"First line\nsecond line.\r\n", "First line\nsecond line."},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonAsSentence(c.why).str(), c.sentence) << c.why;
  EXPECT_EQ(ReasonAsSentence("\n").str(), LoadResourceString(kMsgRunStoppedEarly).str());
}

TEST(NotedErrorReportTest, CountsTheMarkersAndKeepsAndLogsTheFirst) {
  const struct {
    VormStatus status;
    const char* text;
    const char* first;
  } cases[] = {
      {VormStatus(kStatusNotAvailable, "the file is missing"), "The OPEN command could not be evaluated",
       "The OPEN command could not be evaluated: the file is missing"},
      {VormStatus(kStatusNotAvailable, "The OPEN command could not be evaluated for domain Folvan"),
       "The OPEN command could not be evaluated", "The OPEN command could not be evaluated for domain Folvan"},
      {VormStatus(kStatusNotAvailable, ""), "This MASTER is not followed by a REPEAT.",
       "This MASTER is not followed by a REPEAT."},
      {VormStatus(kStatusNotAvailable, "no text of its own"), "", "no text of its own"},
  };
  for (const auto& c : cases) {
    RecordingReport report;
    NotedErrorReport noted(report);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < NotedErrorReport::kLoggedMarkers + 5; ++i) noted.markError(c.status, c.text, i, false);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(noted.count(), NotedErrorReport::kLoggedMarkers + 5);
    EXPECT_EQ(noted.first().str(), c.first);
    EXPECT_EQ(report.markers.size(), static_cast<size_t>(noted.count()));
    EXPECT_EQ(log.rfind(std::string("*** Error marked: ") + c.first + "\n", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), NotedErrorReport::kLoggedMarkers + 1) << log;
  }
}

// The cursor goes back where the run began, in the document the run ends
// in: a report shorter than the template (its section left out) takes it
// at its end, and the run leaves nothing behind that the word processor
// refused.
TEST_F(DriverTest, TheCursorGoesBackIntoAReportShorterThanTheTemplate) {
  const std::string limit = "S:l:Shop:Store:shop:Shop:Store::==A:Shop:Store::StoreName:SNowhere";
  Build("Store <OPEN|C:shop:Shop:Store:StoreName=^SMain> items\r<LIMIT|" + limit +
        ">a paragraph for another store only, which the report leaves out<ENDLIM|" + limit + ">\rEnd\r");
  const VormGenDoc document = SavedTemplate();
  const long end = app->GetActiveDocument()->GetContent()->GetEnd() - 1;
  app->GetSelection()->SetRange(end, end);
  auto dialogs = doctest::ScriptDialogs();
  ::testing::internal::CaptureStderr();
  VormStatus status;
  {
    VormDocumentGenerator generator(document, report);
    status = generator.generate(kModeReport, "");
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(status.isOk()) << status.getText().str();
  EXPECT_EQ(log.find("Word operation"), std::string::npos) << log;
  EXPECT_EQ(MainText(), "Store {C} items//End//");
  const long reportEnd = app->GetActiveDocument()->GetContent()->GetEnd() - 1;
  EXPECT_EQ(app->GetSelection()->GetStart(), reportEnd);
}

}  // namespace
}  // namespace gentest
