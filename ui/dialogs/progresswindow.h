// The progress window of long operations (generation, upgrade, link
// conversion): a message line, a bar and a Cancel button. The work runs on
// the calling thread; the window runs its own modal loop on a worker thread,
// so it keeps answering Cancel while the work is busy.
//
// `ProgressReporter` is what the work holds: it opens the window, hands it
// texts and positions, lets the work poll Cancel between its steps, and
// closes it. A report costs the work a comparison: the window shows the
// latest text and position a few times a second (and as the bar passes
// into its next tenth), each control told only when what it shows
// changes, and the last report before the window closes. Closing ends the window's loop and joins its thread. The window
// and the reporter share the cancel flag and the window's handles through
// shared ownership, so neither touches the other once it is gone; a report
// that finds no window (not yet open, or cancelled) is dropped. Nothing
// here fails: every status is left at success.
//
//   ProgressReporter progress;
//   progress.openWindow(status);
//   for (...) {
//     progress.report(status, "Chapter 3", 40);
//     if (progress.getCancelFlag(status)) break;
//   }
//   progress.closeWindow(status);
#pragma once

#include <memory>

#include "base/vormstring.h"
#include "platform/mfc/dialog.h"

class VormStatus;

inline constexpr UINT kProgressDialogTemplate = 1500;
inline constexpr int kProgressCancelButton = 1501;
inline constexpr int kProgressBar = 1693;
inline constexpr int kProgressMessage = 1694;

namespace vorm::ui {

// What the window and its reporter share.
struct ProgressShared;

}  // namespace vorm::ui

// The window. Built on the caller's thread, run (DoModal) on the worker.
// Its setters may be called from any thread: each waits until the window's
// thread has handled it, and does nothing once the window is gone.
class ProgressDialog : public CDialog {
 public:
  explicit ProgressDialog(std::shared_ptr<vorm::ui::ProgressShared> shared, CWnd* parent = nullptr);
  ~ProgressDialog() override;

  // Stored for the opening; an open window shows it at once.
  void setTitle(const VormString& text);
  void setMessage(const VormString& text);
  // The previous position; -1 without a window.
  int setPosition(int position);
  // The bar's step, used when the window opens.
  void setStep(int step);
  // Advances the bar by its step; the previous position, -1 without a window.
  int stepIt();
  void setRange(short low, short high);

  BOOL OnInitDialog() override;
  void OnCancel() override;

 protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnClose() override;

 private:
  void cancel();
  void placeAtCorner();
  void keepLayout();
  void showReported(bool now);

  std::shared_ptr<vorm::ui::ProgressShared> shared_;
  VormString title_;
  int step_ = 10;
  VormString shownText_;
  RECT client_{}, message_{}, cancel_{}, bar_{};
};

class ProgressReporter {
 public:
  ProgressReporter();
  virtual ~ProgressReporter();
  ProgressReporter(const ProgressReporter&) = delete;
  ProgressReporter& operator=(const ProgressReporter&) = delete;

  // Opens a new window (the one open before is closed first) and returns
  // at once; the window shows when its thread has made it.
  void openWindow(VormStatus& status);
  // Ends this reporter's window and its thread, then clears Cancel.
  void closeWindow(VormStatus& status);
  void setText(const VormString& text) { text_ = text; }
  const VormString& getText() const { return text_; }
  // Shows the text (C escapes resolved) and moves the bar to `position`
  // (a percentage), within a fraction of a second; nothing once the user
  // has cancelled, nor before the window exists.
  void report(VormStatus& status, const VormString& text, int position);
  void reportMessage(VormStatus& status, unsigned messageId, int position);
  // 1 once the user pressed Cancel in this reporter's window.
  int getCancelFlag(VormStatus& status) const;

 private:
  VormString text_;
  std::shared_ptr<vorm::ui::ProgressShared> shared_;
  // No child process is held here: no operation hands a reporter one, so
  // there would be none to clean up when it goes.
};

namespace vorm::ui {

// Whether a progress window is open (for tests).
bool ProgressWindowOpen();

}  // namespace vorm::ui
