// The scripted dialog driver: answers come from a script, one entry per
// dialog in the order the dialogs appear, and everything shown is recorded
// in a transcript.
//
// The answers file ($VORM_ANSWERS) is plain text, one command a line. Blank
// lines and lines starting with '#' are ignored. Words are separated by
// blanks; a word holding blanks is written in double quotes, where \" \\ \n
// and \t stand for a quote, a backslash, a line break and a tab. A bare
// word is a keyword, a quoted one always a text.
//
//   messagebox ANSWER [text PART] [title PART]
//       Answers the next message box: ok, cancel, yes, no, abort, retry,
//       ignore, tryagain or continue. With `text` or `title` the box must
//       contain PART in its text or caption.
//   dialog [ID] [title PART]
//       The next dialog, optionally only when it has template ID and a
//       caption containing PART. The steps follow on indented lines:
//         set ID TEXT         type TEXT into edit box or combo box ID
//         check ID on|off     set check box ID
//         radio ID            choose radio button ID
//         select ID TEXT      pick the item of a list box, combo box, list
//         select ID #N        view (first column) or tab control, by text or
//                             by index from 0
//         tree ID TEXT...     pick the tree item reached by these texts from
//                             the top, opening the items on the way
//         cell ID ROW COL [TEXT...]
//                             click the cell of grid ID (rows and columns
//                             from 0); with TEXT, give it to the editor the
//                             cell opens (an edit box takes the text, a
//                             list its item, a tree the item reached by the
//                             texts, a check box on or off) and end the edit
//         dblclick ID         double-click control ID (an edit box that
//                             opens a picker)
//         rclick ID [ITEM...] right-click the tree item reached by these
//                             texts from the top, or the row of list or
//                             grid ID by its text or #N; without an item,
//                             the control's empty space
//         hover ID TEXT...    rest the mouse on the label of the tree item
//                             reached by these texts (the tree may show its
//                             tool tip, recorded with the control)
//         menu ID | menu cancel
//                             the popup menu the step before opened
//                             returns command ID, or is dismissed
//         click ID            click button ID (ok, cancel, yes, no also name
//                             the standard buttons)
//       A dialog that has not ended after its steps is cancelled, which is
//       an error.
//   file PATH | file cancel       the file picker returns PATH
//   folder PATH | folder cancel   the folder picker returns PATH
//   menu ID | menu cancel         the popup menu returns command ID (a menu
//                                 that a dialog step opens takes the
//                                 dialog's next step when it is a menu step)
//   progress [ID] [title PART] [cancel at POSITION]
//       The next progress window (optionally only with template ID and a
//       caption containing PART); with `cancel at`, its Cancel is pressed
//       once its bar reaches POSITION. A window that closes before that is
//       a failure.
//
// A dialog, message box, picker or menu for which the next entry does not
// match is unexpected: it is recorded, reported as a failure naming it, and
// ended as Cancel would (a message box with its Cancel, else No, else
// default answer; a picker or menu as cancelled). The entry stays for the
// next dialog. Progress windows and other passive dialogs need no entry;
// they are recorded only, and take a `progress` entry only when it is next
// and meant for them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/dialogdriver.h"

namespace vorm::win {

struct TranscriptEntry {
  std::string kind;  // "messagebox", "dialog", "file", "folder", "menu", "beep"
  std::string title;
  std::string text;
  UINT templateId = 0;
  UINT style = 0;  // message box type
  std::vector<ControlState> controls;
  std::vector<std::string> steps;  // what was done, in the script language
  std::string answer;              // "yes", the end code, the path, the command id, "cancel"
  bool unexpected = false;
};

class ScriptedDriver : public DialogDriver {
 public:
  ScriptedDriver();  // an empty script: every dialog is unexpected
  ~ScriptedDriver() override;

  // A driver for a script; a script that does not parse gives a driver with
  // an empty script whose failure names the line.
  static std::shared_ptr<ScriptedDriver> FromText(const std::string& script);
  static std::shared_ptr<ScriptedDriver> FromFile(const std::string& path);

  // Appends entries; returns false (adding nothing) with a reason naming the line.
  bool Add(const std::string& script, std::string& error);

  std::vector<TranscriptEntry> Transcript() const;
  std::string TranscriptText() const;
  size_t RemainingAnswers() const;

  const char* Name() const override { return "scripted"; }
  int ShowMessageBox(const MessageBoxRequest& request) override;
  void RunDialog(DialogView& dialog) override;
  void DialogChanged(DialogView& dialog) override;
  void DialogClosed(DialogView& dialog) override;
  bool PickFile(const FilePickerRequest& request, std::string& path) override;
  bool PickFolder(const FolderPickerRequest& request, std::string& path) override;
  UINT ChoosePopupCommand(const PopupMenuRequest& request) override;
  void Beep(UINT type) override;

 private:
  struct Entry;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vorm::win
