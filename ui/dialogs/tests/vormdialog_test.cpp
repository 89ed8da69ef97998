// The dialog base (title, freezing of the word processor's window) and the
// window utilities.
#include "ui/dialogs/vormdialog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_waits.h"
#include "ui/dialogs/windowutils.h"
#include "ui/dialogs/wordwindow.h"

namespace {

// Runs modal dialogs built from a template registered at run time, answered by scripts instead of
// a user, and checks their captions and their calls on the word processor's window. The fixture
// registers the template before each test and uninstalls the window afterwards. The window is a
// recorder that appends each freeze or unfreeze to a list owned by the fixture, so a test can
// compare the exact order of calls. The remaining tests need no dialog: they check the wait
// cursor's nesting, the hand-over of a path to the desktop's opener and the file and folder tests.
constexpr UINT kTestTemplate = 9102;

// The scripts below write this template's id as a plain 9102 and press Help as "click 9", so they
// must change along with the ids used here.
void RegisterTestTemplate() {
  vorm::mfc::DialogTemplates::Register(kTestTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "from the template";
    t.DefaultButton(IDOK, "OK", {10, 10, 90, 30});
    t.Button(IDCANCEL, "Cancel", {100, 10, 180, 30});
    t.Button(kDialogHelpButton, "Help", {190, 10, 270, 30});
  });
}

// Records what the dialogs do to the word processor's window.
class RecordingWindow : public vorm::ui::WordWindowUpdates {
 public:
  // Keeps a reference to the caller's list, which must outlive this object.
  explicit RecordingWindow(bool frozen, std::vector<std::string>& calls) : frozen_(frozen), calls_(calls) {}
  bool isFrozen() const override { return frozen_; }
  void enableUpdates(bool enable) override {
    // Tracking the state lets an unfreeze and freeze pair end with isFrozen() true again, as a
    // real window would.
    frozen_ = !enable;
    calls_.push_back(enable ? "unfreeze" : "freeze");
  }

 private:
  bool frozen_;
  std::vector<std::string>& calls_;
};

class VormDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestTemplate(); }
  // The installed window is shared by the whole program and refers to this fixture's list, so it
  // must go before the fixture does.
  void TearDown() override { vorm::ui::SetWordWindowUpdates(nullptr); }

  void InstallWindow(bool frozen) { vorm::ui::SetWordWindowUpdates(std::make_unique<RecordingWindow>(frozen, calls)); }

  std::vector<std::string> calls;
};

// Sets its title again once it is open.
class RetitlingDialog : public VormDialog {
 public:
  RetitlingDialog() : VormDialog(kTestTemplate) {}
  BOOL OnInitDialog() override {
    // The base runs first and, finding no title, adopts the template's caption; the setTitle after
    // it then replaces both the stored title and the caption of the open window.
    VormDialog::OnInitDialog();
    setTitle(VormString("changed while open"));
    return TRUE;
  }
};

TEST_F(VormDialogTest, TheTitleSetBeforeOpeningOrWhileOpenIsTheCaptionElseTheTemplatesStays) {
  // Each block names the caption it expects, so the dialogs must open in this order.
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 9102 title \"before\"\n  click ok\n"
      "dialog 9102 title \"Login\"\n  click cancel\n"
      "dialog 9102 title \"changed while open\"\n  click ok\n"
      "dialog 9102 title \"from the template\"\n  click ok\n");
  VormDialog plain(kTestTemplate);
  plain.setTitle(VormString("before"));
  EXPECT_EQ(plain.DoModal(), IDOK);
  VormDialog fromMessage(kTestTemplate);
  fromMessage.setTitle(kMsgLoginCaption);
  EXPECT_EQ(fromMessage.getTitle(), LoadResourceString(kMsgLoginCaption));
  EXPECT_EQ(fromMessage.DoModal(), IDCANCEL);
  RetitlingDialog retitled;
  EXPECT_EQ(retitled.DoModal(), IDOK);
  // No title set: the template's caption stays, and is the dialog's title
  // (deliberate: an empty caption would not name the dialog).
  VormDialog untitled(kTestTemplate);
  EXPECT_EQ(untitled.DoModal(), IDOK);
  EXPECT_EQ(untitled.getTitle(), VormString("from the template"));
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
}

// OnInitDialog remembers whether the window was frozen, and activation and Help act on that
// memory. With a frozen window each of the three adds one pair, six calls in all; otherwise each
// returns early and the list stays empty.
TEST_F(VormDialogTest, AFrozenWordWindowRepaintsOnOpeningAndOnHelpAndStaysFrozen) {
  const struct {
    bool frozen;
    std::vector<std::string> calls;
  } cases[] = {
      // Opening, the dialog's activation, the Help button: each lets the
      // window repaint and locks it again.
      {true, {"unfreeze", "freeze", "unfreeze", "freeze", "unfreeze", "freeze"}},
      {false, {}},
  };
  for (const auto& c : cases) {
    // Both cases share the fixture's list, so the first case's six calls must not leak into the
    // second.
    calls.clear();
    InstallWindow(c.frozen);
    vorm::testing::ScriptDialogs("dialog 9102\n  click 9\n  click ok\n");
    VormDialog dialog(kTestTemplate);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(calls, c.calls) << (c.frozen ? "frozen" : "not frozen");
    EXPECT_EQ(vorm::ui::CurrentWordWindowUpdates()->isFrozen(), c.frozen);
  }
}

TEST_F(VormDialogTest, WithoutAWordWindowNothingIsFrozen) {
  vorm::testing::ScriptDialogs("dialog 9102\n  click 9\n  click ok\n");
  VormDialog dialog(kTestTemplate);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(VormDialog::setWordWindowFrozen(0));
}

// The argument means enable: 0 freezes and 1 unfreezes. From an unfrozen start, the calls 0, 0, 1,
// 1 answer false, true, true, false.
TEST_F(VormDialogTest, SetWordWindowFrozenAnswersTheStateBefore) {
  InstallWindow(false);
  EXPECT_FALSE(VormDialog::setWordWindowFrozen(0));
  EXPECT_TRUE(VormDialog::setWordWindowFrozen(0));
  EXPECT_TRUE(VormDialog::setWordWindowFrozen(1));
  EXPECT_FALSE(VormDialog::setWordWindowFrozen(1));
}

TEST(WindowUtilsTest, NestedWaitCursorsRestoreTheCursorOnceAtTheEnd) {
  const HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_ARROW));
  const HCURSOR arrow = GetCursor();
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  PushWaitCursor();
  PushWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  PopWaitCursor();
  EXPECT_EQ(GetCursor(), wait) << "one level is still open";
  PopWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
  PopWaitCursor();  // no matching push: nothing changes, on purpose (the depth would wrap)
  EXPECT_EQ(vorm::ui::WaitCursorDepth(), 0);

  PushWaitCursor();
  PushWaitCursor();
  PushWaitCursor();
  // With true, one call drops all three levels at once.
  PopWaitCursor(true);
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(vorm::ui::WaitCursorDepth(), 0);
  SetCursor(before);
}

TEST(WindowUtilsTest, ShellOpenHandsThePathToTheDesktopsOpenerAsOneArgument) {
  EnvScope display("DISPLAY", ":0");  // a display the opener shows it on
  const std::string bin = vorm::testing::NewFolder("bin");
  const std::string opened = vorm::testing::NewFolder("opener") + "/opened";
  const std::string opener = vorm::testing::WriteFile(
      bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + opened + ".tmp\"\nmv \"" + opened + ".tmp\" \"" +
                             opened + "\"\n");
  ::chmod(opener.c_str(), 0755);
  const char* path = std::getenv("PATH");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string kept = path != nullptr ? path : "";
  ::setenv("PATH", (bin + ":" + kept).c_str(), 1);
  // The blanks and the semicolon would split this path if a shell parsed it; the expected count of
  // 1 shows that it arrived whole.
  const bool started = ShellOpen("/tmp/a report; rm -rf x.docx");
  ::setenv("PATH", kept.c_str(), 1);
  // Checked only after PATH is restored, since a failed ASSERT leaves the test at once.
  ASSERT_TRUE(started);
  EXPECT_TRUE(vorm::testing::WaitUntil([&opened] { return std::filesystem::exists(opened); }));
  EXPECT_EQ(vorm::testing::ReadFile(opened), "1\n/tmp/a report; rm -rf x.docx\n");
  EXPECT_FALSE(ShellOpen(""));
}

TEST(WindowUtilsTest, PathTestsTellFilesFromFolders) {
  const std::string folder = vorm::testing::NewFolder("paths");
  const std::string file = vorm::testing::WriteFile(folder + "/a.txt", "x");
  const struct {
    std::string path;
    bool file;
    bool directory;
  } cases[] = {
      {file, true, false},
      {folder, false, true},
      {folder + "/missing", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsExistingFilePath(c.path), c.file) << c.path;
    EXPECT_EQ(IsDirectoryPath(c.path), c.directory) << c.path;
  }
  EXPECT_TRUE(IsWindowsNT());
}

}  // namespace
