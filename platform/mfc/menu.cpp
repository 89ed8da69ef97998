/*
 * Wraps a menu handle and forwards item changes and queries to the Win32 menu functions. An object
 * that created, loaded or attached a menu destroys it at the end, while those from FromHandle and
 * GetSubMenu only refer to one. Attach and Detach are where a handle comes in and goes out.
 */
#include "platform/mfc/menu.h"

#include <map>
#include <mutex>

#include "platform/mfc/wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::CMenu() = default;

CMenu::~CMenu() {
  if (!temporary_) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  static std::mutex mutex;
  static auto* temporaries = new std::map<HMENU, std::unique_ptr<CMenu>>;
  std::lock_guard<std::mutex> lock(mutex);
  // One object per handle, kept in a map that is never freed, so the returned pointer stays valid.
  // The lock covers the map only.
  auto& entry = (*temporaries)[menu];
  if (!entry) {
    entry = std::make_unique<CMenu>();
    entry->m_hMenu = menu;
    entry->temporary_ = true;
  }
  return entry.get();
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT resourceId) { return Attach(::LoadMenuA(nullptr, MAKEINTRESOURCE(resourceId))); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detached first, so the object is already empty when the handle becomes invalid. The IsMenu
  // test covers a menu that is already gone, for example destroyed along with the window it was
  // set on.
  HMENU menu = Detach();
  return ::IsMenu(menu) ? ::DestroyMenu(menu) : FALSE;
}

BOOL CMenu::Attach(HMENU menu) {
  if (!menu || m_hMenu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  // The submenu objects belong to the handle being given up, so pointers obtained from GetSubMenu
  // end here.
  subMenus_.clear();
  return menu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return ::AppendMenuA(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  return ::InsertMenuA(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  return ::ModifyMenuA(m_hMenu, position, flags, id, text);
}
// DeleteMenu also destroys a submenu the item opens; RemoveMenu below only takes it out and leaves
// its handle usable.
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }

CMenu* CMenu::GetSubMenu(int position) const {
  HMENU sub = ::GetSubMenu(m_hMenu, position);
  if (!sub) return nullptr;
  // A submenu asked for before gives the same object again. The objects are held by pointer, so
  // earlier results stay valid as the vector grows.
  for (auto& m : subMenus_)
    if (m->m_hMenu == sub) return m.get();
  // The submenu belongs to this menu: its object never destroys it.
  auto m = std::make_unique<CMenu>();
  m->m_hMenu = sub;
  m->temporary_ = true;
  subMenus_.push_back(std::move(m));
  return subMenus_.back().get();
}

int CMenu::GetMenuString(UINT item, LPSTR buffer, int size, UINT flags) const {
  return ::GetMenuStringA(m_hMenu, item, buffer, size, flags);
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
  // The first call only measures. For "Open" it gives 4, the buffer gets 5 characters to hold the
  // closing zero, and the second call's result trims it back to 4. A missing item gives an empty
  // text.
  int n = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  text.assign(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(::GetMenuStringA(m_hMenu, item, text.data(), n + 1, flags)));
  return static_cast<int>(text.size());
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable)); }

// With TPM_RETURNCMD in `flags` the result is the id of the chosen command, or 0 if none was
// chosen, and not just success.
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
