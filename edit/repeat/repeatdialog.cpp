// VormReplicatorDialog; see repeatdialog.h. The layout is registered when
// a dialog is made, so no static initialiser runs first.
#include "edit/repeat/repeatdialog.h"

#include <initializer_list>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "edit/controls/pathtree.h"
#include "platform/mfc/dialogtemplate.h"
#include "ui/dialogs/windowutils.h"

namespace {

// Lays out the REPEAT window from a template registered in code and lets one set of controls serve
// both the REPEAT and its recursion step. Button clicks come in through MapCommand and grid
// messages through OnWndMsg; the dialog changes what is visible and passes the decisions to owner_
// and ordering_. recursionMode_ tells which of the two is being edited, and two more flags tell
// whether a grid has taken the room of the other. Placeholder rows are taken out before the owner
// reads the grids, and showSections puts them back when the dialog stays open.
constexpr const char* kAddRecursion = "Add";
constexpr const char* kModifyRecursion = "Modify";
constexpr const char* kRepeatCaption = "REPEAT Command";
constexpr const char* kRecursionCaption = ": Recursion";
constexpr const char* kRepeatPromptText = "Select objects to REPEAT";
constexpr const char* kRecursionPromptText = "Select recursive relationships";

// Shown for the REPEAT only; hidden while its recursion step is edited.
constexpr int kRepeatOnlyControls[] = {kRepeatRecursionButton, kRepeatRecursionSummary, kRepeatRecursionNote,
                                       kRepeatRecursionLabel,  kRegionNameEdit,          kRegionConditionCheck,
                                       kRepeatNestedCheck};

// Runs in the constructor's body, after the base class was given the template number, and so
// before DoModal creates the window from it.
void RegisterRepeatTemplate() {
  vorm::mfc::DialogTemplates::Register(kRepeatDialogTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = kRepeatCaption;
    t.rect = {0, 0, 640, 600};
    t.Static(kRepeatPrompt, kRepeatPromptText, {10, 10, 250, 26});
    t.Tree(kRegionSourceTree, {10, 28, 250, 220});
    t.Static(1660, "Class:", {260, 28, 330, 44});
    t.ComboBox(kRegionClassCombo, {335, 26, 630, 200});
    t.Static(1661, "Name:", {260, 60, 330, 76});
    t.Edit(kRegionNameEdit, {335, 58, 630, 78});
    t.CheckBox(kRepeatNestedCheck, "Nested", {260, 90, 400, 106});
    t.CheckBox(kRegionConditionCheck, "Condition and sort keys", {260, 112, 460, 128});
    t.Static(kRepeatRecursionLabel, "Recursion:", {260, 150, 330, 166});
    t.Edit(kRepeatRecursionSummary, {335, 148, 560, 168}, ES_AUTOHSCROLL | ES_READONLY);
    t.Button(kRepeatRecursionButton, kAddRecursion, {565, 146, 630, 170});
    t.Static(kRepeatRecursionNote, "Each object found is repeated again along these relations.",
             {260, 174, 630, 190});
    t.Static(kRepeatConditionLabel, "Only when:", {10, 230, 200, 246});
    t.Static(kRepeatConnectorLabel, "Join the comparisons with:", {260, 230, 460, 246});
    t.ComboBox(kConnectorCombo, {465, 228, 630, 300});
    t.List(kConditionGridId, {10, 250, 630, 380}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    t.Static(kRepeatSortLabel, "Sort by:", {10, 390, 200, 406});
    t.CheckBox(kRepeatUniqueCheck, "Unique", {260, 390, 400, 406});
    t.List(kRepeatSortGrid, {10, 410, 630, 560}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
    t.Button(kRepeatRemoveRecursion, "&Remove", {295, 568, 375, 592});
    t.DefaultButton(IDOK, "&OK", {380, 568, 460, 592});
    t.Button(IDCANCEL, "Cancel", {465, 568, 545, 592});
    t.Button(kDialogHelpButton, "Help", {550, 568, 630, 592});
  });
}

// The control's rectangle in the dialog's client coordinates.
CRect PlaceOf(CWnd& dialog, int id) {
  CRect rect;
  dialog.GetDlgItem(id)->GetWindowRect(&rect);
  // GetWindowRect answers in screen coordinates, but MoveWindow on a child control takes the
  // parent's client coordinates.
  dialog.ScreenToClient(&rect);
  return rect;
}

void MoveTo(CWnd& dialog, int id, const CRect& rect) {
  dialog.GetDlgItem(id)->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
}

void ShowAll(CWnd& dialog, std::initializer_list<int> ids, bool shown) {
  for (int id : ids) dialog.GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ordering is kept as a bare pointer, so it must outlive the dialog.
VormReplicatorDialog::VormReplicatorDialog(CWnd* parent, RegionDialogOwner* owner, OrderingOwner* ordering)
    : VormRegionDialog(kRepeatDialogTemplate, parent, owner), ordering_(ordering) {
  RegisterRepeatTemplate();
  MapCommand(kRegionConditionCheck, [this] { showSections(conditionShown()); });
  MapCommand(kRepeatRecursionButton, [this] { onRecursionButton(); });
  // Removing a step cannot be refused, so the mode goes off before the owner is told. Accepting
  // one works the other way round: the owner answers first.
  MapCommand(kRepeatRemoveRecursion, [this] {
    if (!recursionMode_) return;
    setRecursionMode(false);
    ordering_->removeRecursion();
  });
}

VormReplicatorDialog::~VormReplicatorDialog() = default;

BOOL VormReplicatorDialog::OnInitDialog() {
  PushWaitCursor();
  VormRegionDialog::OnInitDialog();
  bindRegionControls();
  // sortGrid_ has no window before this line, and showSections below already works on it.
  sortGrid_.SubclassDlgItem(kRepeatSortGrid, this);
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(kRegionConditionCheck)->EnableWindow(FALSE);
  GetDlgItem(kRepeatRemoveRecursion)->ShowWindow(SW_HIDE);
  clearClasses();
  setNested(false);
  showSections(false);
  // The owner starts the editing here, so the controls must be bound and in their starting state
  // by now.
  owner_->initDialog();
  PopWaitCursor(true);
  return TRUE;
}

void VormReplicatorDialog::resetSortKeys() {
  sortGrid_.reset();
  sortGrid_.setupColumns();
}

// An empty text means that there is no step, and the button then offers to add one.
void VormReplicatorDialog::setRecursionSummary(const VormString& text) {
  SetDlgItemText(kRepeatRecursionSummary, text.c_str());
  SetDlgItemText(kRepeatRecursionButton, text.isEmpty() ? kAddRecursion : kModifyRecursion);
}

// The lower part folds by hiding its controls; the dialog keeps its size
// and the word processor's window is neither frozen nor released here or in
// the recursion step: without a screen neither changes what a user sees
// (edit/README.md, Decisions).
void VormReplicatorDialog::showSections(bool shown) {
  CheckDlgButton(kRegionConditionCheck, shown ? BST_CHECKED : BST_UNCHECKED);
  // Also called while the part is already shown: afterEdit then puts back the placeholder rows
  // that validateGrids and OnOK have taken out. The casts give the two grid classes the one
  // element type a braced list needs.
  for (VormRowGrid* grid : {static_cast<VormRowGrid*>(&conditionGrid()), static_cast<VormRowGrid*>(&sortGrid_)}) {
    if (shown)
      grid->afterEdit();
    else
      grid->removePlaceholderRows();
    grid->autoSizeColumns();
  }
  // This also shows controls that an enlarged grid has hidden, so the recursion button restores
  // the grids before it gets here.
  for (int id : {kRepeatConditionLabel, kRepeatConnectorLabel, kConnectorCombo, kConditionGridId, kRepeatSortLabel,
                 kRepeatUniqueCheck, kRepeatSortGrid})
    GetDlgItem(id)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void VormReplicatorDialog::enlargeConditionGrid(bool editing) {
  // Without this test a second message for an open edit would save the enlarged bottom as the
  // grid's own, and the grid could not shrink again.
  if (editing == conditionEnlarged_) return;
  CRect grid = PlaceOf(*this, kConditionGridId);
  if (editing) {
    conditionBottom_ = grid.bottom;
    // In template units the grid then reaches from 250 to 560 where it ended at 380; the sort keys
    // it covers are hidden below.
    grid.bottom = PlaceOf(*this, kRepeatSortGrid).bottom;
  } else {
    grid.bottom = conditionBottom_;
  }
  MoveTo(*this, kConditionGridId, grid);
  ShowAll(*this, {kRepeatSortLabel, kRepeatUniqueCheck, kRepeatSortGrid}, !editing);
  conditionEnlarged_ = editing;
}

void VormReplicatorDialog::enlargeOrderingGrid(bool editing) {
  if (editing == orderingEnlarged_) return;
  CRect keys = PlaceOf(*this, kRepeatSortGrid);
  // In template units the rise is 410 - 250 = 160. It is kept because closing the edit needs the
  // same distance again, with its sign turned.
  if (editing) orderingRise_ = keys.top - PlaceOf(*this, kConditionGridId).top;
  const int rise = editing ? orderingRise_ : -orderingRise_;
  // Only the top edge moves, so the grid grows to 250..560 and later shrinks to 410..560. The
  // labels keep their height and shift as a whole, from 390 to 230 and back.
  keys.top -= rise;
  MoveTo(*this, kRepeatSortGrid, keys);
  for (int id : {kRepeatSortLabel, kRepeatUniqueCheck}) {
    CRect label = PlaceOf(*this, id);
    label.OffsetRect(0, -rise);
    MoveTo(*this, id, label);
  }
  ShowAll(*this, {kRepeatConditionLabel, kRepeatConnectorLabel, kConnectorCombo, kConditionGridId}, !editing);
  orderingEnlarged_ = editing;
}

// Each call returns at once when its grid is not enlarged, so this may be called at any time.
void VormReplicatorDialog::restoreGrids() {
  enlargeConditionGrid(false);
  enlargeOrderingGrid(false);
}

BOOL VormReplicatorDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Both grids send this message, so the sender's address in lParam tells them apart. A wParam of
  // zero or more opens an edit, a negative one ends it.
  if (message == kGridMsgEditing && reinterpret_cast<VormConditionGrid*>(lParam) == &conditionGrid())
    enlargeConditionGrid(static_cast<int>(wParam) >= 0);  // the predicate editor hears of it below too
  if (message == kGridMsgBranchOpening && static_cast<int>(wParam) == kSortKeyTree) {
    // A branch is filled only when it is opened. The message counts as handled even if no item is
    // waiting, so the base class does not see it.
    auto* tree = reinterpret_cast<VormPathTree*>(lParam);
    if (tree && tree->pendingExpansion()) ordering_->onSortTreeExpanding(tree->pendingExpansion());
    return TRUE;
  }
  // Nothing to do for a picked attribute: the keys are read from the grid's rows when the REPEAT
  // is built.
  if (message == kGridMsgLeafSelected && static_cast<int>(wParam) == kSortKeyTree) return TRUE;
  if (message == kGridMsgEditing && reinterpret_cast<VormOrderingGrid*>(lParam) == &sortGrid_) {
    if (static_cast<int>(wParam) >= 0) ordering_->refillSortTree();
    enlargeOrderingGrid(static_cast<int>(wParam) >= 0);
    return TRUE;
  }
  return VormRegionDialog::OnWndMsg(message, wParam, lParam, result);
}

// The condition grid has already lost its placeholder rows when a sort key fails, so callers that
// stay on the rows call showSections(true) after either outcome.
bool VormReplicatorDialog::validateGrids() {
  const int condition = conditionGrid().firstInvalidRow(0, 0, false);
  if (condition >= 0) {
    conditionGrid().selectRow(condition);
    ShowResourceMessage(kMsgConditionRowIncomplete, MB_ICONEXCLAMATION);
    return false;
  }
  conditionGrid().removePlaceholderRows();
  const int key = sortGrid_.firstInvalidRow(0, 0, true);
  if (key >= 0) {
    sortGrid_.selectRow(key);
    ShowResourceMessage(kMsgSortKeyRowInvalid, MB_ICONEXCLAMATION);
    return false;
  }
  sortGrid_.removePlaceholderRows();
  return true;
}

void VormReplicatorDialog::onRecursionButton() {
  if (recursionMode_) return;
  // An open cell editor ends first, as a click elsewhere would end it.
  if (conditionShown()) {
    conditionGrid().finishOpenEdit();
    if (VormPathTree* sortTree = sortGrid_.tree(); sortTree && sortTree->IsWindowVisible())
      sortGrid_.finishEdit(kSortAttributeColumn);
  }
  restoreGrids();
  // The rows are checked even when the part is folded, because enterRecursion reads them in that
  // case too.
  const bool valid = validateGrids();
  if (conditionShown()) showSections(true);
  // The owner is asked only when the rows are valid; if it refuses, the dialog stays on the
  // REPEAT.
  if (valid && ordering_->enterRecursion()) setRecursionMode(true);
}

// Changes the flag and the look of the window only. The owner has a flag of its own and must
// change it in the same step, as its enter, accept, cancel and remove functions do.
void VormReplicatorDialog::setRecursionMode(bool on) {
  recursionMode_ = on;
  for (int id : kRepeatOnlyControls) GetDlgItem(id)->ShowWindow(on ? SW_HIDE : SW_SHOW);
  GetDlgItem(kRepeatRemoveRecursion)->ShowWindow(on ? SW_SHOW : SW_HIDE);
  SetDlgItemText(IDOK, on ? "&Accept" : "&OK");
  SetDlgItemText(kRepeatPrompt, on ? kRecursionPromptText : kRepeatPromptText);
  // The caption is built from the plain title each time, so the suffix cannot pile up: "REPEAT
  // Command" becomes "REPEAT Command: Recursion" and goes back.
  std::string caption = getTitle().isEmpty() ? kRepeatCaption : getTitle().str();
  SetWindowText((on ? caption + kRecursionCaption : caption).c_str());
}

void VormReplicatorDialog::refreezeWordWindow() {
  restoreGrids();
  VormRegionDialog::refreezeWordWindow();
}

// Escape arrives here as well, so during a recursion step it leads back to the REPEAT and does not
// close the window.
void VormReplicatorDialog::OnCancel() {
  restoreGrids();
  if (!recursionMode_) {
    VormRegionDialog::OnCancel();
    return;
  }
  setRecursionMode(false);
  ordering_->cancelRecursion();
}

void VormReplicatorDialog::OnOK() {
  if (recursionMode_) {
    // Back to the REPEAT once the step is taken; a step that does not build
    // keeps the dialog on it, where the user can mend it: going back would
    // drop what was entered for the step.
    if (validateGrids() && ordering_->acceptRecursion()) setRecursionMode(false);
    else showSections(true);
    return;
  }
  VormPathTree* sortTree = sortGrid_.tree();
  // The first OK only closes an open key editor.
  if (conditionShown() && sortTree && sortTree->IsWindowVisible()) {
    sortGrid_.finishEdit(kSortAttributeColumn);
    return;
  }
  // The rows of a folded part are neither read nor checked: the REPEAT is
  // built without its condition and sort keys then. Shown, an incomplete
  // row stops OK (where it would otherwise be dropped or misread), selected
  // and reported, as it stops the recursion button.
  if (!checkBeforeApply(false)) return;
  restoreGrids();
  // With the part folded, -1 stands for "no invalid row", so old rows out of sight cannot stop OK.
  const int invalid = conditionShown() ? sortGrid_.firstInvalidRow(0, 0, true) : -1;
  if (invalid >= 0) {
    sortGrid_.selectRow(invalid);
    ShowResourceMessage(kMsgSortKeyRowInvalid, MB_ICONEXCLAMATION);
    return;
  }
  conditionGrid().removePlaceholderRows();
  sortGrid_.removePlaceholderRows();
  // apply answers through this flag: it is set only once the text is stored, and any other outcome
  // leaves the dialog open.
  close_ = false;
  owner_->apply();
  if (close_) {
    EndDialog(IDOK);
    return;
  }
  // The dialog stays open, so the placeholder rows removed above come back.
  if (conditionShown()) showSections(true);
}
