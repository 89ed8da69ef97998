// The prompt dialog's list with its in-place value editor.
#include "generator/prompts/promptlist.h"

#include "base/messageids.h"
#include "base/resources.h"

namespace {

constexpr int kColumnWidth = 145;
const unsigned kColumnHeaders[] = {kMsgPromptAttributeHeader, kMsgPromptOperatorHeader, kMsgPromptValueHeader};

}  // namespace

const char* const VormPromptList::kEmptyValueText = "Click here to add";

void VormPromptList::setupColumns() {
  int column = 0;
  for (unsigned header : kColumnHeaders) {
    InsertColumn(column, LoadResourceString(header).c_str(), LVCFMT_CENTER, kColumnWidth, column);
    ++column;
  }
}

void VormPromptList::setRow(int row, const std::string& label, const std::string& op, const std::string& value) {
  if (row >= GetItemCount()) InsertItem(row, label.c_str());
  SetItemText(row, 0, label.c_str());
  SetItemText(row, 1, op.c_str());
  SetItemText(row, kPromptValueColumn, value.empty() ? kEmptyValueText : value.c_str());
}

std::string VormPromptList::valueOf(int row) const {
  return rowHasValue(row) ? GetItemText(row, kPromptValueColumn) : std::string();
}

bool VormPromptList::rowHasValue(int row) const { return GetItemText(row, kPromptValueColumn) != kEmptyValueText; }

int VormPromptList::firstRowWithoutValue(int from, int to) const {
  if (to == 0) to = GetItemCount();
  for (int row = from; row < to; ++row)
    if (!rowHasValue(row)) return row;
  return -1;
}

void VormPromptList::showRow(int row) {
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
}

CWnd* VormPromptList::editor() const { return GetParent() ? GetParent()->GetDlgItem(kPromptValueEdit) : nullptr; }

void VormPromptList::beginEdit(int row) {
  if (isEditing()) endEdit();
  CWnd* edit = editor();
  if (edit == nullptr || row < 0 || row >= GetItemCount()) return;
  showRow(row);
  editedRow_ = row;
  CRect cell;
  if (GetSubItemRect(row, kPromptValueColumn, LVIR_BOUNDS, cell)) {
    // The list's cell in the dialog's coordinates.
    CPoint list(0, 0), dialog(0, 0);
    ClientToScreen(&list);
    GetParent()->ClientToScreen(&dialog);
    cell.OffsetRect(list.x - dialog.x, list.y - dialog.y);
    edit->MoveWindow(&cell);
  }
  edit->SetWindowText(valueOf(row).c_str());
  edit->ShowWindow(SW_SHOW);
  edit->SetFocus();
}

void VormPromptList::endEdit() {
  if (!isEditing()) return;
  const int row = editedRow_;
  // Cleared first: hiding the editor takes its focus, which ends the edit again.
  editedRow_ = -1;
  CWnd* edit = editor();
  if (edit == nullptr) return;
  std::string text;
  edit->GetWindowText(text);
  SetItemText(row, kPromptValueColumn, text.empty() ? kEmptyValueText : text.c_str());
  edit->ShowWindow(SW_HIDE);
}

// Any column of a row begins the edit of its value (promptlist.h): an answers
// file or the keyboard picks a row by its label.
void VormPromptList::OnLButtonDown(UINT, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = SubItemHitTest(&hit);
  if (row >= 0) beginEdit(row);
}
