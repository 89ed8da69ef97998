// The dialog base; see vormdialog.h. Without an installed word-processor
// window service (wordwindow.h) the window counts as never frozen, and every
// freeze step is skipped.
#include "ui/dialogs/vormdialog.h"

#include <string>

#include "base/resources.h"
#include "platform/mfc/dialogtemplate.h"
#include "ui/dialogs/wordwindow.h"

namespace {

bool WordWindowFrozen() {
  const vorm::ui::WordWindowUpdates* updates = vorm::ui::CurrentWordWindowUpdates();
  return updates != nullptr && updates->isFrozen();
}

void EnableWordWindow(bool enable) {
  if (vorm::ui::WordWindowUpdates* updates = vorm::ui::CurrentWordWindowUpdates()) updates->enableUpdates(enable);
}

}  // namespace

void AddOkCancelHelp(vorm::mfc::DialogTemplate& t, int left) {
  t.DefaultButton(IDOK, "OK", {left, 10, left + 90, 34});
  t.Button(IDCANCEL, "Cancel", {left, 42, left + 90, 66});
  t.Button(kDialogHelpButton, "Help", {left, 74, left + 90, 98});
}

VormDialog::VormDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  MapCommand(kDialogHelpButton, [this] { onHelpButton(); });
}

VormDialog::~VormDialog() = default;

void VormDialog::setTitle(const VormString& text) {
  title_ = text;
  if (m_hWnd != nullptr) SetWindowText(title_.c_str());
}

void VormDialog::setTitle(unsigned messageId) { setTitle(LoadResourceString(messageId)); }

void VormDialog::endDialog(int result) { EndDialog(result); }

bool VormDialog::setWordWindowFrozen(int enable) {
  const bool frozen = WordWindowFrozen();
  EnableWordWindow(enable != 0);
  return frozen;
}

BOOL VormDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // A dialog given no title keeps its template's caption, which is then its
  // title. Our templates carry their captions, and a dialog whose
  // controller sets none would otherwise open with an empty caption: neither
  // the user nor an answers file (which may name a dialog by its caption)
  // could tell which dialog asks (ui/dialogs/README.md).
  if (title_.isEmpty()) {
    std::string caption;
    GetWindowText(caption);
    title_ = VormString(caption);
  } else {
    SetWindowText(title_.c_str());
  }
  wasFrozen_ = WordWindowFrozen();
  if (wasFrozen_) {
    // Word's window repaints once under the new dialog, then is locked again.
    EnableWordWindow(true);
    EnableWordWindow(false);
  }
  return TRUE;
}

void VormDialog::DoDataExchange(CDataExchange*) {}

void VormDialog::OnOK() { CDialog::OnOK(); }

void VormDialog::OnCancel() { CDialog::OnCancel(); }

void VormDialog::refreezeWordWindow() {
  if (!wasFrozen_) return;
  EnableWordWindow(true);
  EnableWordWindow(false);
}

void VormDialog::onHelpButton() { refreezeWordWindow(); }

void VormDialog::repaintParent() {
  if (HWND parent = ::GetParent(m_hWnd)) ::RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void VormDialog::OnEnterSizeMove() {
  // Word's window must follow while the dialog moves over it.
  EnableWordWindow(true);
}

void VormDialog::OnExitSizeMove() {
  if (!wasFrozen_) return;
  repaintParent();
  EnableWordWindow(false);
}

void VormDialog::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  if (!wasFrozen_) return;
  EnableWordWindow(true);
  repaintParent();
  if (state != WA_INACTIVE) EnableWordWindow(false);
}
