// A progress window runs its modal loop on a worker thread while another
// thread sends it texts and positions, then the user cancels it.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/winapp.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/driver_terminal.h"
#include "platform/win/useractions.h"

using vorm::mfc::DialogTemplate;
using vorm::mfc::DialogTemplates;

namespace {

// Created on the test's thread but run on a worker, which owns its window. The opened promise
// tells the other thread when the controls may be used. It can be fulfilled only once, so each
// object is good for a single run.
class ProgressDialog : public CDialog {
 public:
  explicit ProgressDialog(std::atomic<int>* cancelFlag) : CDialog(1500), cancelFlag_(cancelFlag) {
    // The flag is set before the dialog ends, so whoever sees the modal result also sees the
    // cancellation.
    MapCommand(1501, [this] {
      *cancelFlag_ = 1;
      EndDialog(IDCANCEL);
    });
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText("Generating");
    bar.SetStep(10);
    // Comes last: the base call has attached message, cancel and bar by now, and the step is set.
    opened.set_value();
    return TRUE;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, 1694, message);
    DDX_Control(dx, 1501, cancel);
    DDX_Control(dx, 1693, bar);
  }

  CEdit message;
  CButton cancel;
  CProgressCtrl bar;
  std::promise<void> opened;

 private:
  std::atomic<int>* cancelFlag_;
};

// Carries the dialog into the thread and its result back. It lives on the test's stack, so the
// test has to wait for the result before it returns.
struct ModalRun {
  ProgressDialog* dialog;
  std::promise<INT_PTR> result;
};

UINT RunProgress(LPVOID param) {
  auto* run = static_cast<ModalRun*>(param);
  run->result.set_value(run->dialog->DoModal());
  return 0;
}

void RegisterProgress() {
  DialogTemplates::Register(1500, [](DialogTemplate& t) {
    t.passive = true;
    t.rect = {0, 0, 300, 110};
    t.Edit(1694, {10, 10, 290, 30}, ES_READONLY);
    t.Progress(1693, {10, 40, 290, 60});
    t.Button(1501, "Cancel", {110, 70, 190, 95});
  });
}

// Collects output in seen across reads, so a text split between two of them is still found. Stops
// early on end of file, on an error, or when ten seconds pass without new output; the caller then
// checks what arrived.
std::string ReadUntil(int fd, const std::string& wanted, std::string& seen) {
  while (seen.find(wanted) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char buffer[512];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return seen;
}

}  // namespace

TEST(ProgressWindowTest, AnotherThreadDrivesTheWindowUntilTheUserCancels) {
  RegisterProgress();
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  // Delivers end of file at once, so no typed input can end the dialog and the cancel has to come
  // from the click below.
  int input = ::open("/dev/null", O_RDONLY);
  auto driver = std::make_shared<vorm::win::TerminalDriver>(input, output[1]);
  vorm::win::SetDialogDriver(driver);

  std::atomic<int> cancelFlag{0};
  ProgressDialog dialog(&cancelFlag);
  EXPECT_EQ(dialog.bar.SetPos(10), 0);  // before the window exists: nothing happens
  ModalRun run{&dialog, {}};
  // Both futures are taken before the thread starts, while no other thread touches the promises.
  auto result = run.result.get_future();
  auto opened = dialog.opened.get_future();
  CWinThread* worker = AfxBeginThread(RunProgress, &run, THREAD_PRIORITY_ABOVE_NORMAL);
  ASSERT_NE(worker, nullptr);
  opened.wait();

  // Each update waits until the worker's loop has handled it.
  dialog.message.SetWindowText("Chapter 1");
  // SetPos returns the previous position. It is still 0, which shows that the earlier SetPos(10)
  // was not stored.
  EXPECT_EQ(dialog.bar.SetPos(40), 0);
  EXPECT_EQ(dialog.bar.GetPos(), 40);
  std::string text;
  dialog.message.GetWindowText(text);
  EXPECT_EQ(text, "Chapter 1");
  std::string seen;
  ReadUntil(output[0], "40% Chapter 1", seen);
  // The bar has 20 places, and 40 percent of them is 8 marks.
  EXPECT_NE(seen.find("Generating [########............] 40% Chapter 1"), std::string::npos) << seen;

  EXPECT_TRUE(vorm::win::user::Click(dialog.cancel.m_hWnd));  // the user's click, on the worker's window
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(result.get(), IDCANCEL);
  EXPECT_EQ(cancelFlag, 1);
  EXPECT_EQ(dialog.bar.m_hWnd, nullptr);  // later updates find no window
  // Returns 0 although the last position was 40, as there is no longer a control to ask.
  EXPECT_EQ(dialog.bar.SetPos(90), 0);
  EXPECT_FALSE(driver->Failed());
  ::close(output[0]);
  ::close(output[1]);
  ::close(input);
}

TEST(ProgressWindowTest, APassiveWindowNeedsNoScriptAndIsRecorded) {
  RegisterProgress();
  // The one scripted answer is for a message box that never appears. It must still be unused at
  // the end, which shows that a passive window takes nothing from the script.
  auto driver = vorm::win::ScriptedDriver::FromText("messagebox ok\n");
  vorm::win::SetDialogDriver(driver);
  std::atomic<int> cancelFlag{0};
  ProgressDialog dialog(&cancelFlag);
  ModalRun run{&dialog, {}};
  auto result = run.result.get_future();
  auto opened = dialog.opened.get_future();
  ASSERT_NE(AfxBeginThread(RunProgress, &run), nullptr);
  opened.wait();
  // Posting returns at once, and the worker's loop handles the click later; result.get() does the
  // waiting. The low word holds the control id and the high word the notification code.
  dialog.PostMessage(WM_COMMAND, MAKEWPARAM(1501, BN_CLICKED), 0);
  EXPECT_EQ(result.get(), IDCANCEL);
  EXPECT_EQ(driver->RemainingAnswers(), 1u);
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].templateId, 1500u);
  // The text form of IDCANCEL, which is 2.
  EXPECT_EQ(transcript[0].answer, "2");
  EXPECT_FALSE(driver->Failed());
}
