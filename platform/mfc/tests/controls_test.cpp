/*
 * Exercises the control wrappers on live child windows, through calls from code and through
 * simulated user actions. Each test builds a parent window first and its controls second, so the
 * controls are destroyed before the parent they report to. Notices travel from a control, past any
 * reflected handler of its own, to the parent, whose handlers append them to vectors that the
 * tests compare in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/controls.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/listctrl.h"
#include "platform/mfc/treectrl.h"
#include "platform/win/useractions.h"

namespace user = vorm::win::user;

namespace {

// A parent window whose handlers record the notices of its controls.
class Host : public CWnd {
 public:
  // The numbers 10 and 20 are control ids: only a tree created with id 10 and a list created with
  // id 20 are recorded, which the tests rely on.
  Host() {
    CreateEx(0, AfxWndClass(), "Host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0);
    MapNotify(TVN_SELCHANGED, 10, [this](NMHDR* n, LRESULT*) {
      auto* tv = reinterpret_cast<NMTREEVIEWA*>(n);
      treeChanges.push_back({tv->action, tv->itemNew.hItem, tv->itemNew.lParam});
    });
    // A non-zero result refuses the expansion; an item with other data gets 0 and may open.
    MapNotify(TVN_ITEMEXPANDING, 10, [](NMHDR* n, LRESULT* result) {
      *result = reinterpret_cast<NMTREEVIEWA*>(n)->itemNew.lParam == 99;  // item 99 may not open
    });
    // A row being deselected sends this notice too, with LVIS_SELECTED missing from the new state,
    // so the check on uNewState records selections only.
    MapNotify(LVN_ITEMCHANGED, 20, [this](NMHDR* n, LRESULT*) {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(n);
      if (lv->uNewState & LVIS_SELECTED) selectedRows.push_back(lv->iItem);
    });
    MapNotify(LVN_COLUMNCLICK, 20, [this](NMHDR* n, LRESULT*) {
      columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(n)->iSubItem);
    });
  }
  // The window goes while the vectors still exist, as a notice sent during destruction would write
  // to them.
  ~Host() override { DestroyWindow(); }

  struct Change {
    UINT cause;
    HTREEITEM item;
    LPARAM data;
  };
  std::vector<Change> treeChanges;
  std::vector<int> selectedRows;
  std::vector<int> columnClicks;
};

}  // namespace

TEST(TreeCtrlTest, ItemsParentsChildrenDataAndImages) {
  Host host;
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 300), &host, 10));
  CImageList images;
  ASSERT_TRUE(images.Create(142, 16, 7, RGB(255, 255, 255)));
  // SetImageList returns the previous list, null on first use.
  EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), CImageList::FromHandle(images.m_hImageList));

  HTREEITEM open = tree.InsertItem("OPEN Source", 1, 1);
  HTREEITEM display = tree.InsertItem("DISPLAY name", 0, 0, open);
  HTREEITEM repeat = tree.InsertItem("REPEAT rows", 2, 2, open);
  // TVI_FIRST puts this ahead of the two already there, so the order under open is first, display,
  // repeat.
  HTREEITEM first = tree.InsertItem("first", open, TVI_FIRST);
  tree.SetItemData(repeat, 42);
  EXPECT_EQ(tree.GetCount(), 4u);
  EXPECT_EQ(tree.GetRootItem(), open);
  EXPECT_EQ(tree.GetChildItem(open), first);
  EXPECT_EQ(tree.GetNextSiblingItem(first), display);
  EXPECT_EQ(tree.GetPrevSiblingItem(repeat), display);
  EXPECT_EQ(tree.GetParentItem(repeat), open);
  EXPECT_EQ(tree.GetParentItem(open), nullptr);
  EXPECT_TRUE(tree.ItemHasChildren(open));
  EXPECT_EQ(tree.GetItemData(repeat), 42u);
  EXPECT_EQ(tree.GetItemText(display), "DISPLAY name");
  int image = -1, selected = -1;
  ASSERT_TRUE(tree.GetItemImage(repeat, image, selected));
  EXPECT_EQ(image, 2);
  tree.SetItemImage(repeat, 10, 10);  // the invalid mark
  tree.GetItemImage(repeat, image, selected);
  EXPECT_EQ(selected, 10);
  std::string longText(600, 'x');
  tree.SetItemText(display, longText.c_str());
  EXPECT_EQ(tree.GetItemText(display), longText);  // read whole, however long

  EXPECT_TRUE(tree.Expand(open, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(open, TVIS_EXPANDED) & TVIS_EXPANDED);
  // first is the next visible item only because open was expanded above; a collapsed open would
  // have none after it.
  EXPECT_EQ(tree.GetNextVisibleItem(open), first);
  tree.SetItemState(display, TVIS_BOLD, TVIS_BOLD);
  EXPECT_EQ(tree.GetItemState(display, TVIS_BOLD), static_cast<UINT>(TVIS_BOLD));
  CRect rect;
  // TRUE asks for the rectangle of the text alone, so its centre must hit the label and not the
  // button or icon.
  ASSERT_TRUE(tree.GetItemRect(repeat, &rect, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(rect.CenterPoint(), &flags), repeat);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  // Deleting the root takes its three children along, hence 4 items to 0.
  EXPECT_TRUE(tree.DeleteItem(open));
  EXPECT_EQ(tree.GetCount(), 0u);
}

TEST(TreeCtrlTest, TheParentHearsSelectionsWithTheirCauseAndMayRefuseToOpen) {
  Host host;
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 300), &host, 10));
  // This overload ends with the item data, parent and position: 1 and 2 mark the items, and 99 is
  // the value the host refuses to open.
  HTREEITEM a = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "A", 0, 0, 0, 0, 1, TVI_ROOT, TVI_LAST);
  HTREEITEM b = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "B", 0, 0, 0, 0, 2, TVI_ROOT, TVI_LAST);
  HTREEITEM locked = tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN, "Locked", 0, 0, 0, 0, 99, TVI_ROOT, TVI_LAST);
  // A selection made from code is announced like a user's, with TVC_UNKNOWN as its cause, so three
  // changes are expected.
  tree.SelectItem(a);
  ASSERT_TRUE(user::SelectTreeItem(tree.m_hWnd, b, TVC_BYMOUSE));
  ASSERT_TRUE(user::SelectTreeItem(tree.m_hWnd, a, TVC_BYKEYBOARD));
  ASSERT_EQ(host.treeChanges.size(), 3u);
  EXPECT_EQ(host.treeChanges[0].cause, static_cast<UINT>(TVC_UNKNOWN));
  EXPECT_EQ(host.treeChanges[1].cause, static_cast<UINT>(TVC_BYMOUSE));
  EXPECT_EQ(host.treeChanges[1].data, 2);
  EXPECT_EQ(host.treeChanges[2].cause, static_cast<UINT>(TVC_BYKEYBOARD));
  EXPECT_EQ(host.treeChanges[2].item, a);
  EXPECT_FALSE(user::ExpandTreeItem(tree.m_hWnd, locked, true));
  EXPECT_FALSE(tree.GetItemState(locked, TVIS_EXPANDED));
}

TEST(TreeCtrlTest, AControlCanKeepItsOwnNoticesFromItsParent) {
  // As a drag-and-drop tree holds back selection notices while it drags.
  struct QuietTree : CTreeCtrl {
    QuietTree() {
      MapReflectedNotify(TVN_SELCHANGED, [this](NMHDR*, LRESULT*) {
        ++seen;
        return quiet;  // true: the parent is not told
      });
    }
    bool quiet = true;
    int seen = 0;
  };
  Host host;
  QuietTree tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 300, 300), &host, 10));
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM b = tree.InsertItem("B");
  // The tree counts both selections, but only the one made after quiet is cleared reaches the
  // host: seen is 2, the host has 1.
  tree.SelectItem(a);
  tree.quiet = false;
  tree.SelectItem(b);
  EXPECT_EQ(tree.seen, 2);
  ASSERT_EQ(host.treeChanges.size(), 1u);
  EXPECT_EQ(host.treeChanges[0].item, b);
}

TEST(ListCtrlTest, ReportRowsSubItemsSelectionAndData) {
  Host host;
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &host, 20));
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, "Type", LVCFMT_LEFT, 80), 1);
  const char* names[] = {"Person", "Address", "Phone"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.InsertItem(i, names[i], i), i);
    list.SetItemText(i, 1, i == 0 ? "class" : "attribute");
    list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(1, 0), "Address");
  EXPECT_EQ(list.GetItemText(0, 1), "class");
  // Row 2 has no column 5, and reading it gives an empty text.
  EXPECT_EQ(list.GetItemText(2, 5), "");
  EXPECT_EQ(list.GetItemData(2), 102u);

  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> selected;
  // GetNextSelectedItem returns the row pos stands for and moves pos on, to null after the last.
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  EXPECT_EQ(list.GetSelectedCount(), 2u);
  EXPECT_EQ(host.selectedRows, (std::vector<int>{0, 2}));  // changes from code are announced too

  host.selectedRows.clear();
  // Rows 0 and 2 are deselected by this, yet the host's filter keeps those notices out, leaving
  // just 1.
  ASSERT_TRUE(user::SelectItem(list.m_hWnd, 1));  // a click: that row alone
  EXPECT_EQ(host.selectedRows, (std::vector<int>{1}));
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 1);
  ASSERT_TRUE(user::ClickColumn(list.m_hWnd, 1));
  EXPECT_EQ(host.columnClicks, (std::vector<int>{1}));

  // The rows below move up, so Address goes from row 1 to row 0.
  list.DeleteItem(0);
  EXPECT_EQ(list.GetItemText(0, 0), "Address");
  EXPECT_TRUE(list.DeleteColumn(0));
  EXPECT_EQ(list.GetItemText(0, 0), "attribute");  // the texts move with their columns
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetFirstSelectedItemPosition(), nullptr);
}

TEST(StandardControlsTest, WrappersReachTheirControls) {
  Host host;
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &host, 30));
  edit.SetWindowText("hello world");
  // An end of -1 means the end of the text: positions 6 to 11 hold "world", and the replacement
  // leaves the caret at 11, the new length.
  edit.SetSel(6, -1);
  edit.ReplaceSel("there");
  std::string text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "hello there");
  int start = 0, end = 0;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 11);
  edit.SetPasswordChar('*');
  EXPECT_TRUE(edit.GetStyle() & ES_PASSWORD);

  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 30, 100, 50), &host, 31));
  combo.AddString("first");
  combo.AddString("second");
  combo.SetItemData(1, 7);
  // The search matches a prefix, and -1 starts it at the top of the list.
  EXPECT_EQ(combo.SelectString(-1, "sec"), 1);
  std::string item;
  combo.GetLBText(combo.GetCurSel(), item);
  EXPECT_EQ(item, "second");
  EXPECT_EQ(combo.GetItemData(1), 7u);

  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(0, 60, 300, 90), &host, 32));
  tabs.InsertItem(0, "General");
  tabs.InsertItem(1, "Paths");
  EXPECT_EQ(tabs.GetItemCount(), 2);
  // SetCurSel returns the previous selection, which is 0 because the first tab inserted became
  // selected.
  EXPECT_EQ(tabs.SetCurSel(1), 0);

  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 100, 300, 120), &host, 33));
  // The position starts at 0, so one step of 50 ends at 50, within the range 0 to 200.
  bar.SetRange(0, 200);
  int low = -1, high = -1;
  bar.GetRange(low, high);
  EXPECT_EQ(high, 200);
  bar.SetStep(50);
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), 50);
}
