// CWnd: a C++ object over a window handle.
//
// A CWnd created through Create/CreateEx, or attached to an existing window
// with SubclassWindow (DDX_Control does this for dialog controls), receives
// the window's messages: WindowProc → OnWndMsg, which calls the handler for
// the message (the virtual OnSize, OnTimer, OnLButtonDown, ... below; each
// does the default handling unless a class overrides it) and routes
// WM_COMMAND and WM_NOTIFY through OnCommand/OnNotify to the command entries
// of CCmdTarget. A control's own notification is first offered back to the
// control ("reflected"; see MapReflectedNotify).
//
// FromHandle gives a temporary CWnd for a window without one; it lives until
// the window is destroyed. Casting such a temporary to a control class is not
// allowed: bind a typed member with DDX_Control or SubclassDlgItem instead.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/cmdtarget.h"
#include "platform/mfc/types.h"
#include "platform/win/controls.h"
#include "platform/win/messagebox.h"

class CDataExchange;
class CFrameWnd;
class CMenu;
struct CCreateContext;

// Messages of the framework itself.
#define WM_SETMESSAGESTRING 0x0362  // wParam: string id, lParam: the text (for the status bar)
#define WM_INITIALUPDATE 0x0363     // sent to views when their frame is ready
#define WM_IDLEUPDATECMDUI 0x0364   // wParam: disable commands without handler

#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)

 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Makes this object receive the window's messages (its procedure becomes
  // the framework's; the former one does the default handling).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      CCreateContext* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menuOrId, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Text.
  void SetWindowText(LPCSTR text);
  void SetWindowText(const std::string& text) { SetWindowText(text.c_str()); }
  int GetWindowText(LPSTR buffer, int size) const;
  void GetWindowText(std::string& text) const;
  int GetWindowTextLength() const;

  // State.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  static CWnd* GetForegroundWindow();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // Relations.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  CWnd* GetWindow(UINT relation) const;
  BOOL IsChild(const CWnd* wnd) const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* ChildWindowFromPoint(POINT point) const;
  static CWnd* GetDesktopWindow();
  static CWnd* FindWindow(LPCSTR className, LPCSTR windowName);

  // Geometry.
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);

  // Painting: accepted; nothing is drawn.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT update = nullptr, void* region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void SetRedraw(BOOL redraw = TRUE);
  BOOL LockWindowUpdate();
  void UnlockWindowUpdate();
  void ShowScrollBar(UINT bar, BOOL show = TRUE);

  // Messages and timers.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE,
                                BOOL onlyPermanent = FALSE);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Dialog items.
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, LPSTR buffer, int size) const;
  int GetDlgItemText(int id, std::string& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Menus and others.
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  CMenu* GetSystemMenu(BOOL revert) const;
  void DrawMenuBar();
  HICON SetIcon(HICON icon, BOOL big);
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  // Data exchange between the controls and the members (see ddx.h).
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled.
  LRESULT Default();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A notification of this control, offered back to it before its parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PreSubclassWindow();
  // Called last, after the window is gone; frames and views delete themselves here.
  virtual void PostNcDestroy();

  // Per-message handlers; each does the default handling unless overridden.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnMoving(UINT side, LPRECT rect);
  virtual void OnEnterSizeMove();
  virtual void OnExitSizeMove();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnSetFocus(CWnd* old);
  virtual void OnKillFocus(CWnd* next);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnEnable(BOOL enable);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnContextMenu(CWnd* wnd, CPoint point);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnHScroll(UINT code, UINT position, CWnd* bar);
  virtual void OnVScroll(UINT code, UINT position, CWnd* bar);
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);

 protected:
  // A notification of this control (WM_NOTIFY `code`, or WM_COMMAND `code`)
  // handled by the control itself; the handler answers true when the parent
  // should not see it.
  void MapReflectedNotify(UINT code, std::function<bool(NMHDR*, LRESULT*)> handler);
  void MapReflectedControl(UINT code, std::function<bool()> handler);

  WNDPROC m_pfnSuper = nullptr;

 private:
  struct Reflected {
    UINT message;
    UINT code;
    std::function<bool(NMHDR*, LRESULT*)> notify;
    std::function<bool()> control;
  };
  std::vector<Reflected> reflected_;

  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

// The procedure of every window a CWnd handles.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window class of plain framework windows (frames, views, bars).
LPCSTR AfxFrameOrViewClass();
LPCSTR AfxWndClass();
