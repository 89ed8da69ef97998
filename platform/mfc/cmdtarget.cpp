/*
 * Keeps, for each target, a list of entries that pair an id range and a kind of message with a
 * handler. The Map functions append to it, and OnCmdMsg walks it in that order and stops at the
 * first match, so an earlier entry hides a later one that overlaps it. DoUpdate sends a CCmdUI
 * through the same lookup to set the state of a menu item or window.
 */
#include "platform/mfc/cmdtarget.h"

#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/win/menu.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler) {
  MapCommandRange(id, id, [handler = std::move(handler)](UINT) { handler(); });
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  Entry e{Entry::Kind::Command, CN_COMMAND, first, last, std::move(handler), nullptr, nullptr};
  entries_.push_back(std::move(e));
}

void CCmdTarget::MapUpdateCommand(UINT id, std::function<void(CCmdUI*)> handler) {
  MapUpdateCommandRange(id, id, std::move(handler));
}

void CCmdTarget::MapUpdateCommandRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler) {
  Entry e{Entry::Kind::Update, 0, first, last, nullptr, std::move(handler), nullptr};
  entries_.push_back(std::move(e));
}

void CCmdTarget::MapControl(UINT code, UINT id, std::function<void()> handler) {
  // The stored handler takes the id, so the wrapper drops it; this lets OnCmdMsg call Command and
  // Control entries alike.
  Entry e{Entry::Kind::Control, code, id, id, [handler = std::move(handler)](UINT) { handler(); }, nullptr, nullptr};
  entries_.push_back(std::move(e));
}

void CCmdTarget::MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> handler) {
  Entry e{Entry::Kind::Notify, code, id, id, nullptr, nullptr, std::move(handler)};
  entries_.push_back(std::move(e));
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  for (const Entry& e : entries_) {
    if (id < e.first || id > e.last) continue;
    bool match = false;
    switch (e.kind) {
      case Entry::Kind::Command:
        match = code == CN_COMMAND;
        break;
      case Entry::Kind::Update:
        match = code == CN_UPDATE_COMMAND_UI;
        break;
      case Entry::Kind::Control:
        // BN_CLICKED is 0, so a button's click is also its command.
        match = static_cast<UINT>(code) == e.code;
        break;
      // A notice with code -2 arrives as 0x004EFFFE: the high word is WM_NOTIFY and the low word
      // equals LOWORD(-2). CN_UPDATE_COMMAND_UI (-1) has 0xFFFF as its high word, so it cannot
      // match here.
      case Entry::Kind::Notify:
        // Notices carry their code in the low word, as message maps keep them.
        match = HIWORD(static_cast<DWORD>(code)) == WM_NOTIFY && LOWORD(static_cast<DWORD>(code)) == LOWORD(e.code);
        break;
    }
    if (!match) continue;
    // A query must leave before the second switch, which would run the handler.
    if (handlerInfo) {
      handlerInfo->pTarget = this;
      return TRUE;
    }
    switch (e.kind) {
      case Entry::Kind::Command:
      case Entry::Kind::Control:
        e.command(id);
        break;
      case Entry::Kind::Update:
        e.update(static_cast<CCmdUI*>(extra));
        break;
      case Entry::Kind::Notify: {
        auto* notify = static_cast<AFX_NOTIFY*>(extra);
        e.notify(notify ? notify->pNMHDR : nullptr, notify ? notify->pResult : nullptr);
        break;
      }
    }
    return TRUE;
  }
  return FALSE;
}

void CCmdUI::Enable(BOOL on) {
  if (m_pMenu) {
    ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther) {
    m_pOther->EnableWindow(on);
  }
  // Set whether on is TRUE or FALSE: DoUpdate reads it to tell whether a handler has already
  // decided the state.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu) ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(LPCSTR text) {
  if (m_pMenu) {
    // ModifyMenuA replaces the flags along with the text, so the grayed, disabled and checked bits
    // are read first and passed back.
    UINT state = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
    ::ModifyMenuA(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                  m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  // Cleared on each call, since one CCmdUI may be reused for several commands.
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    // With info passed, the command is looked up but not run; a MapCommand entry for the id
    // enables the item, and no entry grays it.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
