// Dragging, dropping and copying subtrees in the builder's tree control.
#include "ui/builder/dragdroptreectrl.h"

#include <functional>
#include <string>

#include "platform/mfc/dc.h"

namespace vorm::builder {

namespace {

// Runs a drag inside the tree and carries out the drop by copying the dragged subtree and deleting
// the original. The begin-drag notice leads to beginDrag, mouse moves then test the item under the
// pointer with canMoveAfter and canMoveBefore, and the button's release makes the move. cursor_ is
// also the verdict: the release drops only while it is the arrow. A move yields new tree item
// handles, so callers must go on with the returned one.
constexpr COLORREF kInsertionLineColour = RGB(0, 128, 0);
constexpr int kInsertionLineWidth = 2;
constexpr int kInsertionLineOverhang = 5;
constexpr int kRowMargin = 3;

}  // namespace

DragDropTreeCtrl::DragDropTreeCtrl()
    : arrowCursor_(LoadCursor(nullptr, IDC_ARROW)),
      noDropCursor_(LoadCursor(nullptr, IDC_NO)),
      cursor_(arrowCursor_) {}

// Destroying the window here, while this class's members still exist, lets its handlers run for
// the messages that destruction sends.
DragDropTreeCtrl::~DragDropTreeCtrl() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

bool DragDropTreeCtrl::canMoveAfter(HTREEITEM, HTREEITEM) { return true; }
bool DragDropTreeCtrl::canMoveBefore(HTREEITEM, HTREEITEM) { return true; }
bool DragDropTreeCtrl::canDrag(HTREEITEM) { return true; }

// The copy carries the same item data, so two tree items share it until the original is deleted.
// State such as expanded or selected is not taken along.
HTREEITEM DragDropTreeCtrl::copyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  int image = 0;
  int selectedImage = 0;
  GetItemImage(item, image, selectedImage);
  const std::string text = GetItemText(item);
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text.c_str(), image, selectedImage, 0,
                    0, static_cast<LPARAM>(GetItemData(item)), parent, after);
}

// Appending each child last keeps the children's order. The destination must lie outside the
// subtree, because the moves delete the original with everything below it.
HTREEITEM DragDropTreeCtrl::copySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM copy = copyItem(item, parent, after);
  for (HTREEITEM child = GetChildItem(item); child != nullptr; child = GetNextSiblingItem(child))
    copySubtree(child, copy, TVI_LAST);
  return copy;
}

HTREEITEM DragDropTreeCtrl::moveAfter(HTREEITEM dragged, HTREEITEM target) {
  // A refused move, or one to the place the item already has, changes nothing and returns the old
  // handle, which is still valid.
  if (!canMoveAfter(dragged, target) || GetNextSiblingItem(target) == dragged) return dragged;
  HTREEITEM parent = GetParentItem(target);
  HTREEITEM copy = copySubtree(dragged, parent != nullptr ? parent : TVI_ROOT, target);
  DeleteItem(dragged);
  return copy;
}

HTREEITEM DragDropTreeCtrl::moveBefore(HTREEITEM dragged, HTREEITEM target) {
  if (!canMoveBefore(dragged, target)) return dragged;
  HTREEITEM parent = GetParentItem(target);
  HTREEITEM previous = GetPrevSiblingItem(target);
  // The control can insert only after a sibling or as the first child, so "before" becomes "after
  // the previous one". Among A, B, C, dropping C before B inserts after A, and dropping it before
  // A uses TVI_FIRST.
  HTREEITEM copy = copySubtree(dragged, parent != nullptr ? parent : TVI_ROOT, previous != nullptr ? previous : TVI_FIRST);
  DeleteItem(dragged);
  return copy;
}

HTREEITEM DragDropTreeCtrl::moveAsFirstChild(HTREEITEM item, HTREEITEM target) {
  HTREEITEM copy = copySubtree(item, target, TVI_FIRST);
  DeleteItem(item);
  // Expanding has to wait for the copy, since a target without children has nothing to expand.
  Expand(target, TVE_EXPAND);
  return copy;
}

void DragDropTreeCtrl::expandAll(UINT code) {
  // Parents first: a collapsed parent's children are reached all the same.
  std::function<void(HTREEITEM)> visit = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
      if (!ItemHasChildren(item)) continue;
      Expand(item, code);
      visit(GetChildItem(item));
    }
  };
  visit(GetRootItem());
}

// HitTest also names an item for its indentation and its expand button; the flag mask turns those
// hits into null. With rightOfLabel the empty space behind the text counts too, which gives drags
// a wider target.
HTREEITEM DragDropTreeCtrl::itemAt(CPoint point, bool rightOfLabel) const {
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  UINT wanted = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
  if (rightOfLabel) wanted |= TVHT_ONITEMRIGHT;
  return item != nullptr && (flags & wanted) != 0 ? item : nullptr;
}

BOOL DragDropTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TVN_BEGINDRAGA) {
      beginDrag(CPoint(reinterpret_cast<NMTREEVIEWA*>(lParam)->ptDrag));
      if (result != nullptr) *result = 0;
      return TRUE;
    }
    // Dragging selects the items it passes over, and those changes must not reach the parent as
    // the user's choice. The same holds until a press on an item sets firstClickSeen_.
    if (header->code == TVN_SELCHANGEDA && (dragging_ || !firstClickSeen_)) {
      if (result != nullptr) *result = 0;
      return TRUE;  // kept from the parent
    }
    if (header->code == NM_RCLICK) {
      if (result != nullptr) *result = 0;
      return TRUE;  // the control goes on to its context-menu message
    }
  }
  return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void DragDropTreeCtrl::beginDrag(CPoint point) {
  if (!dragEnabled_ || dragging_) return;
  HTREEITEM item = itemAt(point, true);
  if (item == nullptr || !canDrag(item)) return;
  draggedItem_ = item;
  cursor_ = arrowCursor_;
  ::SetCursor(cursor_);
  dragging_ = true;
  // With the capture, moves and the button's release arrive even when the pointer leaves the
  // control.
  SetCapture();
  scrollTimer_ = SetTimer(kScrollTimer, kScrollPeriod);
  CRect client;
  GetClientRect(&client);
  // The bounds are kept in screen coordinates because OnTimer compares them with GetCursorPos.
  ClientToScreen(&client);
  scrollTop_ = client.top;
  scrollBottom_ = client.bottom;
}

// The line is painted straight onto the window, so it is erased by repainting the marked row. The
// row is widened by kRowMargin because the line lies partly outside it, and UpdateWindow runs at
// once so that no pending paint wipes the next line.
void DragDropTreeCtrl::drawInsertionLine(bool show) {
  if (markedItem_ != nullptr) {
    CRect row;
    if (GetItemRect(markedItem_, &row, FALSE)) {
      row.InflateRect(0, kRowMargin);
      InvalidateRect(&row);
      UpdateWindow();
    }
    markedItem_ = nullptr;
  }
  if (!show || dropTarget_ == nullptr) return;
  markedItem_ = dropTarget_;
  CRect text;
  if (!GetItemRect(markedItem_, &text, TRUE)) return;
  CClientDC dc(this);
  CPen pen(PS_SOLID, kInsertionLineWidth, kInsertionLineColour);
  CPen* old = dc.SelectObject(&pen);
  const int y = dropAbove_ ? text.top - 2 : text.bottom;
  dc.MoveTo(text.left - kInsertionLineOverhang, y);
  dc.LineTo(text.right + kInsertionLineOverhang, y);
  // A pen must not be destroyed while a device context still holds it, so the old one goes back
  // first.
  dc.SelectObject(old);
}

void DragDropTreeCtrl::OnMouseMove(UINT flags, CPoint point) {
  cursor_ = arrowCursor_;
  dropAbove_ = false;
  if (dragging_ && (flags & MK_LBUTTON) != 0) {
    // Each move starts out as refused; only an item that accepts the drop on the pointer's side
    // brings the arrow back.
    cursor_ = noDropCursor_;
    if (GetFocus() != this) SetFocus();
    bool accepted = false;
    if (HTREEITEM item = itemAt(point, true); item != nullptr) {
      SelectItem(item);
      const bool after = canMoveAfter(draggedItem_, item);
      const bool before = canMoveBefore(draggedItem_, item);
      if (after || before) {
        CRect text;
        GetItemRect(item, &text, TRUE);
        cursor_ = arrowCursor_;
        dropTarget_ = item;
        // The half of the label under the pointer picks the side: for a label from 40 to 56, y 47
        // means above and y 48 below. If the item allows only the other side, the drop is refused,
        // not switched over.
        dropAbove_ = point.y < (text.top + text.bottom) / 2;
        accepted = !((!dropAbove_ && before && !after) || (dropAbove_ && after && !before));
        if (!accepted) cursor_ = noDropCursor_;
      }
    }
    drawInsertionLine(accepted);
  }
  ::SetCursor(cursor_);
  CTreeCtrl::OnMouseMove(flags, point);
}

void DragDropTreeCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (dragging_) {
    dropped_ = false;
    HTREEITEM item = itemAt(point, true);
    if (cursor_ == arrowCursor_ && item != nullptr) {
      droppedItem_ = dropAbove_ ? moveBefore(draggedItem_, item) : moveAfter(draggedItem_, item);
      // dragging_ is still true here, so this selection is kept from the parent as well.
      SelectItem(droppedItem_);
      dropTargetAtDrop_ = item;
      dropped_ = true;
    }
    dropTarget_ = nullptr;
    drawInsertionLine(false);
    cursor_ = arrowCursor_;
    ::SetCursor(cursor_);
    dragging_ = false;
    ::ReleaseCapture();
    KillTimer(scrollTimer_);
    Invalidate();
    UpdateWindow();
  }
  CTreeCtrl::OnLButtonUp(flags, point);
}

void DragDropTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
  if (itemAt(point, false) != nullptr) {
    // Set before the base class handles the press, so the selection change this click causes
    // already gets through to the parent.
    firstClickSeen_ = !dragging_;
    SendMessage(WM_SETFOCUS);
  } else {
    SendMessage(WM_KILLFOCUS);
  }
  CTreeCtrl::OnLButtonDown(flags, point);
}

// A pointer resting outside the control sends no mouse moves, so the timer does the scrolling, one
// line per tick.
void DragDropTreeCtrl::OnTimer(UINT_PTR id) {
  if (id == kScrollTimer && dragging_) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    if (cursor.y < scrollTop_) {
      SendMessage(WM_VSCROLL, SB_LINEUP);
      SelectItem(GetFirstVisibleItem());
    } else if (cursor.y > scrollBottom_) {
      SendMessage(WM_VSCROLL, SB_LINEDOWN);
      SelectItem(GetLastVisibleItem());
    }
  }
  CTreeCtrl::OnTimer(id);
}

BOOL DragDropTreeCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Default handling would put the control's usual cursor back over the one OnMouseMove chose.
  if (dragging_ && wnd == this && hitTest == HTCLIENT) return TRUE;  // keeps the drag's cursor
  return CTreeCtrl::OnSetCursor(wnd, hitTest, message);
}

}  // namespace vorm::builder
