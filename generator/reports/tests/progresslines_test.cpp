// Progress lines: what the window shows, what the error report gets, the
// cut at 127 bytes and the log lines of a refused line.
#include <gtest/gtest.h>

#include <vector>

#include "base/charset/characterhandler.h"
#include "base/messageids.h"
#include "document/elementhandle.h"
#include "document/elementlookup.h"
#include "generator/reports/messagereport.h"
#include "generator/reports/progresslines.h"
#include "generator/reports/tests/reports_support.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"

using namespace reportstest;

namespace {

// A progress window that keeps what it shows and refuses when told to.
class RecordingWindow : public ProgressLineWindow {
 public:
  // The line is recorded before the answer is chosen, so a refused one is kept as well. The status
  // is set on every call, success included.
  void report(VormStatus& status, const VormString& text, int position) override {
    lines.push_back(text.str());
    positions.push_back(position);
    status = refuse ? VormStatus(kStatusError, VormString("window gone")) : OkStatus();
  }
  std::vector<std::string> lines;
  std::vector<int> positions;
  bool refuse = false;
};

using ProgressLinesTest = WordTest;

}  // namespace

TEST_F(ProgressLinesTest, LinesErrorsAndNotes) {
  // "a[REPEAT]b[ENDREP]c": a REPEAT whose heading is "Rows".
  NewDocument("abc");
  // Word gives a new comment the user's initials, which serve here as the marker's name. They are
  // a setting of the application, so they are put back afterwards.
  const _bstr_t saved = app->GetUserInitials();
  // The second position is 3, not 2, because the first comment's mark takes up one character: "b"
  // now ends at 3.
  for (auto [at, initials] : {std::pair{1, "REPEAT"}, std::pair{3, "ENDREP"}}) {
    app->PutUserInitials(initials);
    _variant_t where(at), body("R:x=Rows");
    app->GetActiveDocument()->GetComments()->Add(app->GetActiveDocument()->Range(&where, &where), &body);
  }
  app->PutUserInitials(saved);
  VormStatus status;
  // Just behind the REPEAT mark and before "b", so the cursor is inside the pair.
  Sel()->SetRange(2, 2);
  int mode = 2;
  std::unique_ptr<VorWordGenericVormElement> found(FindElementAtCursor(status, 0, true, true, mode));
  ASSERT_TRUE(found) << Describe(status);
  VormNodeElement repeat(status, found.get());
  VormNodeElement none;

  RecordingWindow window;
  VormMessageReport report("Errors");
  VormProgressLines lines("VormDocumentProcess", &window, report);
  lines.logProgress("step", &repeat);
  lines.logProgress("bare", &none);
  lines.logMessage(kMsgTableFormatsRestored, nullptr);
  // Set anew before each error, since reportError leaves the status at success.
  status = VormStatus(kStatusError, VormString("no value"));
  lines.reportError(status, "DISPLAY Size", none);
  EXPECT_TRUE(status.isOk()) << "the next step starts clean";
  status = VormStatus(kStatusError, VormString());
  lines.reportErrorWithoutElement(status, kMsgTableFormatsRecorded);
  EXPECT_TRUE(status.isOk());
  lines.reportNote(kMsgTableFormatsRecorded, none);

  // The REPEAT has a heading but no number, so two blanks meet; the empty element leaves both
  // blanks at the end. An empty status text still keeps the quotes and the colon.
  EXPECT_EQ(window.lines, (std::vector<std::string>{
                              "step  Rows", "bare  ", "M40107",
                              "*** DISPLAY Size \"M40524: no value\"", "*** M40106 \"M40524: \"", "M40106"}));
  EXPECT_EQ(window.positions, std::vector<int>(6, 0));
  // The three plain progress lines are missing here: only errors and notes reach the report.
  EXPECT_EQ(WrittenText(report), "Errors//MSG:DISPLAY Size M40524: no value//MSG:M40106 M40524: //MSG:M40106///");
}

TEST_F(ProgressLinesTest, LongLinesAreCutAndARefusedLineGoesToTheLog) {
  RecordingWindow window;
  VormMessageReport report;
  VormProgressLines lines("VormDocumentProcess", &window, report);
  // Exactly 127 bytes pass whole; the next line, one byte longer, loses its last.
  lines.logProgress(VormString(std::string(127, 'a')), nullptr);
  lines.logProgress(VormString(std::string(128, 'b')), nullptr);
  // Deliberate: a character of two bytes across the cut is left out whole,
  // not cut in two.
  vorm::base::InstallCharacterHandler(vorm::base::MakeCharacterHandler("", "UTF-8"));
  // 126 bytes and a character of two make 128, so the cut falls back to 126.
  lines.logProgress(VormString(std::string(126, 'c') + "\xC3\xA9"), nullptr);
  // The handler is shared by the whole program, so it is reset before an assertion can leave the
  // test.
  vorm::base::ResetCharacterHandler();
  ASSERT_EQ(window.lines.size(), 3u);
  EXPECT_EQ(window.lines[0], std::string(127, 'a'));
  EXPECT_EQ(window.lines[1], std::string(127, 'b'));
  EXPECT_EQ(window.lines[2], std::string(126, 'c'));

  window.refuse = true;
  // Both streams are caught, because the two log lines of a refusal are split between them.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  lines.logProgress("refused", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "VormDocumentProcess::logProgress: Put_Input_Block: failed\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "    Error: window gone\n");
  EXPECT_TRUE(report.isEmpty()) << "a progress line is no message";
}
