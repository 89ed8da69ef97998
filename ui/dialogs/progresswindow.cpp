// The progress window and its reporter; see progresswindow.h.
//
// The calling thread never touches the dialog object while the worker runs
// it. A report only leaves the latest text and position in the state both
// share; the window's thread shows it when it looks (on its tick, when the
// reporter wakes it after a quiet while, and before it closes), so a run
// that reports after every block pays a comparison per report and never
// waits for the window. The dialog object itself is destroyed only after
// the worker has been joined.
#include "ui/dialogs/progresswindow.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/mfc/menu.h"
#include "platform/win/commctrl.h"

namespace vorm::ui {

using ProgressClock = std::chrono::steady_clock;

// What a person can follow: the window shows a new state at most this often.
constexpr std::chrono::milliseconds kShowInterval{250};

// The latest text and position reported, kept until the window shows them.
struct ReportedState {
  std::mutex mutex;
  VormString text;  // as reported: its escapes are resolved when shown
  int position = -1;
  bool reported = false;
  bool fresh = false;  // not shown yet
};

struct ProgressShared {
  std::atomic<int> cancelFlag{0};
  std::atomic<bool> closing{false};
  std::atomic<HWND> window{nullptr};
  std::atomic<HWND> message{nullptr};
  std::atomic<HWND> bar{nullptr};
  ReportedState state;
  // When the window last showed a state, and the bar's position then.
  std::atomic<ProgressClock::rep> shownAt{0};
  std::atomic<int> shownPosition{-1};
};

}  // namespace vorm::ui

using vorm::ui::ProgressClock;
using vorm::ui::ProgressShared;

namespace {

// Posted by the closing side: ends the window's loop as its work is done.
constexpr UINT kCloseProgressMessage = WM_APP + 1;
// Sent by a report that is due at once: the window shows it now.
constexpr UINT kShowProgressMessage = WM_APP + 2;
// Wakes the window's loop now and then, so the dialog driver can look for a
// cancel key even while no report arrives, and the window shows what was
// reported since it last looked.
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 100;
constexpr int kDefaultStep = 10;

void RegisterProgressTemplate() {
  vorm::mfc::DialogTemplates::Register(kProgressDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = LoadResourceString(kMsgProgressTitle).str();
    t.passive = true;
    t.rect = {0, 0, 320, 110};
    t.Edit(kProgressMessage, {10, 10, 310, 30}, ES_READONLY | ES_AUTOHSCROLL);
    t.Progress(kProgressBar, {10, 40, 310, 60});
    t.Button(kProgressCancelButton, "Cancel", {120, 72, 200, 96});
  });
}

LRESULT SendTo(const std::atomic<HWND>& control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT absent) {
  HWND hwnd = control.load();
  if (hwnd == nullptr) return absent;
  return ::SendMessageA(hwnd, message, wParam, lParam);
}

// Leaves a report for the window; false when it is what was reported last.
bool Offer(ProgressShared& shared, const VormString& text, int position) {
  vorm::ui::ReportedState& state = shared.state;
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.reported && state.position == position && state.text == text) return false;
  state.text = text;
  state.position = position;
  state.reported = true;
  state.fresh = true;
  return true;
}

// Why the window is not told of every report: a control's text or the
// bar's position is set by a message the calling thread sends and then
// waits for until the window's thread has handled it. A run that reports
// after every block of a large report would wait for the window thousands
// of times a second, and the user can follow a few changes a second at
// most; the last report is always shown before the window closes
// (ui/dialogs/README.md).
bool ShownLately(const ProgressShared& shared) {
  const ProgressClock::rep now = ProgressClock::now().time_since_epoch().count();
  return now - shared.shownAt.load() < ProgressClock::duration(vorm::ui::kShowInterval).count();
}

// A change after a quiet while is shown at once, and so is a bar that
// passes into its next tenth (an answers file cancels "at" a position:
// the bar reaches it while the work goes on); anything else waits for the
// window's tick. Shown at once means handled before the report returns.
void ShowIfDue(ProgressShared& shared, int position) {
  const bool nextTenth = position / 10 > shared.shownPosition.load() / 10;
  if (ShownLately(shared) && !nextTenth) return;
  SendTo(shared.window, kShowProgressMessage, 0, 0, 0);
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  HWND child = ::GetDlgItem(dialog, id);
  if (child == nullptr) return r;
  ::GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::ScreenToClient(dialog, &corners[0]);
  ::ScreenToClient(dialog, &corners[1]);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void MoveChild(HWND dialog, int id, const RECT& r) {
  if (HWND child = ::GetDlgItem(dialog, id)) ::MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// One progress window with the thread that runs it.
class ProgressRun {
 public:
  ProgressRun(std::shared_ptr<ProgressShared> shared, const VormString& title)
      : shared_(std::move(shared)), dialog_(std::make_unique<ProgressDialog>(shared_)) {
    dialog_->setTitle(title);
    dialog_->setStep(kDefaultStep);
    worker_ = std::thread([this] { run(); });
  }
  ~ProgressRun() { end(); }
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  const std::shared_ptr<ProgressShared>& shared() const { return shared_; }

  // Ends the window's loop unless it has ended, and waits for its thread.
  void end() {
    shared_->closing = true;
    if (HWND window = shared_->window.load()) ::PostMessageA(window, kCloseProgressMessage, 0, 0);
    if (worker_.joinable()) worker_.join();
  }

 private:
  void run() {
    dialog_->DoModal();
    shared_->message = nullptr;
    shared_->bar = nullptr;
    shared_->window = nullptr;
  }

  std::shared_ptr<ProgressShared> shared_;
  std::unique_ptr<ProgressDialog> dialog_;
  std::thread worker_;
};

// The one window the reporters drive.
struct CurrentWindow {
  std::mutex mutex;
  std::unique_ptr<ProgressRun> run;
};

CurrentWindow& Current() {
  static CurrentWindow current;
  return current;
}

std::unique_ptr<ProgressRun> TakeCurrent() {
  std::lock_guard<std::mutex> lock(Current().mutex);
  return std::move(Current().run);
}

std::shared_ptr<ProgressShared> CurrentShared() {
  std::lock_guard<std::mutex> lock(Current().mutex);
  return Current().run ? Current().run->shared() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ dialog

ProgressDialog::ProgressDialog(std::shared_ptr<ProgressShared> shared, CWnd* parent)
    : CDialog(kProgressDialogTemplate, parent), shared_(std::move(shared)) {
  RegisterProgressTemplate();
  MapCommand(kProgressCancelButton, [this] { cancel(); });
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setTitle(const VormString& text) {
  title_ = text;
  if (HWND window = shared_->window.load()) ::SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title_.c_str()));
}

void ProgressDialog::setMessage(const VormString& text) {
  SendTo(shared_->message, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), 0);
}

int ProgressDialog::setPosition(int position) {
  return static_cast<int>(SendTo(shared_->bar, PBM_SETPOS, static_cast<WPARAM>(position), 0, -1));
}

void ProgressDialog::setStep(int step) { step_ = step; }

int ProgressDialog::stepIt() { return static_cast<int>(SendTo(shared_->bar, PBM_STEPIT, 0, 0, -1)); }

void ProgressDialog::setRange(short low, short high) {
  SendTo(shared_->bar, PBM_SETRANGE, 0, MAKELPARAM(low, high), 0);
}

BOOL ProgressDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Only Cancel ends the work: the window has no working close box.
  if (CMenu* system = GetSystemMenu(FALSE)) system->DeleteMenu(SC_CLOSE, MF_BYCOMMAND);
  SetWindowText(title_.c_str());
  ::SendMessageA(::GetDlgItem(m_hWnd, kProgressBar), PBM_SETSTEP, static_cast<WPARAM>(step_), 0);
  placeAtCorner();
  keepLayout();
  SetTimer(kTickTimer, kTickMilliseconds);
  shared_->message = ::GetDlgItem(m_hWnd, kProgressMessage);
  shared_->bar = ::GetDlgItem(m_hWnd, kProgressBar);
  shared_->window = m_hWnd;
  // A close asked for before the window existed found nothing to post to.
  if (shared_->closing) EndDialog(IDOK);
  return TRUE;
}

void ProgressDialog::placeAtCorner() {
  RECT r{};
  GetWindowRect(&r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, ::GetSystemMetrics(SM_CXSCREEN) - width,
                 ::GetSystemMetrics(SM_CYSCREEN) - height, 0, 0, SWP_NOSIZE);
}

void ProgressDialog::keepLayout() {
  GetClientRect(&client_);
  message_ = ChildRect(m_hWnd, kProgressMessage);
  cancel_ = ChildRect(m_hWnd, kProgressCancelButton);
  bar_ = ChildRect(m_hWnd, kProgressBar);
}

void ProgressDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!IsWindowVisible()) return;
  const int dx = cx - (client_.right - client_.left);
  const int dy = cy - (client_.bottom - client_.top);
  const RECT message{message_.left, message_.top, message_.right + dx, message_.bottom + dy};
  const int buttonWidth = cancel_.right - cancel_.left;
  const int buttonLeft = (cx - buttonWidth) / 2;
  const RECT button{buttonLeft, cancel_.top + dy, buttonLeft + buttonWidth, cancel_.bottom + dy};
  const RECT bar{bar_.left, bar_.top + dy, bar_.right + dx, bar_.bottom + dy};
  if (IsEmpty(message) || IsEmpty(button) || IsEmpty(bar)) return;
  MoveChild(m_hWnd, kProgressMessage, message);
  MoveChild(m_hWnd, kProgressCancelButton, button);
  MoveChild(m_hWnd, kProgressBar, bar);
}

BOOL ProgressDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == kCloseProgressMessage) {
    // The last report is shown before the window goes, however late it came.
    showReported(true);
    EndDialog(IDOK);
    *result = 0;
    return TRUE;
  }
  if (message == kShowProgressMessage) {
    showReported(true);
    *result = 0;
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kTickTimer) showReported(false);
  return CDialog::OnWndMsg(message, wParam, lParam, result);
}

// Shows what was reported since the window last looked, unless a state was
// shown within the interval (and `now` is false); each control hears only
// of its own change.
void ProgressDialog::showReported(bool now) {
  if (!now && ShownLately(*shared_)) return;
  VormString text;
  int position = 0;
  {
    vorm::ui::ReportedState& state = shared_->state;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.fresh) return;
    state.fresh = false;
    text = state.text;
    position = state.position;
  }
  shared_->shownAt = ProgressClock::now().time_since_epoch().count();
  const VormString shown = UnescapeText(text.c_str());
  if (shown != shownText_) {
    shownText_ = shown;
    ::SendMessageA(::GetDlgItem(m_hWnd, kProgressMessage), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shownText_.c_str()));
  }
  if (position != shared_->shownPosition.load()) {
    shared_->shownPosition = position;
    ::SendMessageA(::GetDlgItem(m_hWnd, kProgressBar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  }
}

void ProgressDialog::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == SC_CLOSE) return;
  CDialog::OnSysCommand(id, lParam);
}

void ProgressDialog::OnClose() {}

// Escape, and a driver's cancel, mean what the Cancel button means: without
// the flag the work would go on with no window to show it.
void ProgressDialog::OnCancel() { cancel(); }

void ProgressDialog::cancel() {
  shared_->cancelFlag = 1;
  EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------- reporter

ProgressReporter::ProgressReporter() : shared_(std::make_shared<ProgressShared>()) {}

ProgressReporter::~ProgressReporter() {
  // A window left open would be driven by nobody: it would stay on the
  // screen, its Cancel answering no work (ui/dialogs/README.md).
  if (CurrentShared() == shared_) TakeCurrent().reset();
}

void ProgressReporter::openWindow(VormStatus& status) {
  status = VormStatus();
  TakeCurrent().reset();
  shared_ = std::make_shared<ProgressShared>();
  // Message 40462 is both the first text and the caption, for every caller
  // alike: a caption message of its own (54600) is in no resource library,
  // and the caption would be empty (ui/dialogs/README.md).
  text_ = LoadResourceString(kMsgProgressTitle);
  auto run = std::make_unique<ProgressRun>(shared_, text_);
  std::lock_guard<std::mutex> lock(Current().mutex);
  Current().run = std::move(run);
}

void ProgressReporter::closeWindow(VormStatus& status) {
  status = VormStatus();
  TakeCurrent().reset();
  shared_->cancelFlag = 0;
}

void ProgressReporter::report(VormStatus& status, const VormString& text, int position) {
  status = VormStatus();
  if (shared_->cancelFlag) return;
  const std::shared_ptr<ProgressShared> window = CurrentShared();
  // Before the window exists a report is dropped, as after it has gone.
  if (!window || window->window.load() == nullptr) return;
  if (Offer(*window, text, position)) ShowIfDue(*window, position);
}

void ProgressReporter::reportMessage(VormStatus& status, unsigned messageId, int position) {
  report(status, LoadResourceString(messageId), position);
}

int ProgressReporter::getCancelFlag(VormStatus&) const { return shared_->cancelFlag.load(); }

namespace vorm::ui {

bool ProgressWindowOpen() { return CurrentShared() != nullptr; }

}  // namespace vorm::ui
