// VormConditionGrid; see conditiongrid.h.
#include "edit/condition/conditiongrid.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settingstore.h"
#include "edit/controls/pathtree.h"

// Edits a condition as rows of attribute, operator, value and an optional prompt mark, and keeps
// the rows consistent while the user clicks. A click passes allowClick before the base grid sees
// it; an operator pick comes back through OnCommand, either posted to takeOperator or taken as the
// list loses focus, and the parent is then told the row. setupColumns has to run first, since it
// creates the trees and the list the other methods use. The operator texts below fill that list in
// this order.
const char* const kConditionOperators[9] = {"=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "IS"};

namespace {

constexpr const char* kHelmswaySetting = "HelmswayApplication";
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kOperatorColour = 0x0000BF;
constexpr COLORREF kPromptColour = 0x00BF00;
constexpr int kPathColumnWidth = 145;
// Posted to the grid itself when the user picks an operator.
constexpr UINT kTakeOperatorMessage = WM_APP + 0x54;

}  // namespace

// Only the exact text "true" removes the prompt column; "TRUE" or another text keeps it. The
// choice is made once, here, and setupColumns and the row methods rely on it.
VormConditionGrid::VormConditionGrid()
    : promptColumn_(LookupSetting(VormString(kHelmswaySetting)).str() != "true") {}

VormConditionGrid::~VormConditionGrid() = default;

void VormConditionGrid::setupColumns() {
  addColumn(kConditionAttributeColumn, LoadResourceString(kMsgPromptAttributeHeader), LVCFMT_CENTER, kPathColumnWidth,
            kConditionAttributeColumn, GridEditorKind::Tree, kBlack, kConditionAttributeTree);
  addColumn(kConditionOperatorColumn, LoadResourceString(kMsgPromptOperatorHeader), LVCFMT_CENTER, 0,
            kConditionOperatorColumn, GridEditorKind::ListBox, kOperatorColour, kConditionOperatorList);
  addColumn(kConditionValueColumn, LoadResourceString(kMsgPromptValueHeader), LVCFMT_CENTER, kPathColumnWidth,
            kConditionValueColumn, GridEditorKind::TreeOrLiteral, kBlack, kConditionValueTree,
            kConditionLiteralEdit);
  // The optional column comes last, so the numbers of the other three hold with or without it.
  if (promptColumn_)
    addToggleColumn(kConditionPromptColumn, LoadResourceString(kMsgPromptColumn), LVCFMT_CENTER, 0,
                    kConditionPromptColumn, GridEditorKind::Toggle, kPromptColour, VormString(kPromptMark),
                    VormString());
  for (const char* op : kConditionOperators) column(kConditionOperatorColumn)->listBox()->AddString(op);
  autoSizeColumns();
}

VormPathTree* VormConditionGrid::attributeTree() const {
  VormGridColumn* c = column(kConditionAttributeColumn);
  return c ? c->tree() : nullptr;
}

VormPathTree* VormConditionGrid::valueTree() const {
  VormGridColumn* c = column(kConditionValueColumn);
  return c ? c->tree() : nullptr;
}

void VormConditionGrid::beginEdit(int row, int column) {
  // Closes an editor still open on another cell before the new one opens; a negative row leaves
  // the editors as they are.
  if (row >= 0) hideAllEditors();
  VormGridCtrl::beginEdit(row, column);
}

// All three cells must be untouched. A row whose operator was changed to "<" is no placeholder any
// more, so validateRow refuses it instead of letting it pass as empty.
bool VormConditionGrid::isPlaceholderRow(int row) {
  return cellText(row, kConditionAttributeColumn).str() == kClickHereToAdd &&
         cellText(row, kConditionValueColumn).str() == kClickHereToAdd &&
         cellText(row, kConditionOperatorColumn).str() == kOperatorEqual;
}

bool VormConditionGrid::isPrompted(int row) const {
  // Testing promptColumn_ first keeps the cell of a column that was not added from being read.
  return promptColumn_ && !cellText(row, kConditionPromptColumn).isEmpty();
}

// Writes exactly the texts isPlaceholderRow tests for; the two must change together.
void VormConditionGrid::writePlaceholder(int row, int rowMode) {
  setCellText(row, kConditionAttributeColumn, VormString(kClickHereToAdd), rowMode);
  setCellText(row, kConditionOperatorColumn, VormString(kOperatorEqual), rowMode);
  setCellText(row, kConditionValueColumn, VormString(kClickHereToAdd), rowMode);
}

int VormConditionGrid::getCondition(int index, VormString& attribute, VormString& op, VormString& value,
                                    bool& prompted) {
  const int count = GetItemCount();
  // The count is tested first, so row 0 exists when it is examined. On -1 the output arguments
  // keep their old contents.
  if (index < 0 || index >= count || isPlaceholderRow(0)) return -1;
  // With three rows, index 0 reads row 2 and index 2 reads row 0.
  const int row = count - 1 - index;
  attribute = cellText(row, kConditionAttributeColumn);
  op = cellText(row, kConditionOperatorColumn);
  value = cellText(row, kConditionValueColumn);
  prompted = promptColumn_ && cellText(row, kConditionPromptColumn).str() == kPromptMark;
  return index;
}

// Unlike in getCondition, index is the grid row itself, counted from the top.
void VormConditionGrid::setCondition(int index, const VormString& attribute, const VormString& op,
                                     const VormString& value, bool prompted, int rowMode) {
  if (index < 0) {
    insertPlaceholder(index, rowMode);
    return;
  }
  setCellText(index, kConditionAttributeColumn, attribute, rowMode);
  setCellText(index, kConditionOperatorColumn, op, rowMode);
  // A prompted row shows no value, because the answer comes later; the mark alone stands for it.
  setCellText(index, kConditionValueColumn, prompted ? VormString() : value, rowMode);
  if (promptColumn_ && prompted) setCellText(index, kConditionPromptColumn, VormString(kPromptMark), rowMode);
}

// An untouched placeholder counts as valid. With checkPaths set, each path must also be found in
// its tree, so setupColumns must have run; a path that is not found is replaced by the click-here
// text, which makes the row fail later checks too.
bool VormConditionGrid::validateRow(int row, bool checkPaths) {
  if (isPlaceholderRow(row)) return true;
  const VormString attribute = cellText(row, kConditionAttributeColumn);
  if (attribute.str() == kClickHereToAdd) return false;
  // Text containing a double quote is not looked up in the tree.
  if (checkPaths && attribute.indexOf('"') < 0 && !attributeTree()->selectPathText(attribute)) {
    SetItemText(row, kConditionAttributeColumn, kClickHereToAdd);
    return false;
  }
  // A prompted row is complete with its attribute alone, so its empty value is not examined.
  if (isPrompted(row)) return true;
  const VormString value = cellText(row, kConditionValueColumn);
  if (value.str() == kClickHereToAdd) return false;
  // A quoted literal is no path and needs no lookup.
  if (!checkPaths || value.indexOf('"') >= 0) return true;
  if (valueTree()->selectPathText(value)) return true;
  SetItemText(row, kConditionValueColumn, kClickHereToAdd);
  return false;
}

bool VormConditionGrid::finishOpenEdit() {
  VormGridColumn* value = column(kConditionValueColumn);
  if (value && value->editBox() && value->editBox()->IsWindowVisible()) {
    // Only a typed literal is finished here. An open tree or operator list is reported by the
    // return below but stays open.
    finishEdit(kConditionValueColumn);
    SetFocus();
    return true;
  }
  VormGridColumn* op = column(kConditionOperatorColumn);
  return (attributeTree() && attributeTree()->IsWindowVisible()) ||
         (op && op->listBox() && op->listBox()->IsWindowVisible()) ||
         (valueTree() && valueTree()->IsWindowVisible());
}

bool VormConditionGrid::isOperatorIs() {
  return cellText(currentRow(), kConditionOperatorColumn).str() == kOperatorIs;
}

void VormConditionGrid::offerIs(bool offered) {
  CListBox* list = column(kConditionOperatorColumn)->listBox();
  // The lookup keeps IS from being added twice or deleted when absent. In an unsorted list
  // AddString appends, which puts IS back in its last place.
  const int at = list->FindStringExact(-1, kOperatorIs);
  if (offered && at < 0) list->AddString(kOperatorIs);
  if (!offered && at >= 0) list->DeleteString(static_cast<UINT>(at));
}

// Keeps IS and the prompt mark from meeting in one row: a marked row is not offered IS, and an IS
// row cannot be marked.
bool VormConditionGrid::allowClick(int row, int column) {
  const bool marked = isPrompted(row);
  switch (column) {
    case kConditionOperatorColumn:
      // One list serves all rows, so its entries are adjusted at each click on an operator cell to
      // suit the row clicked.
      offerIs(!(promptColumn_ && marked));
      return true;
    case kConditionValueColumn:
      if (promptColumn_ && marked) {
        ShowInformation(kMsgPromptedValueFixed);
        return false;
      }
      return true;
    case kConditionPromptColumn:
      if (cellText(row, kConditionOperatorColumn).str() == kOperatorIs) {
        ShowInformation(kMsgIsCannotBePrompted);
        return false;
      }
      // A row about to be marked gives up its value.
      if (!marked) SetItemText(row, kConditionValueColumn, "");
      return true;
    default:
      return true;
  }
}

void VormConditionGrid::OnLButtonDown(UINT flags, CPoint point) {
  int row = -1, col = -1;
  // A click that hits no cell stops here and does not reach the base grid.
  if (!hitTest(point.x, point.y, row, col)) return;
  if (!allowClick(row, col)) return;
  VormGridCtrl::OnLButtonDown(flags, point);
}

void VormConditionGrid::takeOperator() {
  VormGridColumn* op = column(kConditionOperatorColumn);
  CListBox* list = op ? op->listBox() : nullptr;
  // If the list has closed since the message was posted, there is nothing to take and the dialog
  // is not told again.
  if (!list || !list->IsWindowVisible()) return;
  // Read before the edit ends, so the message names the row that was being edited.
  const int row = currentRow();
  finishEdit(kConditionOperatorColumn);
  SetFocus();
  // A list still showing means the edit did not end, so no choice is announced.
  if (!list->IsWindowVisible()) notifyParent(kGridMsgOperatorChosen, static_cast<WPARAM>(row), 0);
}

BOOL VormConditionGrid::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != kTakeOperatorMessage) return VormRowGrid::OnWndMsg(message, wParam, lParam, result);
  takeOperator();
  return TRUE;
}

BOOL VormConditionGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  VormGridColumn* op = column(kConditionOperatorColumn);
  // For a control's notification lParam is its window handle and the high word of wParam the
  // notification code. A menu or accelerator command has a null handle, which the test below keeps
  // from matching the list.
  HWND from = reinterpret_cast<HWND>(lParam);
  CListBox* list = op ? op->listBox() : nullptr;
  const bool fromList = list && from && from == list->m_hWnd;
  if (fromList && HIWORD(wParam) == LBN_SELCHANGE) {
    // The pick is taken once the list has finished with the click that made it.
    if (list->IsWindowVisible()) PostMessage(kTakeOperatorMessage, 0, 0);
    return TRUE;
  }
  if (!fromList || HIWORD(wParam) != LBN_KILLFOCUS) return VormRowGrid::OnCommand(wParam, lParam);
  // The operator is taken when its list closes; the dialog then adapts
  // the row's other cells to it.
  const bool wasOpen = list->IsWindowVisible();
  // Row and visibility are both noted before the base class handles the lost focus; comparing
  // visibility afterwards shows whether this call closed the list.
  const int row = currentRow();
  const BOOL handled = VormRowGrid::OnCommand(wParam, lParam);
  if (wasOpen && !list->IsWindowVisible()) notifyParent(kGridMsgOperatorChosen, static_cast<WPARAM>(row), 0);
  return handled;
}
