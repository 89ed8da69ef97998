// The condition grid driven as a user drives it, in a small dialog of its
// own: choosing an operator from the row's list.
#include <gtest/gtest.h>

#include <vector>

#include "edit/condition/conditiongrid.h"
#include "edit/tests/edit_support.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/message.h"
#include "platform/win/useractions.h"
#include "ui/dialogs/vormdialog.h"

namespace edittest {
namespace {

constexpr UINT kConditionTestTemplate = 9861;
constexpr int kGrid = 1666;

// A dialog around one condition grid that notes the operators chosen.
class ConditionDialog : public VormDialog {
 public:
  ConditionDialog() : VormDialog(kConditionTestTemplate) {
    vorm::mfc::DialogTemplates::Register(kConditionTestTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.title = "Condition";
      t.rect = {0, 0, 700, 400};
      t.List(kGrid, {10, 10, 690, 340}, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED);
      t.DefaultButton(IDOK, "OK", {10, 350, 90, 374});
    });
  }
  BOOL OnInitDialog() override {
    VormDialog::OnInitDialog();
    grid.SubclassDlgItem(kGrid, this);
    grid.setupColumns();
    grid.afterEdit();
    return TRUE;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == kGridMsgOperatorChosen) {
      chosen.push_back(static_cast<int>(wParam));
      return TRUE;
    }
    return VormDialog::OnWndMsg(message, wParam, lParam, result);
  }

  VormConditionGrid grid;
  std::vector<int> chosen;
};

void HandWaitingMessages() {
  MSG msg{};
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Picking an entry takes the operator at once: the list closes, the cell
// holds it and the dialog hears of it once, with nothing left open that a
// later OK would have to finish first.
TEST_F(EditorTest, PickingAnOperatorTakesItAtOnceAndTellsTheDialogOnce) {
  auto driver = vorm::testing::ScriptDialogs("");
  ConditionDialog dialog;
  ASSERT_TRUE(dialog.Create(kConditionTestTemplate));
  dialog.grid.beginEdit(0, kConditionOperatorColumn);
  CListBox* list = dialog.grid.column(kConditionOperatorColumn)->listBox();
  ASSERT_TRUE(list->IsWindowVisible());
  const int is = list->FindStringExact(-1, kOperatorIs);
  ASSERT_GE(is, 0);
  ASSERT_TRUE(vorm::win::user::SelectItem(list->m_hWnd, is));
  HandWaitingMessages();
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_EQ(dialog.grid.cellText(0, kConditionOperatorColumn).str(), kOperatorIs);
  EXPECT_EQ(dialog.chosen, std::vector<int>{0});
  EXPECT_FALSE(dialog.grid.finishOpenEdit());
  ASSERT_TRUE(vorm::win::user::Focus(dialog.GetDlgItem(IDOK)->m_hWnd));
  HandWaitingMessages();
  EXPECT_EQ(dialog.chosen, std::vector<int>{0}) << "leaving the closed list chooses nothing again";
  dialog.DestroyWindow();
  EXPECT_FALSE(driver->Failed());
}

}  // namespace
}  // namespace edittest
