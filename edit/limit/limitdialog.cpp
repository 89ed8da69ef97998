// LimitCommandDialog; see limitdialog.h. The layout is registered when a
// dialog is made, so no static initialiser runs first.
#include "edit/limit/limitdialog.h"

#include "platform/mfc/dialogtemplate.h"
#include "ui/dialogs/windowutils.h"

namespace {

void RegisterLimitTemplate() {
  vorm::mfc::DialogTemplates::Register(kLimitDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "LIMIT Command";
    t.rect = {0, 0, 640, 460};
    t.Static(1660, "Objects:", {10, 10, 200, 26});
    t.Tree(kRegionSourceTree, {10, 28, 250, 220});
    t.Static(1661, "Class:", {260, 28, 330, 44});
    t.ComboBox(kRegionClassCombo, {335, 26, 630, 200});
    t.Static(1662, "Name:", {260, 60, 330, 76});
    t.Edit(kRegionNameEdit, {335, 58, 630, 78});
    t.CheckBox(kRegionConditionCheck, "Condition", {260, 100, 400, 116});
    t.Static(kLimitConditionLabel, "Only when:", {10, 230, 200, 246});
    t.Static(kLimitConnectorLabel, "Join the comparisons with:", {260, 230, 460, 246});
    t.ComboBox(kConnectorCombo, {465, 228, 630, 300});
    t.List(kConditionGridId, {10, 250, 630, 420}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    t.DefaultButton(IDOK, "OK", {380, 428, 460, 452});
    t.Button(IDCANCEL, "Cancel", {465, 428, 545, 452});
    t.Button(kDialogHelpButton, "Help", {550, 428, 630, 452});
  });
}

}  // namespace

LimitCommandDialog::LimitCommandDialog(CWnd* parent, RegionDialogOwner* owner)
    : VormRegionDialog(kLimitDialogTemplate, parent, owner) {
  RegisterLimitTemplate();
  MapCommand(kRegionConditionCheck, [this] { showCondition(conditionShown()); });
}

LimitCommandDialog::~LimitCommandDialog() = default;

BOOL LimitCommandDialog::OnInitDialog() {
  PushWaitCursor();
  VormRegionDialog::OnInitDialog();
  bindRegionControls();
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(kRegionConditionCheck)->EnableWindow(FALSE);
  clearClasses();
  showCondition(false);
  owner_->initDialog();
  PopWaitCursor(true);
  return TRUE;
}

// The condition part folds by hiding its controls; the dialog keeps its size
// and the word processor's window is left as it is: without a screen neither
// changes what a user sees (edit/README.md, Decisions).
void LimitCommandDialog::showCondition(bool shown) {
  CheckDlgButton(kRegionConditionCheck, shown ? BST_CHECKED : BST_UNCHECKED);
  VormConditionGrid& grid = conditionGrid();
  if (shown)
    grid.afterEdit();
  else
    grid.removePlaceholderRows();
  for (int id : {kLimitConditionLabel, kLimitConnectorLabel, kConnectorCombo, kConditionGridId})
    GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
  grid.autoSizeColumns();
}

void LimitCommandDialog::OnOK() {
  if (!checkBeforeApply(true)) return;
  conditionGrid().removePlaceholderRows();
  close_ = false;
  owner_->apply();
  if (close_) {
    EndDialog(IDOK);
    return;
  }
  // The dialog stays with what was entered, and a row for the next one.
  if (conditionShown()) conditionGrid().afterEdit();
}
