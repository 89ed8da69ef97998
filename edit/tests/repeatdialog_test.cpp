// The REPEAT dialog's lower part while a cell is edited: the grid being
// edited takes the room of the other one until the edit ends.
#include <gtest/gtest.h>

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
  void apply() override {}
  void showHelp() override {}
  void refillSortTree() override {}
  void onSortTreeExpanding(HTREEITEM) override {}
  bool enterRecursion() override { return false; }
  bool acceptRecursion() override { return false; }
  void cancelRecursion() override {}
  void removeRecursion() override {}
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

}  // namespace
}  // namespace edittest
