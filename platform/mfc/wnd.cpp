/*
 * Connects CWnd objects with window handles and turns window messages into virtual calls. A
 * message enters at AfxWndProc, which finds the object in a map, then goes through WindowProc to
 * OnWndMsg, which calls a handler such as OnSize; what is not handled goes to DefWindowProc.
 * CreateEx attaches an object through t_creating on the new window's first message, or subclasses
 * the finished window. The handle maps are shared by the threads under one mutex, while the
 * message in progress and the object being created are kept per thread. OnNcDestroy detaches the
 * object and ends with PostNcDestroy.
 */
#include "platform/mfc/wnd.h"

#include <map>
#include <mutex>

#include "platform/mfc/ddx.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/menu.h"
#include "platform/win/menu.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// Which CWnd handles which window: permanent ones (created or subclassed)
// and temporary wrappers made by FromHandle.
struct HandleMaps {
  // Guards both maps. It is not recursive, so code that holds it must not call
  // FromHandlePermanent, Attach or Detach.
  std::mutex mutex;
  std::map<HWND, CWnd*> permanent;
  // Owns its wrappers. A pointer from FromHandle to such a wrapper ends with the window, so it
  // should not be stored.
  std::map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps& Maps() {
  // Allocated once and not deleted, so that CWnd objects destroyed during program exit still find
  // the maps.
  static auto* maps = new HandleMaps;
  return *maps;
}

void ForgetWindow(HWND hwnd) {
  std::unique_ptr<CWnd> temp;
  {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().temporary.find(hwnd);
    if (it != Maps().temporary.end()) {
      // Moved out of the map so that the wrapper's destructor runs after the lock is released.
      temp = std::move(it->second);
      Maps().temporary.erase(it);
    }
    // Drops the map entry alone: the CWnd object itself belongs to someone else and is not deleted
    // here.
    Maps().permanent.erase(hwnd);
  }
  if (temp) temp->m_hWnd = nullptr;  // a wrapper never destroys its window
}

void WatchDestroyedWindows() {
  // The static initializer runs once, so the observer is added a single time however many CWnd
  // objects are constructed.
  static const bool installed = [] {
    vorm::win::AddWindowDestroyObserver(ForgetWindow);
    return true;
  }();
  (void)installed;
}

// The message being handled on this thread, for Default().
struct CurrentMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};
// Per thread, as windows of several threads can handle messages at once. WindowProc saves and
// restores it around nested messages.
thread_local CurrentMessage t_current;

// The CWnd whose window is being created on this thread: it is attached on
// the first message the new window gets.
thread_local CWnd* t_creating = nullptr;

LPCSTR RegisterFrameworkClass(LPCSTR name, UINT style) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = AfxWndProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassA(&wc);  // already there on a second call
  return name;
}

}  // namespace

LPCSTR AfxWndClass() {
  static LPCSTR name = RegisterFrameworkClass("AfxWnd", CS_DBLCLKS);
  return name;
}

LPCSTR AfxFrameOrViewClass() {
  // The redraw styles repaint the whole window when its width or height changes, which AfxWndClass
  // windows do not ask for.
  static LPCSTR name = RegisterFrameworkClass("AfxFrameOrView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  return name;
}

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // A window unknown to the map while a creation is under way on this thread is taken to be the
  // one being created. Attaching it this early lets the object handle WM_CREATE itself.
  if (!wnd && t_creating) {
    wnd = t_creating;
    // Cleared before the message is handled, so that a child window created by the handler is not
    // taken for this object. CreateEx also reads the cleared pointer as the sign that the window
    // was attached.
    t_creating = nullptr;
    wnd->Attach(hwnd);
  }
  if (!wnd) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  return wnd->WindowProc(message, wParam, lParam);
}

CWnd::CWnd() { WatchDestroyedWindows(); }

CWnd::~CWnd() {
  if (!m_hWnd) return;
  HWND hwnd = m_hWnd;
  // A temporary wrapper has a handle too, but no entry in the permanent map; it must leave the
  // window alone.
  bool permanent = FromHandlePermanent(hwnd) == this;
  // The derived parts are gone: the window goes back to its own procedure
  // before it is destroyed, so no handler of this object runs.
  if (permanent) {
    if (m_pfnSuper) ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    // A window without m_pfnSuper keeps AfxWndProc as its procedure. Once detached it finds no
    // CWnd there, so its last messages go to DefWindowProcA and not to this half destroyed object.
    Detach();
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Maps().mutex);
  auto it = Maps().permanent.find(hwnd);
  return it == Maps().permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
  // A wrapper for a window already destroyed would stay in the map, since the observer that
  // removes it has nothing more to report.
  if (!::IsWindow(hwnd)) return nullptr;
  std::lock_guard<std::mutex> lock(Maps().mutex);
  // The lookup makes an empty slot for a new handle, which is filled once; later calls for the
  // same window return the same wrapper.
  auto& temp = Maps().temporary[hwnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hwnd;
  }
  return temp.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  // An object holds one window at a time: it must be detached before it can take another.
  if (!hwnd || m_hWnd) return FALSE;
  std::lock_guard<std::mutex> lock(Maps().mutex);
  Maps().permanent[hwnd] = this;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd) {
    std::lock_guard<std::mutex> lock(Maps().mutex);
    auto it = Maps().permanent.find(hwnd);
    // Erases the entry only if it is this object's, as a temporary wrapper may hold a handle whose
    // permanent entry is another CWnd.
    if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  }
  m_hWnd = nullptr;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  // Attached before the procedure is exchanged, so AfxWndProc finds the object from the first
  // message on. A window that already has a permanent CWnd is refused.
  if (!::IsWindow(hwnd) || FromHandlePermanent(hwnd) || !Attach(hwnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  // A window of a framework class has AfxWndProc already. Keeping that as m_pfnSuper would make
  // DefWindowProc call back into AfxWndProc without end.
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND item = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return item && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
  // The old procedure is put back while m_hWnd is still set, because Detach clears it.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// An override may change the struct, whose fields CreateEx then passes on; FALSE stops the
// creation before a window exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  // Turns edges into a size and passes the id in the menu parameter, which is where Win32 expects
  // a child's id. The rectangle {10, 20, 110, 70} gives position 10, 20 and size 100 by 50.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param) {
  if (m_hWnd) return FALSE;
  // The order is that of the struct's fields, hence height before width and y before x.
  CREATESTRUCT cs{param, nullptr, menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className ? className : AfxWndClass(), exStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  // Creations can nest: a handler of one window may create another, so the outer object is put
  // back afterwards.
  CWnd* outer = t_creating;
  t_creating = this;
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If creation is refused, a class that deletes itself in PostNcDestroy may be gone by now. From
  // here an attached object is compared by its address but not accessed.
  bool consumed = t_creating != this;
  t_creating = outer;
  // A window of a system class (a control) is taken over once it exists.
  if (hwnd && !consumed) SubclassWindow(hwnd);
  return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

// ---------------------------------------------------------------- text and state

void CWnd::SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text ? text : ""); }
int CWnd::GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
void CWnd::GetWindowText(std::string& text) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  // One more byte than the text, for the terminating null; the resize then cuts it off. For "abc"
  // n is 3, the buffer holds 4 and the final size is 3.
  text.assign(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowTextA(m_hWnd, text.data(), n + 1)));
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD style = GetStyle();
  // Bits in both arguments end up set, since add is applied last: style 5 with remove 1 and add 2
  // becomes 6.
  DWORD now = (style & ~remove) | add;
  if (now == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(now));
  // The caller's flags, such as SWP_FRAMECHANGED, make the change take effect on screen; the ones
  // added here keep size, place, z-order and activation. With 0 no such call is made.
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  DWORD style = GetExStyle();
  DWORD now = (style & ~remove) | add;
  // FALSE means that nothing had to change, not that the call failed.
  if (now == style) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(now));
  if (flags) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// ---------------------------------------------------------------- relations

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
CWnd* CWnd::GetOwner() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  // A child window has no owner, so its parent answers instead.
  return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
void CWnd::SetOwner(CWnd* owner) {
  // Child windows are left unchanged, as the same slot would mean their parent and not an owner.
  if (!(GetStyle() & WS_CHILD)) ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner ? owner->m_hWnd : nullptr));
}
// Climbs while the window is a child, so a top-level window answers with itself.
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}
CFrameWnd* CWnd::GetParentFrame() const {
  // Begins at the parent, so a frame does not find itself. GetParent leads from a popup to its
  // owner, so a dialog can find the frame that owns it.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return frame;
  return nullptr;
}
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::GetWindow(m_hWnd, relation)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::FindWindow(LPCSTR className, LPCSTR windowName) { return FromHandle(::FindWindowA(className, windowName)); }

// ---------------------------------------------------------------- geometry

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // Null is HWND_TOP: without SWP_NOZORDER the window is moved to the top of the z-order.
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
// A RECT lies in memory as two POINTs, left-top and right-bottom, hence the cast and the count of
// 2.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
  ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // The whole screen serves as the area when there is no window to centre on or that window is
  // hidden.
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  HWND around = alternateOwner ? alternateOwner->m_hWnd : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
  if (around && ::IsWindowVisible(around)) ::GetWindowRect(around, &area);
  // A child is positioned in its parent's client coordinates, so the area is converted from screen
  // coordinates first.
  if (GetStyle() & WS_CHILD) ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&area), 2);
  RECT me{};
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  // Half of the spare room goes on either side: width 200 in an area from 0 to 1000 gives x = 400.
  // A window wider than the area starts left of it: 200 in 0 to 100 gives -50.
  int x = area.left + (area.right - area.left - w) / 2, y = area.top + (area.bottom - area.top - h) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT update, void* region, UINT flags) { return ::RedrawWindow(m_hWnd, update, region, flags); }
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw, 0); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }

// ---------------------------------------------------------------- messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent) {
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // The filter decides who gets the message, not where the walk goes: a window without a
    // permanent CWnd is skipped but its children are still visited.
    if (!onlyPermanent || FromHandlePermanent(child)) ::SendMessageA(child, message, wParam, lParam);
    if (deep && ::GetWindow(child, GW_CHILD)) {
      // May make a temporary wrapper, which is needed here just to call the method on the child.
      CWnd* wnd = FromHandle(child);
      wnd->SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
    }
  }
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPSTR buffer, int size) const {
  return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, buffer, size));
}
int CWnd::GetDlgItemText(int id, std::string& text) const {
  // Cleared first, so a missing control yields an empty text and 0.
  text.clear();
  if (CWnd* item = GetDlgItem(id)) item->GetWindowText(text);
  return static_cast<int>(text.size());
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
int CWnd::GetCheckedRadioButton(int first, int last) {
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  // 0 means that no button in the range is checked, so the range should not contain an id 0.
  return 0;
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }

void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
HICON CWnd::SetIcon(HICON icon, BOOL big) {
  // WM_SETICON answers with the icon that was set before, which the caller gets back.
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ::MessageBoxA(m_hWnd, text, caption, type); }

// Runs DoDataExchange in one direction: TRUE reads the controls into the members, FALSE fills the
// controls. A CUserException thrown on the way ends the exchange and gives FALSE; values
// transferred before it stay as they are, and other exceptions pass through to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const CUserException&) {
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// ---------------------------------------------------------------- dispatch

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers send messages that come back here before the outer one is finished. The copy lets
  // Default() in the outer handler see its own message again.
  CurrentMessage saved = t_current;
  t_current = CurrentMessage{message, wParam, lParam};
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  t_current = saved;  // `this` may be gone (after WM_NCDESTROY): nothing of it is used here
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control keeps its native behaviour this way: what the object does not handle goes
  // to the procedure the control had before.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Uses the message as it arrived. Changing the arguments in an override before calling the base
// handler therefore has no effect on the default processing.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

// Unpacks the parameters and calls the handler for the message. TRUE means a handler ran, even if
// it did no more than call Default(); FALSE sends the message on to DefWindowProc. For handlers
// returning void, the result stays at the 0 set by WindowProc, and what Default() returned is
// dropped.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The macros keep the sign, which LOWORD would lose: a low word of 0xFFFF is x = -1, not 65535.
  // Such coordinates occur while the mouse is captured or on a screen left of the main one.
  auto point = [lParam] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
  auto flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_COMMAND:
      if (!OnCommand(wParam, lParam)) return FALSE;
      *result = 1;
      return TRUE;
    case WM_NOTIFY: {
      LRESULT r = 0;
      if (!OnNotify(wParam, lParam, &r)) return FALSE;
      *result = r;
      return TRUE;
    }
    case WM_CREATE:
      *result = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    case WM_NCDESTROY:
      OnNcDestroy();
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_SIZE:
      OnSize(flags, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_MOVE:
      OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return TRUE;
    case WM_MOVING:
      // The handler may alter the rectangle in place to steer the move; the TRUE below reports the
      // message as processed.
      OnMoving(flags, reinterpret_cast<LPRECT>(lParam));
      *result = TRUE;
      return TRUE;
    case WM_ENTERSIZEMOVE:
      OnEnterSizeMove();
      return TRUE;
    case WM_EXITSIZEMOVE:
      OnExitSizeMove();
      return TRUE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return TRUE;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return TRUE;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam)));
      return TRUE;
    case WM_SHOWWINDOW:
      OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
      return TRUE;
    case WM_ENABLE:
      OnEnable(static_cast<BOOL>(wParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, point());
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, point());
      return TRUE;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(flags, point());
      return TRUE;
    case WM_RBUTTONDOWN:
      OnRButtonDown(flags, point());
      return TRUE;
    case WM_RBUTTONUP:
      OnRButtonUp(flags, point());
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(flags, point());
      return TRUE;
    case WM_SETCURSOR:
      *result = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CONTEXTMENU:
      // The point is in screen coordinates, unlike that of the mouse messages above. A menu asked
      // for by keyboard comes with (-1, -1).
      OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), point());
      return TRUE;
    case WM_KEYDOWN:
      // Here the first argument is the virtual key code, followed by the repeat count and the high
      // word with the key flags.
      OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CHAR:
      OnChar(flags, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_SYSCOMMAND:
      OnSysCommand(flags, lParam);
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // Null when the message comes from the window's own scroll bar and not from a scroll bar
      // control.
      CWnd* bar = FromHandle(reinterpret_cast<HWND>(lParam));
      if (message == WM_HSCROLL)
        OnHScroll(LOWORD(wParam), HIWORD(wParam), bar);
      else
        OnVScroll(LOWORD(wParam), HIWORD(wParam), bar);
      return TRUE;
    }
    case WM_CAPTURECHANGED:
      OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
      return TRUE;
    case WM_INITMENUPOPUP: {
      CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
      OnInitMenuPopup(menu, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    }
  }
  return FALSE;
}

// Offers a control's notification first to the control's own CWnd, through its reflected handlers,
// and then routes it by id and code through OnCmdMsg. FALSE means nobody took it, so the default
// processing follows.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  auto control = reinterpret_cast<HWND>(lParam);
  int code = HIWORD(wParam);
  if (control) {
    CWnd* child = FromHandlePermanent(control);
    if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
  } else {
    // The high word is 0 for a menu and 1 for an accelerator; one code for both lets the same
    // handler serve either.
    code = CN_COMMAND;  // a menu item or an accelerator
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  if (header->hwndFrom) {
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child && child->OnChildNotify(WM_NOTIFY, header->idFrom, lParam, result)) return TRUE;
  }
  AFX_NOTIFY notify{result, header};
  // WM_NOTIFY in the high word keeps these codes apart from WM_COMMAND codes, which have 16 bits.
  // NM_CLICK, -2, becomes 0x004EFFFE. Handler entries must be built the same way to match.
  return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(LOWORD(header->code), WM_NOTIFY)),
                  &notify, nullptr);
}

// Searches the handlers in the order they were registered. The first one matching message and code
// decides: if it answers false, later entries for the same code are not tried and the parent goes
// on with its own routing.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  for (const Reflected& r : reflected_) {
    if (r.message != message) continue;
    if (message == WM_COMMAND && HIWORD(wParam) == r.code) return r.control();
    if (message == WM_NOTIFY) {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == r.code) {
        // Gives the handler a valid place for its result even when the caller passed none.
        LRESULT ignored = 0;
        return r.notify(header, result ? result : &ignored);
      }
    }
  }
  return FALSE;
}

// Meant to be called during setup: a reflected handler runs out of the very list this call
// extends, so it should not register others.
void CWnd::MapReflectedNotify(UINT code, std::function<bool(NMHDR*, LRESULT*)> handler) {
  reflected_.push_back(Reflected{WM_NOTIFY, code, std::move(handler), nullptr});
}

void CWnd::MapReflectedControl(UINT code, std::function<bool()> handler) {
  reflected_.push_back(Reflected{WM_COMMAND, code, nullptr, std::move(handler)});
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Default() passes the creation on; an override that returns -1 refuses the window, which is then
// destroyed.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  // Comes first because the default processing still needs m_hWnd and m_pfnSuper, both of which
  // are cleared below.
  Default();
  HWND hwnd = m_hWnd;
  // Done before PostNcDestroy, so that an object deleted there has no handle left and its
  // destructor returns at once.
  Detach();
  m_pfnSuper = nullptr;
  (void)hwnd;
  PostNcDestroy();  // may delete this
}

// For an ordinary window the default processing of WM_CLOSE destroys it. An override that does not
// call this keeps the window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
// Returns the default answer, since TRUE tells Windows that the cursor is settled and stops
// further processing.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
// The default processing hands the request to the parent window, so a frame can show the menu for
// its children.
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
// Moving, sizing, minimizing and closing from the title bar arrive here; an override must pass on
// the commands it does not handle, or they stop working.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
