// The tree view.
//
// Notices follow the platform: a selection change tells its cause (mouse,
// keyboard, or TVC_UNKNOWN when code or a deletion moved it); expanding an
// item from code notifies only the first time (until TVIS_EXPANDEDONCE is
// set), so an owner can fill a branch lazily, while the user's expanding and
// collapsing always notifies. A left-button press followed by a move of a
// few pixels starts a drag (TVN_BEGINDRAG) instead of a click. Unless its
// style says TVS_NOTOOLTIPS, the tree makes a tool tip when it is created:
// the mouse resting on an item whose label the tree's width cuts off pops
// it up with the item's whole text, and moving off the item hides it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/window_internal.h"

namespace vorm::win::detail {

namespace {

// Pixels per tree level until TVM_SETINDENT changes it.
constexpr int kDefaultIndent = 19;
// With a normal image list set, a label starts this width plus 2 pixels right of the item's left
// edge.
constexpr int kIconWidth = 16;
constexpr int kLabelPadding = 4;

// One item. TreeData::nodes owns it; parent and kids are plain pointers into that map's nodes, so
// a node must leave its sibling list before it is freed.
struct Node {
  HTREEITEM handle = nullptr;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  // Nonzero when the owner says the item has children, even while kids is empty. It is what lets
  // an unfilled branch be expanded and filled on the notice.
  int childrenFlag = 0;
  LPARAM data = 0;
  Node* parent = nullptr;  // null for top-level items
  std::vector<Node*> kids;
};

// The tree's whole state. A node stands both in `nodes`, which owns it, and in one sibling list,
// either `top` or its parent's kids, which gives its order. Insert and DeleteNode must keep the
// two in step.
struct TreeData : ControlData {
  std::map<HTREEITEM, std::unique_ptr<Node>> nodes;
  std::vector<Node*> top;  // top-level items
  // Insert adds 4 before using it, so the first handle is 0x104. Handles are counted up rather
  // than taken from addresses, so a deleted item's handle fails the lookup instead of reaching a
  // newer item.
  ULONG_PTR nextHandle = 0x100;
  HTREEITEM selected = nullptr;
  HTREEITEM dropHilite = nullptr;
  // Counts rows of Rows(), not pixels. Whatever shortens the list or changes the page size has to
  // be followed by ClampScroll.
  int scroll = 0;  // index of the first visible row
  int indent = kDefaultIndent;
  HIMAGELIST normalImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  HFONT font = nullptr;
  // Mouse state of the standard handling.
  bool leftDown = false;
  bool dragStarted = false;
  bool rightDown = false;
  POINT pressPoint{};
  // Set by a press on an icon or label and used to begin a drag; DeleteNode clears it when that
  // item goes.
  HTREEITEM pressedItem = nullptr;
  // The tool tip and the item it is shown for.
  HWND tip = nullptr;
  // GiveTipText reads it while the tip pops up, so it must be set before TTM_POPUP is sent.
  HTREEITEM tipItem = nullptr;

  // Null for a null or stale handle, since no node is stored under either. Code that has sent a
  // notice uses this to find out whether its item still exists.
  Node* Get(HTREEITEM item) {
    auto it = nodes.find(item);
    return it == nodes.end() ? nullptr : it->second.get();
  }
  // Gives the live list, not a copy: inserting into it or erasing from it changes the tree.
  std::vector<Node*>& SiblingsOf(Node* n) { return n->parent ? n->parent->kids : top; }
  bool HasChildren(const Node* n) const { return !n->kids.empty() || n->childrenFlag; }
  bool Expanded(const Node* n) const { return (n->state & TVIS_EXPANDED) != 0; }

  // Rows on screen in order: top-level items and the children of expanded items.
  void Visible(const std::vector<Node*>& level, std::vector<Node*>& out) const {
    for (Node* n : level) {
      out.push_back(n);
      if (Expanded(n)) Visible(n->kids, out);
    }
  }
  // Builds the list anew on each call by walking the expanded branches, so its cost grows with the
  // rows shown. Scrolling plays no part: rows above and below the client area are included.
  std::vector<Node*> Rows() const {
    std::vector<Node*> rows;
    Visible(top, rows);
    return rows;
  }
  // Gives -1 when a collapsed ancestor hides the item.
  int RowOf(Node* n) const {
    auto rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), n);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  }
  static int Depth(const Node* n) {
    int depth = 0;
    for (const Node* p = n->parent; p; p = p->parent) ++depth;
    return depth;
  }
  // An item counts as under itself. DeleteItem relies on that when the deleted item is itself the
  // selected one, and Expand has to exclude that case explicitly.
  static bool IsUnder(const Node* n, const Node* ancestor) {
    for (const Node* p = n; p; p = p->parent)
      if (p == ancestor) return true;
    return false;
  }
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// Counts whole rows only: a client area two and a half lines high gives 2. The minimum of 1 keeps
// paging and scrolling moving in a window lower than one line.
int PageRows(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return std::max(1, static_cast<int>(r.bottom / kLineHeight));
}

// A null node leaves the item all zero, which is how a notice says that there is no old or no new
// item.
void FillItem(const TreeData& d, const Node* n, TVITEMA& item) {
  item = TVITEMA{};
  if (!n) return;
  item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
  item.hItem = n->handle;
  item.state = n->state;
  item.stateMask = 0xFFFF;
  // Points into the node's own string, so the receiver may use it only during the notice and while
  // the item and its text stay unchanged.
  item.pszText = const_cast<LPSTR>(n->text.c_str());
  item.iImage = n->image;
  item.iSelectedImage = n->selectedImage;
  item.cChildren = d.HasChildren(n) ? 1 : 0;
  item.lParam = n->data;
}

// Geometry of a row: where the button, icon and label are.
struct RowGeometry {
  int y = 0;
  int buttonLeft = 0;
  int itemLeft = 0;  // icon, or label when there is no image list
  int labelLeft = 0;
  int labelRight = 0;
};

// For an indent of 19, a child of a top-level item in a tree with TVS_LINESATROOT is at level 2:
// itemLeft is 38, buttonLeft 19, and labelLeft 56 with an image list or 38 without. A top-level
// item without that style gets buttonLeft -19, so it has no button to hit. Rows scrolled off the
// top get a negative y.
RowGeometry Geometry(HWND hwnd, const TreeData& d, const Node* n, int row) {
  RowGeometry g;
  g.y = (row - d.scroll) * kLineHeight;
  int level = TreeData::Depth(n) + ((StyleOf(hwnd) & TVS_LINESATROOT) ? 1 : 0);
  g.itemLeft = level * d.indent;
  g.buttonLeft = g.itemLeft - d.indent;
  g.labelLeft = g.itemLeft + (d.normalImages ? kIconWidth + 2 : 0);
  g.labelRight = g.labelLeft + TextWidth(n->text) + kLabelPadding;
  return g;
}

// Outside the client area the flags can combine, such as above and to the left, and there is no
// item. Inside, exactly one flag is set.
HTREEITEM HitTest(HWND hwnd, const TreeData& d, POINT p, UINT& flags) {
  RECT client{};
  GetClientRect(hwnd, &client);
  flags = 0;
  if (p.y < 0) flags |= TVHT_ABOVE;
  if (p.y >= client.bottom) flags |= TVHT_BELOW;
  if (p.x < 0) flags |= TVHT_TOLEFT;
  if (p.x >= client.right) flags |= TVHT_TORIGHT;
  if (flags) return nullptr;
  auto rows = d.Rows();
  // p.y cannot be negative here, because such points have already returned.
  int row = d.scroll + p.y / kLineHeight;
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    flags = TVHT_NOWHERE;
    return nullptr;
  }
  Node* n = rows[static_cast<size_t>(row)];
  RowGeometry g = Geometry(hwnd, d, n, row);
  bool buttons = (StyleOf(hwnd) & TVS_HASBUTTONS) && d.HasChildren(n) && g.buttonLeft >= 0;
  // The zones are tested from right to left, so each test needs only its left edge. With itemLeft
  // 38, buttonLeft 19 and labelLeft 56, x = 40 is the icon, x = 20 the button if the item has one,
  // and x = 5 the indent. Without an image list labelLeft equals itemLeft, and the icon zone is
  // empty.
  if (p.x >= g.labelRight)
    flags = TVHT_ONITEMRIGHT;
  else if (p.x >= g.labelLeft)
    flags = TVHT_ONITEMLABEL;
  else if (p.x >= g.itemLeft)
    flags = TVHT_ONITEMICON;
  else if (buttons && p.x >= g.buttonLeft)
    flags = TVHT_ONITEMBUTTON;
  else
    flags = TVHT_ONITEMINDENT;
  return n->handle;
}

// Keeps the last page full where it can: 10 rows with a page of 4 allow a scroll of 0 to 6, while
// 3 rows allow only 0.
void ClampScroll(HWND hwnd, TreeData& d) {
  int rows = static_cast<int>(d.Rows().size());
  d.scroll = std::clamp(d.scroll, 0, std::max(0, rows - PageRows(hwnd)));
}

// Returns the parent's answer, which for the "-ING" notices means refusal when it is not zero. The
// parent may insert or delete items while it handles the notice, so callers keep the handle and
// look the node up again afterwards.
LRESULT Notify(HWND hwnd, TreeData& d, UINT code, UINT action, const Node* oldNode, const Node* newNode,
               POINT drag = POINT{}) {
  NMTREEVIEWA nm{};
  nm.action = action;
  FillItem(d, oldNode, nm.itemOld);
  FillItem(d, newNode, nm.itemNew);
  nm.ptDrag = drag;
  return NotifyParent(hwnd, nm.hdr, code);
}

// Declared ahead because the calls form a circle: Expand calls Select and DeleteNode, Select calls
// EnsureVisible, and EnsureVisible calls Expand.
void DeleteNode(HWND hwnd, TreeData& d, Node* n);
bool Select(HWND hwnd, TreeData& d, HTREEITEM item, UINT cause);

// Expands or collapses an item. Code does not notify once the item has been
// expanded before; the user always does.
bool Expand(HWND hwnd, TreeData& d, Node* n, UINT code, bool byUser) {
  // The mask keeps the expand and collapse bits; both together mean toggle. TVE_COLLAPSERESET lies
  // outside the mask, so it is tested on `code` further down.
  UINT action = code & TVE_TOGGLE;
  if (action == TVE_TOGGLE) action = d.Expanded(n) ? TVE_COLLAPSE : TVE_EXPAND;
  if (action == TVE_EXPAND) {
    if (d.Expanded(n)) return true;
    // An owner's childrenFlag is enough to go on, even with no children inserted yet.
    if (!d.HasChildren(n)) return false;
    bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    HTREEITEM handle = n->handle;
    // The item still reads as collapsed during this notice. The owner can insert the children now,
    // or refuse by answering nonzero.
    if (notify && Notify(hwnd, d, TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, n)) return false;
    // The owner may have deleted the item during the notice, so the old pointer must not be used
    // before this lookup.
    n = d.Get(handle);
    if (!n) return false;
    // TVIS_EXPANDEDONCE outlives a plain collapse, so the next expansion from code is silent. If
    // the owner refused above, neither bit is set and code will ask again next time.
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (notify) Notify(hwnd, d, TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, n);
    return true;
  }
  if (action != TVE_COLLAPSE) return false;
  bool wasExpanded = d.Expanded(n);
  // A reset also runs on an item that is already collapsed, since its children still have to be
  // deleted.
  if (wasExpanded || (code & TVE_COLLAPSERESET)) {
    HTREEITEM handle = n->handle;
    if (byUser && Notify(hwnd, d, TVN_ITEMEXPANDINGA, TVE_COLLAPSE, nullptr, n)) return false;
    n = d.Get(handle);
    if (!n) return false;
    n->state &= ~TVIS_EXPANDED;
    // A selection inside the collapsed branch moves to the item itself.
    Node* sel = d.Get(d.selected);
    // The collapsed bit is already cleared and EnsureVisible expands only the ancestors of its
    // item, so moving the selection to n does not open n again.
    if (sel && sel != n && TreeData::IsUnder(sel, n)) Select(hwnd, d, n->handle, TVC_UNKNOWN);
    if (code & TVE_COLLAPSERESET) {
      // Makes the next expansion from code notify again, so that the owner can refill the branch.
      // childrenFlag is left alone; if it is zero, the emptied item can no longer be expanded.
      n->state &= ~TVIS_EXPANDEDONCE;
      while (!n->kids.empty()) DeleteNode(hwnd, d, n->kids.back());
    }
    if (byUser) Notify(hwnd, d, TVN_ITEMEXPANDEDA, TVE_COLLAPSE, nullptr, n);
    // Collapsing shortens the row list, which can leave the scroll position past its end.
    ClampScroll(hwnd, d);
  }
  return true;
}

// Expands the ancestors from the outermost inwards, as code does, so those never expanded before
// notify the owner. If the owner refuses one, the item has no row and the scroll stays where it
// is.
void EnsureVisible(HWND hwnd, TreeData& d, Node* n) {
  std::vector<Node*> chain;
  for (Node* p = n->parent; p; p = p->parent) chain.insert(chain.begin(), p);
  for (Node* p : chain) Expand(hwnd, d, p, TVE_EXPAND, false);
  int row = d.RowOf(n);
  if (row < 0) return;
  int page = PageRows(hwnd);
  // Scrolls as little as needed. With a page of 5 and scroll 0, row 7 gives scroll 3, which puts
  // the item on the last line; a row above the view becomes the first line.
  if (row < d.scroll) d.scroll = row;
  if (row >= d.scroll + page) d.scroll = row - page + 1;
}

// Moves the selection, or clears it for a null item. False means an unknown handle, a refusal by
// the parent, or a new item that was deleted during the notice.
bool Select(HWND hwnd, TreeData& d, HTREEITEM item, UINT cause) {
  Node* next = item ? d.Get(item) : nullptr;
  if (item && !next) return false;
  // Selecting the current item again only scrolls to it; no selection notice is sent.
  if (d.selected == item) {
    if (next) EnsureVisible(hwnd, d, next);
    return true;
  }
  Node* old = d.Get(d.selected);
  if (Notify(hwnd, d, TVN_SELCHANGINGA, cause, old, next)) return false;  // refused by the parent
  // Both nodes are looked up again, as the parent may have deleted either one during the notice. A
  // missing old item is harmless, a missing new one ends the change.
  old = d.Get(d.selected);
  next = item ? d.Get(item) : nullptr;
  if (item && !next) return false;
  if (old) old->state &= ~TVIS_SELECTED;
  // Set before EnsureVisible and the final notice, so a parent that asks for the caret from either
  // gets the new item.
  d.selected = item;
  if (next) {
    next->state |= TVIS_SELECTED;
    EnsureVisible(hwnd, d, next);
  }
  Notify(hwnd, d, TVN_SELCHANGEDA, cause, old, next);
  return true;
}

// The tip answers TTM_POP by hiding itself and sending TTN_POP to its tool; ToolTipNotified leaves
// that notice without effect.
void HideTip(TreeData& d) {
  d.tipItem = nullptr;
  if (d.tip != nullptr) SendMessageA(d.tip, TTM_POP, 0, 0);
}

// Deletes the branch from the bottom up, last child first. Each item is announced while it still
// exists, and is looked up again after each step that lets the parent run.
void DeleteNode(HWND hwnd, TreeData& d, Node* n) {
  if (d.tipItem == n->handle) HideTip(d);
  HTREEITEM handle = n->handle;
  while (!n->kids.empty()) {
    DeleteNode(hwnd, d, n->kids.back());
    n = d.Get(handle);
    if (!n) return;
  }
  // Sent before anything is removed, so the owner can still read the item's lParam from itemOld
  // and free what it refers to.
  Notify(hwnd, d, TVN_DELETEITEMA, 0, n, nullptr);
  n = d.Get(handle);
  if (!n) return;
  // The sibling list must be cleared first: SiblingsOf reads the node, and the erase from `nodes`
  // at the end frees it.
  std::erase(d.SiblingsOf(n), n);
  // The selection is dropped here without a notice. DeleteItem moves it beforehand when a single
  // branch is deleted.
  if (d.selected == handle) d.selected = nullptr;
  if (d.dropHilite == handle) d.dropHilite = nullptr;
  if (d.pressedItem == handle) d.pressedItem = nullptr;
  d.nodes.erase(handle);
}

// Deleting the selected item (or its branch) first moves the selection, as
// the platform does: to the next sibling, else the previous one, else the
// parent.
bool DeleteItem(HWND hwnd, TreeData& d, HTREEITEM item) {
  // A null handle means the whole tree, just as TVI_ROOT does. The selection is cleared up front,
  // so no selection notices are sent while the items go.
  if (item == TVI_ROOT || !item) {
    d.selected = nullptr;
    while (!d.top.empty()) DeleteNode(hwnd, d, d.top.back());
    d.scroll = 0;
    return true;
  }
  Node* n = d.Get(item);
  if (!n) return false;
  Node* sel = d.Get(d.selected);
  if (sel && TreeData::IsUnder(sel, n)) {
    auto& siblings = d.SiblingsOf(n);
    auto it = std::find(siblings.begin(), siblings.end(), n);
    // Of the siblings A, B, C, deleting B selects C and deleting C selects B. A lone child gives
    // its parent, and a lone top-level item gives null, which clears the selection.
    Node* next = (it + 1 != siblings.end()) ? *(it + 1) : (it != siblings.begin() ? *(it - 1) : n->parent);
    // The item goes even if the parent refuses the new selection, so the selection is then cleared
    // without further notices.
    if (!Select(hwnd, d, next ? next->handle : nullptr, TVC_UNKNOWN)) {
      if (Node* s = d.Get(d.selected)) s->state &= ~TVIS_SELECTED;
      d.selected = nullptr;
    }
    // The selection notices may have led the parent to delete the item already; that counts as
    // success.
    n = d.Get(item);
    if (!n) return true;
  }
  DeleteNode(hwnd, d, n);
  ClampScroll(hwnd, d);
  return true;
}

// Copies the caller's text and values into a new node and returns its handle, or null for a
// missing structure or an unknown parent. It sends no notices.
HTREEITEM Insert(TreeData& d, const TVINSERTSTRUCTA* ins) {
  if (!ins) return nullptr;
  Node* parent = nullptr;
  if (ins->hParent && ins->hParent != TVI_ROOT) {
    parent = d.Get(ins->hParent);
    if (!parent) return nullptr;
  }
  auto& siblings = parent ? parent->kids : d.top;
  auto node = std::make_unique<Node>();
  node->handle = reinterpret_cast<HTREEITEM>(d.nextHandle += 4);
  node->parent = parent;
  const TVITEMA& item = ins->item;
  // -1 is the platform's marker for text supplied on demand, not an address to read; such an item
  // keeps an empty text.
  if ((item.mask & TVIF_TEXT) && item.pszText && item.pszText != reinterpret_cast<LPSTR>(-1))
    node->text = item.pszText;
  if (item.mask & TVIF_IMAGE) node->image = item.iImage;
  if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
  // Only bits named in stateMask are taken. The selected bit is left out because Select alone
  // keeps it in step with d.selected.
  if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & ~TVIS_SELECTED;
  if (item.mask & TVIF_PARAM) node->data = item.lParam;
  if (item.mask & TVIF_CHILDREN) node->childrenFlag = item.cChildren != 0;
  // The end of the list is the default, which also covers TVI_LAST, null and a handle that is not
  // among these siblings.
  size_t at = siblings.size();
  HTREEITEM after = ins->hInsertAfter;
  if (after == TVI_FIRST) {
    at = 0;
  } else if (after == TVI_SORT) {
    // Assumes that the siblings are already in order. Into "Apple", "Cherry" a new "banana" goes
    // at 1; an equal text goes after those already there.
    std::string key = Upper(node->text);
    at = 0;
    while (at < siblings.size() && Upper(siblings[at]->text) <= key) ++at;
  } else if (after && after != TVI_LAST) {
    auto it = std::find_if(siblings.begin(), siblings.end(), [after](Node* s) { return s->handle == after; });
    if (it != siblings.end()) at = static_cast<size_t>(it - siblings.begin()) + 1;
  }
  // Taken before the move below, after which `node` no longer holds the address.
  Node* raw = node.get();
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), raw);
  d.nodes.emplace(raw->handle, std::move(node));
  return raw->handle;
}

// Answers in two steps. The first switch holds the codes that need no known item, or accept the
// root; the second is reached only with an item that exists.
HTREEITEM NextItem(HWND hwnd, TreeData& d, UINT code, HTREEITEM item) {
  Node* n = d.Get(item);
  auto first = [](const std::vector<Node*>& v) { return v.empty() ? nullptr : v.front()->handle; };
  switch (code) {
    case TVGN_ROOT:
      return first(d.top);
    case TVGN_CARET:
      return d.selected;
    case TVGN_DROPHILITE:
      return d.dropHilite;
    case TVGN_FIRSTVISIBLE: {
      auto rows = d.Rows();
      return d.scroll < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(d.scroll)]->handle : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      auto rows = d.Rows();
      // The last row of the expanded tree, even when it lies below the client area, and not the
      // last one on screen.
      return rows.empty() ? nullptr : rows.back()->handle;
    }
    case TVGN_CHILD:
      if (!item || item == TVI_ROOT) return first(d.top);
      return n ? first(n->kids) : nullptr;
  }
  if (!n) return nullptr;
  switch (code) {
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
      auto& siblings = d.SiblingsOf(n);
      auto it = std::find(siblings.begin(), siblings.end(), n);
      // The search always finds n, since a node stands in its own sibling list, so stepping from
      // `it` needs only the end checks.
      if (code == TVGN_NEXT) return it + 1 == siblings.end() ? nullptr : (*(it + 1))->handle;
      return it == siblings.begin() ? nullptr : (*(it - 1))->handle;
    }
    case TVGN_PARENT:
      return n->parent ? n->parent->handle : nullptr;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      auto rows = d.Rows();
      int row = d.RowOf(n);
      // An item hidden in a collapsed branch has no visible neighbours.
      if (row < 0) return nullptr;
      row += code == TVGN_NEXTVISIBLE ? 1 : -1;
      return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)]->handle : nullptr;
    }
  }
  (void)hwnd;
  return nullptr;
}

void MakeToolTip(HWND hwnd, TreeData& d) {
  if (StyleOf(hwnd) & TVS_NOTOOLTIPS) return;
  // The tree is passed both as the owner window and as the creation parameter. ToolTipProc stores
  // the latter as its tool, which is how the tip's request for text comes back as WM_NOTIFY. If
  // creation fails, the tip is null and Hover shows nothing.
  d.tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, nullptr, hwnd);
}

// The mouse rests at a point: the tip pops up for an item whose label runs
// past the right edge, and goes when the mouse leaves that item.
void Hover(HWND hwnd, TreeData& d, POINT p) {
  UINT flags = 0;
  HTREEITEM item = HitTest(hwnd, d, p, flags);
  // Only the icon and the label count as resting on the item; the button, the indent and the space
  // to the right do not.
  Node* n = (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) ? d.Get(item) : nullptr;
  RECT client{};
  GetClientRect(hwnd, &client);
  const bool cutOff = n != nullptr && Geometry(hwnd, d, n, d.RowOf(n)).labelRight > client.right;
  if (!cutOff) {
    if (d.tipItem != nullptr) HideTip(d);
    return;
  }
  // Further moves over the same item do not ask for the text or pop the tip up again.
  if (d.tip == nullptr || d.tipItem == n->handle) return;
  // The order matters. HideTip clears tipItem, so the new item is stored after it; TTM_POPUP makes
  // the tip ask for its text before the call returns, so the item must be stored before that.
  HideTip(d);
  d.tipItem = n->handle;
  SendMessageA(d.tip, TTM_POPUP, 0, 0);
}

// The tip asks for its text: the whole label of the item it is shown for.
void GiveTipText(TreeData& d, NMTTDISPINFOA& info) {
  // The tip copies the text as soon as this notice returns, so lending it the node's own string is
  // enough. If the item is gone the pointer is null, the tip falls back to its zeroed buffer,
  // finds an empty text and stays hidden.
  const Node* n = d.Get(d.tipItem);
  info.lpszText = n != nullptr ? const_cast<LPSTR>(n->text.c_str()) : nullptr;
}

void Keyboard(HWND hwnd, TreeData& d, UINT key) {
  NMTVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  // The parent hears of the key before the tree acts, and its answer is not used. The rows and the
  // selection are read afterwards, so they include what the parent changed.
  NotifyParent(hwnd, nm.hdr, TVN_KEYDOWN);
  auto rows = d.Rows();
  if (rows.empty()) return;
  Node* sel = d.Get(d.selected);
  // -1 when nothing is selected or the selection has no row. Down then gives row 0, and up is also
  // held at 0, so either key starts at the first row.
  int row = sel ? d.RowOf(sel) : -1;
  Node* target = nullptr;
  switch (key) {
    case VK_DOWN:
      target = rows[static_cast<size_t>(std::min(row + 1, static_cast<int>(rows.size()) - 1))];
      break;
    case VK_UP:
      target = rows[static_cast<size_t>(std::max(row - 1, 0))];
      break;
    case VK_HOME:
      target = rows.front();
      break;
    case VK_END:
      target = rows.back();
      break;
    case VK_RIGHT:
      if (!sel) return;
      // Right opens a collapsed item first; pressed again, it goes to the first child.
      if (d.HasChildren(sel) && !d.Expanded(sel)) {
        Expand(hwnd, d, sel, TVE_EXPAND, true);
        return;
      }
      if (sel->kids.empty()) return;
      target = sel->kids.front();
      break;
    case VK_LEFT:
      if (!sel) return;
      // Left closes an expanded item first, and otherwise goes to the parent. A top-level item has
      // none, so nothing happens.
      if (d.Expanded(sel)) {
        Expand(hwnd, d, sel, TVE_COLLAPSE, true);
        return;
      }
      target = sel->parent;
      break;
    default:
      return;
  }
  if (target) Select(hwnd, d, target->handle, TVC_BYKEYBOARD);
}

}  // namespace

namespace {

// The answer of a message family's handler: empty when the family does not
// know the message.
using Handled = std::optional<LRESULT>;

// Hands the old tip back to the caller without destroying it. The new one is destroyed together
// with the tree.
LRESULT SetToolTips(TreeData& d, HWND tip) {
  HWND old = d.tip;
  d.tip = tip;
  d.tipItem = nullptr;
  return reinterpret_cast<LRESULT>(old);
}

LRESULT ToolTipNotified(TreeData& d, LPARAM lParam) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  // The test for a null tip matters: without it, a notice with no sender would match a tree that
  // has no tip.
  if (header != nullptr && header->hwndFrom == d.tip && d.tip != nullptr && header->code == TTN_GETDISPINFOA)
    GiveTipText(d, *reinterpret_cast<NMTTDISPINFOA*>(lParam));
  return 0;
}

// TVM_GETITEMRECT: the item's handle comes in the rectangle the answer goes to.
LRESULT ItemRect(HWND hwnd, TreeData& d, bool labelOnly, LPARAM lParam) {
  if (!lParam) return FALSE;
  HTREEITEM item = nullptr;
  // Copied out bytewise because the memory is a RECT, which need not be aligned for a handle. It
  // must be read before the answer overwrites it.
  std::memcpy(&item, reinterpret_cast<void*>(lParam), sizeof item);
  Node* n = d.Get(item);
  int row = n ? d.RowOf(n) : -1;
  // An item inside a collapsed branch has no rectangle. One merely scrolled out of view has, with
  // coordinates outside the client area.
  if (row < 0) return FALSE;
  RowGeometry g = Geometry(hwnd, d, n, row);
  RECT client{};
  GetClientRect(hwnd, &client);
  *reinterpret_cast<RECT*>(lParam) =
      labelOnly ? RECT{g.labelLeft, g.y, g.labelRight, g.y + kLineHeight} : RECT{0, g.y, client.right, g.y + kLineHeight};
  return TRUE;
}

// Any kind other than TVSIL_STATE sets the normal list. The old list is returned, not destroyed.
// Setting or removing the normal list also moves the labels, as Geometry leaves room for icons
// only when it is present.
LRESULT SetImageList(TreeData& d, WPARAM which, LPARAM list) {
  HIMAGELIST& slot = which == TVSIL_STATE ? d.stateImages : d.normalImages;
  HIMAGELIST old = slot;
  slot = reinterpret_cast<HIMAGELIST>(list);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT SetDropHilite(TreeData& d, HTREEITEM item) {
  // An unknown handle changes nothing; a null one only takes the mark off the old target.
  if (item && !d.Get(item)) return FALSE;
  if (Node* old = d.Get(d.dropHilite)) old->state &= ~TVIS_DROPHILITED;
  d.dropHilite = item;
  if (Node* n = d.Get(item)) n->state |= TVIS_DROPHILITED;
  return TRUE;
}

LRESULT SetFirstVisible(HWND hwnd, TreeData& d, HTREEITEM item) {
  Node* n = d.Get(item);
  if (!n) return FALSE;
  // Opens the ancestors first, since an item without a row cannot be scrolled to.
  EnsureVisible(hwnd, d, n);
  d.scroll = d.RowOf(n);
  // Near the end the item cannot be the first line: with 10 rows and a page of 4, row 8 gives
  // scroll 6, and the item stands on the third line.
  ClampScroll(hwnd, d);
  return TRUE;
}

// TVM_SELECTITEM: the caret, the drop target or the first visible item.
LRESULT SelectMessage(HWND hwnd, TreeData& d, WPARAM which, HTREEITEM item) {
  switch (which) {
    case TVGN_CARET:
      return Select(hwnd, d, item, TVC_UNKNOWN);
    case TVGN_DROPHILITE:
      return SetDropHilite(d, item);
    case TVGN_FIRSTVISIBLE:
      return SetFirstVisible(hwnd, d, item);
  }
  return FALSE;
}

LRESULT GetItem(TreeData& d, TVITEMA* item) {
  Node* n = item ? d.Get(item->hItem) : nullptr;
  if (!n) return FALSE;
  if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    // Leaves room for the terminating zero: with cchTextMax 4, "Folder" is returned as "Fol".
    size_t len = std::min(n->text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::memcpy(item->pszText, n->text.data(), len);
    item->pszText[len] = '\0';
  }
  if (item->mask & TVIF_IMAGE) item->iImage = n->image;
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = n->selectedImage;
  // A caller that leaves stateMask at zero gets the low 16 bits instead of nothing.
  if (item->mask & TVIF_STATE) item->state = n->state & (item->stateMask ? item->stateMask : 0xFFFFu);
  if (item->mask & TVIF_PARAM) item->lParam = n->data;
  if (item->mask & TVIF_CHILDREN) item->cChildren = d.HasChildren(n) ? 1 : 0;
  return TRUE;
}

LRESULT SetItem(TreeData& d, const TVITEMA* item) {
  Node* n = item ? d.Get(item->hItem) : nullptr;
  if (!n) return FALSE;
  if ((item->mask & TVIF_TEXT) && item->pszText && item->pszText != reinterpret_cast<LPSTR>(-1))
    n->text = item->pszText;
  if (item->mask & TVIF_IMAGE) n->image = item->iImage;
  if (item->mask & TVIF_SELECTEDIMAGE) n->selectedImage = item->iSelectedImage;
  if (item->mask & TVIF_STATE) {
    // The selection is the caret's business, not a state bit to set.
    UINT mask = item->stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    // Replaces only the bits in the mask. Changing TVIS_EXPANDED this way shows or hides the
    // children without the notices that Expand sends.
    n->state = (n->state & ~mask) | (item->state & mask);
  }
  if (item->mask & TVIF_PARAM) n->data = item->lParam;
  if (item->mask & TVIF_CHILDREN) n->childrenFlag = item->cChildren != 0;
  return TRUE;
}

LRESULT HitTestMessage(HWND hwnd, TreeData& d, TVHITTESTINFO* info) {
  if (!info) return 0;
  info->hItem = HitTest(hwnd, d, info->pt, info->flags);
  return reinterpret_cast<LRESULT>(info->hItem);
}

// The children of a level by their texts, without regard to case; with
// `recurse` their children too, all the way down.
void SortLevel(std::vector<Node*>& level, bool recurse) {
  // Only the pointers in the list change places, so handles, parents and the selection stay valid.
  // Items whose texts differ only in case keep their order.
  std::stable_sort(level.begin(), level.end(),
                   [](const Node* a, const Node* b) { return Upper(a->text) < Upper(b->text); });
  if (recurse)
    for (Node* k : level) SortLevel(k->kids, recurse);
}

LRESULT SortChildren(TreeData& d, HTREEITEM item, bool recurse) {
  Node* n = item && item != TVI_ROOT ? d.Get(item) : nullptr;
  // Null and TVI_ROOT mean the top level; any other handle has to exist.
  if (item && item != TVI_ROOT && !n) return FALSE;
  SortLevel(n ? n->kids : d.top, recurse);
  return TRUE;
}

LRESULT EnsureVisibleMessage(HWND hwnd, TreeData& d, HTREEITEM item) {
  Node* n = d.Get(item);
  if (!n) return FALSE;
  EnsureVisible(hwnd, d, n);
  return TRUE;
}

// The items: inserting, deleting, expanding, their texts and states, where
// they stand, the selection, and the view's image lists and tool tips.
Handled ItemMessage(HWND hwnd, TreeData* d, UINT message, WPARAM wParam, LPARAM lParam) {
  // An answer of 0 still counts as handled; only the empty value passes the message on. The caller
  // guarantees that d is not null.
  switch (message) {
    case TVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(d->tip);
    case TVM_SETTOOLTIPS:
      return SetToolTips(*d, reinterpret_cast<HWND>(wParam));
    case TVM_INSERTITEMA:
      return reinterpret_cast<LRESULT>(Insert(*d, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM:
      return DeleteItem(hwnd, *d, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_EXPAND: {
      Node* n = d->Get(reinterpret_cast<HTREEITEM>(lParam));
      // Expanding through this message counts as code, so it notifies only as long as the item was
      // never expanded.
      return n && Expand(hwnd, *d, n, static_cast<UINT>(wParam), false);
    }
    case TVM_GETITEMRECT:
      return ItemRect(hwnd, *d, wParam != 0, lParam);
    case TVM_GETCOUNT:
      // Counts the items in collapsed branches too.
      return static_cast<LRESULT>(d->nodes.size());
    case TVM_GETINDENT:
      return d->indent;
    case TVM_SETINDENT:
      // At least 1, so that the button zone to the left of an item keeps some width.
      d->indent = std::max(static_cast<int>(wParam), 1);
      return 0;
    case TVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? d->stateImages : d->normalImages);
    case TVM_SETIMAGELIST:
      return SetImageList(*d, wParam, lParam);
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(NextItem(hwnd, *d, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM:
      return SelectMessage(hwnd, *d, wParam, reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETITEMA:
      return GetItem(*d, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
      return SetItem(*d, reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_GETITEMSTATE: {
      Node* n = d->Get(reinterpret_cast<HTREEITEM>(wParam));
      return n ? (n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETVISIBLECOUNT:
      return PageRows(hwnd);
    case TVM_GETITEMHEIGHT:
      return kLineHeight;
    case TVM_HITTEST:
      return HitTestMessage(hwnd, *d, reinterpret_cast<TVHITTESTINFO*>(lParam));
    case TVM_SORTCHILDREN:
      return SortChildren(*d, reinterpret_cast<HTREEITEM>(lParam), wParam != 0);
    case TVM_ENSUREVISIBLE:
      return EnsureVisibleMessage(hwnd, *d, reinterpret_cast<HTREEITEM>(lParam));
  }
  return std::nullopt;
}

// The cases may overshoot in either direction, and the clamp after the switch corrects them.
// SB_BOTTOM with 10 rows and a page of 4 sets 10, which becomes 6. Requests not listed leave the
// position as it was.
LRESULT VerticalScroll(HWND hwnd, TreeData& d, WORD request) {
  switch (request) {
    case SB_LINEUP:
      --d.scroll;
      break;
    case SB_LINEDOWN:
      ++d.scroll;
      break;
    case SB_PAGEUP:
      d.scroll -= PageRows(hwnd);
      break;
    case SB_PAGEDOWN:
      d.scroll += PageRows(hwnd);
      break;
    case SB_TOP:
      d.scroll = 0;
      break;
    case SB_BOTTOM:
      d.scroll = static_cast<int>(d.Rows().size());
      break;
  }
  ClampScroll(hwnd, d);
  return 0;
}

// A press on an item's button expands or collapses it; on an item it
// selects the item, which a move far enough may then drag.
LRESULT LeftButtonDown(HWND hwnd, TreeData& d, LPARAM lParam) {
  SetFocus(hwnd);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  HTREEITEM item = HitTest(hwnd, d, p, flags);
  // Returns before leftDown is set, so a press on a button leads to neither a click notice nor a
  // drag.
  if (flags & TVHT_ONITEMBUTTON) {
    if (Node* n = d.Get(item)) Expand(hwnd, d, n, TVE_TOGGLE, true);
    return 0;
  }
  d.leftDown = true;
  d.dragStarted = false;
  d.pressPoint = p;
  // A press beside the label or on empty space keeps no item, so it cannot drag, but its release
  // still sends NM_CLICK. The item is stored before Select, so that DeleteNode can clear it if the
  // parent deletes it during the notices.
  d.pressedItem = (flags & TVHT_ONITEM) ? item : nullptr;
  if (d.pressedItem) Select(hwnd, d, d.pressedItem, TVC_BYMOUSE);
  return 0;
}

// Hovering shows the tool tip; a move with the left button down far
// enough from the press begins a drag of the pressed item.
LRESULT MouseMove(HWND hwnd, TreeData& d, WPARAM wParam, LPARAM lParam) {
  if (!(wParam & MK_LBUTTON)) Hover(hwnd, d, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (!d.leftDown || d.dragStarted || !(wParam & MK_LBUTTON) || !d.pressedItem) return 0;
  int dx = GET_X_LPARAM(lParam) - d.pressPoint.x, dy = GET_Y_LPARAM(lParam) - d.pressPoint.y;
  // Either direction is enough. If both metrics are 4, a move by 3 and 2 is still a click, while
  // one by 4 and 0 begins a drag.
  if (std::abs(dx) < GetSystemMetrics(SM_CXDRAG) && std::abs(dy) < GetSystemMetrics(SM_CYDRAG)) return 0;
  if (StyleOf(hwnd) & TVS_DISABLEDRAGDROP) return 0;
  d.dragStarted = true;
  // Cleared before the notice, so the release that ends the drag does not count as a click as
  // well.
  d.leftDown = false;
  // Gives the point of the press, not the present mouse position, so the parent learns where on
  // the item the drag began.
  Notify(hwnd, d, TVN_BEGINDRAGA, 0, nullptr, d.Get(d.pressedItem), d.pressPoint);
  return 0;
}

LRESULT LeftButtonUp(HWND hwnd, TreeData& d) {
  if (d.leftDown) {
    d.leftDown = false;
    NMHDR nm{};
    NotifyParent(hwnd, nm, NM_CLICK);
  }
  return 0;
}

// A double click expands or collapses the item, unless the parent handled
// it (it may also have destroyed the tree meanwhile).
LRESULT DoubleClick(HWND hwnd, TreeData& d, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  // Hit before the notice, while the rows are still those the user clicked on. Afterwards only the
  // handle is used, and its lookup fails if the parent deleted the item.
  HTREEITEM item = HitTest(hwnd, d, p, flags);
  NMHDR nm{};
  if (NotifyParent(hwnd, nm, NM_DBLCLK)) return 0;  // the parent handled it: no expanding
  TreeData* now = ControlAs<TreeData>(hwnd);
  if (now && (flags & TVHT_ONITEM))
    if (Node* n = now->Get(item)) Expand(hwnd, *now, n, TVE_TOGGLE, true);
  return 0;
}

// A right click the parent leaves alone asks for the context menu.
LRESULT RightButtonUp(HWND hwnd, TreeData& d, LPARAM lParam) {
  // A release without a press seen here, or after the capture was lost, is ignored.
  if (!d.rightDown) return 0;
  d.rightDown = false;
  NMHDR nm{};
  if (!NotifyParent(hwnd, nm, NM_RCLICK)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // WM_CONTEXTMENU carries screen coordinates, while the mouse message gave client ones.
    ClientToScreen(hwnd, &p);
    SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
  }
  return 0;
}

LRESULT Destroyed(HWND hwnd, TreeData& d) {
  // Every item is announced as deleted, so owners can free their data.
  DeleteItem(hwnd, d, TVI_ROOT);
  // The delete notices let the parent run, so the data is fetched again rather than trusted to be
  // there.
  TreeData* now = ControlAs<TreeData>(hwnd);
  HWND tip = now != nullptr ? now->tip : nullptr;
  // Taken out of the data before the tip is destroyed, so messages arriving meanwhile find no tip
  // to use.
  if (now != nullptr) now->tip = nullptr;
  if (tip != nullptr && IsWindow(tip)) DestroyWindow(tip);
  return 0;
}

LRESULT FocusNotified(HWND hwnd, UINT code) {
  NMHDR nm{};
  NotifyParent(hwnd, nm, code);
  return 0;
}

// The window's own messages: creation, size, scrolling, mouse, keys, focus, font.
Handled WindowMessage(HWND hwnd, TreeData* d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      MakeToolTip(hwnd, *d);
      return 0;
    case WM_NOTIFY:
      // The tree is itself the parent in this case: its tip sends its notices here.
      return ToolTipNotified(*d, lParam);
    case WM_VSCROLL:
      return VerticalScroll(hwnd, *d, LOWORD(wParam));
    case WM_SIZE:
      ClampScroll(hwnd, *d);
      return 0;
    case WM_LBUTTONDOWN:
      return LeftButtonDown(hwnd, *d, lParam);
    case WM_MOUSEMOVE:
      return MouseMove(hwnd, *d, wParam, lParam);
    case WM_LBUTTONUP:
      return LeftButtonUp(hwnd, *d);
    case WM_LBUTTONDBLCLK:
      return DoubleClick(hwnd, *d, lParam);
    case WM_RBUTTONDOWN:
      SetFocus(hwnd);
      d->rightDown = true;
      return 0;
    case WM_RBUTTONUP:
      return RightButtonUp(hwnd, *d, lParam);
    case WM_CAPTURECHANGED:
      // When another window takes the mouse the release may never arrive, so both presses are
      // forgotten.
      d->leftDown = d->rightDown = false;
      return 0;
    case WM_KEYDOWN:
      Keyboard(hwnd, *d, static_cast<UINT>(wParam));
      return 0;
    case WM_SETFOCUS:
      return FocusNotified(hwnd, NM_SETFOCUS);
    case WM_KILLFOCUS:
      return FocusNotified(hwnd, NM_KILLFOCUS);
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
    case WM_DESTROY:
      return Destroyed(hwnd, *d);
  }
  return std::nullopt;
}

}  // namespace

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The data is attached at the first creation message, before WM_CREATE needs it for the tool
    // tip. Messages that find no data get the default handling.
    SetControl(hwnd, std::make_unique<TreeData>());
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  auto* d = ControlAs<TreeData>(hwnd);
  if (!d) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Items are asked first, then the window's own messages; the first family with an answer ends
  // the search.
  for (auto* family : {ItemMessage, WindowMessage})
    if (const Handled answer = family(hwnd, d, message, wParam, lParam)) return *answer;
  // The message number comes from a call, so it is compared here instead of being a case in a
  // family. It expands as the user does, so its notices are sent each time, unlike those of
  // TVM_EXPAND.
  if (message == UserExpandMessage()) {
    Node* n = d->Get(reinterpret_cast<HTREEITEM>(lParam));
    return n && Expand(hwnd, *d, n, static_cast<UINT>(wParam), true);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vorm::win::detail
