/*
 * Drives the controls library from two sides, by window messages as program code does and by the
 * helpers in `user` as a person would, and compares the resulting state and the notices sent to
 * the parent. The fixture's parent window answers WM_NOTIFY: it copies the notice, runs an
 * optional hook, then replies from a table that a test fills in to veto an action. WM_COMMAND
 * notices are not handled there but read back out of the window log. Both records grow through a
 * whole test, so a test that counts notices clears them first or reckons with the earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/controls.h"
#include "platform/win/lasterror.h"
#include "platform/win/tests/window_fixture.h"
#include "platform/win/useractions.h"

using vorm::testing::WindowTest;
namespace user = vorm::win::user;

namespace {

// What the parent was told, copied while the notice was alive.
struct Notice {
  // The code and id have no default because the WM_NOTIFY handler supplies them in this order by
  // aggregate initialisation. The other members keep their defaults when a notice comes from
  // another kind of control or carries no such data, so a row of -1 can mean "not filled in".
  UINT code;
  int id;
  UINT action = 0;         // tree: cause or expand action
  HTREEITEM item = nullptr;  // tree: itemNew
  HTREEITEM old = nullptr;   // tree: itemOld
  int row = -1;            // list view: iItem
  int column = -1;         // list view: iSubItem
  UINT newState = 0, oldState = 0;
};

// Gives each test a parent window that records its notices. Controls are made as children of it,
// and their ids tell them apart in the records.
class ControlsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent_ = TopLevel("Parent");
    // The order inside the handler matters: the notice is recorded first, then the hook runs, and
    // the answer is looked up last. A hook can therefore act on the control before the parent's
    // reply decides what the control does next.
    Log().On(WM_NOTIFY, [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      // Every WM_NOTIFY structure begins with an NMHDR, so the sender and code can be read before
      // it is known which longer structure lies behind the pointer.
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      Notice n{hdr->code, static_cast<int>(hdr->idFrom)};
      char cls[32] = {};
      GetClassNameA(hdr->hwndFrom, cls, sizeof cls);
      // The codes left out here carry a plain NMHDR or, for TVN_KEYDOWN, a key structure. Reading
      // them as NMTREEVIEWA would run past their end or pick up unrelated bytes, so a tree notice
      // with yet another structure has to be added to this list.
      if (std::string(cls) == WC_TREEVIEWA && hdr->code != NM_CLICK && hdr->code != NM_DBLCLK &&
          hdr->code != NM_RCLICK && hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS && hdr->code != TVN_KEYDOWN) {
        auto* tv = reinterpret_cast<NMTREEVIEWA*>(lp);
        n.action = tv->action;
        n.item = tv->itemNew.hItem;
        n.old = tv->itemOld.hItem;
      }
      // NM_CLICK and its relatives are not left out for a list view, because they carry an
      // NMITEMACTIVATE, whose members up to the old state lie just as in NMLISTVIEW.
      if (std::string(cls) == WC_LISTVIEWA && hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS &&
          hdr->code != LVN_KEYDOWN) {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(lp);
        n.row = lv->iItem;
        n.column = lv->iSubItem;
        n.newState = lv->uNewState;
        n.oldState = lv->uOldState;
      }
      // The hook is given the local copy and not the element in the vector. If it makes the
      // control send further notices, this handler is entered again and the vector may move its
      // elements, but the hook's reference stays good.
      notices.push_back(n);
      if (onNotice) onNotice(n);
      // A code without an entry gets the default procedure's answer. An entry of TRUE refuses a
      // "changing" notice, or tells the control that the parent has dealt with a click.
      auto it = answers.find(hdr->code);
      return it == answers.end() ? DefWindowProcA(h, m, wp, lp) : it->second;
    });
  }
  // Destroying the parent destroys its child controls too, so the tests leave theirs alone.
  // Notices sent on the way still reach the handler, whose vectors and maps exist until the
  // fixture itself is destroyed.
  void TearDown() override {
    DestroyWindow(parent_);
    WindowTest::TearDown();
  }

  // The WM_COMMAND notifications of a control, in order.
  std::vector<UINT> Commands(int id) {
    // A control's WM_COMMAND packs its id in the low word of wParam and the notification in the
    // high word. The list covers everything since the log was last cleared, including what
    // happened while the test was setting up.
    std::vector<UINT> out;
    for (const auto& r : Log().Of(WM_COMMAND, parent_))
      if (LOWORD(r.wParam) == id) out.push_back(HIWORD(r.wParam));
    return out;
  }
  // Returns copies, so a result stays usable after the test clears the notices for its next step.
  std::vector<Notice> NoticesOf(UINT code) {
    std::vector<Notice> out;
    for (const auto& n : notices)
      if (n.code == code) out.push_back(n);
    return out;
  }

  HWND parent_ = nullptr;
  std::vector<Notice> notices;
  std::map<UINT, LRESULT> answers;  // what the parent answers per notice code
  // Left empty by default and then skipped. A test sets it when the parent must do work in the
  // middle of a notice, not just answer it.
  std::function<void(const Notice&)> onNotice;
};

// Reads at most 255 characters. The zeroed buffer makes the result an empty string when there is
// no text.
std::string Text(HWND hwnd) {
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

// Appends after the last sibling, so the calls' order is the order in the tree. With `children`
// set the item claims to have children it does not yet have, which gives it a button; without
// TVIF_CHILDREN in the mask the tree would ignore cChildren. The text is only read, hence the
// const_cast.
HTREEITEM AddItem(HWND tree, HTREEITEM parent, const char* text, bool children = false) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | (children ? TVIF_CHILDREN : 0);
  ins.item.pszText = const_cast<LPSTR>(text);
  ins.item.cChildren = children ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Gives null when no item is selected, which the deletion test relies on for an emptied tree.
HTREEITEM Caret(HWND tree) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

}  // namespace

// ---------------------------------------------------------------- edit boxes

TEST_F(ControlsTest, EditTextFromCodeAndFromTheUserBothAnnounceAChange) {
  HWND edit = Child(parent_, WC_EDITA, 10);
  SetWindowTextA(edit, "hello");
  EXPECT_EQ(Commands(10), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  // The selection from 1 to 3 covers "el" in "hello". Putting "EY" in its place gives "hEYlo" and
  // leaves the caret behind the new text, at 1 + 2 = 3, with nothing selected.
  SendMessageA(edit, EM_SETSEL, 1, 3);
  SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("EY"));
  EXPECT_EQ(Text(edit), "hEYlo");
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);
  EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
  // Forgets the notices of the two changes made by code, so that the last check sees what the
  // user's typing alone sends.
  Log().Clear();
  EXPECT_TRUE(user::SetText(edit, "typed"));
  EXPECT_EQ(Text(edit), "typed");
  // Typing first moves the focus into the box, which is why EN_SETFOCUS comes ahead of the pair
  // that a change by code also sends.
  EXPECT_EQ(Commands(10), (std::vector<UINT>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE}));
}

TEST_F(ControlsTest, TypingKeepsToTheLimitAndTheStyle) {
  HWND edit = Child(parent_, WC_EDITA, 10, ES_NUMBER);
  SendMessageA(edit, EM_LIMITTEXT, 4, 0);
  // Of "12ab345" the digits 1, 2, 3, 4 and 5 pass the ES_NUMBER style, and the limit of 4 then
  // stops the last one.
  EXPECT_TRUE(user::SetText(edit, "12ab345"));
  EXPECT_EQ(Text(edit), "1234");  // letters dropped, then cut at the limit
  auto commands = Commands(10);
  // The test looks for EN_MAXTEXT anywhere in the list, since its place among the update and
  // change notices is not what is being checked.
  EXPECT_NE(std::find(commands.begin(), commands.end(), static_cast<UINT>(EN_MAXTEXT)), commands.end());
  SetWindowTextA(edit, "123456");  // code is not held to the limit
  EXPECT_EQ(Text(edit), "123456");

  HWND readOnly = Child(parent_, WC_EDITA, 11, ES_READONLY);
  EXPECT_FALSE(user::SetText(readOnly, "x"));
  EXPECT_EQ(Text(readOnly), "");

  HWND password = Child(parent_, WC_EDITA, 12, ES_PASSWORD);
  EXPECT_EQ(SendMessageA(password, EM_GETPASSWORDCHAR, 0, 0), '*');
  user::SetText(password, "secret");
  EXPECT_EQ(Text(password), "secret");  // the process itself reads the real text
}

// ---------------------------------------------------------------- buttons

TEST_F(ControlsTest, AutoRadioButtonsUncheckTheirGroupOnly) {
  // A group starts at a control with WS_GROUP and runs to the next one that has it, so the order
  // of creation decides membership: `a` and `b` form one group and `c` begins another.
  HWND a = Child(parent_, WC_BUTTONA, 1, BS_AUTORADIOBUTTON | WS_GROUP);
  HWND b = Child(parent_, WC_BUTTONA, 2, BS_AUTORADIOBUTTON);
  HWND c = Child(parent_, WC_BUTTONA, 3, BS_AUTORADIOBUTTON | WS_GROUP);  // starts the next group
  // Checks one button in each group, so that the click on `b` has something to clear in its own
  // group and something to leave alone in the other.
  SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(c, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(user::Click(b));
  EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(Commands(2), (std::vector<UINT>{BN_CLICKED}));
}

TEST_F(ControlsTest, ButtonClicksTable) {
  struct Case {
    DWORD style;
    UINT before;
    UINT after;
  } cases[] = {
      {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
      {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
      {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},  // the owner checks a plain check box itself
      {BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
  };
  // The id is raised before use, so the five cases get 21 to 25 and each looks up the clicks of
  // its own button only. A sixth case would take 26; the disabled button's 40 is well clear of
  // them.
  int id = 20;
  for (const Case& c : cases) {
    HWND button = Child(parent_, WC_BUTTONA, ++id, c.style);
    // Setting the state by message sends no BN_CLICKED, so the single notice expected below
    // belongs to BM_CLICK.
    SendMessageA(button, BM_SETCHECK, c.before, 0);
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.after)) << "style " << c.style;
    EXPECT_EQ(Commands(id), (std::vector<UINT>{BN_CLICKED})) << "style " << c.style;
  }
  // Neither way in may get through to a disabled button: BM_CLICK is ignored, and the user's click
  // reports that it could not be made.
  HWND disabled = Child(parent_, WC_BUTTONA, 40, BS_PUSHBUTTON | WS_DISABLED);
  SendMessageA(disabled, BM_CLICK, 0, 0);
  EXPECT_FALSE(user::Click(disabled));
  EXPECT_TRUE(Commands(40).empty());
}

// ---------------------------------------------------------------- list and combo boxes

TEST_F(ControlsTest, ListBoxSortsFindsAndNotifiesOnlyTheUsersChoice) {
  // The list is only 48 pixels high so that its fourth row starts out of view, which the selection
  // further down needs.
  HWND list = Child(parent_, WC_LISTBOXA, 30, LBS_SORT | LBS_NOTIFY, RECT{0, 0, 100, 48});
  for (const char* s : {"pear", "Apple", "banana", "apricot"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  char buffer[32] = {};
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer));
  EXPECT_STREQ(buffer, "Apple");
  // A start of -1 searches from the top. Sorting ignores case and gives Apple, apricot, banana,
  // pear, so the prefix "AP" first meets row 0.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("AP")), 0);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);  // searches after the start
  // The exact search still ignores case but wants the whole string: "BANANA" finds row 2, while
  // the prefix "ban" finds nothing.
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BANANA")), 2);
  EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")), LB_ERR);

  EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_TRUE(Commands(30).empty());  // code does not notify
  EXPECT_TRUE(user::SelectItem(list, 3));  // row 3 is off screen: scrolled to, then clicked
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_TRUE(user::DoubleClickItem(list, 0));
  auto commands = Commands(30);
  // The choice of row 3 makes one change and the first press of the double click on row 0 makes
  // the other. The LB_SETCURSEL before them adds none.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), static_cast<UINT>(LBN_SELCHANGE)), 2);
  EXPECT_EQ(commands.back(), static_cast<UINT>(LBN_DBLCLK));
  SendMessageA(list, LB_DELETESTRING, 0, 0);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);  // the selected item went
}

TEST_F(ControlsTest, ComboBoxesTellSelectionFromTyping) {
  HWND drop = Child(parent_, WC_COMBOBOXA, 50, CBS_DROPDOWNLIST);
  for (const char* s : {"one", "two"}) SendMessageA(drop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // The match ignores case and the box then shows the item's own spelling, so "TWO" selects row 1
  // and reads back as "two".
  EXPECT_TRUE(SetWindowTextA(drop, "TWO"));  // a drop-down list's text picks an item
  EXPECT_EQ(SendMessageA(drop, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(drop), "two");
  EXPECT_FALSE(SetWindowTextA(drop, "three"));
  EXPECT_FALSE(user::SetText(drop, "typed"));  // nothing to type into
  EXPECT_TRUE(user::SelectItem(drop, 0));
  EXPECT_EQ(Text(drop), "one");
  // The code above also moved the selection to row 1, but just one CBN_SELCHANGE is listed: the
  // user's choice of row 0.
  EXPECT_EQ(Commands(50), (std::vector<UINT>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELENDOK}));

  HWND edit = Child(parent_, WC_COMBOBOXA, 51, CBS_DROPDOWN);
  SendMessageA(edit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
  SendMessageA(edit, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(user::SetText(edit, "free text"));
  EXPECT_EQ(Text(edit), "free text");
  // Typed text belongs to no row, so it drops the selection of "alpha" that was set just before.
  EXPECT_EQ(SendMessageA(edit, CB_GETCURSEL, 0, 0), CB_ERR);
  auto commands = Commands(51);
  EXPECT_EQ(commands.back(), static_cast<UINT>(CBN_EDITCHANGE));
}

// ---------------------------------------------------------------- tree view

TEST_F(ControlsTest, TreeSelectionTellsItsCause) {
  HWND tree = Child(parent_, WC_TREEVIEWA, 60, TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 200, 200});
  HTREEITEM a = AddItem(tree, TVI_ROOT, "A");
  HTREEITEM a1 = AddItem(tree, a, "A1");
  HTREEITEM b = AddItem(tree, TVI_ROOT, "B");
  struct Case {
    HTREEITEM item;
    UINT cause;
  } cases[] = {{b, TVC_BYMOUSE}, {a1, TVC_BYKEYBOARD}, {b, TVC_UNKNOWN}};
  // Each case must pick an item other than the current one, or there would be no change to
  // announce; that is why `b` comes first and last with `a1` between them.
  for (const Case& c : cases) {
    notices.clear();
    ASSERT_TRUE(user::SelectTreeItem(tree, c.item, c.cause)) << "cause " << c.cause;
    auto changed = NoticesOf(TVN_SELCHANGEDA);
    ASSERT_FALSE(changed.empty()) << "cause " << c.cause;
    // Only the last change is compared, so a way of selecting that passes over other items before
    // it reaches its target would also do.
    EXPECT_EQ(changed.back().action, c.cause);
    EXPECT_EQ(changed.back().item, c.item);
    EXPECT_EQ(Caret(tree), c.item);
  }
  // The loop has left `b` selected. A TRUE answer to the "changing" notice makes the message
  // return FALSE and the selection stays there.
  answers[TVN_SELCHANGINGA] = TRUE;  // the parent refuses
  EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(Caret(tree), b);
}

TEST_F(ControlsTest, CodeExpandsWithNoticesOnlyTheFirstTimeTheUserAlways) {
  HWND tree = Child(parent_, WC_TREEVIEWA, 61, TVS_HASBUTTONS, RECT{0, 0, 200, 200});
  HTREEITEM branch = AddItem(tree, TVI_ROOT, "Branch", true);  // shown with a button, no children yet
  // The owner fills the branch when it is about to open.
  int fills = 0;
  // The notice arrives before the branch opens, so a leaf added here is in place when the
  // expansion goes on. The test for an existing child keeps a second opening from adding another.
  // The hook stays set in the fixture after the test body ends, so it touches the captured locals
  // only for an expanding notice.
  onNotice = [&](const Notice& n) {
    if (n.code == TVN_ITEMEXPANDINGA && !SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(n.item))) {
      ++fills;
      AddItem(tree, n.item, "Leaf");
    }
  };
  for (int round = 0; round < 2; ++round) {
    notices.clear();
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(branch)));
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(branch), TVIS_EXPANDED));
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(branch));
    // In round 0 the expansion sends one notice of each kind and the collapse by code sends none,
    // so the count is 1 and not 2. In round 1 the branch has been open before, and code gets no
    // notices at all.
    EXPECT_EQ(NoticesOf(TVN_ITEMEXPANDINGA).size(), round == 0 ? 1u : 0u) << "round " << round;
    EXPECT_EQ(NoticesOf(TVN_ITEMEXPANDEDA).size(), round == 0 ? 1u : 0u) << "round " << round;
  }
  EXPECT_EQ(fills, 1);
  notices.clear();
  // The same branch has been expanded twice by now, yet the user's expansion and collapse are both
  // announced, which gives two notices in the order they were made.
  EXPECT_TRUE(user::ExpandTreeItem(tree, branch, true));
  EXPECT_TRUE(user::ExpandTreeItem(tree, branch, false));
  auto expanded = NoticesOf(TVN_ITEMEXPANDEDA);
  ASSERT_EQ(expanded.size(), 2u);
  EXPECT_EQ(expanded[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(expanded[1].action, static_cast<UINT>(TVE_COLLAPSE));
}

TEST_F(ControlsTest, DeletingOrHidingTheSelectionMovesIt) {
  HWND tree = Child(parent_, WC_TREEVIEWA, 62, 0, RECT{0, 0, 200, 200});
  HTREEITEM p = AddItem(tree, TVI_ROOT, "P");
  HTREEITEM c1 = AddItem(tree, p, "C1");
  HTREEITEM c2 = AddItem(tree, p, "C2");
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c1));  // expands P to show it
  EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(p), TVIS_EXPANDED));
  // The selection of `c1` and the opening of P sent notices of their own; clearing them leaves
  // just those of the deletion to count.
  notices.clear();
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(c1));
  auto changed = NoticesOf(TVN_SELCHANGEDA);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, c2);  // the next sibling
  EXPECT_EQ(changed[0].action, static_cast<UINT>(TVC_UNKNOWN));
  EXPECT_EQ(NoticesOf(TVN_DELETEITEMA).size(), 1u);
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(p));
  EXPECT_EQ(Caret(tree), p);  // a collapsed branch gives the selection to its item
  // P and C2 are left: collapsing hides an item but does not remove it.
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Caret(tree), nullptr);
}

TEST_F(ControlsTest, TreeHitTestsKnowTheLabelFromTheSpaceBesideIt) {
  HWND tree = Child(parent_, WC_TREEVIEWA, 63, TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 300, 100});
  HTREEITEM a = AddItem(tree, TVI_ROOT, "Alpha");
  AddItem(tree, a, "Beta");
  RECT label{};
  // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle it is about to
  // fill. Copying the bytes avoids writing a handle through a pointer to RECT.
  std::memcpy(&label, &a, sizeof a);
  // TRUE asks for the label alone and not the whole row, which the points measured from its left
  // and right edges depend on.
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  struct Case {
    POINT p;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {{label.left + 2, 8}, TVHT_ONITEMLABEL, a},
      {{label.right + 10, 8}, TVHT_ONITEMRIGHT, a},
      {{label.left - 10, 8}, TVHT_ONITEMBUTTON, a},
      {{100, 60}, TVHT_NOWHERE, nullptr},
      {{10, -3}, TVHT_ABOVE, nullptr},
  };
  // All points at height 8 lie in the first row. Beta is hidden in its collapsed parent, so a
  // point at height 60 is below the last visible row and belongs to no item.
  for (const Case& c : cases) {
    TVHITTESTINFO info{c.p, 0, nullptr};
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))), c.item);
    EXPECT_EQ(info.flags, c.flags) << "at " << c.p.x << "," << c.p.y;
  }
}

TEST_F(ControlsTest, TreeMouseDragDoubleClickAndRightClick) {
  HWND tree = Child(parent_, WC_TREEVIEWA, 64, TVS_HASBUTTONS, RECT{0, 0, 300, 200});
  HTREEITEM a = AddItem(tree, TVI_ROOT, "Alpha");
  AddItem(tree, a, "Child");
  // A press and a move of a few pixels start a drag.
  POINT at{20, 8};
  // The press at (20, 8) is on Alpha and the move goes 10 pixels across and 22 down with the
  // button reported as held. The drag notice names the item that was pressed, although the pointer
  // has moved away by then.
  user::Mouse(tree, WM_LBUTTONDOWN, at);
  user::Mouse(tree, WM_MOUSEMOVE, POINT{30, 30}, MK_LBUTTON);
  auto drags = NoticesOf(TVN_BEGINDRAGA);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].item, a);
  user::Mouse(tree, WM_LBUTTONUP, POINT{30, 30});
  EXPECT_TRUE(NoticesOf(NM_CLICK).empty());  // a drag is not a click

  // A double click expands, unless the parent answers NM_DBLCLK itself.
  answers[NM_DBLCLK] = TRUE;
  user::DoubleClickAt(tree, at);
  EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED));
  // Without an entry the default answer of zero is given again, and the tree goes on to its own
  // handling of the double click.
  answers.erase(NM_DBLCLK);
  user::DoubleClickAt(tree, at);
  EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED));

  // An unanswered right click goes on as a context menu to the parent.
  user::RightClickAt(tree, at);
  EXPECT_EQ(NoticesOf(NM_RCLICK).size(), 1u);
  auto menus = Log().Of(WM_CONTEXTMENU, parent_);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(menus[0].wParam), tree);
}

// ---------------------------------------------------------------- list view

TEST_F(ControlsTest, ListViewStateChangesAreAnnouncedAndExclusive) {
  HWND list = Child(parent_, WC_LISTVIEWA, 70, LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 300, 200});
  LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<LPSTR>("Name")};
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  col.pszText = const_cast<LPSTR>("Value");
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&col));
  // The positional initialisers fill mask, row, column, state, state mask and text, in that order;
  // lParam comes later in the structure and is set on its own. Text for the second column cannot
  // come with the insertion and needs a message that takes the row in wParam and the column in the
  // structure.
  for (int i = 0; i < 3; ++i) {
    std::string name = "row" + std::to_string(i);
    LVITEMA item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, name.data()};
    item.lParam = 100 + i;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMA sub{};
    sub.iSubItem = 1;
    std::string value = "v" + std::to_string(i);
    sub.pszText = value.data();
    SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
  }
  char buffer[16] = {};
  LVITEMA get{};
  get.iSubItem = 1;
  get.pszText = buffer;
  // The caller provides the buffer and its size; a longer text would be cut to fit.
  get.cchTextMax = sizeof buffer;
  SendMessageA(list, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&get));
  EXPECT_STREQ(buffer, "v2");

  // The mask says which state bits the message may change. Only "selected" is set on row 0, not
  // "focused", so that row has no focus to lose later.
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  // Drops the notices of the insertions and of the selection by code, so exactly two changes
  // remain to be expected: row 0 losing the selection and row 2 gaining it.
  notices.clear();
  ASSERT_TRUE(user::SelectItem(list, 2));
  auto changed = NoticesOf(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0].row, 0);  // the old selection goes first
  EXPECT_EQ(changed[0].newState & LVIS_SELECTED, 0u);
  EXPECT_EQ(changed[1].row, 2);
  EXPECT_EQ(changed[1].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(NoticesOf(NM_CLICK).size(), 1u);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  answers[LVN_ITEMCHANGING] = TRUE;  // the parent refuses any change
  // The helper reports that the click was made, not that it had an effect. With every change
  // refused, row 2 stays selected.
  EXPECT_TRUE(user::SelectItem(list, 1));
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

TEST_F(ControlsTest, ColumnClicksComeThroughAnEnabledHeaderOnly) {
  HWND list = Child(parent_, WC_LISTVIEWA, 71, LVS_REPORT, RECT{0, 0, 300, 200});
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 80, const_cast<LPSTR>("Column")};
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
  }
  EXPECT_TRUE(user::ClickColumn(list, 1));
  auto clicks = NoticesOf(LVN_COLUMNCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].column, 1);
  HWND header = ChildWindowFromPoint(list, POINT{10, 2});
  EXPECT_EQ(header, reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)));
  // The click travels through the header window, so disabling that child alone stops it while the
  // list itself stays enabled. The count then stays at 1.
  EnableWindow(header, FALSE);
  EXPECT_FALSE(user::ClickColumn(list, 0));
  EXPECT_EQ(NoticesOf(LVN_COLUMNCLICK).size(), 1u);
}

TEST_F(ControlsTest, AutoSizedColumnsFitTheirTexts) {
  HWND list = Child(parent_, WC_LISTVIEWA, 72, LVS_REPORT, RECT{0, 0, 400, 200});
  LVCOLUMNA col{LVCF_TEXT | LVCF_WIDTH, 0, 10, const_cast<LPSTR>("Heading")};
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&col));
  LVITEMA item{LVIF_TEXT, 0, 0, 0, 0, const_cast<LPSTR>("a much longer text")};
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  int text = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("a much longer text")));
  // The columns start at 10 pixels, too narrow for either text. The fitted width must exceed the
  // bare text width because a cell adds space around its text.
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE);
  EXPECT_GT(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), text);
  // The first column has to be sized before this one, whose width is what remains of the 400
  // pixels: had the first come to 130, this would be 270.
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);  // the last column fills the rest
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0) + SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 400);
}

// ---------------------------------------------------------------- tabs and progress

TEST_F(ControlsTest, TabClicksMayBeRefusedCodeDoesNotNotify) {
  HWND tabs = Child(parent_, WC_TABCONTROLA, 80, 0, RECT{0, 0, 300, 100});
  for (const char* t : {"General", "Advanced"}) {
    TCITEMA item{TCIF_TEXT, 0, 0, const_cast<LPSTR>(t)};
    // Index 9 is past the end on both rounds, so each tab is appended. The first one added becomes
    // the current tab without any selection by the test.
    SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
  answers[TCN_SELCHANGING] = TRUE;
  // Returns true although the parent refuses the change: as with the list view, it tells that the
  // click was made.
  EXPECT_TRUE(user::SelectItem(tabs, 1));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
  answers.erase(TCN_SELCHANGING);
  EXPECT_TRUE(user::SelectItem(tabs, 1));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(NoticesOf(TCN_SELCHANGE).size(), 1u);
  // The message returns the tab that was current before, hence 1. The count of notices stays at
  // the one from the accepted click.
  EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 0, 0), 1);
  EXPECT_EQ(NoticesOf(TCN_SELCHANGE).size(), 1u);
}

TEST_F(ControlsTest, ProgressKeepsToItsRangeAndStartsOverPastTheEnd) {
  HWND bar = Child(parent_, PROGRESS_CLASSA, 90);
  PBRANGE range{};
  SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 100);  // the default range: positions are percentages
  // PBM_SETPOS answers with the position before the call, so the returns run one step behind: 0,
  // then 40. The 250 is held to the upper end, 100.
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 40, 0), 0);
  EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 250, 0), 40);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
  SendMessageA(bar, PBM_SETPOS, 95, 0);
  // Also answers with the former value; the step is 10 by default, so this sets what was there
  // already.
  EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 10, 0), 10);
  // 95 + 10 = 105 is past the end, so the bar goes back to its lower end instead of stopping at
  // 100.
  EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), 95);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 0);
  // The former range comes back with its low end in the low word and its high end in the high
  // word. The position 0 lies below the new range and is moved up to 10.
  EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 20)), MAKELRESULT(0, 100));
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10);
}
