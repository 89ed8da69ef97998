// The REPEAT dialog's lower part while a cell is edited: the grid being
// edited takes the room of the other one until the edit ends.
#include <gtest/gtest.h>

#include <string>

#include "base/messageids.h"
#include "edit/condition/conditiongrid.h"
#include "edit/repeat/orderinggrid.h"
#include "edit/repeat/repeatdialog.h"
#include "edit/tests/edit_support.h"

namespace edittest {
namespace {

// Owners that only set the grids up, as the REPEAT editor does first.
class GridsOnly : public RegionDialogOwner, public OrderingOwner {
 public:
  VormReplicatorDialog* dialog = nullptr;
  void initDialog() override {
    dialog->initConditions();
    dialog->resetSortKeys();
  }
  void onExpand(HTREEITEM) override {}
  void onSelectLeaf(HTREEITEM) override {}
  void onClassChosen() override {}
  void apply() override { ++applied; }
  void showHelp() override {}
  void refillSortTree() override {}
  void onSortTreeExpanding(HTREEITEM) override {}
  bool enterRecursion() override { return false; }
  bool acceptRecursion() override { return false; }
  void cancelRecursion() override {}
  void removeRecursion() override {}
  int applied = 0;
};

// A REPEAT dialog open without a modal loop, over owners that only set its
// grids up.
struct OpenRepeatDialog {
  GridsOnly owners;
  VormReplicatorDialog dialog{nullptr, &owners, &owners};
  OpenRepeatDialog() { owners.dialog = &dialog; }
  ~OpenRepeatDialog() { dialog.DestroyWindow(); }
  bool create() { return dialog.Create(kRepeatDialogTemplate) != FALSE; }
};

CRect ClientRectOf(CWnd& dialog, int id) {
  CRect rect;
  dialog.GetDlgItem(id)->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  return rect;
}

bool Shown(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible() != FALSE; }

TEST_F(EditorTest, TheGridBeingEditedTakesTheRoomOfTheOtherUntilTheEditEnds) {
  auto driver = vorm::testing::ScriptDialogs("");
  GridsOnly owners;
  VormReplicatorDialog dialog(nullptr, &owners, &owners);
  owners.dialog = &dialog;
  ASSERT_TRUE(dialog.Create(kRepeatDialogTemplate));
  dialog.showSections(true);
  const CRect condition = ClientRectOf(dialog, kConditionGridId);
  const CRect keys = ClientRectOf(dialog, kRepeatSortGrid);
  const CRect unique = ClientRectOf(dialog, kRepeatUniqueCheck);

  dialog.conditionGrid().beginEdit(0, kConditionAttributeColumn);
  EXPECT_EQ(ClientRectOf(dialog, kConditionGridId).bottom, keys.bottom);
  for (int id : {kRepeatSortLabel, kRepeatUniqueCheck, kRepeatSortGrid}) EXPECT_FALSE(Shown(dialog, id)) << id;
  dialog.conditionGrid().beginEdit(-1, kConditionAttributeColumn);
  EXPECT_EQ(ClientRectOf(dialog, kConditionGridId), condition);
  for (int id : {kRepeatSortLabel, kRepeatUniqueCheck, kRepeatSortGrid}) EXPECT_TRUE(Shown(dialog, id)) << id;

  dialog.sortGrid().beginEdit(0, kSortAttributeColumn);
  EXPECT_EQ(ClientRectOf(dialog, kRepeatSortGrid).top, condition.top);
  EXPECT_EQ(ClientRectOf(dialog, kRepeatUniqueCheck).top, unique.top - (keys.top - condition.top));
  for (int id : {kRepeatConditionLabel, kRepeatConnectorLabel, kConnectorCombo, kConditionGridId})
    EXPECT_FALSE(Shown(dialog, id)) << id;
  // Help, and leaving the dialog any way, put the part back as it was.
  dialog.SendMessage(WM_COMMAND, kDialogHelpButton, 0);
  EXPECT_EQ(ClientRectOf(dialog, kRepeatSortGrid), keys);
  EXPECT_EQ(ClientRectOf(dialog, kRepeatUniqueCheck), unique);
  for (int id : {kRepeatConditionLabel, kRepeatConnectorLabel, kConnectorCombo, kConditionGridId})
    EXPECT_TRUE(Shown(dialog, id)) << id;
  dialog.conditionGrid().beginEdit(0, kConditionAttributeColumn);
  dialog.OnCancel();
  EXPECT_EQ(ClientRectOf(dialog, kConditionGridId), condition);
  for (int id : {kRepeatSortLabel, kRepeatUniqueCheck, kRepeatSortGrid}) EXPECT_TRUE(Shown(dialog, id)) << id;
  dialog.DestroyWindow();
  EXPECT_FALSE(driver->Failed());
}

bool RowSelected(CListCtrl& grid, int row) { return grid.GetItemState(row, LVIS_SELECTED) != 0; }

TEST_F(EditorTest, AfterAnEditTheSortKeyGridSelectsItsLastRow) {
  auto driver = vorm::testing::ScriptDialogs("");
  OpenRepeatDialog open;
  ASSERT_TRUE(open.create());
  VormReplicatorDialog& dialog = open.dialog;
  dialog.showSections(true);
  VormOrderingGrid& keys = dialog.sortGrid();
  keys.setKey(0, VormString("Name"), true, false, true);
  keys.afterEdit();  // a placeholder row below the key
  ASSERT_EQ(keys.GetItemCount(), 2);
  keys.selectRow(0);
  keys.SetItemState(1, 0, LVIS_SELECTED);
  // An edit of the key ends: the placeholder row at the bottom is selected.
  keys.afterEdit();
  EXPECT_EQ(keys.GetItemCount(), 2);
  EXPECT_TRUE(RowSelected(keys, 1));
  EXPECT_FALSE(driver->Failed());
}

// OK reads and checks the condition and sort-key rows only while that part
// is shown. Shown, an incomplete row stops OK with the row selected: a
// deliberate difference from OK that only reports it.
TEST_F(EditorTest, OkChecksTheConditionRowsOnlyWhileTheyAreShownAndThenStopsOnAnIncompleteOne) {
  struct Case {
    bool shown;
    std::string script;
    int applied;
  } cases[] = {
      {false, "", 1},
      {true, "messagebox ok text \"" + Message(kMsgConditionRowIncomplete) + "\"\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown ? "shown" : "folded");
    auto driver = vorm::testing::ScriptDialogs(c.script);
    OpenRepeatDialog open;
    ASSERT_TRUE(open.create());
    VormReplicatorDialog& dialog = open.dialog;
    dialog.setName(VormString("item"));
    dialog.showSections(true);
    // A comparison whose value was never given.
    dialog.conditionGrid().setCondition(0, VormString("Self Name"), VormString("=="), VormString(kClickHereToAdd),
                                        false, 0);
    dialog.showSections(c.shown);
    dialog.OnOK();
    EXPECT_EQ(open.owners.applied, c.applied);
    if (c.shown) EXPECT_TRUE(RowSelected(dialog.conditionGrid(), 0));
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  }
}

}  // namespace
}  // namespace edittest
