// VormConditionDialog; see conditiondialog.h.
#include "edit/condition/conditiondialog.h"

#include "edit/condition/predicateeditor.h"
#include "edit/controls/pathtree.h"

// Gives the dialogs that edit a condition one shared set of operations on a grid, a connector list
// and the grid's two trees. Calls going in are passed on to the grid, the connector or the chosen
// tree; messages coming back from the grid are turned in OnWndMsg into calls on the predicate
// editor, which refills the trees through these same operations. bindConditionControls must run
// before initConditions, which selects a connector entry and takes the tree pointers. Without a
// predicate editor the messages are still consumed, but no tree is refilled.
VormConditionDialog::VormConditionDialog(UINT templateId, CWnd* parent) : VormDialog(templateId, parent) {}

VormConditionDialog::~VormConditionDialog() = default;

void VormConditionDialog::bindConditionControls() {
  grid_.SubclassDlgItem(kConditionGridId, this);
  connector_.SubclassDlgItem(kConnectorCombo, this);
  connector_.ResetContent();
  connector_.AddString(kConnectorAnd);
  connector_.AddString(kConnectorOr);
}

void VormConditionDialog::initConditions() {
  // Finds its entry only because bindConditionControls has already filled the list.
  selectConnector(VormString(kConnectorAnd));
  grid_.setupColumns();
  // Read after setupColumns, because the trees belong to the columns it adds; before that both
  // pointers would be null.
  attributeTree_ = grid_.attributeTree();
  valueTree_ = grid_.valueTree();
}

void VormConditionDialog::resetConditions() { grid_.reset(); }
void VormConditionDialog::clearConditions() { grid_.deleteAllItems(); }
void VormConditionDialog::autoSizeConditions() { grid_.autoSizeColumns(); }
// Takes a grid row counted from the top, not a condition index; a row outside the grid leaves the
// selection alone.
void VormConditionDialog::selectCondition(int row) {
  if (row >= 0 && row < grid_.GetItemCount()) grid_.selectRow(row);
}

int VormConditionDialog::getConditionAt(int index, VormString& attribute, VormString& op, VormString& value,
                                        bool& prompted) {
  return grid_.getCondition(index, attribute, op, value, prompted);
}

// Here index is a grid row from the top, while getConditionAt counts from the bottom: with three
// rows, setConditionAt(0) writes the row that getConditionAt(2) reads.
void VormConditionDialog::setConditionAt(int index, const VormString& attribute, const VormString& op,
                                         const VormString& value, bool prompted, int rowMode) {
  grid_.setCondition(index, attribute, op, value, prompted, rowMode);
}

bool VormConditionDialog::currentOperatorIsIs() { return grid_.isOperatorIs(); }

bool VormConditionDialog::selectConnector(const VormString& text) {
  // FindString matches the start of an entry and ignores case. Without a match the present
  // selection stays.
  const int found = connector_.FindString(-1, text.c_str());
  if (found < 0) return false;
  connector_.SetCurSel(found);
  return true;
}

VormString SelectedComboText(const CComboBox& combo) {
  const int chosen = combo.GetCurSel();
  if (chosen < 0) return VormString();
  std::string text;
  combo.GetLBText(chosen, text);
  return VormString(text);
}

VormString VormConditionDialog::getConnector() { return SelectedComboText(connector_); }

// Every number but 0 means the value tree. The result is null before initConditions, so callers
// test it.
VormPathTree* VormConditionDialog::tree(int which) const { return which == 0 ? attributeTree_ : valueTree_; }

void VormConditionDialog::clearTree(int which) {
  if (VormPathTree* t = tree(which)) t->clear();
}

HTREEITEM VormConditionDialog::addTreeItem(int which, HTREEITEM parent, const VormString& text, bool isBranch) {
  VormPathTree* t = tree(which);
  return t ? t->insertItem(parent, text, isBranch) : nullptr;
}

bool VormConditionDialog::treePath(int which, HTREEITEM item, std::vector<VormString>& names) {
  VormPathTree* t = tree(which);
  return t && t->pathOf(item, names);
}

void VormConditionDialog::selectTreeItem(int which, HTREEITEM item) {
  if (VormPathTree* t = tree(which)) t->SelectItem(item);
}

VormString VormConditionDialog::treeItemText(int which, HTREEITEM item) {
  VormPathTree* t = tree(which);
  return t && item ? VormString(t->GetItemText(item)) : VormString();
}

void VormConditionDialog::OnLButtonDown(UINT, CPoint) {
  // Taking the focus ends an edit through its editor's lost focus.
  SetFocus();
}

BOOL VormConditionDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // wParam is a tree's control id only in the two tree messages; in the editing and operator
  // messages it is a row, so fromConditionTree means nothing there.
  const int treeId = static_cast<int>(wParam);
  const bool fromConditionTree = treeId == kConditionAttributeTree || treeId == kConditionValueTree;
  switch (message) {
    case kGridMsgBranchOpening:
      // A tree that is not one of the condition's two goes on to VormDialog's handling.
      if (!fromConditionTree) break;
      if (predicates_) {
        VormPathTree* t = reinterpret_cast<VormPathTree*>(lParam);
        if (t && t->pendingExpansion())
          predicates_->expandItem(t->pendingExpansion(), treeId == kConditionAttributeTree ? 0 : 1);
      }
      return TRUE;
    case kGridMsgLeafSelected:
      if (!fromConditionTree) break;
      if (treeId == kConditionAttributeTree && predicates_) {
        VormPathTree* t = reinterpret_cast<VormPathTree*>(lParam);
        predicates_->onAttributeChosen(t ? VormString(t->GetItemText(t->selectedLeaf())) : VormString());
        // Under IS the call above has refilled the value tree with the new source's classes, so
        // the value cell is loaded again from that tree.
        if (grid_.isOperatorIs()) grid_.transferCell(kConditionValueColumn, grid_.currentRow(), kTransferLoad);
      }
      return TRUE;
    case kGridMsgEditing:
      if (reinterpret_cast<VormConditionGrid*>(lParam) != &grid_) break;
      if (static_cast<int>(wParam) >= 0 && predicates_)
        predicates_->onConditionEdit(grid_.cellText(static_cast<int>(wParam), kConditionAttributeColumn));
      return TRUE;
    case kGridMsgOperatorChosen: {
      // Must come before the two transfers: they check the cells against the trees, which this
      // call refills for the new operator.
      if (predicates_) predicates_->onOperatorChosen();
      // The row's attribute and value are checked against what the new
      // operator offers; what it does not offer waits for input again.
      const int row = static_cast<int>(wParam);
      grid_.transferCell(kConditionAttributeColumn, row, kTransferLoad);
      grid_.transferCell(kConditionValueColumn, row, kTransferLoad);
      return TRUE;
    }
    default:
      break;
  }
  return VormDialog::OnWndMsg(message, wParam, lParam, result);
}
