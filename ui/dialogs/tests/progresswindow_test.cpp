// The progress window driven as the generator drives it: a long run reports
// texts and positions from the calling thread while the window runs on its
// own, and the user cancels it (from an answers file, at a terminal), or
// the run closes it. Also what a closed or cancelled window still accepts.
#include "ui/dialogs/progresswindow.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_waits.h"
#include "platform/win/driver_noninteractive.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/driver_terminal.h"
#include "platform/win/message.h"
#include "platform/win/window.h"

namespace {

using namespace std::chrono_literals;

// A long run: steps 0.999 at positions 0..99, a little work each, polling
// Cancel between steps as the generator does. Answers the step it stopped at.
int LongRun(ProgressReporter& progress, int steps = 1000) {
  VormStatus status;
  for (int step = 0; step < steps; ++step) {
    progress.report(status, "Element\\x20" + std::to_string(step), step * 100 / steps);
    EXPECT_TRUE(status.isOk());
    if (progress.getCancelFlag(status)) return step;
    std::this_thread::sleep_for(2ms);
  }
  return steps;
}

// The window's handle once it is shown (null when it is not, after a while).
HWND ShownWindow();

// Opens the reporter's window and waits until it shows.
HWND OpenShown(ProgressReporter& progress) {
  VormStatus status;
  progress.openWindow(status);
  return ShownWindow();
}

HWND ShownWindow() {
  const std::string title = LoadResourceString(kMsgProgressTitle).str();
  HWND window = nullptr;
  // Shown only once it has opened, so reports reach it from then on.
  const bool shown = vorm::testing::WaitUntil([&] {
    window = ::FindWindowA(nullptr, title.c_str());
    return window != nullptr && ::IsWindowVisible(window);
  });
  return shown ? window : nullptr;
}

TEST(ProgressWindowTest, ALongRunReportsUntilTheAnswersFileCancelsIt) {
  const std::string answers = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/cancel.answers",
                                                       "progress 1500 cancel at 40\n");
  auto driver = vorm::win::ScriptedDriver::FromFile(answers);
  vorm::win::SetDialogDriver(driver);

  ProgressReporter progress;
  VormStatus status;
  progress.openWindow(status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(progress.getText(), LoadResourceString(kMsgProgressTitle));
  const int stopped = LongRun(progress);
  EXPECT_GE(stopped, 400);
  EXPECT_LT(stopped, 1000) << "the run was never cancelled";
  EXPECT_EQ(progress.getCancelFlag(status), 1);

  // After Cancel nothing is shown, and closing clears the flag for the next run.
  progress.report(status, "late", 90);
  EXPECT_TRUE(status.isOk());
  progress.closeWindow(status);
  EXPECT_EQ(progress.getCancelFlag(status), 0);
  EXPECT_FALSE(vorm::ui::ProgressWindowOpen());

  EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
  const auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].templateId, kProgressDialogTemplate);
  EXPECT_EQ(transcript[0].title, LoadResourceString(kMsgProgressTitle).str());
  ASSERT_EQ(transcript[0].steps.size(), 1u);
  EXPECT_EQ(transcript[0].steps[0].rfind("cancel at ", 0), 0u) << transcript[0].steps[0];
  EXPECT_EQ(transcript[0].answer, std::to_string(IDCANCEL));
}

// Deliberate: closing ends the window's loop and thread, not only hides it.
TEST(ProgressWindowTest, ClosingEndsTheWindowsLoopAndThread) {
  auto driver = vorm::testing::ScriptDialogs();
  ProgressReporter progress;
  ASSERT_NE(OpenShown(progress), nullptr);
  EXPECT_EQ(LongRun(progress, 50), 50);
  VormStatus status;
  progress.closeWindow(status);
  // The window has ended, not merely gone from the screen.
  EXPECT_FALSE(vorm::ui::ProgressWindowOpen());
  EXPECT_EQ(::FindWindowA(nullptr, LoadResourceString(kMsgProgressTitle).c_str()), nullptr);
  const auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].answer, std::to_string(IDOK));
  // Later reports find no window and are dropped.
  progress.report(status, "after", 99);
  EXPECT_TRUE(status.isOk());
  EXPECT_FALSE(driver->Failed());
}

TEST(ProgressWindowTest, OpeningAndClosingAtOnceNeverHangsOrLeaksAWindow) {
  // Reports and closes that come before the window exists.
  vorm::testing::ScriptDialogs();
  VormStatus status;
  for (int i = 0; i < 20; ++i) {
    ProgressReporter progress;
    progress.openWindow(status);
    progress.report(status, "early", 10);
    progress.closeWindow(status);
    EXPECT_TRUE(status.isOk());
  }
  EXPECT_FALSE(vorm::ui::ProgressWindowOpen());
}

// Deliberate: a reporter that goes away closes its window.
TEST(ProgressWindowTest, AReporterThatGoesAwayTakesItsWindowAlong) {
  auto driver = vorm::testing::ScriptDialogs();
  {
    ProgressReporter progress;
    ASSERT_NE(OpenShown(progress), nullptr);
  }
  EXPECT_FALSE(vorm::ui::ProgressWindowOpen());
  // A second window replaces an open first one, which ends.
  ProgressReporter first;
  ProgressReporter second;
  VormStatus status;
  first.openWindow(status);
  second.openWindow(status);
  second.closeWindow(status);
  EXPECT_FALSE(vorm::ui::ProgressWindowOpen());
  EXPECT_FALSE(driver->Failed());
}

TEST(ProgressWindowTest, OnlyTheCancelButtonEndsTheWindow) {
  auto driver = vorm::testing::ScriptDialogs();
  ProgressReporter progress;
  VormStatus status;
  HWND window = OpenShown(progress);
  ASSERT_NE(window, nullptr);
  // The title bar's close box and the close command do nothing.
  ::SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  ::SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(progress.getCancelFlag(status), 0);
  EXPECT_TRUE(::IsWindow(window));
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(kProgressCancelButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(window, kProgressCancelButton)));
  EXPECT_EQ(progress.getCancelFlag(status), 1);
  progress.closeWindow(status);
  EXPECT_EQ(driver->Transcript().at(0).answer, std::to_string(IDCANCEL));
}

// What reached the window's message line and bar: the text and position
// messages each control was sent, and the last of each.
struct ControlMessages {
  std::atomic<int> texts{0};
  std::atomic<int> positions{0};
  std::mutex mutex;
  std::string lastText;
  int lastPosition = -1;
  std::atomic<WNDPROC> messageProc{nullptr};
  std::atomic<WNDPROC> barProc{nullptr};
  // The times the window looked for what was reported (its ticks).
  std::atomic<int> ticks{0};
  std::atomic<WNDPROC> windowProc{nullptr};
};

ControlMessages& Seen() {
  static ControlMessages seen;
  return seen;
}

LRESULT CountingMessageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    ++Seen().texts;
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().lastText = reinterpret_cast<const char*>(lParam);
  }
  return ::CallWindowProcA(Seen().messageProc, hwnd, message, wParam, lParam);
}

LRESULT CountingBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PBM_SETPOS) {
    ++Seen().positions;
    std::lock_guard<std::mutex> lock(Seen().mutex);
    Seen().lastPosition = static_cast<int>(wParam);
  }
  return ::CallWindowProcA(Seen().barProc, hwnd, message, wParam, lParam);
}

LRESULT CountingWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = ::CallWindowProcA(Seen().windowProc, hwnd, message, wParam, lParam);
  if (message == WM_TIMER) ++Seen().ticks;
  return result;
}

// Default answers; as the progress window starts, its message line and bar
// are watched from the window's own thread, and its ticks counted.
class WatchingDriver : public vorm::win::NonInteractiveDriver {
 public:
  void RunDialog(vorm::win::DialogView& dialog) override {
    HWND window = ::FindWindowA(nullptr, dialog.Title().c_str());
    Seen().messageProc = Subclass(::GetDlgItem(window, kProgressMessage), CountingMessageProc);
    Seen().barProc = Subclass(::GetDlgItem(window, kProgressBar), CountingBarProc);
    Seen().windowProc = Subclass(window, CountingWindowProc);
    NonInteractiveDriver::RunDialog(dialog);
  }

 private:
  static WNDPROC Subclass(HWND control, WNDPROC proc) {
    return reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  }
};

// Deliberate: the window shows the latest report a few times a second, not
// every report as it comes.
TEST(ProgressWindowTest, TheWindowHearsOnlyOfChangesAndAFewTimesASecond) {
  vorm::win::SetDialogDriver(std::make_shared<WatchingDriver>());
  ::testing::internal::CaptureStderr();
  ProgressReporter progress;
  VormStatus status;
  ASSERT_NE(OpenShown(progress), nullptr);
  ASSERT_TRUE(vorm::testing::WaitUntil([] { return Seen().barProc.load() != nullptr; }));

  // A section whose blocks leave the text and the bar as they were (a
  // little work now and then).
  for (int block = 0; block < 3000; ++block) {
    progress.report(status, "Section\\x201", 20);
    if (block % 100 == 0) std::this_thread::sleep_for(5ms);
  }
  // The window looks a few more times, the last of them well past the
  // interval after it showed the section, and hears of nothing new.
  const int ticks = Seen().ticks;
  ASSERT_TRUE(vorm::testing::WaitUntil([ticks] { return Seen().ticks >= ticks + 4; }));
  EXPECT_EQ(Seen().texts, 1);
  EXPECT_EQ(Seen().positions, 1);

  // Blocks that move the bar each time, faster than anyone can read.
  const auto start = std::chrono::steady_clock::now();
  const int moved = LongRun(progress, 600);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.report(status, "Section\\x202", 100);
  progress.closeWindow(status);
  EXPECT_EQ(moved, 600);
  // A few a second, besides one as the bar passes into each tenth.
  const int allowed = 11 + 2 * static_cast<int>(seconds * 4 + 1);
  EXPECT_GE(Seen().positions, 2);
  EXPECT_LE(Seen().positions, allowed) << "in " << seconds << " s";
  EXPECT_LE(Seen().texts, allowed) << "in " << seconds << " s";
  // The last report is what the window showed before it closed.
  EXPECT_EQ(Seen().lastText, "Section 2");
  EXPECT_EQ(Seen().lastPosition, 100);
  ::testing::internal::GetCapturedStderr();
  vorm::win::ResetDialogDriver();
}

// Reads the terminal's output until `wanted` shows (or a while passes).
std::string ReadUntil(int fd, const std::string& wanted, std::string& seen) {
  while (seen.find(wanted) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return seen;
}

TEST(ProgressWindowTest, AtATerminalTheBarShowsTheTextAndTheCancelKeyStopsTheRun) {
  int output[2];
  int input[2];
  ASSERT_EQ(::pipe(output), 0);
  ASSERT_EQ(::pipe(input), 0);
  ::fcntl(output[0], F_SETFL, O_NONBLOCK);
  vorm::win::SetDialogDriver(std::make_shared<vorm::win::TerminalDriver>(input[0], output[1]));

  ProgressReporter progress;
  VormStatus status;
  ASSERT_NE(OpenShown(progress), nullptr);
  progress.report(status, "Chapter\\x201", 40);
  std::string seen;
  ReadUntil(output[0], "40% Chapter 1", seen);
  EXPECT_NE(seen.find("[########............] 40% Chapter 1"), std::string::npos) << seen;
  EXPECT_NE(seen.find("c Enter: cancel"), std::string::npos) << seen;

  ASSERT_EQ(::write(input[1], "c\n", 2), 2);
  for (int i = 0; i < 500 && !progress.getCancelFlag(status); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(progress.getCancelFlag(status), 1);
  progress.closeWindow(status);
  vorm::win::ResetDialogDriver();
  for (int fd : {output[0], output[1], input[0], input[1]}) ::close(fd);
}

// Default answers, logged; and the message line as the driver last saw it
// when the window looked.
class SeeingDriver : public vorm::win::NonInteractiveDriver {
 public:
  void DialogChanged(vorm::win::DialogView& dialog) override {
    NonInteractiveDriver::DialogChanged(dialog);
    for (const vorm::win::ControlState& control : dialog.Controls()) {
      if (control.id != kProgressMessage) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      seen_ = control.text;
    }
  }
  std::string seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::string seen_;
};

TEST(ProgressWindowTest, WithNobodyToAnswerTheRunIsLogged) {
  const auto driver = std::make_shared<SeeingDriver>();
  vorm::win::SetDialogDriver(driver);
  ::testing::internal::CaptureStderr();
  ProgressReporter progress;
  VormStatus status;
  ASSERT_NE(OpenShown(progress), nullptr);
  progress.report(status, "Chapter 1", 10);
  // The work on chapter 1 lasts until the window has looked at it.
  const bool looked = vorm::testing::WaitUntil([&driver] { return driver->seen() == "Chapter 1"; });
  progress.report(status, "Chapter 2", 60);
  progress.closeWindow(status);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(looked);
  EXPECT_NE(log.find("dialog 1500"), std::string::npos) << log;
  EXPECT_NE(log.find("\": \"Chapter 1\""), std::string::npos) << log;
  // The last text shows before the window closes, however late it came.
  EXPECT_NE(log.find("\": \"Chapter 2\""), std::string::npos) << log;
  EXPECT_NE(log.find("closed (1)"), std::string::npos) << log;
  vorm::win::ResetDialogDriver();
}

}  // namespace
