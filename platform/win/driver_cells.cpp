// The drivers' cell step on an editable grid: a list view whose cells open
// in-place editors, child windows of the list view that it shows over the
// cell clicked. The step does what a person does: clicks the middle of the
// cell, gives the value to the editor that came up, then clicks back into
// the grid, which ends the edit. It fails with a reason (never waits) when
// the cell does not exist or cannot be seen, or when a value is given and
// no editor, or one of another kind, came up.
#include <string>

#include "platform/win/commctrl.h"
#include "platform/win/controls.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/useractions.h"

namespace vorm::win {

namespace {

// The editor the grid shows: its first visible child window.
HWND ShownEditor(HWND grid) {
  for (HWND c = GetWindow(grid, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    const ControlKind kind = KindOfControl(c);
    // Not the grid's header, nor a browse button beside the edit box.
    if (kind == ControlKind::Button || kind == ControlKind::Other || kind == ControlKind::Static) continue;
    return c;
  }
  return nullptr;
}

std::string PickInList(HWND list, ControlKind kind, const std::string& text) {
  const UINT find = kind == ControlKind::ListBox ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT;
  const LRESULT index = SendMessageA(list, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (index < 0) return "the cell's list has no item " + Quote(text);
  return user::SelectItem(list, static_cast<int>(index)) ? "" : "the cell's list did not select " + Quote(text);
}

std::string GiveValue(HWND editor, const std::vector<std::string>& value) {
  const ControlKind kind = KindOfControl(editor);
  const std::string text = value.empty() ? "" : value.front();
  switch (kind) {
    case ControlKind::Edit:
      if (value.size() != 1) return "the cell's edit box takes one text";
      return user::SetText(editor, text) ? "" : "the cell's edit box did not take the text";
    case ControlKind::TreeView: {
      std::string why = SelectTreeItemByPath(editor, value);
      return why.empty() ? "" : "the cell's tree " + why;
    }
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
      return PickInList(editor, kind, text);
    case ControlKind::CheckBox: {
      if (text != "on" && text != "off") return "the cell's check box takes on or off";
      const bool on = text == "on";
      if ((SendMessageA(editor, BM_GETCHECK, 0, 0) == BST_CHECKED) != on) user::Click(editor);
      return "";
    }
    default:
      return std::string("the cell opened a ") + ControlKindName(kind) + ", which takes no value";
  }
}

}  // namespace

std::string ApplyCellAction(HWND dialog, const ControlAction& action) {
  HWND grid = GetDlgItem(dialog, action.id);
  const std::string name = "grid " + std::to_string(action.id);
  const std::string cell = "cell " + std::to_string(action.row) + "," + std::to_string(action.column);
  RECT rect{};
  // The bounds of item 0 are the whole row; its label is the first cell.
  rect.left = action.column == 0 ? LVIR_LABEL : LVIR_BOUNDS;
  rect.top = action.column;
  if (!SendMessageA(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(action.row), reinterpret_cast<LPARAM>(&rect)))
    return name + " has no " + cell;
  if (rect.right - rect.left < 3) return name + " does not show the column of " + cell;
  const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (!user::ClickAt(grid, middle)) return name + " did not take the click on " + cell;
  if (action.path.empty()) return "";
  HWND editor = ShownEditor(grid);
  if (!editor) return name + " opened no editor on " + cell;
  std::string why = GiveValue(editor, action.path);
  if (!why.empty()) return name + ": " + why;
  // Leaving the editor for the grid ends the edit.
  if (ShownEditor(grid) == editor) {
    user::Focus(editor);
    user::Focus(grid);
  }
  return "";
}

}  // namespace vorm::win
