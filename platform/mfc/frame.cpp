/*
 * Implements frame windows with their tool bars and status bars. A frame creates its view while
 * its own window is being created, and RecalcLayout then gives each visible bar a strip along the
 * top or bottom and the view pane what is left. Commands go to the active view, then the frame,
 * then the application. Tool bar buttons and menu items get their state along a similar way, by
 * running update handlers against the frame. The bars hold their buttons and panes as plain lists
 * addressed by index.
 */
#include "platform/mfc/frame.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/mfc/menu.h"
#include "platform/mfc/view.h"
#include "platform/mfc/winapp.h"
#include "platform/win/lasterror.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace {

constexpr int kToolBarHeight = 28;
constexpr int kStatusBarHeight = 20;

// Button ids of each tool bar resource, in order; the mutex guards the map because any thread may
// register or look up.
struct ToolBars {
  std::mutex mutex;
  std::map<UINT, std::vector<UINT>> buttons;
};

ToolBars& TB() {
  // Not deleted, so it can be used from static constructors and during exit.
  static auto* toolbars = new ToolBars;
  return *toolbars;
}

}  // namespace

void vorm::mfc::ToolBarResources::Register(UINT id, std::vector<UINT> buttons) {
  std::lock_guard<std::mutex> lock(TB().mutex);
  TB().buttons[id] = std::move(buttons);
}

// Copies the list out under the lock, so the caller's vector is unaffected by a later Register.
// When the id is unknown, `buttons` is left unchanged.
bool vorm::mfc::ToolBarResources::Find(UINT id, std::vector<UINT>& buttons) {
  std::lock_guard<std::mutex> lock(TB().mutex);
  auto it = TB().buttons.find(id);
  if (it == TB().buttons.end()) return false;
  buttons = it->second;
  return true;
}

// ---------------------------------------------------------------- control bars

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, int height) {
  // One style argument carries two sets of bits: the CBRS_ ones are kept here for the layout, the
  // rest go to the window. Style and height are set before RecalcLayout, which asks the bar for
  // both.
  m_dwStyle = style & CBRS_ALL;
  height_ = height;
  RECT client{};
  if (parent) parent->GetClientRect(&client);
  CRect rect(0, 0, client.right, height);
  DWORD windowStyle = (style & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
  if (!CreateEx(0, AfxWndClass(), "", windowStyle, rect, parent, id)) return FALSE;
  // Makes room for the new bar at once; a bar whose parent is not a CFrameWnd keeps the width it
  // was created with.
  if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) frame->RecalcLayout();
  return TRUE;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // wParam says whether buttons without a handler are to be disabled. A bar nested in another
  // window falls back to the nearest frame above it.
  if (message == WM_IDLEUPDATECMDUI) {
    // The commands belong to the frame that owns the bar.
    CFrameWnd* target = dynamic_cast<CFrameWnd*>(GetParent());
    if (!target) target = GetParentFrame();
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

namespace {

// The state of a toolbar button as an update handler sets it.
class ToolCmdUI : public CCmdUI {
 public:
  explicit ToolCmdUI(CToolBar& bar) : bar_(bar) {}
  // Changes only the disabled bit, so a checked button stays checked. m_bEnableChanged records
  // that a handler has decided the state.
  void Enable(BOOL on) override {
    UINT style = bar_.GetButtonStyle(static_cast<int>(m_nIndex));
    bar_.SetButtonStyle(static_cast<int>(m_nIndex), on ? style & ~static_cast<UINT>(TBBS_DISABLED) : style | TBBS_DISABLED);
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int check) override {
    UINT style = bar_.GetButtonStyle(static_cast<int>(m_nIndex));
    bar_.SetButtonStyle(static_cast<int>(m_nIndex), check ? style | TBBS_CHECKED : style & ~static_cast<UINT>(TBBS_CHECKED));
  }
  void SetText(LPCSTR) override {}

 private:
  CToolBar& bar_;
};

}  // namespace

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, kToolBarHeight); }

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
  return CreateBar(parent, style, id, kToolBarHeight);
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  std::vector<UINT> ids;
  if (!vorm::mfc::ToolBarResources::Find(resourceId, ids)) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

// Separators take an index like buttons: with 100, ID_SEPARATOR, 101 the command 101 sits at index
// 2. A null `ids` makes `count` separators, and an earlier list is dropped with its styles.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  buttons_.clear();
  for (int i = 0; i < count; ++i)
    buttons_.push_back(Button{ids ? ids[i] : 0, static_cast<UINT>(ids && ids[i] != ID_SEPARATOR ? TBBS_BUTTON : TBBS_SEPARATOR)});
  return TRUE;
}

int CToolBar::GetCount() const { return static_cast<int>(buttons_.size()); }

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].id : 0;
}

// Separators are passed over, so their id is never found as a command; -1 means no such button.
int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (buttons_[static_cast<size_t>(i)].id == id && !(buttons_[static_cast<size_t>(i)].style & TBBS_SEPARATOR)) return i;
  return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? buttons_[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index >= 0 && index < GetCount()) buttons_[static_cast<size_t>(index)].style = style;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  ToolCmdUI state(*this);
  for (int i = 0; i < GetCount(); ++i) {
    if (buttons_[static_cast<size_t>(i)].style & TBBS_SEPARATOR) continue;
    // Index and id must both be set before DoUpdate, because ToolCmdUI changes the button at
    // m_nIndex.
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = buttons_[static_cast<size_t>(i)].id;
    state.DoUpdate(target, disableIfNoHandler);
  }
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateBar(parent, style, id, kStatusBarHeight); }

// Replaces the panes and so clears their texts; a null `ids` gives `count` panes with
// ID_SEPARATOR.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  panes_.clear();
  for (int i = 0; i < count; ++i) panes_.push_back(Pane{ids ? ids[i] : ID_SEPARATOR, ""});
  return TRUE;
}

int CStatusBar::GetCount() const { return static_cast<int>(panes_.size()); }

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].id : 0;
}

// Unlike a tool bar, this also finds ID_SEPARATOR, and answers with the first pane that has it.
int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

// Only stores the text; null counts as empty, and an index out of range changes nothing.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL) {
  if (index < 0 || index >= GetCount()) return FALSE;
  panes_[static_cast<size_t>(index)].text = text ? text : "";
  return TRUE;
}

std::string CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[static_cast<size_t>(index)].text : "";
}

// ---------------------------------------------------------------- frame

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  HMENU menu = ::LoadMenuA(nullptr, MAKEINTRESOURCE(resourceId));  // a frame may have no menu
  if (!Create(nullptr, m_strTitle.c_str(), style, rectDefault, parent, menu, 0, context)) {
    // A window that was made and then destroyed has already taken its menu with it, hence the
    // IsMenu test before freeing the handle.
    if (menu && ::IsMenu(menu)) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, HMENU menu,
                       DWORD exStyle, CCreateContext* context) {
  // The left edge alone marks a default rectangle. Its size must not be computed: subtracting
  // CW_USEDEFAULT, the smallest int, from 0 would overflow.
  bool byDefault = rect.left == CW_USEDEFAULT;
  int x = byDefault ? CW_USEDEFAULT : rect.left, y = byDefault ? CW_USEDEFAULT : rect.top;
  int w = byDefault ? CW_USEDEFAULT : rect.right - rect.left, h = byDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
  return CreateEx(exStyle, className ? className : AfxFrameOrViewClass(), title, style, x, y, w, h,
                  parent ? parent->m_hWnd : nullptr, menu, context);
}

// Runs inside CreateEx, which passes the context on as lpCreateParams; -1 makes the creation fail.
// The layout comes last because the view is created with an empty rectangle and gets its size
// there.
int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  auto* view = dynamic_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // A view whose window was made deletes itself when the window goes, also
  // when its creation fails half-way (see CView::Create).
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context)) return nullptr;
  return view;
}

// Cuts strips off the client area in window order, so of two bars on the same edge the first one
// found lies outermost. In an 800 by 600 area a 28 pixel bar on top and a 20 pixel bar below leave
// the pane 800 by 552, starting at y 28.
void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect rest;
  GetClientRect(&rest);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(child));
    // Hidden bars take no space, so the layout has to run again after a bar is shown or hidden.
    if (!bar || !(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
    int h = bar->BarHeight();
    if (bar->GetBarStyle() & CBRS_ALIGN_BOTTOM) {
      bar->MoveWindow(rest.left, rest.bottom - h, rest.Width(), h);
      rest.bottom -= h;
    } else {
      bar->MoveWindow(rest.left, rest.top, rest.Width(), h);
      rest.top += h;
    }
  }
  // When the bars need more height than there is, the remainder is negative, so it is held at 0.
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::MoveWindow(pane, rest.left, rest.top, std::max(rest.Width(), 0), std::max(rest.Height(), 0), TRUE);
}

void CFrameWnd::ActivateFrame(int command) {
  ShowWindow(command == -1 ? SW_SHOW : command);
  BringWindowToTop();
}

// The view is not owned. Command routing and focus handling use this pointer, so it has to be
// replaced or set to null before the view is deleted.
void CFrameWnd::SetActiveView(CView* view, BOOL) { activeView_ = view; }

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem(AFX_IDW_STATUS_BAR); }

// A CStatusBar takes the text in its first pane, which needs SetIndicators to have made one; some
// other window with this id gets it as its window text.
void CFrameWnd::SetMessageText(LPCSTR text) {
  HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
  if (auto* status = dynamic_cast<CStatusBar*>(FromHandlePermanent(bar)))
    status->SetPaneText(0, text);
  else if (bar)
    ::SetWindowTextA(bar, text);
}

// The first to handle the command ends the search, so a view can take over a command that the
// frame or the application also knows.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  if (activeView_ && activeView_->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A zero lParam leaves the text as it is, but the message still counts as handled.
  if (message == WM_SETMESSAGESTRING) {
    if (lParam) SetMessageText(reinterpret_cast<LPCSTR>(lParam));
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimized frame has no useful client area, so the bars and the view keep their places until
  // it is restored.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  // A frame being minimized is passed over; otherwise typing goes to the view as soon as the frame
  // becomes active.
  if (state != WA_INACTIVE && !minimized && activeView_ && activeView_->m_hWnd) ::SetFocus(activeView_->m_hWnd);
}

void CFrameWnd::OnSetFocus(CWnd* old) {
  if (activeView_ && activeView_->m_hWnd)
    ::SetFocus(activeView_->m_hWnd);
  else
    CWnd::OnSetFocus(old);
}

// Runs just before a menu opens, so its items show the current state. Passing TRUE lets items
// without a handler be disabled; the system menu is left to Windows.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup) return;
  CCmdUI state;
  state.m_pMenu = popup;
  UINT count = popup->GetMenuItemCount();
  for (UINT i = 0; i < count; ++i) {
    UINT id = popup->GetMenuItemID(static_cast<int>(i));
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and submenus
    state.m_nIndex = i;
    state.m_nID = id;
    state.DoUpdate(this, TRUE);
  }
}

// The frame deletes itself once its window is gone, so it must be made with new and must not be
// touched after DestroyWindow, which OnClose calls.
void CFrameWnd::PostNcDestroy() { delete this; }
