// Pages inside a dialog; see childdialog.h.
#include "platform/mfc/childdialog.h"

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/lasterror.h"

bool CreateChildDialog(CDialog& page, CWnd* parent) {
  vorm::mfc::DialogTemplate t;
  if (page.m_hWnd || !parent || !::IsWindow(parent->m_hWnd) || !vorm::mfc::DialogTemplates::Build(page.m_nIDTemplate, t)) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  const RECT& r = t.rect;
  HWND hwnd = ::CreateWindowExA(0, WC_DIALOG, t.title.c_str(), WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent->m_hWnd, nullptr, nullptr, nullptr);
  if (!hwnd) return false;
  // From here the page object owns the window, which is why a failure to create the controls is
  // undone through page.DestroyWindow.
  page.SubclassWindow(hwnd);
  if (!vorm::mfc::CreateDialogControls(hwnd, t)) {
    page.DestroyWindow();
    return false;
  }
  page.m_pParentWnd = parent;
  // CreateWindowExA doesn't send WM_INITDIALOG as the dialog functions do, so it's sent by hand,
  // once the controls and the parent pointer that a handler may use are in place.
  page.SendMessage(WM_INITDIALOG, 0, 0);
  return true;
}
