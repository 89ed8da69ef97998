// Command targets: objects that handle command ids (menu items, toolbar
// buttons, control notifications) and answer command-state queries.
//
// A class says which commands it handles in its constructor, one call per
// entry, much as a message map would list them:
//
//   MapCommand(IDC_BROWSE, [this] { OnBrowse(); });                 // a menu command or a button click
//   MapControl(EN_CHANGE, IDC_NAME, [this] { OnNameChanged(); });   // any control notification
//   MapNotify(TVN_SELCHANGED, IDC_TREE, [this](NMHDR* n, LRESULT* r) { ... });
//   MapUpdateCommand(ID_EDIT, [this](CCmdUI* ui) { ui->Enable(CanEdit()); });
//
// OnCmdMsg looks the command up in these entries; classes that route
// commands elsewhere first (a frame offering them to its controller)
// override it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/object.h"
#include "platform/win/window.h"

class CCmdTarget;
class CMenu;
class CWnd;

// OnCmdMsg codes: a command, a state query, or (for WM_NOTIFY notices)
// MAKELONG(code, WM_NOTIFY); other values are control notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// The extra argument of OnCmdMsg for WM_NOTIFY notices.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Passed to OnCmdMsg to ask only whether a handler exists (it is not called).
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

// The state of one command as its update handler sets it: a menu item,
// a toolbar button or a window.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks `target` for the state; without an update handler the command is
  // enabled exactly when some handler takes it (if disableIfNoHandler).
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget();
  ~CCmdTarget() override;
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

 protected:
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
  void MapUpdateCommand(UINT id, std::function<void(CCmdUI*)> handler);
  void MapUpdateCommandRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);
  void MapControl(UINT code, UINT id, std::function<void()> handler);
  void MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler);

 private:
  struct Entry {
    enum class Kind { Command, Update, Control, Notify } kind;
    UINT code;
    UINT first;
    UINT last;
    std::function<void(UINT)> command;
    std::function<void(CCmdUI*)> update;
    std::function<void(NMHDR*, LRESULT*)> notify;
  };
  std::vector<Entry> entries_;
};
