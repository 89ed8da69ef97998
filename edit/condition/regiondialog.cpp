// VormRegionDialog; see regiondialog.h.
#include "edit/condition/regiondialog.h"

#include "base/messagebox.h"
#include "base/messageids.h"

// Passes tree, class combo and help events to the owner and gives it small accessors to read and
// fill the controls. Selecting a leaf hands control to the owner, while anything else empties the
// name and classes here. The owner pointer is kept, not owned, so the owner has to outlive the
// dialog's events. bindRegionControls has to run before the tree or class accessors are used.
VormRegionDialog::VormRegionDialog(UINT templateId, CWnd* parent, RegionDialogOwner* owner)
    : VormConditionDialog(templateId, parent), owner_(owner) {
  MapNotify(TVN_SELCHANGED, kRegionSourceTree, [this](NMHDR*, LRESULT*) { onTreeSelection(); });
  MapNotify(TVN_ITEMEXPANDING, kRegionSourceTree, [this](NMHDR*, LRESULT*) { onTreeExpanding(); });
  MapControl(CBN_SELCHANGE, kRegionClassCombo, [this] { owner_->onClassChosen(); });
  // Help keeps the word processor's window frozen behind the dialog.
  MapCommand(kDialogHelpButton, [this] {
    owner_->showHelp();
    refreezeWordWindow();
  });
}

VormRegionDialog::~VormRegionDialog() = default;

void VormRegionDialog::bindRegionControls() {
  tree_.attach(kRegionSourceTree, this);
  classes_.SubclassDlgItem(kRegionClassCombo, this);
  bindConditionControls();
}

std::vector<VormString> VormRegionDialog::namesBelowTop(HTREEITEM item) const {
  std::vector<VormString> names;
  tree_.pathOf(item, names);
  if (!names.empty()) names.erase(names.begin());
  return names;
}

VormString VormRegionDialog::topText(HTREEITEM item) const {
  HTREEITEM top = tree_.rootOf(item);
  return top ? VormString(tree_.GetItemText(top)) : VormString();
}

bool VormRegionDialog::openSource(const VormString& text) {
  HTREEITEM top = text.isEmpty() ? tree_.GetRootItem() : tree_.findSibling(nullptr, text);
  if (!top) return false;
  // Expanded before its children are read, since a branch may have none until it opens.
  tree_.Expand(top, TVE_EXPAND);
  HTREEITEM first = tree_.GetChildItem(top);
  if (!first) return false;
  tree_.SelectItem(first);
  return true;
}

void VormRegionDialog::clearClasses() { classes_.ResetContent(); }
void VormRegionDialog::addClass(const VormString& alias) { classes_.AddString(alias.c_str()); }

void VormRegionDialog::selectClass(const VormString& alias) {
  // Matches the whole text, so an alias that merely begins another entry is not picked. An alias
  // not listed leaves the choice as it was; SetCurSel sends no CBN_SELCHANGE, so onClassChosen
  // does not run.
  const int at = classes_.FindStringExact(-1, alias.c_str());
  if (at >= 0) classes_.SetCurSel(at);
}

VormString VormRegionDialog::chosenClass() { return SelectedComboText(classes_); }

VormString VormRegionDialog::name() {
  std::string text;
  GetDlgItem(kRegionNameEdit)->GetWindowText(text);
  return VormString(text);
}

void VormRegionDialog::setName(const VormString& text) { SetDlgItemText(kRegionNameEdit, text.c_str()); }

bool VormRegionDialog::conditionShown() const { return IsDlgButtonChecked(kRegionConditionCheck) == BST_CHECKED; }

void VormRegionDialog::onTreeSelection() {
  HTREEITEM item = tree_.GetSelectedItem();
  const bool leaf = item && !tree_.isBranch(item);
  GetDlgItem(IDOK)->EnableWindow(leaf);
  GetDlgItem(kRegionConditionCheck)->EnableWindow(leaf);
  if (leaf) {
    owner_->onSelectLeaf(item);
    return;
  }
  // Reached for a branch and for no selection at all.
  setName(VormString());
  clearClasses();
}

void VormRegionDialog::onTreeExpanding() {
  HTREEITEM pending = tree_.pendingExpansion();
  // A branch that already has children is not listed again, so reopening it adds no duplicates.
  if (pending && !tree_.GetChildItem(pending)) owner_->onExpand(pending);
}

bool VormRegionDialog::checkBeforeApply(bool hiddenRowsToo) {
  VormConditionGrid& grid = conditionGrid();
  if (conditionShown() && grid.finishOpenEdit()) return false;
  if (name().isEmpty()) {
    ShowResourceMessage(kMsgEnterObjectsName, MB_ICONEXCLAMATION);
    GetDlgItem(kRegionNameEdit)->SetFocus();
    return false;
  }
  // Row 0 is a valid result, so -1 stands for nothing to report, also when the check is skipped.
  const int invalid = hiddenRowsToo || conditionShown() ? grid.firstInvalidRow(0, 0, false) : -1;
  if (invalid >= 0) {
    grid.selectRow(invalid);
    ShowResourceMessage(kMsgConditionRowIncomplete, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}
