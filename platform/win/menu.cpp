/*
 * Keeps menus as data in one process-wide table and lets a dialog driver choose from them; nothing
 * is drawn here. Handles are keys into the table, and a popup item names its submenu by handle, so
 * menus form trees. Most calls lock the table's mutex, find an item through FindItem and read or
 * change it. The mutex is not recursive, so it is released before running a menu builder, sending
 * a message or destroying submenus. Windows hold their menu handles under a separate mutex, never
 * locked together with this one here.
 */
#include "platform/win/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/dialogdriver.h"
#include "platform/win/lasterror.h"
#include "platform/win/window_internal.h"

namespace {

struct MenuItem {
  UINT flags = 0;  // MF_ kind and state bits
  UINT_PTR id = 0;
  // A handle, not a pointer: if the submenu is destroyed on its own, its lookup gives null and it
  // counts as empty.
  HMENU submenu = nullptr;
  std::string text;
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::mutex mutex;
  std::map<HMENU, Menu> menus;
  // Raised by 4 before each use, so the first handle is 0x80004 and a destroyed menu's handle is
  // not given out again.
  ULONG_PTR next = 0x80000;
  std::map<UINT, std::function<void(HMENU)>> resources;
};

// Never destroyed, so menu calls made while static objects are torn down still find the table.
MenuTable& T() {
  static auto* table = new MenuTable;
  return *table;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

HMENU NewMenu(bool popup) {
  std::lock_guard<std::mutex> lock(T().mutex);
  auto handle = reinterpret_cast<HMENU>(T().next += 4);
  T().menus[handle].popup = popup;
  return handle;
}

// The caller holds the mutex. The pointer stays valid when other menus are added, as map entries
// do not move, but not once this menu is erased.
Menu* FindMenu(HMENU menu) {
  auto it = T().menus.find(menu);
  return it == T().menus.end() ? nullptr : &it->second;
}

// Finds an item by position or, with MF_BYCOMMAND, by command id in the menu
// and its submenus; the caller holds the mutex.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, size_t* index = nullptr) {
  Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  // MF_BYCOMMAND is 0, so a missing MF_BYPOSITION means a search by id. A position counts in this
  // menu alone.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = menu;
    if (index) *index = item;
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    // Popup items keep an id of 0 and separators usually have one, so both are passed over; a
    // search for command 0 would otherwise hit them.
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
      if (owner) *owner = menu;
      if (index) *index = i;
      return &it;
    }
    // Submenus are searched where they appear, so the first of several equal ids wins. `owner`
    // then names the submenu holding the item.
    if (it.flags & MF_POPUP)
      if (MenuItem* found = FindItem(it.submenu, item, flags, owner, index)) return found;
  }
  return nullptr;
}

// Builds an item with the mutex held. False means that a popup item names a menu that does not
// exist; the caller reports the error and drops the item.
bool MakeItem(UINT flags, UINT_PTR idOrSubmenu, LPCSTR text, MenuItem& item) {
  item.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(idOrSubmenu);
    if (!FindMenu(item.submenu)) return false;
    FindMenu(item.submenu)->popup = true;
  } else {
    item.id = idOrSubmenu;
  }
  // For bitmap and owner-drawn items the platform passes a handle or a private value in place of
  // the text, which must not be read as a string.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  return true;
}

// Flattens a menu tree into a list of commands, with the mutex held. A command in Export within
// File gets the path "File > Export"; one at the top has an empty path. `subs` receives the
// submenus, parents before children.
void Collect(HMENU menu, const std::string& path, std::vector<vorm::win::MenuChoice>& out, std::vector<HMENU>& subs) {
  Menu* m = FindMenu(menu);
  if (!m) return;
  for (const MenuItem& item : m->items) {
    if (item.flags & MF_SEPARATOR) continue;
    if (item.flags & MF_POPUP) {
      subs.push_back(item.submenu);
      Collect(item.submenu, path.empty() ? item.text : path + " > " + item.text, out, subs);
      continue;
    }
    vorm::win::MenuChoice choice;
    choice.id = static_cast<UINT>(item.id);
    choice.text = item.text;
    choice.path = path;
    choice.enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    choice.checked = (item.flags & MF_CHECKED) != 0;
    out.push_back(choice);
  }
}

// AppendMenuA locks the table, so the caller must not hold the mutex.
void BuildSystemMenu(HMENU menu) {
  AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
  AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, "&Close");
}

}  // namespace

void vorm::win::detail::DestroyMenuTree(HMENU menu) { DestroyMenu(menu); }

void vorm::win::RegisterMenuResource(UINT id, std::function<void(HMENU)> builder) {
  std::lock_guard<std::mutex> lock(T().mutex);
  // Registering an id again replaces its builder.
  T().resources[id] = std::move(builder);
}

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  std::vector<HMENU> subs;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    Menu* m = FindMenu(menu);
    if (!m) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    for (auto& item : m->items)
      if (item.flags & MF_POPUP) subs.push_back(item.submenu);
    T().menus.erase(menu);
  }
  // Done after the lock is released, since each nested call takes it again. The result for a
  // submenu that is already gone is ignored.
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(T().mutex);
  return FindMenu(menu) != nullptr;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  // Position 0xFFFFFFFF lies past the last item, which makes InsertMenuA append.
  return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrSubmenu, text);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  std::lock_guard<std::mutex> lock(T().mutex);
  Menu* m = FindMenu(menu);
  MenuItem item;
  if (!m || !MakeItem(flags, idOrSubmenu, text, item)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  HMENU owner = menu;
  size_t index = m->items.size();
  if (!(flags & MF_BYPOSITION)) {
    // The command may be in a submenu; the new item then goes in front of it there. An unknown
    // command appends to `menu` instead.
    if (!FindItem(menu, position, flags, &owner, &index)) {
      owner = menu;
      index = m->items.size();
    }
  } else if (position < m->items.size()) {
    index = position;
  }
  Menu* target = FindMenu(owner);
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), item);
  return TRUE;
}

// Replaces the whole item, flags included: a checked item loses its mark unless `flags` has
// MF_CHECKED again.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* existing = FindItem(menu, position, flags);
  MenuItem item;
  if (!existing || !MakeItem(flags, idOrSubmenu, text, item)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  *existing = item;
  return TRUE;
}

namespace {

// Removes the item under the lock, then destroys its submenu without it, because DestroyMenu locks
// too. A submenu that is not destroyed stays in the table and can be used again.
BOOL TakeItem(HMENU menu, UINT position, UINT flags, bool destroySubmenu) {
  HMENU sub = nullptr;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    HMENU owner = nullptr;
    size_t index = 0;
    if (!FindItem(menu, position, flags, &owner, &index)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return FALSE;
    }
    Menu* m = FindMenu(owner);
    if (m->items[index].flags & MF_POPUP) sub = m->items[index].submenu;
    m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(index));
  }
  if (sub && destroySubmenu) DestroyMenu(sub);
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(T().mutex);
  Menu* m = FindMenu(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return -1;
  }
  return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* item = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!item || (item->flags & MF_POPUP)) return static_cast<UINT>(-1);
  return static_cast<UINT>(item->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* item = position < 0 ? nullptr : FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
  return item && (item->flags & MF_POPUP) ? item->submenu : nullptr;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0;
  // Without a buffer the result is the full length, not counting the zero.
  if (!buffer || size <= 0) return static_cast<int>(it->text.size());
  // Leaves room for the zero: "&Close" with a size of 4 gives "&Cl" and the result 3.
  size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
  if (it->flags & MF_POPUP) {
    Menu* sub = FindMenu(it->submenu);
    // A popup item's count goes above the low byte: MF_POPUP, 0x10, with three items gives 0x310.
    // Higher flags are cleared first so that they cannot mix with the count.
    state = (state & 0xFF) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

// `check` says both how to find the item and its new state. The result is the old state, 0 or
// MF_CHECKED, or -1 for a missing item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* it = FindItem(menu, item, check);
  if (!it) return static_cast<DWORD>(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

// The result is no success flag: 0 means the item was enabled before, and -1 that it was not
// found.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard<std::mutex> lock(T().mutex);
  MenuItem* it = FindItem(menu, item, enable);
  if (!it) return -1;
  BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

HMENU GetMenu(HWND hwnd) {
  using namespace vorm::win::detail;
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  using namespace vorm::win::detail;
  // IsMenu locks the menu table, so it is called before the window lock is taken.
  if (menu && !IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(S().mutex);
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_CHILD)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The window's former menu is not destroyed; that is left to the caller.
  w->menu = menu;
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) { return IsWindow(hwnd); }

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  using namespace vorm::win::detail;
  HMENU old = nullptr;
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    Window* w = Find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    old = w->systemMenu;
    // Detached under the lock and destroyed after it; the next call without `revert` builds a
    // fresh menu.
    if (revert) w->systemMenu = nullptr;
  }
  if (revert) {
    if (old) DestroyMenu(old);
    return nullptr;
  }
  if (old) return old;
  HMENU menu = CreatePopupMenu();
  BuildSystemMenu(menu);
  std::lock_guard<std::mutex> lock(S().mutex);
  // Looked up again, since the window may have gone while the lock was not held.
  if (Window* w = Find(hwnd)) w->systemMenu = menu;
  return menu;
}

HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
  // Copied out so that it runs without the lock, which AppendMenuA and the other calls a builder
  // needs take themselves.
  std::function<void(HMENU)> builder;
  if (IS_INTRESOURCE(name)) {
    std::lock_guard<std::mutex> lock(T().mutex);
    auto it = T().resources.find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    if (it != T().resources.end()) builder = it->second;
  }
  if (!builder) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  builder(menu);
  return menu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  vorm::win::PopupMenuRequest request;
  request.owner = owner;
  request.where = POINT{x, y};
  std::vector<HMENU> subs;
  {
    std::lock_guard<std::mutex> lock(T().mutex);
    // This pass finds the submenus to announce; with TPM_NONOTIFY its items are also the final
    // ones.
    Collect(menu, "", request.items, subs);
  }
  if (!(flags & TPM_NONOTIFY)) {
    // The owner brings the items' states up to date, as when a menu opens.
    SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    for (HMENU sub : subs) SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(0, FALSE));
    // The handlers may have changed items, so the list is gathered anew. They ran without the lock
    // because calls such as EnableMenuItem take it.
    request.items.clear();
    subs.clear();
    std::lock_guard<std::mutex> lock(T().mutex);
    Collect(menu, "", request.items, subs);
  }
  UINT chosen = vorm::win::CurrentDialogDriver()->ChoosePopupCommand(request);
  // An answer that is not an enabled item of the list becomes 0, meaning nothing was chosen.
  bool valid = std::any_of(request.items.begin(), request.items.end(),
                           [chosen](const vorm::win::MenuChoice& c) { return c.id == chosen && c.enabled; });
  if (!valid) chosen = 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so this call does not wait for the owner to carry out the command.
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}
