// A tree control whose items can be dragged, with their subtrees, before or
// after another item: an insertion line shows where the item would land,
// and the tree scrolls by itself while the cursor is held above or below
// it. Whether a drop is allowed is asked of virtual queries that a derived
// class replaces; this class allows everything. Moving an item copies it
// with its subtree to the new place and deletes the old tree item; the copy
// carries the same item data.
//
// Word's user-interface thread only. Nothing here raises; a drop the
// queries refuse changes nothing.
#pragma once

#include "platform/mfc/treectrl.h"

namespace vorm::builder {

class DragDropTreeCtrl : public CTreeCtrl {
 public:
  DragDropTreeCtrl();
  ~DragDropTreeCtrl() override;

  // The item that now shows the dragged one: the copy, or the dragged item
  // itself when nothing moved.
  virtual HTREEITEM moveAfter(HTREEITEM dragged, HTREEITEM target);
  virtual HTREEITEM moveBefore(HTREEITEM dragged, HTREEITEM target);
  // The copy, now the first child of the target (expanded).
  virtual HTREEITEM moveAsFirstChild(HTREEITEM item, HTREEITEM target);
  virtual bool canMoveAfter(HTREEITEM dragged, HTREEITEM target);
  virtual bool canMoveBefore(HTREEITEM dragged, HTREEITEM target);
  virtual bool canDrag(HTREEITEM item);

  // Gives every item with children, at every depth, the expand code,
  // parents before their children.
  void expandAll(UINT code);
  // A new item under the parent after the position with the item's text,
  // images and item data.
  HTREEITEM copyItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  // copyItem, then each child subtree as the last children of the copy.
  HTREEITEM copySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after);

  // What the last drop did, for a derived class.
  HTREEITEM droppedItem() const { return droppedItem_; }
  HTREEITEM dropTargetAtDrop() const { return dropTargetAtDrop_; }
  bool dropAbove() const { return dropAbove_; }
  bool dropped() const { return dropped_; }
  bool dragging() const { return dragging_; }
  // The item whose insertion line is drawn now, or null.
  HTREEITEM markedItem() const { return markedItem_; }
  void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }

  static constexpr UINT_PTR kScrollTimer = 1;
  static constexpr UINT kScrollPeriod = 70;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;

  void clearDropped() { dropped_ = false; }
  // The item under the point: on its icon, label, state icon or (with
  // `rightOfLabel`) the space right of its label.
  HTREEITEM itemAt(CPoint point, bool rightOfLabel) const;

 private:
  void beginDrag(CPoint point);
  void drawInsertionLine(bool show);

  HTREEITEM dropTarget_ = nullptr;
  HTREEITEM markedItem_ = nullptr;
  HTREEITEM draggedItem_ = nullptr;
  HTREEITEM droppedItem_ = nullptr;
  HTREEITEM dropTargetAtDrop_ = nullptr;
  HCURSOR arrowCursor_;
  HCURSOR noDropCursor_;
  HCURSOR cursor_;
  bool dragging_ = false;
  bool dropped_ = false;
  UINT_PTR scrollTimer_ = 0;
  int scrollTop_ = 0;
  int scrollBottom_ = 0;
  bool dropAbove_ = false;
  bool dragEnabled_ = false;
  bool firstClickSeen_ = false;
};

}  // namespace vorm::builder
