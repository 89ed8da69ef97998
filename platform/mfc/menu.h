// CMenu: a C++ object over a menu handle. A CMenu made with CreateMenu,
// CreatePopupMenu or LoadMenu destroys its menu with itself, unless the menu
// was handed on (Detach, or set as a window's menu bar). Menus shown with
// TrackPopupMenu go to the dialog driver, which picks the command.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/object.h"
#include "platform/win/menu.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu();
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // A temporary object for a menu handle (kept while the process runs; it
  // never destroys the menu).
  static CMenu* FromHandle(HMENU menu);

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT resourceId);  // from the menus registered with vorm::win::RegisterMenuResource
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL AppendMenu(UINT flags, UINT_PTR idOrSubmenu = 0, LPCSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, LPCSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSubmenu = 0, LPCSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  CMenu* GetSubMenu(int position) const;
  int GetMenuString(UINT item, LPSTR buffer, int size, UINT flags) const;
  int GetMenuString(UINT item, std::string& text, UINT flags) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  // The command chosen with TPM_RETURNCMD; otherwise non-zero, the command
  // going to the owner as WM_COMMAND.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

 private:
  bool temporary_ = false;
  mutable std::vector<std::unique_ptr<CMenu>> subMenus_;
};
