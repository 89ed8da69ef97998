// VormOrderingGrid; see orderinggrid.h.
#include "edit/repeat/orderinggrid.h"

#include "base/messageids.h"
#include "base/resources.h"
#include "edit/controls/pathtree.h"

namespace {

constexpr COLORREF kBlack = 0x000000;
// COLORREF keeps blue in its highest colour byte, so this and the next value are two shades of
// blue.
constexpr COLORREF kOrderColour = 0xBF0000;
constexpr COLORREF kReverseColour = 0x7F0000;
constexpr int kPathColumnWidth = 145;

}  // namespace

void VormOrderingGrid::setupColumns() {
  addColumn(kSortAttributeColumn, LoadResourceString(kMsgSortAttributeColumn), LVCFMT_CENTER, kPathColumnWidth,
            kSortAttributeColumn, GridEditorKind::Tree, kBlack, kSortKeyTree);
  // Each toggle column gets its "on" text first and its "off" text second. For this column "on"
  // means text order and "off" numeric order.
  addToggleColumn(kSortTextOrderColumn, LoadResourceString(kMsgTextOrder), LVCFMT_CENTER, 0, kSortTextOrderColumn,
                  GridEditorKind::Toggle, kOrderColour, LoadResourceString(kMsgTextOrder),
                  LoadResourceString(kMsgNumericOrder));
  addToggleColumn(kSortReverseColumn, LoadResourceString(kMsgReverseColumn), LVCFMT_CENTER, 0, kSortReverseColumn,
                  GridEditorKind::Toggle, kReverseColour, LoadResourceString(kMsgToggleOn),
                  LoadResourceString(kMsgToggleOff));
  addToggleColumn(kSortFoldCaseColumn, LoadResourceString(kMsgFoldCaseColumn), LVCFMT_CENTER, 0,
                  kSortFoldCaseColumn, GridEditorKind::Toggle, kOrderColour, LoadResourceString(kMsgToggleOn),
                  LoadResourceString(kMsgToggleOff));
  autoSizeColumns();
}

VormPathTree* VormOrderingGrid::tree() const {
  VormGridColumn* c = column(kSortAttributeColumn);
  return c ? c->tree() : nullptr;
}

// Must give the same texts that setupColumns hands to the toggle columns, because isOn finds a
// cell's state by comparing its text with the "on" text.
VormString VormOrderingGrid::toggleText(int column, bool on) const {
  if (column == kSortTextOrderColumn) return LoadResourceString(on ? kMsgTextOrder : kMsgNumericOrder);
  return LoadResourceString(on ? kMsgToggleOn : kMsgToggleOff);
}

bool VormOrderingGrid::isOn(int row, int column) const {
  return cellText(row, column).str() == toggleText(column, true).str();
}

void VormOrderingGrid::writePlaceholder(int row, int rowMode) {
  setKey(row, VormString(kClickHereToAdd), true, false, true);
  (void)rowMode;
}

// The marker text and all three toggles must match what writePlaceholder sets. If the user turns
// on reverse in the marker row, it is no longer the placeholder: validateRow rejects it until an
// attribute is chosen, and afterEdit adds a fresh placeholder below it.
bool VormOrderingGrid::isPlaceholderRow(int row) {
  return cellText(row, kSortAttributeColumn).str() == kClickHereToAdd && isOn(row, kSortTextOrderColumn) &&
         !isOn(row, kSortReverseColumn) && isOn(row, kSortFoldCaseColumn);
}

// Keeps a placeholder as the last row, so there is always a place to add a key. It is selected
// only when no other row still needs correcting.
void VormOrderingGrid::afterEdit() {
  const int count = GetItemCount();
  if (count == 0 || !isPlaceholderRow(count - 1)) {
    insertPlaceholder(kPlaceholderAtEnd, 0);
    return;
  }
  if (allRowsValid()) selectRow(count - 1);
}

// The placeholder counts as valid. An attribute containing a quote is accepted without looking it
// up in the tree; another one must be found there when `checkPaths` is set, or its cell goes back
// to the marker text while the toggles stay. Looking up needs the columns to be set up.
bool VormOrderingGrid::validateRow(int row, bool checkPaths) {
  if (isPlaceholderRow(row)) return true;
  const VormString attribute = cellText(row, kSortAttributeColumn);
  if (attribute.str() == kClickHereToAdd) return false;
  if (!checkPaths || attribute.indexOf('"') >= 0 || tree()->selectPathText(attribute)) return true;
  SetItemText(row, kSortAttributeColumn, kClickHereToAdd);
  return false;
}

// A placeholder in row 0 means there are no keys, so each index then gives -1, as does one out of
// range, with the outputs untouched. The placeholder after real keys is returned like a key, with
// the marker text as its attribute.
int VormOrderingGrid::getKey(int index, VormString& attribute, bool& textOrder, bool& reverse, bool& foldCase) {
  if (index < 0 || index >= GetItemCount() || isPlaceholderRow(0)) return -1;
  attribute = cellText(index, kSortAttributeColumn);
  textOrder = isOn(index, kSortTextOrderColumn);
  reverse = isOn(index, kSortReverseColumn);
  foldCase = isOn(index, kSortFoldCaseColumn);
  return index;
}

// A negative index is passed on as the place for a new placeholder, and the other arguments are
// then ignored.
void VormOrderingGrid::setKey(int index, const VormString& attribute, bool textOrder, bool reverse, bool foldCase) {
  if (index < 0) {
    insertPlaceholder(index, 0);
    return;
  }
  setCellText(index, kSortAttributeColumn, attribute, -1);
  setCellText(index, kSortTextOrderColumn, toggleText(kSortTextOrderColumn, textOrder), -1);
  setCellText(index, kSortReverseColumn, toggleText(kSortReverseColumn, reverse), -1);
  setCellText(index, kSortFoldCaseColumn, toggleText(kSortFoldCaseColumn, foldCase), -1);
}
