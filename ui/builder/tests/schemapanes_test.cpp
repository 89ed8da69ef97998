// The schema list pane shows the model's entries with the images of the
// commands they suggest, fits its column, and remembers the entry the user
// picked.
#include <gtest/gtest.h>

#include <algorithm>

#include "domains/domainhandle.h"
#include "platform/win/useractions.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/schemapanes.h"
#include "ui/builder/tests/builder_support.h"
#include "ui/dialogs/windowutils.h"

using namespace buildertest;
using namespace vorm::builder;

namespace {

// A list pane in the frame, set up as the frame sets it up; null when it
// could not be made (the window then destroys itself).
TVListFormView* NewListPane(Frame& frame) {
  auto* pane = new TVListFormView;
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &frame, 2)) return nullptr;
  if (!pane->initView()) {
    pane->DestroyWindow();
    return nullptr;
  }
  pane->setFrame(&frame);
  return pane;
}

// The members of the test domain's Book reached along Writer, in the pane.
void ShowBookMembers(SchemaListModel& model, TVListFormView& pane) {
  VormStatus status;
  model.fill(VormClass(VormDomainHandle("Shop", status), "Book", status), {"Writer"});
  for (const SchemaListEntry* entry = model.next(); entry != nullptr; entry = model.next()) pane.addEntry(entry);
}

TEST_F(BuilderTest, TheListPaneShowsEntriesWithTheirImagesAndRemembersThePickedOne) {
  Frame frame;
  TVListFormView* pane = NewListPane(frame);
  ASSERT_NE(pane, nullptr);

  SchemaListModel model;
  ShowBookMembers(model, *pane);
  CListCtrl& list = pane->list();
  ASSERT_EQ(list.GetItemCount(), static_cast<int>(model.entries().size()));
  LVITEMA row{};
  row.mask = LVIF_IMAGE;
  row.iItem = 0;
  list.GetItem(&row);
  EXPECT_EQ(row.iImage, 7) << "the way back";

  pane->setHeading("Person");
  EXPECT_EQ(std::string(pane->heading().c_str()), "Person");
  pane->fitColumn(-1);
  int widest = list.GetStringWidth("Person");
  for (int i = 0; i < list.GetItemCount(); ++i) widest = std::max(widest, list.GetStringWidth(list.GetItemText(i, 0).c_str()));
  EXPECT_EQ(list.GetColumnWidth(0), widest + 50);

  ASSERT_TRUE(vorm::win::user::SelectItem(list.GetSafeHwnd(), 1));
  EXPECT_EQ(pane->selectedEntry(), model.entries()[1].get());

  ASSERT_TRUE(pane->clear());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(pane->selectedEntry(), nullptr);
  pane->DestroyWindow();
}

// A double-click in the list's empty space, with rows and none selected,
// tells the frame (32841); one that selects a row, or in an empty list,
// tells nothing of the kind.
TEST_F(BuilderTest, ADoubleClickInTheListsEmptySpaceToldTheFrameOnlyWithRowsAndNoneSelected) {
  struct Case {
    const char* what;
    bool rows;
    int row;  // the row double-clicked, -1 for the empty space below the rows
    bool told;
  } cases[] = {
      {"the empty space below the rows", true, -1, true},
      {"a row, which gets selected", true, 0, false},
      {"an empty list", false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Frame frame;
    TVListFormView* pane = NewListPane(frame);
    ASSERT_NE(pane, nullptr);
    SchemaListModel model;
    if (c.rows) ShowBookMembers(model, *pane);
    CListCtrl& list = pane->list();
    if (c.row >= 0) {
      ASSERT_TRUE(vorm::win::user::DoubleClickItem(list.GetSafeHwnd(), c.row));
    } else {
      CRect client;
      list.GetClientRect(&client);
      ASSERT_TRUE(vorm::win::user::DoubleClickAt(list.GetSafeHwnd(), POINT{10, client.bottom - 5}));
    }
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const bool told =
        std::find(frame.commands.begin(), frame.commands.end(), kCmdListEmptyDoubleClick) != frame.commands.end();
    EXPECT_EQ(told, c.told);
    pane->DestroyWindow();
  }
}

// While the controller refills a pane the pane is frozen: disabled, and the
// wait cursor up until the matching thaw, however often it is asked.
TEST_F(BuilderTest, AFrozenPaneIsDisabledUnderTheWaitCursorUntilItIsLetGo) {
  Frame frame;
  auto* list = new TVListFormView;
  ASSERT_TRUE(list->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &frame, 2));
  ASSERT_TRUE(list->initView());
  auto* tree = new TVTreeFormView;
  ASSERT_TRUE(tree->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &frame, 1));
  ASSERT_TRUE(tree->initView());
  const int before = vorm::ui::WaitCursorDepth();
  list->enableUpdates(false);
  tree->enableUpdates(false);
  tree->enableUpdates(false);
  EXPECT_FALSE(list->IsWindowEnabled());
  EXPECT_FALSE(tree->IsWindowEnabled());
  EXPECT_EQ(vorm::ui::WaitCursorDepth(), before + 2);
  list->enableUpdates(true);
  EXPECT_EQ(vorm::ui::WaitCursorDepth(), before + 1);
  tree->enableUpdates(true);
  tree->enableUpdates(true);
  EXPECT_TRUE(list->IsWindowEnabled());
  EXPECT_TRUE(tree->IsWindowEnabled());
  EXPECT_EQ(vorm::ui::WaitCursorDepth(), before);
  list->DestroyWindow();
  tree->DestroyWindow();
}

}  // namespace
