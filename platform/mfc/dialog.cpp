/*
 * Runs dialogs made from templates, modal or modeless. DoModal builds the template, creates a
 * hidden window with its controls, sends WM_INITDIALOG, then shows the window and lets the dialog
 * driver act on it through DriverView, after which a message loop runs until the dialog ends.
 * Commands for IDOK and IDCANCEL come through OnCmdMsg to OnOK and OnCancel, which finish through
 * EndDialog. EndDialog stores result_ and sets ended_, the flag that the loop and the driver view
 * watch.
 */
#include "platform/mfc/dialog.h"

#include "platform/mfc/winapp.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/lasterror.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// What the dialog driver sees of a running dialog.
class CDialog::DriverView : public vorm::win::DialogView {
 public:
  explicit DriverView(CDialog& dialog) : d_(dialog) {}
  std::string Title() const override {
    std::string title;
    d_.GetWindowText(title);
    return title;
  }
  UINT TemplateId() const override { return d_.m_nIDTemplate; }
  bool Passive() const override { return d_.template_.passive; }
  int SafeDefaultButton() const override { return d_.template_.safeDefaultButton; }
  std::vector<vorm::win::ControlState> Controls() const override { return vorm::win::DescribeControls(d_.m_hWnd); }
  std::string Apply(const vorm::win::ControlAction& action) override {
    // What is waiting (posted while opening, or by the last action) is
    // handled first, as in a running dialog.
    d_.PumpWaiting();
    // The messages just handled may have ended the dialog, so the action is not tried on it any
    // more.
    if (d_.ended_) return "the dialog has ended";
    std::string why = vorm::win::ApplyControlAction(d_.m_hWnd, action);
    d_.PumpWaiting();
    return why;
  }
  // Takes the path of a click on the Cancel button, so message handlers and an overridden OnCancel
  // still run; End skips them.
  void Cancel() override {
    if (!d_.m_hWnd) return;
    ::SendMessageA(d_.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(d_.m_hWnd, IDCANCEL)));
    d_.PumpWaiting();
  }
  void End(INT_PTR code) override { d_.EndDialog(static_cast<int>(code)); }
  bool Ended() const override { return d_.ended_; }
  INT_PTR EndCode() const override { return d_.result_; }

 private:
  CDialog& d_;
};

CDialog::CDialog() = default;
CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}
CDialog::~CDialog() = default;

bool CDialog::CreateModalWindow(HWND owner) {
  const RECT& r = template_.rect;
  HWND hwnd = ::CreateWindowExA(template_.exStyle, WC_DIALOG, template_.title.c_str(), template_.style & ~WS_VISIBLE,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
  if (!hwnd) return false;
  // From here on m_hWnd is set, so when a control fails the caller finds the window and destroys
  // it.
  SubclassWindow(hwnd);
  if (!vorm::mfc::CreateDialogControls(hwnd, template_)) return false;
  // Button kinds are numbers, not flags, hence the mask: BS_AUTORADIOBUTTON (9) contains the bit
  // of BS_DEFPUSHBUTTON (1), but 9 is not equal to 1.
  for (const auto& item : template_.items)
    if (item.className == WC_BUTTONA && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      SetDefID(static_cast<UINT>(item.id));
      break;
    }
  if (!owner) CenterWindow();
  return true;
}

void CDialog::PumpWaiting() { vorm::mfc::PumpWaitingMessages(); }

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;  // already running
  if (!vorm::mfc::DialogTemplates::Build(m_nIDTemplate, template_)) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  // A child window cannot own a popup, so the search climbs to the top-level window, which is also
  // the one to disable.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  // Reset before the window exists, because OnInitDialog may already call EndDialog and the object
  // may be run again.
  ended_ = false;
  result_ = -1;
  if (!CreateModalWindow(owner)) {
    if (m_hWnd) DestroyWindow();
    return -1;
  }
  // The owner takes no input while the dialog is open.
  bool reenable = owner && ::IsWindowEnabled(owner);
  // An owner that was disabled before, by an outer dialog for instance, is left alone and stays
  // disabled afterwards.
  if (reenable) ::EnableWindow(owner, FALSE);

  auto driver = vorm::win::CurrentDialogDriver();
  DriverView view(*this);
  bool shown = false;
  if (SendMessage(WM_INITDIALOG, 0, 0) && !ended_) {
    if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE)) ::SetFocus(first);
  }
  // A dialog ended in OnInitDialog is never shown, and the driver hears neither RunDialog nor
  // DialogClosed.
  if (!ended_) {
    ShowWindow(SW_SHOW);
    shown = true;
    driver->RunDialog(view);
  }
  while (!ended_) {
    MSG msg;
    bool quit = false;
    // Checking ended_ before each message leaves the rest of the queue to the outer loop.
    while (!ended_ && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is posted again so that the loop around this dialog sees it too; the dialog itself
      // answers -1.
      if (msg.message == WM_QUIT) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        quit = true;
        break;
      }
      if (!AfxGetThread()->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    if (quit) {
      result_ = -1;
      break;
    }
    if (ended_) break;
    if (template_.passive) driver->DialogChanged(view);
    ::WaitMessage();
  }
  if (shown) driver->DialogClosed(view);
  // The owner is enabled before the dialog goes, since Windows would otherwise activate some other
  // window.
  if (reenable) ::EnableWindow(owner, TRUE);
  DestroyWindow();
  return result_;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  if (!vorm::mfc::DialogTemplates::Build(m_nIDTemplate, template_)) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  if (!CreateModalWindow(parent ? parent->m_hWnd : nullptr)) {
    if (m_hWnd) DestroyWindow();
    return FALSE;
  }
  SendMessage(WM_INITDIALOG, 0, 0);
  // OnInitDialog may have destroyed the window.
  if (m_hWnd) ShowWindow(SW_SHOW);
  return TRUE;
}

// The code is stored before the flag, so a loop that sees ended_ reads the matching result.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the dialog stays open
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const {
  if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
  if (HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control && control->m_hWnd) ::SetFocus(control->m_hWnd);
}

void CDialog::SetDefID(UINT id) { SendMessage(DM_SETDEFID, id, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0)); }

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // Message map entries come first; OnOK and OnCancel are the fallback for dialogs without entries
  // for these ids.
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (code != CN_COMMAND || (id != IDOK && id != IDCANCEL)) return FALSE;
  // With handlerInfo the caller asks who would handle the command, so nothing is run.
  if (handlerInfo) {
    handlerInfo->pTarget = this;
    return TRUE;
  }
  if (id == IDOK)
    OnOK();
  else
    OnCancel();
  return TRUE;
}

// The answer of OnInitDialog travels back through SendMessage to DoModal, where TRUE puts the
// focus on the first tab stop.
BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_INITDIALOG) {
    *result = OnInitDialog();
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}
