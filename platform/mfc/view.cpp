/*
 * Creates view windows and ties the life of a view object to its window. After creation
 * WM_INITIALUPDATE leads to OnInitialUpdate, and the last step of the window's destruction,
 * PostNcDestroy, deletes the object. Views must therefore be allocated with new, and a caller must
 * not touch one after its Create has returned FALSE.
 */
#include "platform/mfc/view.h"

#include "platform/win/lasterror.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFormView, CView)

BOOL CView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   CCreateContext* context) {
  if (!parent || !::IsWindow(parent->m_hWnd)) {
    delete this;  // no window will ever delete it
    return FALSE;
  }
  // A window refused during its creation is destroyed, and this view with it.
  return CWnd::Create(className ? className : AfxFrameOrViewClass(), windowName, style, rect, parent, id, context);
}

void CView::OnInitialUpdate() {}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_INITIALUPDATE) {
    OnInitialUpdate();
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CView::PostNcDestroy() { delete this; }

CFormView::CFormView(UINT templateId) : m_nIDTemplate(templateId) {}

BOOL CFormView::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext*) {
  vorm::mfc::DialogTemplate t;
  if (!parent || !::IsWindow(parent->m_hWnd) || !vorm::mfc::DialogTemplates::Build(m_nIDTemplate, t)) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    delete this;
    return FALSE;
  }
  // The form is a child window of the dialog class holding the template's controls.
  HWND hwnd = ::CreateWindowExA(0, WC_DIALOG, windowName ? windowName : "", (style | WS_CHILD) & ~WS_POPUP, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, parent->m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  if (!hwnd) {
    // No window was attached, so PostNcDestroy will not come and the view is deleted here.
    delete this;
    return FALSE;
  }
  // Attached before the controls are made, so that messages they send to the form, and its
  // destruction on failure, reach this view.
  SubclassWindow(hwnd);
  if (!vorm::mfc::CreateDialogControls(hwnd, t)) {
    DestroyWindow();  // deletes this view
    return FALSE;
  }
  return TRUE;
}

void CFormView::OnInitialUpdate() { UpdateData(FALSE); }
