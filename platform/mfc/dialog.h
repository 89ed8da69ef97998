// CDialog: a modal dialog made from a dialog template (dialogtemplate.h).
//
// DoModal creates the dialog window and its controls, runs OnInitDialog
// (which fills the controls with UpdateData(FALSE)), and hands the dialog to
// the dialog driver, which answers it as a user would: setting controls and
// clicking a button. While the dialog is open its thread's messages are
// handled, so messages sent to it from other threads arrive (a progress
// window on a worker thread is updated this way). DoModal returns the code
// given to EndDialog: IDOK from OnOK (after UpdateData(TRUE) succeeds),
// IDCANCEL from OnCancel, -1 when the template does not exist.
#pragma once

#include <atomic>

#include "platform/mfc/dialogtemplate.h"
#include "platform/mfc/wnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  // Creates the dialog modeless (a start-up window): its window and
  // controls, then OnInitDialog; shown at once. No driver answers it: it
  // lives until DestroyWindow. FALSE when the template does not exist or
  // the dialog is already open.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Ends the modal loop with `result`; may be called from the dialog's
  // handlers (OnInitDialog included).
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  UINT m_nIDTemplate = 0;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // The template the dialog was made from (valid while it runs).
  const vorm::mfc::DialogTemplate& Template() const { return template_; }

 private:
  class DriverView;
  bool CreateModalWindow(HWND owner);
  void PumpWaiting();

  vorm::mfc::DialogTemplate template_;
  std::atomic<bool> ended_{false};
  std::atomic<int> result_{-1};
};
