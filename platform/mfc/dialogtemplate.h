// Dialog templates, built in code: each dialog id has a builder that lays
// out the dialog's caption, size and controls (pixels, from the top-left of
// the dialog's client area). CDialog and CFormView create their controls
// from the template when they open.
//
//   vorm::mfc::DialogTemplates::Register(487, [](vorm::mfc::DialogTemplate& t) {
//     t.title = "Login";
//     t.Edit(1728, {10, 10, 200, 30});
//     t.Password(1729, {10, 40, 200, 60});
//     t.DefaultButton(IDOK, "OK", {10, 70, 90, 95});
//     t.Button(IDCANCEL, "Cancel", {100, 70, 180, 95});
//   });
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/controls.h"

namespace vorm::mfc {

struct DialogItem {
  std::string className;
  int id = 0;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};
};

struct DialogTemplate {
  std::string title;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = WS_EX_DLGMODALFRAME;
  RECT rect{0, 0, 320, 200};
  // The button the non-interactive driver may press (0: none is safe, the
  // dialog is cancelled).
  int safeDefaultButton = 0;
  // A dialog that needs no answer and ends by code or its Cancel button
  // (a progress window).
  bool passive = false;
  std::vector<DialogItem> items;

  // Any control; the others add the usual styles of their kind. Every
  // control is a visible child; those that take the focus are tab stops.
  void Control(const std::string& className, int id, const std::string& text, DWORD style, RECT rect,
               DWORD exStyle = 0);
  void Static(int id, const std::string& text, RECT rect, DWORD style = SS_LEFT);
  void Edit(int id, RECT rect, DWORD style = ES_AUTOHSCROLL);
  void Password(int id, RECT rect);
  void Button(int id, const std::string& text, RECT rect, DWORD style = BS_PUSHBUTTON);
  void DefaultButton(int id, const std::string& text, RECT rect);
  void CheckBox(int id, const std::string& text, RECT rect, DWORD style = BS_AUTOCHECKBOX);
  // The first button of a group starts a new group (WS_GROUP).
  void RadioButton(int id, const std::string& text, RECT rect, bool firstOfGroup = false);
  void GroupBox(int id, const std::string& text, RECT rect);
  void ListBox(int id, RECT rect, DWORD style = LBS_NOTIFY | WS_VSCROLL);
  void ComboBox(int id, RECT rect, DWORD style = CBS_DROPDOWNLIST);
  void Tree(int id, RECT rect, DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  void List(int id, RECT rect, DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS);
  void Tabs(int id, RECT rect, DWORD style = 0);
  void Progress(int id, RECT rect, DWORD style = 0);
};

class DialogTemplates {
 public:
  using Builder = std::function<void(DialogTemplate&)>;
  // Registering an id again replaces its builder.
  static void Register(UINT id, Builder builder);
  static bool Build(UINT id, DialogTemplate& out);
  static void Clear();  // for tests
};

// Creates the template's controls in `parent`, in order (which is their tab
// order); false when one cannot be created.
bool CreateDialogControls(HWND parent, const DialogTemplate& dialogTemplate);

}  // namespace vorm::mfc
