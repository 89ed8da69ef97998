// VormRowGrid; see rowgrid.h.
#include "edit/condition/rowgrid.h"

#include "platform/mfc/menu.h"

namespace {

// The pop-ups of the row menu: over a row, and over an empty grid.
constexpr int kRowPopup = 0;
constexpr int kEmptyGridPopup = 1;

}  // namespace

void VormRowGrid::afterEdit() {
  const int count = GetItemCount();
  if (count == 0 || !isPlaceholderRow(count - 1)) insertPlaceholder(kPlaceholderAtEnd, 0);
}

// Because 0 stands for the row count, an empty range ending at 0 cannot be asked for. An empty
// grid gives -1, which allRowsValid takes as valid.
int VormRowGrid::firstInvalidRow(int from, int to, bool checkPaths) {
  const int end = to == 0 ? GetItemCount() : to;
  for (int row = from; row < end; ++row)
    if (!validateRow(row, checkPaths)) return row;
  return -1;
}

bool VormRowGrid::allRowsValid() { return firstInvalidRow(0, 0, false) < 0; }

void VormRowGrid::removePlaceholderRows() {
  hideAllEditors();
  // Runs from the bottom up, so a deletion shifts only rows already checked. Each column is told
  // of the same index, to keep its per-row state in step with the list.
  for (int row = GetItemCount() - 1; row >= 0; --row) {
    if (!isPlaceholderRow(row)) continue;
    DeleteItem(row);
    for (int c = 0; c < columnCount(); ++c) column(c)->rowDeleted(row);
  }
  // With no rows left this sets the current row to -1, which insertPlaceholder reads as no current
  // row.
  if (currentRow() >= GetItemCount()) setCurrentRow(GetItemCount() - 1);
}

void VormRowGrid::insertPlaceholder(int where, int rowMode) {
  // Must be taken before the row is written, or the new placeholder would be judged too. When some
  // row was invalid, the current row and selection stay as they are.
  const bool wasValid = allRowsValid();
  const int count = GetItemCount();
  int row = 0;
  switch (where) {
    case kPlaceholderAtEnd:
      row = count;
      break;
    case kPlaceholderAfterCurrent:
      // With current row 2 the new row becomes 3, while kPlaceholderAtCurrent gives 2 and pushes
      // the old row down; an empty grid or no current row gives 0.
      row = count == 0 || currentRow() < 0 ? 0 : currentRow() + 1;
      break;
    case kPlaceholderAtCurrent:
      row = count == 0 || currentRow() < 0 ? 0 : currentRow();
      break;
    default:
      row = 0;
      break;
  }
  writePlaceholder(row, rowMode);
  if (GetItemCount() > 0) RedrawItems(0, GetItemCount() - 1);
  if (wasValid) {
    setCurrentRow(row);
    SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
}

void VormRowGrid::OnContextMenu(CWnd*, CPoint point) {
  CPoint local = point;
  ScreenToClient(&local);
  int row = -1, column = -1;
  int popup = -1;
  if (hitTest(local.x, local.y, row, column)) {
    setCurrentRow(row);
    SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    // A lone placeholder gets the menu without Delete. A click beside the rows of a filled grid
    // leaves popup at -1 and shows no menu.
    popup = GetItemCount() == 1 && isPlaceholderRow(row) ? kEmptyGridPopup : kRowPopup;
  } else if (GetItemCount() == 0) {
    setCurrentRow(0);
    popup = kEmptyGridPopup;
  }
  if (popup < 0) return;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kRowMenuInsert, "Insert Row");
  if (popup == kRowPopup) menu.AppendMenu(MF_STRING, kRowMenuDelete, "Delete Row");
  const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, this);
  // TPM_RETURNCMD hands back the chosen id, or 0 on cancel, instead of sending a command message,
  // so the choice is dispatched here with the zero lParam that OnCommand expects.
  if (chosen == kRowMenuInsert || chosen == kRowMenuDelete) OnCommand(chosen, 0);
}

BOOL VormRowGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 && LOWORD(wParam) == kRowMenuInsert) {
    insertPlaceholder(kPlaceholderAtCurrent, 0);
    return TRUE;
  }
  if (lParam == 0 && LOWORD(wParam) == kRowMenuDelete) {
    deleteSelectedRow();
    if (GetItemCount() == 0) insertPlaceholder(kPlaceholderAtEnd, 0);
    return TRUE;
  }
  return VormGridCtrl::OnCommand(wParam, lParam);
}
