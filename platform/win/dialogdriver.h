// The dialog driver: everything that would wait for a person goes through
// it. Message boxes, modal dialogs, file and folder pickers, popup menus,
// progress windows and beeps are handed to one process-wide driver, which
// answers them in one of three ways:
//
// - scripted (driver_scripted.h): answers from a script, recording what was
//   shown; an unexpected dialog is an error, never a wait;
// - terminal (driver_terminal.h): shown as text on a terminal and answered
//   at a prompt;
// - non-interactive (driver_noninteractive.h): default answers, Cancel for
//   dialogs, one log line each on standard error.
//
// Selection on first use: VORM_DIALOGS (scripted, terminal or
// noninteractive) decides; otherwise VORM_ANSWERS (a script file) selects the
// scripted driver; otherwise the terminal driver when standard input is a
// terminal, else the non-interactive one.
//
// A driver sees a dialog through DialogView, which the window layer that
// runs the dialog implements, and acts on it as a user would.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/window.h"

namespace vorm::win {

enum class ControlKind {
  Static,
  Edit,
  Button,
  CheckBox,
  RadioButton,
  GroupBox,
  ListBox,
  ComboBox,
  TreeView,
  ListView,
  TabControl,
  ProgressBar,
  Other,
};
const char* ControlKindName(ControlKind kind);

// What a dialog shows in one control.
struct ControlState {
  int id = 0;
  ControlKind kind = ControlKind::Other;
  std::string text;  // a password box shows one '*' per character
  bool password = false;
  bool enabled = true;
  bool visible = true;
  int check = 0;                   // BST_ state of check boxes and radio buttons
  std::vector<std::string> items;  // list entries, tab texts, list-view rows, tree items as "a > b" paths
  int selection = -1;              // index into items
  int position = 0, low = 0, high = 0;  // progress bars
  std::string tip;  // the tool tip shown over the control; "" when none shows
};

// One thing a user does to a control.
struct ControlAction {
  enum class Kind {
    SetText,
    SetCheck,
    ChooseRadio,
    Select,
    SelectTreePath,
    Click,
    EditCell,
    DoubleClick,
    RightClick,
    ChooseMenu,
    Hover,
  };
  Kind kind = Kind::Click;
  int id = 0;        // the control; ChooseMenu: the command, 0 to dismiss the menu
  std::string text;  // SetText; Select by text
  int index = -1;    // Select and RightClick by index (when >= 0)
  bool on = true;    // SetCheck
  // SelectTreePath: item texts from the top; EditCell: the value;
  // RightClick: a tree item's texts from the top, or a list row's text
  // (none: the control's empty space); Hover: a tree item's texts from the
  // top, on whose label the mouse comes to rest.
  std::vector<std::string> path;
  int row = -1, column = -1;  // EditCell
};
// The action in the script language ("set 1728 alice", "click 1").
std::string Describe(const ControlAction& action);
// The action as a transcript or a log may show it: like Describe, except
// that a text typed into a password box of `controls` is masked, so a
// password never leaves the dialog.
std::string DescribeShown(const ControlAction& action, const std::vector<ControlState>& controls);
// Parses one step of the script language; returns false with a reason.
bool ParseControlAction(const std::string& line, ControlAction& action, std::string& error);

class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual std::string Title() const = 0;
  virtual UINT TemplateId() const = 0;
  // A passive dialog (a progress window) needs no answer: it ends by code or
  // by its Cancel button.
  virtual bool Passive() const = 0;
  // The button the non-interactive driver may press; 0 when none is safe.
  virtual int SafeDefaultButton() const = 0;
  virtual std::vector<ControlState> Controls() const = 0;
  // Does what a user would; returns "" or why it could not be done.
  virtual std::string Apply(const ControlAction& action) = 0;
  // What Escape does: the dialog's own Cancel, which it may refuse.
  virtual void Cancel() = 0;
  // Ends the dialog with `code` whatever it thinks.
  virtual void End(INT_PTR code) = 0;
  virtual bool Ended() const = 0;
  virtual INT_PTR EndCode() const = 0;
};

// For views over a dialog window: its child controls as shown, and user
// actions on them.
std::vector<ControlState> DescribeControls(HWND dialog);
std::string ApplyControlAction(HWND dialog, const ControlAction& action);
// A click on one cell of a list view with in-place editors (an editable
// grid), then, when the action carries a value, that value given to the
// editor the grid shows and the edit ended by moving the focus back to the
// grid (driver_cells.cpp).
std::string ApplyCellAction(HWND dialog, const ControlAction& action);
// Opens a tree's items along the texts from the top (their owner may fill
// them only then) and selects the last by mouse; "" or why not.
std::string SelectTreeItemByPath(HWND tree, const std::vector<std::string>& path);
// A right click on a tree item (reached as above), a list row, or, with
// neither, the control's empty space; the control tells its owner as a
// person's click would, and a context menu may open. "" or why not.
std::string RightClickControl(HWND control, const ControlAction& action);
// The mouse comes to rest on a tree item's label (reached as above), where
// the tree may show its tool tip. "" or why not.
std::string HoverTreeItemByPath(HWND tree, const std::vector<std::string>& path);
ControlKind KindOfControl(HWND control);

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  UINT type = 0;
  std::vector<int> buttons;  // answers (IDOK, ...) in the order shown
  int defaultAnswer = 0;     // the default button's answer
  int cancelAnswer = 0;      // what closing the box gives: Cancel, else No, else the default
};
// "ok", "cancel", "abort", "retry", "ignore", "yes", "no", "tryagain",
// "continue"; AnswerFromName gives 0 for an unknown name.
std::string AnswerName(int answer);
int AnswerFromName(const std::string& name);

struct FileFilter {
  std::string name;      // "Documents (*.doc)"
  std::string patterns;  // "*.doc;*.dot"
};

struct FilePickerRequest {
  HWND owner = nullptr;
  bool save = false;
  std::string title;
  std::string initialFolder;
  std::string fileName;
  std::string defaultExtension;
  std::vector<FileFilter> filters;
  int filterIndex = 1;
  DWORD flags = 0;  // OFN_ flags
};
// Why a chosen file does not satisfy the request (OFN_FILEMUSTEXIST,
// OFN_PATHMUSTEXIST), or "".
std::string CheckPickedFile(const FilePickerRequest& request, const std::string& path);

struct FolderPickerRequest {
  HWND owner = nullptr;
  std::string title;        // the window caption
  std::string instruction;  // the text above the folder tree
  std::string initialPath;
  bool includeFiles = false;
};

struct MenuChoice {
  UINT id = 0;
  std::string text;
  std::string path;  // texts of the submenus leading to it, joined by " > "
  bool enabled = true;
  bool checked = false;
};

struct PopupMenuRequest {
  HWND owner = nullptr;
  POINT where{};
  std::vector<MenuChoice> items;
};

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  virtual const char* Name() const = 0;

  // Returns the answer (IDOK, ...).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // Answers a modal dialog that has just been shown. Returns with the dialog
  // ended, unless it is passive.
  virtual void RunDialog(DialogView& dialog) = 0;
  // A passive dialog changed what it shows; it is still running.
  virtual void DialogChanged(DialogView& dialog) {}
  virtual void DialogClosed(DialogView& dialog) {}
  // True with the chosen path; false when cancelled.
  virtual bool PickFile(const FilePickerRequest& request, std::string& path) = 0;
  virtual bool PickFolder(const FolderPickerRequest& request, std::string& path) = 0;
  // The command chosen, or 0 when the menu was dismissed.
  virtual UINT ChoosePopupCommand(const PopupMenuRequest& request) = 0;
  virtual void Beep(UINT type) {}

  // Failures: unexpected dialogs, answers that could not be given. Each is
  // written to standard error when it happens (see
  // WriteDialogFailuresAsTheyHappen) and kept for the host or a test to
  // report.
  bool Failed() const;
  std::vector<std::string> Failures() const;
  void ClearFailures();
  // Called with each failure as it happens (a test framework reports it).
  void SetFailureHandler(std::function<void(const std::string&)> handler);

 protected:
  void Fail(const std::string& message);

 private:
  mutable std::mutex failureMutex_;
  std::vector<std::string> failures_;
  std::function<void(const std::string&)> failureHandler_;
};

// Whether a driver writes each failure on standard error as it happens
// (it does unless turned off). A host that names the failures itself, with
// what it was doing when they happened, turns it off: each would be said
// twice.
void WriteDialogFailuresAsTheyHappen(bool write);

// The process-wide driver, selected from the environment on first use.
std::shared_ptr<DialogDriver> CurrentDialogDriver();
void SetDialogDriver(std::shared_ptr<DialogDriver> driver);
// Forgets the installed driver; the next dialog selects one from the
// environment again.
void ResetDialogDriver();
// The driver the environment asks for (see above).
std::shared_ptr<DialogDriver> DriverFromEnvironment();

// One-line rendering of a text for logs and transcripts: quoted, with
// line breaks and quotes escaped.
std::string Quote(const std::string& text);

}  // namespace vorm::win
