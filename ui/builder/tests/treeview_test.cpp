// The command tree pane over a template's items: the full build, the drop
// rules, validity marks, placing new commands, deleting blocks, and the
// merge after a block moved, which leaves no tree item behind that points
// at an item's old place.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/core/annotationcommand.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/commandtypes.h"
#include "platform/win/dialogdriver.h"
#include "platform/win/useractions.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using namespace vorm::builder;

namespace {

const char* kLimit = "S:l:Shop:Book:r:Shop:Book::";

class TreeViewTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    view = new TVTreeFormView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &frame, 1));
    ASSERT_TRUE(view->initView());
    view->setFrame(&frame);
  }
  void TearDown() override {
    view->DestroyWindow();
    entries.clear();
    BuilderTest::TearDown();
  }
  // An item of the type for a command text; ends share their start's text.
  CommandTreeItem* Item(int type, const char* stored, const char* text) {
    entries.push_back(std::make_unique<AnnotationCommand>(stored));
    auto item = std::make_unique<CommandTreeItem>();
    item->type = type;
    item->text = text;
    item->command = entries.back().get();
    if (type == kItemRepeatEnd || type == kItemLimitEnd) item->command->isEnd = true;
    items.push_back(std::move(item));
    return items.back().get();
  }
  // OPEN shop; REPEAT r { DISPLAY b.Title; LIMIT l { } }; OPEN b
  std::vector<CommandTreeItem*> Template() {
    return {Item(kItemOpen, kOpenStore, "OPEN shop"), Item(kItemRepeat, kRepeatStock, "REPEAT r"),
            Item(kItemDisplay, "F:r:Shop:Book::Title:SAAA:", "DISPLAY r.Title"), Item(kItemLimit, kLimit, "LIMIT l"),
            Item(kItemLimitEnd, kLimit, "LIMIT l"), Item(kItemRepeatEnd, kRepeatStock, "REPEAT r"),
            Item(kItemOpen, kOpenBook, "OPEN b")};
  }
  void Fill(const std::vector<CommandTreeItem*>& list) {
    view->deleteAllItems();
    for (CommandTreeItem* item : list) view->appendItem(item);
  }
  // Every tree item's data knows the tree item, and every item with a tree
  // item is shown by it.
  void ExpectHandlesMatch() {
    CommandTreeCtrl& tree = view->tree();
    std::function<void(HTREEITEM)> visit = [&](HTREEITEM first) {
      for (HTREEITEM h = first; h != nullptr; h = tree.GetNextSiblingItem(h)) {
        EXPECT_EQ(tree.itemOf(h)->treeHandle, h) << tree.GetItemText(h);
        visit(tree.GetChildItem(h));
      }
    };
    visit(tree.GetRootItem());
  }

  Frame frame;
  TVTreeFormView* view = nullptr;
  std::vector<std::unique_ptr<AnnotationCommand>> entries;
  std::vector<std::unique_ptr<CommandTreeItem>> items;
};

TEST_F(TreeViewTest, BlocksHoldTheCommandsBetweenTheirMarksAndTheSourcesInReachMarkValidity) {
  auto list = Template();
  Fill(list);
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nREPEAT r\n\tDISPLAY r.Title\n\tLIMIT l\nOPEN b");
  view->tree().refreshValidity();
  EXPECT_FALSE(list[0]->invalid);
  EXPECT_FALSE(list[1]->invalid) << "REPEAT over shop, opened before it";
  EXPECT_FALSE(list[2]->invalid) << "r is its parent's name";
  EXPECT_FALSE(list[3]->invalid);
  int image = 0, selected = 0;
  view->tree().GetItemImage(list[1]->treeHandle, image, selected);
  EXPECT_EQ(image, 2);

  // The DISPLAY moved out of the REPEAT: r is out of reach.
  HTREEITEM old = list[2]->treeHandle;
  view->tree().renewHandles(view->tree().copySubtree(old, TVI_ROOT, list[1]->treeHandle));
  view->tree().DeleteItem(old);
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nREPEAT r\n\tLIMIT l\nDISPLAY r.Title\nOPEN b");
  view->tree().refreshValidity();
  EXPECT_TRUE(list[2]->invalid);
  view->tree().GetItemImage(list[2]->treeHandle, image, selected);
  EXPECT_EQ(image, 8);
  EXPECT_FALSE(view->tree().allItemsInvalid());
  view->deleteAllItems();
  EXPECT_TRUE(view->tree().allItemsInvalid()) << "an empty tree";
  view->showItem(nullptr, TVE_EXPAND);
  EXPECT_EQ(view->selectedItem(), nullptr);
}

TEST_F(TreeViewTest, DropRulesKeepCommandsAtTheirLevelAndOpensFirst) {
  auto list = Template();
  Fill(list);
  CommandTreeCtrl& tree = view->tree();
  HTREEITEM open = list[0]->treeHandle, repeat = list[1]->treeHandle, display = list[2]->treeHandle,
            limit = list[3]->treeHandle, openB = list[6]->treeHandle;
  struct Case {
    HTREEITEM dragged, target;
    bool after, before;
  } cases[] = {
      {display, limit, true, false},   // limit is its next sibling: before would not move it
      {limit, display, false, true},   // display is its previous sibling
      {display, repeat, false, false}, // another level
      {openB, open, true, true},       // plain OPENs go before each other anywhere
      {repeat, openB, true, false},    // openB is its next sibling
      {repeat, open, false, false},    // nothing goes before the first OPEN but an OPEN
      {display, display, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.canMoveAfter(c.dragged, c.target), c.after) << tree.GetItemText(c.dragged) << " after " << tree.GetItemText(c.target);
    EXPECT_EQ(tree.canMoveBefore(c.dragged, c.target), c.before) << tree.GetItemText(c.dragged) << " before " << tree.GetItemText(c.target);
  }
}

TEST_F(TreeViewTest, NewCommandsGoNextToTheSelectionAndAnOmitWrapsTheSelectedRepeat) {
  auto list = Template();
  Fill(list);
  CommandTreeCtrl& tree = view->tree();
  tree.SelectItem(list[0]->treeHandle);
  ASSERT_TRUE(view->insertNewItem(Item(kItemDisplay, "F:shop:Shop:Store::StoreName:SAAA:", "DISPLAY shop.Name")));
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nDISPLAY shop.Name\nREPEAT r\n\tDISPLAY r.Title\n\tLIMIT l\nOPEN b");
  EXPECT_EQ(frame.commands, std::vector<UINT>{kCmdTreeSelectionChanged});

  tree.SelectItem(list[1]->treeHandle);
  CommandTreeItem* omit = Item(kItemOmit, "S:m:Shop:Book:r:Shop:Book:..OMIT", "OMIT r");
  EXPECT_FALSE(view->insertNewItem(omit)) << "the wrap is announced by the controller";
  EXPECT_EQ(view->treeAsText(),
            "\nOPEN shop\nDISPLAY shop.Name\nOMIT r\n\tREPEAT r\n\t\tDISPLAY r.Title\n\t\tLIMIT l\nOPEN b");
  ExpectHandlesMatch();

  tree.SelectItem(list[0]->treeHandle);
  EXPECT_FALSE(view->insertNewItem(Item(kItemOmit, "S:m:Shop:Book:r:Shop:Book:..OMIT", "OMIT x")))
      << "an OMIT wraps only a REPEAT";
}

TEST_F(TreeViewTest, DeletingABlockKeepsItsChildrenUnlessTheyGoWithIt) {
  auto list = Template();
  Fill(list);
  view->tree().SelectItem(list[1]->treeHandle);
  view->deleteSelectedItem(0);
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nDISPLAY r.Title\nLIMIT l\nOPEN b");
  ExpectHandlesMatch();
  EXPECT_EQ(view->selectedItem(), list[0]);

  view->tree().SelectItem(list[3]->treeHandle);
  view->deleteSelectedItem(1);
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nDISPLAY r.Title\nOPEN b");
}

TEST_F(TreeViewTest, AMergeAfterABlockMovedLeavesNoTreeItemAtItsOldPlace) {
  auto list = Template();
  Fill(list);
  // The document changed: the LIMIT left the REPEAT and stands after it.
  std::vector<CommandTreeItem*> merged = {list[0], list[1], list[2], list[5], list[3], list[4], list[6]};
  view->beginMerge();
  for (CommandTreeItem* item : merged) EXPECT_TRUE(view->mergeItem(item)) << item->text.c_str();
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nREPEAT r\n\tDISPLAY r.Title\nLIMIT l\nOPEN b");
  ExpectHandlesMatch();
  EXPECT_EQ(view->tree().GetCount(), 5u);

  // And a removed block goes with its end.
  list[3]->removed = list[4]->removed = true;
  view->beginMerge();
  for (CommandTreeItem* item : merged) view->mergeItem(item);
  EXPECT_EQ(view->treeAsText(), "\nOPEN shop\nREPEAT r\n\tDISPLAY r.Title\nOPEN b");
  ExpectHandlesMatch();
}

TEST_F(TreeViewTest, ATopLevelOpenStaysOpenAndExpandedFlagsFollowTheUser) {
  auto list = Template();
  Fill(list);
  CommandTreeCtrl& tree = view->tree();
  HTREEITEM child = tree.InsertItem("child", list[0]->treeHandle);
  tree.SetItemData(child, reinterpret_cast<DWORD_PTR>(list[2]));
  ASSERT_TRUE(vorm::win::user::ExpandTreeItem(tree.GetSafeHwnd(), list[0]->treeHandle, true));
  EXPECT_FALSE(vorm::win::user::ExpandTreeItem(tree.GetSafeHwnd(), list[0]->treeHandle, false));
  EXPECT_TRUE(tree.GetItemState(list[0]->treeHandle, TVIS_EXPANDED) & TVIS_EXPANDED);
  vorm::win::user::ExpandTreeItem(tree.GetSafeHwnd(), list[1]->treeHandle, true);
  EXPECT_TRUE(list[1]->expanded);
  vorm::win::user::ExpandTreeItem(tree.GetSafeHwnd(), list[1]->treeHandle, false);
  EXPECT_FALSE(list[1]->expanded);
}

// The tree's tool tip would show the whole text of a command the pane cuts
// off; the tree switches it off at its first notice, so none shows, and a
// tip switched on again goes off the same way.
TEST_F(TreeViewTest, ACommandsToolTipIsSwitchedOffBeforeItShows) {
  const std::string longText = "DISPLAY r.Title with a text far longer than the pane is wide";
  Fill({Item(kItemOpen, kOpenStore, "OPEN shop"), Item(kItemDisplay, "F:r:Shop:Book::Title:SAAA:", longText.c_str())});
  CommandTreeCtrl& tree = view->tree();
  HWND tip = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETTOOLTIPS, 0, 0));
  ASSERT_NE(tip, nullptr);

  EXPECT_EQ(vorm::win::HoverTreeItemByPath(tree.GetSafeHwnd(), {longText}), "");
  EXPECT_FALSE(IsWindowVisible(tip));
  bool seen = false;
  for (const vorm::win::ControlState& c : vorm::win::DescribeControls(view->GetSafeHwnd())) {
    if (c.id != static_cast<int>(kTreeControlId)) continue;
    seen = true;
    EXPECT_EQ(c.tip, "");
  }
  EXPECT_TRUE(seen);

  ::SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
  ::SendMessage(tip, TTM_POPUP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
}

}  // namespace
