// DriveFrame: a frame window as the dialog driver sees it.
#include "platform/mfc/framedriver.h"

#include <string>
#include <vector>

#include "platform/mfc/frame.h"
#include "platform/mfc/winapp.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/menu.h"

namespace vorm::mfc {

namespace {

using vorm::win::ControlAction;
using vorm::win::ControlKind;
using vorm::win::ControlState;

// A dialog window has the class "#32770". A longer class name is cut to 15 characters by the
// buffer and a failed call leaves it empty, so neither can match.
bool IsPage(HWND window) {
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof name);
  return std::string(name) == "#32770";
}

// The controls of every pane: what each window holds, then the windows
// inside its containers (splitters, views); pages are described with their
// parent.
void CollectControls(HWND window, std::vector<ControlState>& out) {
  // Windows of kind Other are left out here because they are containers; the loop below goes into
  // them instead.
  for (const ControlState& state : vorm::win::DescribeControls(window))
    if (state.kind != ControlKind::Other) out.push_back(state);
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (vorm::win::KindOfControl(c) == ControlKind::Other && !IsPage(c)) CollectControls(c, out);
}

// Searches depth first in sibling order, and the first match wins. Unlike CollectControls it also
// goes into pages and into the children of controls. A container that happens to carry the id is
// passed over, but its children are still searched.
HWND FindControl(HWND window, int id) {
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(c) == id && vorm::win::KindOfControl(c) != ControlKind::Other) return c;
    if (HWND found = FindControl(c, id)) return found;
  }
  return nullptr;
}

struct Command {
  UINT id;
  std::string text;
};

// Flattens the menu tree into commands whose text is the path to the item: "E&xit" under "&File"
// becomes "File > Exit". `path` already ends in " > " when a submenu is entered.
void CollectMenu(HMENU menu, const std::string& path, std::vector<Command>& out) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char buffer[256] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    std::string text;
    for (const char* p = buffer; *p; ++p)
      if (*p != '&') text += *p;
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      CollectMenu(sub, path + text + " > ", out);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    // GetMenuItemID gives -1 for an item without a command id, and a separator has id 0; neither
    // can be clicked.
    if (id == 0 || id == static_cast<UINT>(-1)) continue;
    bool known = false;
    // A command that stands in several menus is listed once, under the first path found.
    for (const Command& c : out) known = known || c.id == id;
    if (!known) out.push_back(Command{id, path + text});
  }
}

// The command state as the frame's update handlers set it.
class StateProbe : public CCmdUI {
 public:
  // Records the answer instead of changing a menu item or button. m_bEnableChanged notes that the
  // state was set explicitly.
  void Enable(BOOL on) override {
    enabled = on != FALSE;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetText(LPCSTR) override {}
  // Starts true, so a command whose update handler never calls Enable counts as enabled.
  bool enabled = true;
};

// Keeps the window handle and not the frame, because a frame deletes itself when its window is
// destroyed. Whatever needs the frame or its window checks the handle first.
class FrameView : public vorm::win::DialogView {
 public:
  explicit FrameView(CFrameWnd& frame) : hwnd_(frame.GetSafeHwnd()), templateId_(frame.m_nIDHelp) {}

  std::string Title() const override {
    char buffer[512] = {};
    if (alive()) ::GetWindowTextA(hwnd_, buffer, sizeof buffer);
    return buffer;
  }
  UINT TemplateId() const override { return templateId_; }
  bool Passive() const override { return false; }
  int SafeDefaultButton() const override { return 0; }

  // Built afresh on each call, since a step may change the panes, the menu or the command states.
  // The panes' controls come first, then the commands, then the close button.
  std::vector<ControlState> Controls() const override {
    std::vector<ControlState> out;
    if (!alive()) return out;
    CollectControls(hwnd_, out);
    for (const Command& command : commands()) {
      ControlState state;
      state.id = static_cast<int>(command.id);
      state.kind = ControlKind::Button;
      state.text = command.text;
      state.enabled = enabled(command.id);
      out.push_back(state);
    }
    ControlState close;
    close.id = IDCANCEL;
    close.kind = ControlKind::Button;
    close.text = "Close";
    out.push_back(close);
    return out;
  }

  // Returns why the step could not be done, or an empty string. The first pump lets messages still
  // waiting take effect, which may close the window, so Ended is asked only after it.
  std::string Apply(const ControlAction& action) override {
    Pump();
    if (Ended()) return "the window has closed";
    std::string why = applyNow(action);
    Pump();
    return why;
  }

  // Leaves ended_ alone: the frame's own close handling decides, and Ended then reads the outcome
  // from the window.
  void Cancel() override {
    if (alive()) ::SendMessageA(hwnd_, WM_CLOSE, 0, 0);
    Pump();
  }
  // Only records the driver's code; the window itself stays as it is.
  void End(INT_PTR code) override {
    ended_ = true;
    code_ = code;
  }
  bool Ended() const override { return ended_ || !alive() || !::IsWindowVisible(hwnd_); }
  INT_PTR EndCode() const override { return ended_ ? code_ : IDCANCEL; }

 private:
  bool alive() const { return hwnd_ != nullptr && ::IsWindow(hwnd_); }

  // Looked up from the handle each time, and null once the window is gone or when it belongs to
  // another class.
  CFrameWnd* frame() const { return alive() ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hwnd_)) : nullptr; }

  // The menu is read before the toolbar, so a command found in both keeps its menu path as text.
  // One found only on the toolbar, say 150, is called "Toolbar button 150".
  std::vector<Command> commands() const {
    std::vector<Command> out;
    if (HMENU menu = ::GetMenu(hwnd_)) CollectMenu(menu, "", out);
    if (auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(::GetDlgItem(hwnd_, AFX_IDW_TOOLBAR))))
      for (int i = 0; i < bar->GetCount(); ++i) {
        const UINT id = bar->GetItemID(i);
        bool known = id == ID_SEPARATOR;
        for (const Command& c : out) known = known || c.id == id;
        if (!known) out.push_back(Command{id, "Toolbar button " + std::to_string(id)});
      }
    return out;
  }

  bool enabled(UINT id) const {
    CFrameWnd* target = frame();
    if (target == nullptr) return false;
    StateProbe probe;
    probe.m_nID = id;
    // TRUE asks for the command to be disabled when nothing handles it.
    probe.DoUpdate(target, TRUE);
    return probe.enabled;
  }

  std::string applyNow(const ControlAction& action) {
    // A menu choice is meant for the window as a whole, so it is passed on before a control is
    // looked up by id.
    if (action.kind == ControlAction::Kind::ChooseMenu) return vorm::win::ApplyControlAction(hwnd_, action);
    const std::string name = "control " + std::to_string(action.id);
    // Real controls come before commands, so a control in a pane with id 2 is used before the
    // close button. The action goes to the control's direct parent, which may be a pane deep
    // inside the frame.
    if (HWND control = FindControl(hwnd_, action.id))
      return vorm::win::ApplyControlAction(::GetParent(control), action);
    if (action.kind != ControlAction::Kind::Click) return "there is no " + name;
    if (action.id == IDCANCEL) {
      Cancel();
      return "";
    }
    bool known = false;
    for (const Command& command : commands()) known = known || static_cast<int>(command.id) == action.id;
    if (!known) return "there is no " + name;
    // Asked again at the moment of the click, as the state may have changed since Controls listed
    // it. The WM_COMMAND sent below has a zero high word and a zero lParam, just as a menu choice
    // has.
    if (!enabled(static_cast<UINT>(action.id))) return "command " + std::to_string(action.id) + " is disabled";
    ::SendMessageA(hwnd_, WM_COMMAND, static_cast<WPARAM>(action.id), 0);
    return "";
  }

  // What the last step posted is handled before the next, as the window's
  // message loop would.
  static void Pump() { PumpWaitingMessages(); }

  HWND hwnd_;
  UINT templateId_;
  bool ended_ = false;
  INT_PTR code_ = IDCANCEL;
};

}  // namespace

// A frame already hidden or destroyed gives IDCANCEL without the driver being called. After
// RunDialog the frame may have deleted itself, so only the view is used from there on.
INT_PTR DriveFrame(CFrameWnd& frame) {
  FrameView view(frame);
  if (view.Ended()) return IDCANCEL;
  auto driver = vorm::win::CurrentDialogDriver();
  driver->RunDialog(view);
  driver->DialogClosed(view);
  return view.EndCode();
}

}  // namespace vorm::mfc
