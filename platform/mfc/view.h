// Views: the panes of a frame window. A view is made by its frame or
// splitter from its runtime class (dynamic creation) and deletes itself when
// its window is destroyed (also when its creation fails). CFormView is a
// view whose controls come from a dialog template.
#pragma once

#include "platform/mfc/dialogtemplate.h"
#include "platform/mfc/frame.h"

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  // Called when the frame is ready (WM_INITIALUPDATE).
  virtual void OnInitialUpdate();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void PostNcDestroy() override;
};

class CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)

 public:
  explicit CFormView(UINT templateId);
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  // Fills the controls from the members (UpdateData(FALSE)).
  void OnInitialUpdate() override;

  UINT m_nIDTemplate;
};
