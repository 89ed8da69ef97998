/*
 * Operates windows as a person with mouse and keyboard would, refusing what such a person could
 * not reach. Clicks go through Mouse, which picks the window under the point; the item functions
 * first turn an index or a tree item into such a point. Keys go to the focused window, while
 * typing, combo box choices and tree expansion use internal messages from the detail namespace.
 * Messages are sent, not posted, so their handlers have run when a function returns.
 */
#include "platform/win/useractions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/controls.h"
#include "platform/win/window_internal.h"

namespace vorm::win::user {

namespace {

using detail::ClassStyleOf;
using detail::SetKeyState;
using detail::Upper;

// Class names ignore case, so the name is raised to upper case and compared with upper-case
// literals.
std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return Upper(name);
}

// A person can reach a window that is visible and enabled, with all its parents.
bool Reachable(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return false;
  // The climb stops at the first window without WS_CHILD. For a popup GetParent would answer its
  // owner, and a disabled owner must not make its dialog unreachable.
  for (HWND w = hwnd; w; w = (GetWindowLongA(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return true;
}

// The deepest visible child of `window` under a point of its client area.
HWND Under(HWND window, POINT& p) {
  // Each round goes one level down and rewrites `p` for the child it hit, so at the end `p`
  // belongs to the returned window. With a child at (5, 6), the point (6, 8) becomes (1, 2).
  for (;;) {
    HWND hit = nullptr;
    // Children come in Z order, topmost first, so the first hit wins where siblings overlap. A
    // disabled child is hit too; Mouse then refuses it.
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r{};
      if (!(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE)) continue;
      // The rectangle arrives in screen coordinates and is shifted into the client area of
      // `window`, where `p` is measured.
      GetWindowRect(c, &r);
      POINT origin{0, 0};
      ClientToScreen(window, &origin);
      OffsetRect(&r, -origin.x, -origin.y);
      if (PtInRect(&r, p)) {
        hit = c;
        p.x -= r.left;
        p.y -= r.top;
        break;
      }
    }
    if (!hit) return window;
    window = hit;
  }
}

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Climbs through child windows up to the nearest one of the dialog class, and gives up at the
// first window that is not a child.
HWND DialogOf(HWND hwnd) {
  for (HWND w = hwnd; w; w = GetParent(w)) {
    if (ClassOf(w) == "#32770") return w;
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

}  // namespace

bool Mouse(HWND window, UINT message, POINT client, WPARAM keys) {
  if (!IsWindow(window)) return false;
  POINT screen = client;
  ClientToScreen(window, &screen);
  HWND capture = GetCapture();
  HWND target = nullptr;
  POINT p = client;
  // A capturing window gets all mouse input, wherever the pointer is and without the reachability
  // check. It may be a different window, so the point is converted by way of the screen.
  if (capture) {
    target = capture;
    p = screen;
    ScreenToClient(capture, &p);
  } else {
    if (!Reachable(window)) return false;
    target = Under(window, p);
    if (!Reachable(target)) return false;  // a disabled window takes no mouse input
  }
  // Set before any message goes out, so that a handler asking for the cursor position finds the
  // new one.
  SetCursorPos(screen.x, screen.y);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The key state changes before the message is sent, so a handler that asks for it agrees
      // with the message. The flags describe the state after the event: set for a press, cleared
      // for a release.
      SetKeyState(VK_LBUTTON, true);
      keys |= MK_LBUTTON;
      break;
    case WM_LBUTTONUP:
      SetKeyState(VK_LBUTTON, false);
      keys &= ~static_cast<WPARAM>(MK_LBUTTON);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      SetKeyState(VK_RBUTTON, true);
      keys |= MK_RBUTTON;
      break;
    case WM_RBUTTONUP:
      SetKeyState(VK_RBUTTON, false);
      keys &= ~static_cast<WPARAM>(MK_RBUTTON);
      break;
    case WM_MOUSEMOVE:
      // A negative state means the button is down, so a move between press and release is marked
      // as a drag.
      if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
      if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
      break;
  }
  if (!capture)
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, message));
  // Each coordinate is cut to 16 bits. Under capture they may be negative, and the receiver must
  // read them as signed.
  SendMessageA(target, message, keys, MAKELPARAM(p.x, p.y));
  return true;
}

bool ClickAt(HWND window, POINT client) {
  // Mouse looks for the capture anew each time, so a window that captures on the press also
  // receives the release.
  return Mouse(window, WM_LBUTTONDOWN, client) && Mouse(window, WM_LBUTTONUP, client);
}

bool RightClickAt(HWND window, POINT client) {
  return Mouse(window, WM_RBUTTONDOWN, client) && Mouse(window, WM_RBUTTONUP, client);
}

bool DoubleClickAt(HWND window, POINT client) {
  if (!ClickAt(window, client)) return false;
  // Under rewrites its point, so it works on a copy. The target is looked up only now because the
  // first click may have changed what lies there.
  POINT p = client;
  HWND target = GetCapture() ? GetCapture() : Under(window, p);
  // Without CS_DBLCLKS a window sees a second click, not a double click.
  UINT second = (ClassStyleOf(target) & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
  return Mouse(window, second, client) && Mouse(window, WM_LBUTTONUP, client);
}

bool Click(HWND control) {
  RECT r{};
  if (!GetClientRect(control, &r)) return false;
  return ClickAt(control, Center(r));
}

bool Focus(HWND control) {
  if (!Reachable(control)) return false;
  SetFocus(control);
  // A handler may pass the focus on or refuse it, so the outcome is checked.
  return GetFocus() == control;
}

bool PressKey(HWND window, UINT key) {
  if (!Reachable(window)) return false;
  HWND focus = GetFocus();
  // The focused window gets the key if it is `window` or lies inside it; otherwise `window` gets
  // it directly.
  HWND target = focus && (focus == window || IsChild(window, focus)) ? focus : window;
  if (HWND dialog = DialogOf(target)) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(target, GWL_STYLE));
    std::string cls = ClassOf(target);
    // BS_PUSHBUTTON and BS_DEFPUSHBUTTON are the two lowest button types, so this leaves out check
    // boxes, radio buttons and the rest.
    bool pushButton = cls == "BUTTON" && (style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
    bool wantsReturn = cls == "EDIT" && (style & ES_MULTILINE) && (style & ES_WANTRETURN);
    // In a dialog, Escape becomes the cancel command, even when there is no cancel button; the
    // target sees no key message.
    if (key == VK_ESCAPE) {
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    }
    if (key == VK_RETURN && !wantsReturn) {
      if (pushButton) return Click(target);
      LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
      // The high word tells whether the low word holds a default id. Without one, the dialog
      // swallows Return.
      if (HIWORD(def) != DC_HASDEFID) return true;
      int id = LOWORD(def);
      HWND button = GetDlgItem(dialog, id);
      // A disabled default button swallows the key too. A missing one does not: the command goes
      // out with a null handle.
      if (button && !IsWindowEnabled(button)) return true;
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    if (key == VK_TAB) {
      HWND next = GetNextDlgTabItem(dialog, target, GetKeyState(VK_SHIFT) < 0);
      if (next) SetFocus(next);
      return true;
    }
  }
  SetKeyState(static_cast<int>(key), true);
  SendMessageA(target, WM_KEYDOWN, key, 1);
  // Only these two keys also produce a character here; text goes through TypeText.
  if (key == VK_RETURN || key == VK_BACK) SendMessageA(target, WM_CHAR, key == VK_RETURN ? '\r' : key, 1);
  SetKeyState(static_cast<int>(key), false);
  // The value carries a repeat count of 1, with bits 30 and 31 set for a key that was down and is
  // now released.
  SendMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  return true;
}

bool TypeText(HWND control, const std::string& text) {
  if (!Focus(control)) return false;
  // Only a pointer is passed. The call returns after the control has handled it, so the string
  // lives long enough.
  return SendMessageA(control, detail::UserTypeMessage(), 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

bool SetText(HWND control, const std::string& text) {
  if (!Reachable(control)) return false;
  if (ClassOf(control) == "EDIT") {
    if (!Focus(control)) return false;
    // Selects the whole text, so that typing replaces it instead of adding to it.
    SendMessageA(control, EM_SETSEL, 0, -1);
  }
  return TypeText(control, text);
}

bool Close(HWND window) {
  if (!Reachable(window)) return false;
  // Goes through the system command, so a window may ignore it. True means that it was asked, not
  // that it is gone.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

namespace {

// Where a person clicks to pick item `index`, scrolling it into view first.
bool ItemPoint(HWND control, int index, POINT& p) {
  std::string cls = ClassOf(control);
  RECT r{};
  if (cls == "LISTBOX") {
    int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
    if (index < 0 || index >= count) return false;
    RECT client{};
    GetClientRect(control, &client);
    // A list lower than one line still counts as one row. With 5 rows and item 4 on top, items 4
    // to 8 are shown, and asking for 9 makes it the top item.
    int rows = std::max(1, static_cast<int>(client.bottom / detail::kLineHeight));
    int top = static_cast<int>(SendMessageA(control, LB_GETTOPINDEX, 0, 0));
    if (index < top || index >= top + rows) SendMessageA(control, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    if (SendMessageA(control, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR)
      return false;
    p = Center(r);
    return true;
  }
  if (cls == "SYSLISTVIEW32") {
    if (!SendMessageA(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE)) return false;
    // The message reads from `left` which part of the item to measure, then overwrites the
    // rectangle.
    r.left = LVIR_LABEL;
    if (!SendMessageA(control, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return false;
    // Points 3 pixels into the label, or at its middle if it is narrower: a width of 100 gives 3,
    // a width of 4 gives 2.
    p = POINT{r.left + std::min(3, std::max(0, static_cast<int>(r.right - r.left) / 2)), (r.top + r.bottom) / 2};
    return true;
  }
  if (cls == "SYSTABCONTROL32") {
    if (!SendMessageA(control, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) return false;
    p = Center(r);
    return true;
  }
  return false;
}

HTREEITEM Caret(HWND tree) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

}  // namespace

bool SelectItem(HWND control, int index) {
  if (!Reachable(control)) return false;
  // ItemPoint knows no combo boxes, so the choice is made by message once the control has the
  // focus.
  if (ClassOf(control) == "COMBOBOX") {
    if (!Focus(control)) return false;
    return SendMessageA(control, detail::UserSelectMessage(), static_cast<WPARAM>(index), 0) != 0;
  }
  POINT p{};
  return ItemPoint(control, index, p) && ClickAt(control, p);
}

bool DoubleClickItem(HWND control, int index) {
  if (!Reachable(control)) return false;
  POINT p{};
  return ItemPoint(control, index, p) && DoubleClickAt(control, p);
}

bool ExpandTreeItem(HWND tree, HTREEITEM item, bool expand) {
  if (!Reachable(tree)) return false;
  return SendMessageA(tree, detail::UserExpandMessage(), expand ? TVE_EXPAND : TVE_COLLAPSE,
                      reinterpret_cast<LPARAM>(item)) != 0;
}

bool RightClickItem(HWND control, int index) {
  if (!Reachable(control)) return false;
  POINT p{};
  return ItemPoint(control, index, p) && RightClickAt(control, p);
}

namespace {

// Opens the collapsed parents, top first, as a person clicks their buttons.
bool OpenParents(HWND tree, HTREEITEM item) {
  std::vector<HTREEITEM> parents;
  for (HTREEITEM p = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT,
                                                              reinterpret_cast<LPARAM>(item)));
       p; p = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(p))))
    parents.insert(parents.begin(), p);
  // The outermost parent comes first, since an inner one has no row to click until those above it
  // are open.
  for (HTREEITEM p : parents)
    if (!(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED) & TVIS_EXPANDED) &&
        !ExpandTreeItem(tree, p, true))
      return false;
  return SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)) != 0;
}

// Where a person points at a tree item: the start of its label, shown.
bool TreeItemPoint(HWND tree, HTREEITEM item, POINT& p) {
  if (!OpenParents(tree, item)) return false;
  RECT r{};
  // The message expects the item's handle in the first bytes of the rectangle it will fill.
  // Copying bytes avoids writing a handle through a RECT's fields.
  std::memcpy(&r, &item, sizeof item);
  if (!SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return false;
  p = POINT{r.left + 1, (r.top + r.bottom) / 2};
  return true;
}

}  // namespace

bool RightClickTreeItem(HWND tree, HTREEITEM item) {
  if (!Reachable(tree) || !item) return false;
  POINT p{};
  return TreeItemPoint(tree, item, p) && RightClickAt(tree, p);
}

bool HoverTreeItem(HWND tree, HTREEITEM item) {
  if (!Reachable(tree) || !item) return false;
  POINT p{};
  return TreeItemPoint(tree, item, p) && Mouse(tree, WM_MOUSEMOVE, p);
}

// Selects by program, by mouse or, for other causes, by arrow keys. Success is judged by where the
// caret ends up, because a handler may refuse the change.
bool SelectTreeItem(HWND tree, HTREEITEM item, UINT cause) {
  if (!Reachable(tree) || !item) return false;
  if (cause == TVC_UNKNOWN)
    return SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) && Caret(tree) == item;
  if (cause == TVC_BYMOUSE) {
    POINT p{};
    return TreeItemPoint(tree, item, p) && ClickAt(tree, p) && Caret(tree) == item;
  }
  if (!OpenParents(tree, item)) return false;
  if (!Focus(tree)) return false;
  // The arrow keys need a starting point.
  if (!Caret(tree)) PressKey(tree, VK_HOME);
  int count = static_cast<int>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
  // The item count bounds the key presses, so the loop ends even if the caret never arrives.
  for (int step = 0; step <= count && Caret(tree) != item; ++step) {
    // Down when the item comes after the caret among the rows shown, else up.
    bool after = false;
    // Walks the shown rows from the caret downwards. With rows A, B, C, D and the caret on B, D is
    // found, so Down is pressed; A is not, so Up is.
    for (HTREEITEM v = Caret(tree); v;
         v = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(v))))
      if (v == item) after = true;
    HTREEITEM before = Caret(tree);
    PressKey(tree, after ? VK_DOWN : VK_UP);
    if (Caret(tree) == before) break;  // the parent refused the move
  }
  return Caret(tree) == item;
}

bool ClickColumn(HWND listView, int column) {
  if (!Reachable(listView)) return false;
  int count = static_cast<int>(SendMessageA(reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0)),
                                            HDM_GETITEMCOUNT, 0, 0));
  if (column < 0 || column >= count) return false;
  int x = 0;
  // Adds up the columns to the left. With widths 50, 80 and 60, column 2 starts at 130 and is
  // clicked at 160.
  for (int c = 0; c < column; ++c) x += static_cast<int>(SendMessageA(listView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  int width = static_cast<int>(SendMessageA(listView, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  // A column without width offers nothing to click.
  if (width <= 0) return false;
  return ClickAt(listView, POINT{x + width / 2, 10});
}

}  // namespace vorm::win::user
