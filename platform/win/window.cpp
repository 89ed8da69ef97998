/*
 * Keeps a table of windows, classes, focus, capture and cursor in one process-wide State and
 * answers the Win32 window calls from it, so no real screen or window system is touched here.
 * Window relations live in handles: a child names its parent, a top-level window its owner, and a
 * parent's list of children doubles as the z-order, front entry on top. State is guarded by one
 * non-recursive mutex, so the helpers that expect it held do not lock. Public calls follow one
 * pattern: read or change state under the lock, release it, then send messages. Handlers may
 * destroy windows or move focus meanwhile, so handles are looked up again afterwards.
 */
#include "platform/win/window.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/win/controls.h"
#include "platform/win/lasterror.h"
#include "platform/win/menu.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

// The screen is a fixed size; the desktop rectangle, the system metrics and the cursor limits are
// all derived from these two values.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Data of the dialog class: the default button and the control that had the
// focus when the dialog was last deactivated.
struct DialogData : ControlData {
  int defaultId = IDOK;
  // May outlive the control it names, so DefDlgProcA tests it with IsChild before giving it the
  // focus.
  HWND lastFocus = nullptr;
};

// Handles grow by 4 and are not taken back when a window dies, so a stale handle fails in Find
// instead of reaching a newer window. The caller holds the mutex, since the counter is plain
// shared state.
HWND NewHandle(State& s) {
  s.nextHandle += 4;
  return reinterpret_cast<HWND>(s.nextHandle);
}

}  // namespace

// Builds the state on first use; the language guarantees that concurrent first callers wait for
// one initialisation. The object is held by a plain pointer and not deleted here, so late calls
// during program exit still find it. Code run inside the initialiser must use the pointer s,
// because calling S() again from there would re-enter the unfinished static.
State& S() {
  static State* state = [] {
    auto* s = new State;
    std::lock_guard<std::mutex> lock(s->mutex);
    RegisterSystemClasses(*s);
    auto desktop = std::make_unique<Window>();
    desktop->handle = NewHandle(*s);
    // The desktop gets a class object of its own that is not entered in the class table here, so
    // code that reads w->cls needs no special case for it.
    desktop->cls = std::make_shared<WindowClass>();
    desktop->cls->name = "#32769";
    desktop->cls->proc = DefWindowProcA;
    desktop->cls->system = true;
    desktop->proc = DefWindowProcA;
    desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    s->desktop = desktop->handle;
    s->windows.emplace(desktop->handle, std::move(desktop));
    // Works inside the initialiser because LoadCursorA computes its handle without going through
    // S().
    s->cursor = LoadCursorA(nullptr, IDC_ARROW);
    return s;
  }();
  return *state;
}

// Expects the mutex to be held and does not take it. The pointer is good only while the lock
// lasts; after sending a message, look the handle up again. Null and unknown handles both give
// null.
Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& windows = S().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

std::string Upper(const std::string& text) {
  std::string out = text;
  // The cast to unsigned char matters: toupper is undefined for negative values, which bytes above
  // 127 would be where char is signed. The conversion goes byte by byte.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Names differing only in case share one atom: the key is upper-cased, while atomNames keeps the
// spelling that came first. The caller holds the mutex.
ATOM AddAtom(State& s, const std::string& name) {
  std::string key = Upper(name);
  auto it = s.atoms.find(key);
  if (it != s.atoms.end()) return it->second;
  ATOM atom = s.nextAtom++;
  s.atoms.emplace(key, atom);
  s.atomNames.emplace(atom, name);
  return atom;
}

// Control data is used after the lock is gone, so it is handed out only to the thread that owns
// the window. Other threads get null, the same answer as for an unknown window or one without
// control data.
ControlData* ControlOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || w->thread != GetCurrentThreadId()) return nullptr;
  return w->control.get();
}

void SetControl(HWND hwnd, std::unique_ptr<ControlData> data) {
  // Declared outside the locked block so that the previous control data is destroyed after the
  // mutex is released; its destructor could otherwise not call back into the window functions.
  std::unique_ptr<ControlData> old;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) return;
    old = std::move(w->control);
    w->control = std::move(data);
  }
}

// Sends WM_COMMAND with the control id in the low word and the notification code in the high word.
// GetParent yields the owner for a popup, so such a control reports to its owner. It locks and
// sends, so the caller must not hold the mutex.
LRESULT NotifyCommand(HWND control, UINT code) {
  HWND parent = GetParent(control);
  if (!parent) return 0;
  return SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR& header, UINT code) {
  HWND parent = GetParent(control);
  // The header is completed even when there is no parent. It is the caller's own struct that
  // travels in lParam, so fields the parent writes while handling WM_NOTIFY are visible to the
  // caller afterwards.
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx) and gives each the same width.
// For "é", stored as C3 A9, C3 counts and A9 does not, so the result is one kFontWidth.
int TextWidth(const std::string& text) {
  int chars = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars * kFontWidth;
}

namespace {

// Appends the window and then its descendants, parents before children. DestroyWindow relies on
// this order, walking the list forwards for WM_DESTROY and backwards for WM_NCDESTROY. An unknown
// handle adds nothing. The caller holds the mutex.
void CollectSubtree(HWND hwnd, std::vector<HWND>& out) {
  Window* w = Find(hwnd);
  if (!w) return;
  out.push_back(hwnd);
  for (HWND child : w->children) CollectSubtree(child, out);
}

// Unlinks and erases the windows of a subtree; the caller holds the mutex.
void EraseSubtree(HWND hwnd, std::vector<HWND>& removed, std::vector<HMENU>& menus) {
  State& s = S();
  std::vector<HWND> subtree;
  CollectSubtree(hwnd, subtree);
  Window* w = Find(hwnd);
  if (!w) return;
  // Top-level windows store a null parent but are listed among the desktop's children, so that is
  // where they must be unlinked.
  HWND parent = w->parent ? w->parent : s.desktop;
  if (Window* p = Find(parent)) std::erase(p->children, hwnd);
  for (HWND h : subtree) {
    Window* x = Find(h);
    // Menus are only collected, since the mutex is held here; DestroyWindow destroys them after
    // releasing it. The menu of a window that is now a child is left alone.
    if (x->menu && !(x->style & WS_CHILD)) menus.push_back(x->menu);
    if (x->systemMenu) menus.push_back(x->systemMenu);
    // Runs with the mutex held, so it must not lock it again.
    DropTimersOf(h);
    if (s.locked == h) s.locked = nullptr;
    if (s.foreground == h) s.foreground = nullptr;
    // The queues of all threads are searched, so no queue keeps a dead handle as its focus, active
    // or capture window.
    for (auto& [thread, queue] : s.queues) {
      if (queue->focus == h) queue->focus = nullptr;
      if (queue->active == h) queue->active = nullptr;
      if (queue->capture == h) queue->capture = nullptr;
    }
    removed.push_back(h);
  }
  // Erase only after the loop: control data may be large but holds no locks.
  for (HWND h : subtree) s.windows.erase(h);
}

// Climbs parents until a window without WS_CHILD. Owners are not followed, so an owned popup is
// its own top level. The caller holds the mutex.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && (w->style & WS_CHILD) && w->parent) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

// Adds up the positions from the window to its top level, since a child's rectangle is relative to
// its parent. A child at (10, 20) in a top-level window at (100, 100) gives (110, 120). Windows
// have no frame in this model, so the client origin is the window's corner. The caller holds the
// mutex.
POINT ClientOrigin(HWND hwnd) {
  POINT p{0, 0};
  for (Window* w = Find(hwnd); w && w->handle != S().desktop; w = Find(w->parent)) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    // The rectangle of a top-level window is already in screen coordinates, so the sum ends here.
    if (!(w->style & WS_CHILD)) break;
  }
  return p;
}

bool SameThread(Window* w) { return w && w->thread == GetCurrentThreadId(); }

// Moves the window to the front of its sibling list, which puts it on top for WindowFromPoint and
// first for GetWindow and GetDlgItem. It sends nothing and expects the mutex to be held.
void BringToFront(HWND hwnd) {
  State& s = S();
  Window* w = Find(hwnd);
  if (!w) return;
  HWND parent = (w->style & WS_CHILD) ? w->parent : s.desktop;
  Window* p = Find(parent);
  if (!p) return;
  std::erase(p->children, hwnd);
  p->children.insert(p->children.begin(), hwnd);
}

// A null class or title matches everything. The class may be an atom instead of a string, which
// IS_INTRESOURCE must detect before the value is read as text. Titles are compared without regard
// to case, like class names.
bool Matches(Window* w, LPCSTR className, LPCSTR windowName) {
  if (className) {
    if (IS_INTRESOURCE(className)) {
      if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))) return false;
    } else if (Upper(w->cls->name) != Upper(className)) {
      return false;
    }
  }
  if (windowName && Upper(w->text) != Upper(windowName)) return false;
  return true;
}

std::shared_ptr<WindowClass> ClassByName(LPCSTR name) {
  State& s = S();
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    // The table is keyed by upper-cased name, so finding a class by its atom takes a scan.
    for (auto& [key, cls] : s.classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  auto it = s.classes.find(Upper(name));
  return it == s.classes.end() ? nullptr : it->second;
}

// Copies as much as fits, always ends a usable buffer with a zero, and reports the bytes copied
// without that zero. A null buffer or a size of zero or less copies nothing.
void CopyText(const std::string& text, LPSTR buffer, int size, int& copied) {
  copied = 0;
  if (!buffer || size <= 0) return;
  // One byte is kept for the terminator. With "abé" (61 62 C3 A9) and size 4, n starts at 3; byte
  // 3 is the continuation byte A9, so n drops to 2 and "ab" is copied.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  // Never cut a character in two.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  copied = static_cast<int>(n);
}

}  // namespace

// Erases the windows of one thread without sending them any message. The caller holds the mutex.
// The removed handles are returned so that RunDestroyObservers can be called with them once the
// lock is released.
std::vector<HWND> RemoveWindowsOfThread(DWORD thread) {
  State& s = S();
  // Roots are gathered before anything is erased, because erasing from the map during the loop
  // would invalidate its iteration.
  std::vector<HWND> roots;
  for (auto& [h, w] : s.windows)
    if (w->thread == thread && h != s.desktop) {
      Window* parent = Find(w->parent);
      // A child counts as a root when its parent is missing or belongs to another thread;
      // otherwise its parent's subtree already covers it. Where threads are nested in turn, an
      // earlier root may already have removed a later one, and EraseSubtree then finds no window
      // and returns.
      if (!(w->style & WS_CHILD) || !parent || parent->thread != thread) roots.push_back(h);
    }
  std::vector<HWND> removed;
  std::vector<HMENU> menus;
  for (HWND h : roots) EraseSubtree(h, removed, menus);
  // Menus are destroyed by the caller's thread later only if someone asks;
  // an ending thread's menus simply stay in the menu table.
  return removed;
}

// Observers run from a copy of the list with the mutex released, so they may call the window
// functions or register more observers. By then DestroyWindow has erased the windows, so a handle
// serves an observer only as a key.
void RunDestroyObservers(const std::vector<HWND>& handles) {
  std::vector<void (*)(HWND)> observers;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    observers = S().destroyObservers;
  }
  for (HWND h : handles)
    for (auto* observer : observers) observer(h);
}

}  // namespace vorm::win::detail

using namespace vorm::win;
using namespace vorm::win::detail;

// Registrations accumulate without a check for duplicates, so an observer added twice runs twice
// for each window.
void vorm::win::AddWindowDestroyObserver(void (*observer)(HWND)) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().destroyObservers.push_back(observer);
}

// ---------------------------------------------------------------- classes

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // The name must be a real, non-empty string: an atom in its place is refused here, although
  // lookups accept one. The IS_INTRESOURCE test has to come before the name is dereferenced.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The upper-cased key makes "Edit" and "EDIT" the same class, so the second registration fails.
  std::string key = Upper(wc->lpszClassName);
  if (s.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->instance = wc->hInstance;
  cls->cursor = wc->hCursor;
  cls->atom = AddAtom(s, cls->name);
  s.classes.emplace(key, cls);
  return cls->atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto cls = ClassByName(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Built-in classes cannot be removed by the program.
  if (cls->system) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A class stays registered while a window still uses it; classes are compared by object, not by
  // name.
  for (auto& [h, w] : s.windows)
    if (w->cls == cls) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  // The atom is left in place, so registering the same name again yields the same value through
  // AddAtom.
  s.classes.erase(Upper(cls->name));
  return TRUE;
}

// ---------------------------------------------------------------- creation

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  // Creation has two phases. The window is first entered in the table under the lock, then
  // WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE are sent without it. Handlers can therefore
  // already use the new handle, and may destroy it before this function returns.
  State& s = S();
  CurrentQueue();
  HWND hwnd = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto cls = ClassByName(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    Window* parentWindow = nullptr;
    // The desktop as parent is treated like no parent: the window becomes an unowned top-level
    // window, and WS_CHILD is refused for it.
    if (parent && parent != s.desktop) {
      parentWindow = Find(parent);
      if (!parentWindow) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    if ((style & WS_CHILD) && !parentWindow) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->handle = hwnd = NewHandle(s);
    w->cls = cls;
    // WS_VISIBLE is held back until the final ShowWindow. Were it set now, ShowWindow would see no
    // change and leave out WM_SHOWWINDOW.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->proc = cls->proc;
    w->instance = instance;
    w->thread = GetCurrentThreadId();
    bool child = (style & WS_CHILD) != 0;
    // The default for x replaces y as well, whatever the caller passed. A top-level window with x
    // = CW_USEDEFAULT and y = 50 is placed at (100, 100); a child goes to (0, 0). Width and height
    // are paired in the same way.
    if (x == CW_USEDEFAULT) x = child ? 0 : 100, y = child ? 0 : 100;
    if (width == CW_USEDEFAULT) width = child ? 0 : 800, height = child ? 0 : 600;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    if (child) {
      w->parent = parent;
      // The same argument is a control id for a child and a menu for a top-level window.
      w->id = reinterpret_cast<LONG_PTR>(menuOrId);
      // Children join at the back, so enumeration and the search for the first tab stop follow
      // creation order. A new top-level window goes to the front instead.
      parentWindow->children.push_back(hwnd);
    } else {
      // The owner of a top-level window is the top-level window of the given one.
      w->owner = parentWindow ? TopLevelOf(parent) : nullptr;
      w->menu = menuOrId;
      Find(s.desktop)->children.insert(Find(s.desktop)->children.begin(), hwnd);
    }
    s.windows.emplace(hwnd, std::move(w));
  }
  // Carries the position after defaults were applied and the requested style, including the
  // WS_VISIBLE that the window does not have yet. It lives on this stack frame, so handlers must
  // copy what they want to keep.
  CREATESTRUCTA cs{param, instance, menuOrId, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                   className, exStyle};
  // WM_NCCREATE refuses with zero, WM_CREATE with -1. A handler may also have destroyed the window
  // itself, so it is tested before being destroyed here.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler can report success and still have destroyed its window.
  if (!IsWindow(hwnd)) return nullptr;
  RECT r{};
  GetClientRect(hwnd, &r);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The rectangle is read again because the WM_CREATE or WM_SIZE handler may have moved the
    // window.
    Window* w = Find(hwnd);
    if (w) r = w->rect;
  }
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
  return hwnd;
}

// Must run on the window's own thread and without the mutex. Owned windows go first, then the
// subtree gets its messages, then the table entries are erased, and menus, observers and
// activation follow. While the messages are handled the windows still exist and can be queried.
BOOL DestroyWindow(HWND hwnd) {
  State& s = S();
  std::vector<HWND> owned;
  HWND owner = nullptr;
  bool wasActive = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(hwnd);
    if (!w || hwnd == s.desktop) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    if (!SameThread(w)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A nested call from a handler, for this window or a descendant, ends here as a success; the
    // outer call finishes the work.
    if (w->destroying) return TRUE;
    std::vector<HWND> subtree;
    CollectSubtree(hwnd, subtree);
    // The whole subtree is marked at once. The mark also hides these windows from FindWindowExA.
    for (HWND h : subtree) Find(h)->destroying = true;
    // Listed first and destroyed later, because the recursive calls need the mutex.
    for (auto& [h, x] : s.windows)
      if (x->owner == hwnd && !x->destroying) owned.push_back(h);
    owner = w->owner;
    auto queue = QueueOf(w->thread);
    // Noted now, since EraseSubtree clears the queue's active window.
    wasActive = queue && queue->active == hwnd;
  }
  for (HWND h : owned) DestroyWindow(h);

  std::vector<HWND> subtree;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Collected afresh because handlers that ran for the owned windows may have changed the tree.
    CollectSubtree(hwnd, subtree);
  }
  for (HWND h : subtree) SendMessageA(h, WM_DESTROY, 0, 0);  // parents before children
  // Children come before parents here. For A containing B containing C, WM_DESTROY goes to A, B, C
  // and WM_NCDESTROY to C, B, A.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) SendMessageA(*it, WM_NCDESTROY, 0, 0);

  std::vector<HWND> removed;
  std::vector<HMENU> menus;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    EraseSubtree(hwnd, removed, menus);
  }
  // Done after the lock is released and the windows are gone, so neither menus nor observers run
  // under the mutex.
  for (HMENU menu : menus) DestroyMenuTree(menu);
  RunDestroyObservers(removed);
  // Activation returns to the owner. The queue no longer names the dead window as active, so
  // SetActiveWindow does not try to send it WM_ACTIVATE.
  if (wasActive && owner && IsWindow(owner)) SetActiveWindow(owner);
  return TRUE;
}

// ---------------------------------------------------------------- default procedures

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Supplies the behaviour a window procedure gets by passing a message on; a message without a
  // case here returns 0. Cases that send messages or call window functions first leave the locked
  // block.
  State& s = S();
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      // A window name can be a resource number instead of a pointer; that form is not read as
      // text. Returning TRUE below is what lets CreateWindowExA carry on.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (Window* w = Find(hwnd)) w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_SETTEXT: {
      std::lock_guard<std::mutex> lock(s.mutex);
      Window* w = Find(hwnd);
      if (!w) return FALSE;
      // A null pointer clears the text.
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      std::lock_guard<std::mutex> lock(s.mutex);
      Window* w = Find(hwnd);
      int copied = 0;
      if (w) CopyText(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam), copied);
      return copied;
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::mutex> lock(s.mutex);
      Window* w = Find(hwnd);
      return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are reserved for the system in WM_SYSCOMMAND, so they are masked off
      // first: 0xF063 becomes 0xF060, which is SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: {
          // A window whose system menu lacks Close (or has it disabled) cannot be closed this way.
          HMENU sys = nullptr;
          {
            std::lock_guard<std::mutex> lock(s.mutex);
            Window* w = Find(hwnd);
            if (!w || !(w->style & WS_SYSMENU)) return 0;
            sys = w->systemMenu;
          }
          // Without a system menu of its own the window skips this test and may close. A state of
          // -1 means that the menu has no Close item.
          if (sys) {
            UINT state = GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND);
            if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED))) return 0;
          }
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          return 0;
        }
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
      }
      return 0;
    case WM_SETCURSOR: {
      HWND parent = nullptr;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        Window* w = Find(hwnd);
        if (!w) return FALSE;
        if (w->style & WS_CHILD) parent = w->parent;
        cursor = w->cls->cursor;
      }
      // The parent is asked first and can set the cursor for its children by returning TRUE. As
      // each parent runs the same code, the outermost window that answers wins.
      if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT && cursor) {
        SetCursor(cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_RBUTTONUP: {
      // A right click asks for the context menu, at the screen point.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Mouse messages carry client coordinates, but WM_CONTEXTMENU expects screen coordinates, so
      // the point is converted first.
      ClientToScreen(hwnd, &p);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_CONTEXTMENU: {
      HWND parent = GetParent(hwnd);
      // GetParent also returns the owner of a popup; the WS_CHILD test keeps the message from
      // leaving the window's own tree.
      if (parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        return SendMessageA(parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    }
    case WM_ACTIVATE:
      // The high word is the minimized flag that SetActiveWindow fills from IsIconic; a minimized
      // window is activated without taking the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_ERASEBKGND:
      return TRUE;
  }
  return 0;
}

LRESULT DefDlgProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // DialogData is attached with the first creation message, so it is there for later ones.
      // ControlAs may still give null, which the cases below allow for.
      SetControl(hwnd, std::make_unique<DialogData>());
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case DM_GETDEFID: {
      auto* d = ControlAs<DialogData>(hwnd);
      // Zero tells the caller that there is no default button; otherwise DC_HASDEFID in the high
      // word marks the id as valid.
      return d && d->defaultId ? MAKELRESULT(d->defaultId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      if (auto* d = ControlAs<DialogData>(hwnd)) d->defaultId = static_cast<int>(wParam);
      return TRUE;
    case WM_CLOSE:
      // Closing is turned into a press of Cancel, and the dialog is not destroyed here; the
      // handler of WM_COMMAND decides. Without a Cancel control, lParam is null.
      SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case WM_ACTIVATE: {
      auto* d = ControlAs<DialogData>(hwnd);
      if (!d) return 0;
      if (LOWORD(wParam) == WA_INACTIVE) {
        // SetActiveWindow sends this message before it clears the focus, so GetFocus still names
        // the control to remember.
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) d->lastFocus = focus;
        return 0;
      }
      [[fallthrough]];
    }
    case WM_SETFOCUS: {
      auto* d = ControlAs<DialogData>(hwnd);
      // The remembered control may have been destroyed or moved elsewhere; IsChild rejects it in
      // both cases.
      HWND target = d && d->lastFocus && IsChild(hwnd, d->lastFocus) ? d->lastFocus : nullptr;
      if (!target) {
        // Otherwise the first direct child that is a visible, enabled tab stop takes the focus. If
        // none qualifies, the focus stays where it is.
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
          LONG st = GetWindowLongA(c, GWL_STYLE);
          if ((st & WS_TABSTOP) && (st & WS_VISIBLE) && !(st & WS_DISABLED)) {
            target = c;
            break;
          }
        }
      }
      if (target) SetFocus(target);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- window longs

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      // One index serves both relations: the parent of a child, the owner of a top-level window.
      return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      // Going through the signed LONG extends the sign, so a style with the top bit set, such as
      // WS_POPUP, comes back negative. Compare bits, not magnitudes.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  // Zero is both a possible old value and the failure result. Clearing the last error first lets
  // the caller tell them apart.
  SetLastError(ERROR_SUCCESS);
  switch (index) {
    case GWLP_WNDPROC:
      // The procedure runs on the window's own thread, so another thread may not replace it.
      if (!SameThread(w)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // A child's parent is changed through SetParent, which also moves it between the lists of
      // children; this index sets just the owner.
      if (w->style & WS_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE:
      old = static_cast<LONG>(w->style);
      // The bits are stored as given and no message is sent. Use ShowWindow or EnableWindow where
      // handlers have to learn of the change.
      w->style = static_cast<DWORD>(value);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
  }
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

// The LONG forms cut the value to 32 bits, so pointers need the LongPtr forms on a 64-bit
// platform.
LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  int copied = 0;
  // Gives the name as spelled at registration, not the upper-cased key.
  CopyText(w->cls->name, buffer, size, copied);
  return copied;
}

BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  return Find(hwnd) != nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Windows in this table belong to this process, so its own id is the answer.
  if (processId) *processId = static_cast<DWORD>(::getpid());
  return w->thread;
}

// Read without the lock, as the handle is set while S() builds the state.
HWND GetDesktopWindow() { return S().desktop; }

// ---------------------------------------------------------------- text

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  // Emptied first, so the buffer holds a valid string even when the call fails.
  if (buffer && size > 0) buffer[0] = '\0';
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // For a window of another thread the stored text is read directly, so the caller does not wait
    // for that thread. A control that answers WM_GETTEXT in its own way is asked only on its own
    // thread.
    if (!SameThread(w)) {
      int copied = 0;
      CopyText(w->text, buffer, size, copied);
      return copied;
    }
  }
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    // Follows the same thread rule as GetWindowTextA, so length and text come from the same
    // source.
    if (!SameThread(w)) return static_cast<int>(w->text.size());
  }
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  // Unlike the reading calls, this one sends WM_SETTEXT whichever thread owns the window.
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Negative answers (CB_ERR, LB_ERRSPACE) mean the control did not take the text.
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) > 0 ? TRUE : FALSE;
}

// ---------------------------------------------------------------- relations

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child gives its parent and a popup its owner. Another top-level window gives null even if it
  // has an owner; GetWindow with GW_OWNER reports that one.
  if (w->style & WS_CHILD) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Window* w = Find(hwnd);
  // A null new parent stands for the desktop.
  Window* p = newParent ? Find(newParent) : Find(s.desktop);
  if (!w || !p || hwnd == s.desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The desktop is reported as the old parent of a top-level window, although the window itself
  // stores null.
  HWND old = (w->style & WS_CHILD) ? w->parent : s.desktop;
  if (Window* o = Find(old)) std::erase(o->children, hwnd);
  if (!newParent || newParent == s.desktop) {
    // List, parent handle and WS_CHILD must change together, since the lookups use the style bit
    // to choose between parent and desktop. New top-level windows enter at the front, new children
    // at the back.
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    p->children.insert(p->children.begin(), hwnd);
  } else {
    w->parent = newParent;
    w->style |= WS_CHILD;
    p->children.push_back(hwnd);
  }
  return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? nullptr : w->owner;
  // Siblings are found in the parent's list, or in the desktop's for top-level windows. Next means
  // one step further down the z-order.
  Window* p = Find((w->style & WS_CHILD) ? w->parent : s.desktop);
  if (!p) return nullptr;
  auto& list = p->children;
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == list.begin() || it == list.end()) ? nullptr : *(it - 1);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

// Accepts descendants at any depth, but not the window itself. The climb ends at the first window
// without WS_CHILD, so owned popups do not count.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(dialog);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Looks at direct children only. If ids repeat, the one nearest the front wins, so raising a
  // sibling can change the result.
  for (HWND child : w->children) {
    Window* c = Find(child);
    if (c && c->id == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  Window* p = Find(parent ? parent : s.desktop);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // Searches direct children from front to back, or top-level windows if the parent is null.
  // Passing the last result as childAfter continues the search behind it.
  auto& list = p->children;
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    if (it == list.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    ++it;
  }
  for (; it != list.end(); ++it) {
    Window* w = Find(*it);
    // Windows already being destroyed are skipped, so callers are not handed one that is about to
    // vanish.
    if (w && !w->destroying && Matches(w, className, windowName)) return *it;
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}

// ---------------------------------------------------------------- state

BOOL ShowWindow(HWND hwnd, int command) {
  State& s = S();
  bool wasVisible = false, becomesVisible = false, minimize = false, restore = false, maximize = false;
  bool child = false, activate = false, sameThread = false;
  RECT rect{};
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Decisions and style changes are made under the lock and kept in local flags, so the messages
    // below can be sent without it.
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = (w->style & WS_CHILD) != 0;
    sameThread = SameThread(w);
    becomesVisible = command != SW_HIDE;
    minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    maximize = command == SW_SHOWMAXIMIZED;
    restore = command == SW_RESTORE || command == SW_SHOWNORMAL;
    // Showing without activation (SW_SHOWNA and the like) and plain SW_MINIMIZE are left out on
    // purpose of this list, and a child is not activated at all.
    activate = !child && (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                          command == SW_RESTORE || command == SW_SHOWMINIMIZED || command == SW_SHOWDEFAULT);
    if (becomesVisible)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    // Minimized and maximized exclude each other. The stored rectangle stays the same in both
    // states, so WM_SIZE reports the normal size even for SIZE_MAXIMIZED.
    if (minimize) w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    if (maximize) w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    if (restore) w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    rect = w->rect;
  }
  if (wasVisible != becomesVisible) SendMessageA(hwnd, WM_SHOWWINDOW, becomesVisible, 0);
  if (minimize) SendMessageA(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
  if (maximize || restore)
    SendMessageA(hwnd, WM_SIZE, maximize ? SIZE_MAXIMIZED : SIZE_RESTORED,
                 MAKELPARAM(rect.right - rect.left, rect.bottom - rect.top));
  // The active window belongs to the calling thread's queue, so it is changed only for a window of
  // that thread.
  if (sameThread) {
    if (!becomesVisible && GetActiveWindow() == hwnd) {
      HWND owner = GetWindow(hwnd, GW_OWNER);
      // Hiding the active window passes activation to its owner if that is visible, otherwise to
      // nobody.
      SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
    } else if (activate) {
      SetActiveWindow(hwnd);
    }
  }
  // Tells whether the window was visible before, not whether the call worked.
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A window counts as visible only if its parents up to the top level are visible too; a shown
  // button in a hidden dialog gives FALSE.
  for (Window* w = Find(hwnd); w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  // The loop also ends at once for an unknown handle, so existence is checked here.
  return Find(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL IsZoomed(HWND hwnd) { return (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // No change, no message. The return value is the earlier disabled state, not success.
  if (wasDisabled == !enable) return wasDisabled;
  if (!enable) {
    HWND focus = GetFocus();
    // The focus leaves before WM_ENABLE is sent, so that keyboard input does not stay with a
    // disabled window or one of its children.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
  }
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  // Looks at the window's own flag; a disabled parent is not taken into account.
  return w && !(w->style & WS_DISABLED);
}

HWND SetFocus(HWND hwnd) {
  auto queue = CurrentQueue();
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (!SameThread(w)) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
      }
      top = TopLevelOf(hwnd);
    }
  }
  // Activation comes first because its handlers may set the focus themselves, as DefWindowProcA
  // does. The requested window is set afterwards and so has the last word.
  if (top && GetActiveWindow() != top) SetActiveWindow(top);
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = queue->focus;
    if (old == hwnd) return old;
  }
  // Sent while the queue still names the old window, so GetFocus inside the handler returns it.
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    // The WM_KILLFOCUS handler may have destroyed the new window; the focus then becomes null.
    queue->focus = hwnd && Find(hwnd) ? hwnd : nullptr;
  }
  // Sent only if the window still holds the focus; the old one receives its handle as the
  // successor, the new one as the predecessor.
  if (hwnd && GetFocus() == hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  auto queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  return queue->focus;
}

HWND GetActiveWindow() {
  auto queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  return queue->active;
}

HWND SetActiveWindow(HWND hwnd) {
  auto queue = CurrentQueue();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (!SameThread(w)) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
      }
      // A child cannot be active, so its top-level window is taken instead.
      hwnd = TopLevelOf(hwnd);
    }
    old = queue->active;
    if (old == hwnd) return old;
    // The new state is in place before any message goes out, so a nested call for the same window
    // returns at once instead of recursing.
    queue->active = hwnd;
    if (hwnd) {
      S().foreground = hwnd;
      BringToFront(hwnd);
    }
  }
  if (old && IsWindow(old))
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
  // The handler of the old window may have activated something else; then this message would be
  // wrong and is left out.
  if (hwnd && GetActiveWindow() == hwnd)
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd)), reinterpret_cast<LPARAM>(old));
  // The focus is dropped after WM_ACTIVATE, since DefDlgProcA reads it there to remember the
  // control.
  if (!hwnd) {
    HWND focus = GetFocus();
    if (focus) SetFocus(nullptr);
  }
  return old;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(S().mutex);
  // One value for the whole process, whereas the active window is kept per thread.
  return S().foreground;
}

BOOL SetForegroundWindow(HWND hwnd) {
  bool same = false;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    same = SameThread(w);
    // For a window of another thread, only this mark and the z-order change; no activation message
    // is sent.
    S().foreground = TopLevelOf(hwnd);
    BringToFront(S().foreground);
  }
  if (same) SetActiveWindow(hwnd);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  bool activate = false;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    BringToFront(hwnd);
    // A child is raised among its siblings without being activated.
    activate = !(w->style & WS_CHILD) && SameThread(w);
  }
  if (activate) SetActiveWindow(hwnd);
  return TRUE;
}

HWND SetCapture(HWND hwnd) {
  auto queue = CurrentQueue();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w || !SameThread(w)) {
      SetLastError(w ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = queue->capture;
    queue->capture = hwnd;
  }
  // The previous holder is told after the capture has moved, so GetCapture in its handler already
  // returns the new window.
  if (old && old != hwnd && IsWindow(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto queue = CurrentQueue();
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    old = queue->capture;
    // Cleared before the message, so a handler that releases the capture again finds nothing and
    // the calls do not loop.
    queue->capture = nullptr;
  }
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  auto queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  return queue->capture;
}

SHORT GetKeyState(int virtualKey) {
  auto queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(S().mutex);
  // Bit 0x80 of the stored byte becomes 0x8000, which makes the SHORT negative for a pressed key.
  // Other bits are not reported, and codes outside 0 to 255 count as released.
  return (virtualKey >= 0 && virtualKey < 256 && (queue->keys[virtualKey] & 0x80)) ? static_cast<SHORT>(0x8000)
                                                                                    : static_cast<SHORT>(0);
}

// Reads the same table of the calling thread as GetKeyState.
SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

// ---------------------------------------------------------------- geometry

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  State& s = S();
  bool moved = false, sized = false;
  RECT r{};
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    Window* w = Find(hwnd);
    if (!w || hwnd == s.desktop) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    RECT old = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Moving shifts all four edges and must come before sizing, which measures from the new
      // corner. From {10, 10, 110, 60}, a move to (30, 20) gives {30, 20, 130, 70}, and a size of
      // 50 by 40 then gives {30, 20, 80, 60}.
      OffsetRect(&w->rect, x - w->rect.left, y - w->rect.top);
    }
    if (!(flags & SWP_NOSIZE)) {
      w->rect.right = w->rect.left + std::max(cx, 0);
      w->rect.bottom = w->rect.top + std::max(cy, 0);
    }
    // Compared with the old rectangle so that messages go out only for real changes.
    moved = old.left != w->rect.left || old.top != w->rect.top;
    sized = (old.right - old.left) != (w->rect.right - w->rect.left) ||
            (old.bottom - old.top) != (w->rect.bottom - w->rect.top);
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      // HWND_TOP is the null handle, so a null insertAfter raises the window unless SWP_NOZORDER
      // is given.
      if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) BringToFront(hwnd);
      if (insertAfter == HWND_BOTTOM) {
        Window* p = Find((w->style & WS_CHILD) ? w->parent : s.desktop);
        if (p) {
          std::erase(p->children, hwnd);
          p->children.push_back(hwnd);
        }
      }
    }
    r = w->rect;
  }
  if (moved) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (sized) SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  // Position in the z-order is kept by SWP_NOZORDER alone; the null handle would otherwise mean
  // HWND_TOP.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !rect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  // A child's rectangle is stored relative to its parent and is shifted to the screen: {10, 20,
  // 60, 40} in a top-level window at (100, 100) becomes {110, 120, 160, 140}.
  if ((w->style & WS_CHILD) && w->parent) {
    POINT o = ClientOrigin(w->parent);
    OffsetRect(rect, o.x, o.y);
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || !rect) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (!Find(hwnd) || !point) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  POINT o = ClientOrigin(hwnd);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::mutex> lock(S().mutex);
  if (!Find(hwnd) || !point) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  POINT o = ClientOrigin(hwnd);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    if ((from && !Find(from)) || (to && !Find(to))) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (from) a = ClientOrigin(from);
    if (to) b = ClientOrigin(to);
  }
  // A null window stands for the screen with origin (0, 0). From origin (110, 120) to (100, 100)
  // the shift is (10, 20), so (5, 5) becomes (15, 25). The shift is also returned, x in the low
  // word and y in the high word, so 0 can mean no shift as well as an error.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* p = Find(parent);
  if (!p) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The point is relative to the parent. Outside it the answer is null, and inside it but over no
  // child it is the parent itself. Hidden children are hit too, unlike in WindowFromPoint.
  RECT client{0, 0, p->rect.right - p->rect.left, p->rect.bottom - p->rect.top};
  if (!PtInRect(&client, point)) return nullptr;
  for (HWND child : p->children) {
    Window* c = Find(child);
    if (c && PtInRect(&c->rect, point)) return child;
  }
  return parent;
}

HWND WindowFromPoint(POINT point) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  HWND found = nullptr;
  Window* level = Find(s.desktop);
  POINT local = point;
  // Descends one level per round: the frontmost visible child under the point is taken and the
  // point is made relative to it. With (115, 125) and a window at (100, 100), the local point is
  // (15, 25), which then hits a child at (10, 20). The deepest hit is returned, or null over the
  // bare desktop.
  while (level) {
    Window* hit = nullptr;
    for (HWND h : level->children) {
      Window* c = Find(h);
      if (c && (c->style & WS_VISIBLE) && PtInRect(&c->rect, local)) {
        hit = c;
        break;
      }
    }
    if (!hit) break;
    found = hit->handle;
    local.x -= hit->rect.left;
    local.y -= hit->rect.top;
    level = hit;
  }
  return found;
}

int GetSystemMetrics(int index) {
  // Fixed sizes that do not depend on the host. An index without a case gives 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return kScreenWidth;
    case SM_CYSCREEN:
      return kScreenHeight;
    case SM_CYFULLSCREEN:
      // The screen height less the caption height of 23 given below, so 1057; change the two
      // together.
      return kScreenHeight - 23;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
      return 20;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CMONITORS:
      return 1;
  }
  return 0;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the style bits change and no message is sent. A bar value other than these three selects
  // no bits, so the call succeeds without effect.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
  if (show)
    w->style |= bits;
  else
    w->style &= ~bits;
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT, UINT) { return IsWindow(hwnd); }

// ---------------------------------------------------------------- painting

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return !hwnd || IsWindow(hwnd); }
// No dirty region is kept, so the painting calls merely report whether the handle is acceptable.
// Null is accepted here but not by UpdateWindow.
BOOL ValidateRect(HWND hwnd, const RECT*) { return !hwnd || IsWindow(hwnd); }
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }
BOOL RedrawWindow(HWND hwnd, const RECT*, void*, UINT) { return !hwnd || IsWindow(hwnd); }

BOOL LockWindowUpdate(HWND hwnd) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!hwnd) {
    // A null handle unlocks and fails if nothing was locked. EraseSubtree also releases the lock
    // when the locked window is destroyed.
    if (!s.locked) return FALSE;
    s.locked = nullptr;
    return TRUE;
  }
  if (!Find(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (s.locked) return FALSE;  // one locked window at a time
  s.locked = hwnd;
  return TRUE;
}

// ---------------------------------------------------------------- cursors

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  static const WORD kStandard[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                   32644, 32645, 32646, 32648, 32649, 32650, 32651};
  // Handles are computed, not allocated: 32512 (0x7F00) gives 0x107F00, and the same name gives
  // the same handle each time. Named cursors and those of a module fail. This path must stay clear
  // of S(), which calls it while the state is still being built.
  if (!instance && IS_INTRESOURCE(name)) {
    auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    for (WORD standard : kStandard)
      if (standard == id) return reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(0x100000 + id));
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(S().mutex);
  HCURSOR old = S().cursor;
  // The cursor is shared by all threads. The old one is returned so that a caller can restore it.
  S().cursor = cursor;
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lock(S().mutex);
  *point = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lock(S().mutex);
  // Kept on the screen: (5000, -3) is stored as (1919, 0).
  S().cursorPos = POINT{std::clamp(x, 0, kScreenWidth - 1), std::clamp(y, 0, kScreenHeight - 1)};
  return TRUE;
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
  }
  // Zero is also the value of black, so the result does not reveal an unknown index.
  return 0;
}

// ---------------------------------------------------------------- rectangles

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT to, const RECT* from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
// The left and top edges belong to the rectangle, the right and bottom ones do not: {0, 0, 10, 10}
// contains (9, 9) but not (10, 10). Neighbouring windows therefore never share a point. These
// rectangle helpers take no lock, so they can be used with the mutex held.
BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}
BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  // Each side moves, so the width changes by twice dx; negative values shrink the rectangle.
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  // Computed in a local first, so the result may be the same object as either input. Rectangles
  // that only touch, such as {0, 0, 10, 10} and {10, 0, 20, 10}, give left = right = 10, which
  // counts as empty and clears the result.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    SetRectEmpty(result);
    return FALSE;
  }
  *result = r;
  return TRUE;
}

UINT vorm::win::detail::ClassStyleOf(HWND hwnd) {
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  return w ? w->cls->style : 0;
}

void vorm::win::detail::SetKeyState(int virtualKey, bool down) {
  auto queue = CurrentQueue();
  if (virtualKey < 0 || virtualKey > 255) return;
  std::lock_guard<std::mutex> lock(S().mutex);
  // Only the pressed bit is changed; the other bits of the byte are kept. It acts on the calling
  // thread's queue, the one GetKeyState reads.
  if (down)
    queue->keys[virtualKey] |= 0x80;
  else
    queue->keys[virtualKey] &= static_cast<BYTE>(~0x80);
}
