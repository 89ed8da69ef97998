// The drag-and-drop tree control: moving and copying subtrees, expanding
// everything, and a drag by the mouse that drops an item below another.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/useractions.h"
#include "ui/builder/dragdroptreectrl.h"

namespace user = vorm::win::user;
using vorm::builder::DragDropTreeCtrl;

namespace {

class Host : public CWnd {
 public:
  Host() { CreateEx(0, AfxWndClass(), "Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
  ~Host() override { DestroyWindow(); }
};

// The tree as "text(child child) text", depth first.
std::string Shape(CTreeCtrl& tree, HTREEITEM first) {
  std::string out;
  for (HTREEITEM item = first; item != nullptr; item = tree.GetNextSiblingItem(item)) {
    if (!out.empty()) out += " ";
    out += tree.GetItemText(item);
    // Children follow their parent in brackets: b with b1 and b2 gives "b(b1 b2)". The blank goes
    // only between siblings, since each level starts with an empty string.
    if (HTREEITEM child = tree.GetChildItem(item)) out += "(" + Shape(tree, child) + ")";
  }
  return out;
}

class DragDropTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 200), &host, 10));
    a = tree.InsertItem("a");
    b = tree.InsertItem("b");
    b1 = tree.InsertItem("b1", b);
    tree.InsertItem("b2", b);
    c = tree.InsertItem("c");
    tree.SetItemData(b, 42);
  }
  std::string Shape() { return ::Shape(tree, tree.GetRootItem()); }

  // Declared before the tree and so destroyed after it: the parent window outlives the control's
  // object.
  Host host;
  DragDropTreeCtrl tree;
  HTREEITEM a, b, b1, c;
};

TEST_F(DragDropTreeTest, MovesCopyTheSubtreeWithItsDataAndDeleteTheOriginal) {
  // The move inserts a copy and deletes the original, so b and b1 are stale afterwards and the
  // test goes on with the returned handle.
  HTREEITEM moved = tree.moveAfter(b, c);
  EXPECT_EQ(Shape(), "a c b(b1 b2)");
  EXPECT_EQ(tree.GetItemData(moved), 42u);
  EXPECT_EQ(tree.moveAfter(moved, c), moved) << "already right after the target";
  moved = tree.moveBefore(moved, a);
  EXPECT_EQ(Shape(), "b(b1 b2) a c");
  HTREEITEM child = tree.moveAsFirstChild(c, moved);
  EXPECT_EQ(Shape(), "b(c b1 b2) a");
  EXPECT_TRUE(tree.GetItemState(moved, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(tree.GetParentItem(child), moved);
}

TEST_F(DragDropTreeTest, ExpandAllReachesEveryDepthAndAnEmptyTreeIsFine) {
  // Makes a third level, b over b1 over deep, and gives b1 a child: a tree control does not expand
  // an item without children.
  HTREEITEM deep = tree.InsertItem("deep", b1);
  tree.expandAll(TVE_EXPAND);
  EXPECT_TRUE(tree.GetItemState(b, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(tree.GetItemState(b1, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(tree.GetParentItem(deep), b1);
  tree.DeleteAllItems();
  tree.expandAll(TVE_COLLAPSE);
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST_F(DragDropTreeTest, ADragDropsBelowTheLowerHalfOfAnItemOnlyWhenEnabled) {
  CRect from, to;
  ASSERT_TRUE(tree.GetItemRect(a, &from, TRUE));
  ASSERT_TRUE(tree.GetItemRect(c, &to, TRUE));
  const POINT press = from.CenterPoint();
  // The rectangle's bottom edge is exclusive, so bottom - 1 is the last pixel row still inside c,
  // in its lower half.
  const POINT lower{to.CenterPoint().x, to.bottom - 1};
  auto drag = [&] {
    user::Mouse(tree.GetSafeHwnd(), WM_LBUTTONDOWN, press, MK_LBUTTON);
    // The first move goes well clear of the press, because a tree control takes a travel of a few
    // pixels as a click rather than a drag.
    user::Mouse(tree.GetSafeHwnd(), WM_MOUSEMOVE, POINT{press.x + 20, press.y + 20}, MK_LBUTTON);
    user::Mouse(tree.GetSafeHwnd(), WM_MOUSEMOVE, lower, MK_LBUTTON);
    user::Mouse(tree.GetSafeHwnd(), WM_LBUTTONUP, lower);
  };
  drag();
  EXPECT_FALSE(tree.dropped()) << "dragging is off in this class";
  EXPECT_EQ(Shape(), "a b(b1 b2) c");

  tree.setDragEnabled(true);
  drag();
  EXPECT_TRUE(tree.dropped());
  EXPECT_FALSE(tree.dragging());
  EXPECT_EQ(tree.markedItem(), nullptr) << "the insertion line is gone";
  EXPECT_EQ(Shape(), "b(b1 b2) c a");
  // c itself was not moved, so its handle still holds; the item that was dragged is looked up
  // through droppedItem instead of a.
  EXPECT_EQ(tree.dropTargetAtDrop(), c);
  EXPECT_EQ(tree.GetSelectedItem(), tree.droppedItem());
}

}  // namespace
