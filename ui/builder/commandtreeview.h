// The left pane of the command builder: the template's commands as a tree.
// OPEN and DISPLAY commands are leaves; REPEAT, LIMIT, OMIT and OTHERWISE
// are blocks holding the commands between their marks. Each command shows
// whether it is valid: its stored text builds and the source it names is in
// reach. The user selects, double-clicks, opens the context menu, or drags
// a command before or after another at the same level; the controller then
// changes the document and refreshes the tree.
//
// `CommandTreeCtrl` is the tree control with the command rules for drops,
// the validity marks and the expanded flags; `TVTreeFormView` the form view
// that holds it and builds, merges and edits the tree. Every tree item's
// data points at a `CommandTreeItem` of the tree model, and every item
// knows the tree item that shows it: drops, copies and merges renew that
// link and delete tree items whose blocks moved, so the tree never keeps a
// tree item that points at nothing. Word's user-interface thread only;
// nothing is reported: an item that does not build shows its invalid image.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/imagelist.h"
#include "platform/mfc/view.h"
#include "ui/builder/commandtreeitem.h"
#include "ui/builder/dragdroptreectrl.h"

namespace vorm::builder {

// The form of the tree pane and the id of its tree control.
inline constexpr UINT kTreeFormTemplate = 136;
inline constexpr UINT kTreeControlId = 1663;
// Commands the pane sends to its frame.
inline constexpr UINT kCmdTreeSelectionChanged = 32839;
inline constexpr UINT kCmdTreeDoubleClick = 32010;
inline constexpr UINT kCmdTreeDropped = 4007;
// The context menu: sub-menus of the window's menu, one over a command and
// one elsewhere in the tree.
inline constexpr UINT kTreeMenuResource = 131;
inline constexpr int kTreeMenuOnCommand = 0;
inline constexpr int kTreeMenuElsewhere = 2;

// Freezes a pane (`enable` false: its control's window updates locked, the
// wait cursor up, the pane disabled) or lets it go again; `frozen` keeps the state, so the two
// calls pair.
void FreezePane(CWnd& pane, CWnd& control, bool enable, bool& frozen);

class CommandTreeCtrl : public DragDropTreeCtrl {
 public:
  CommandTreeCtrl();

  bool canMoveAfter(HTREEITEM dragged, HTREEITEM target) override;
  bool canMoveBefore(HTREEITEM dragged, HTREEITEM target) override;

  // Marks every item valid or invalid (images follow), and expands the
  // blocks whose expanded flag is set.
  void refreshValidity();
  // True when every item is marked invalid (also for an empty tree).
  bool allItemsInvalid();
  // The nearest OPEN, or block with a name, that encloses or precedes the
  // selection; null when none (or nothing is selected).
  CommandTreeItem* findEnclosingSource();

  CommandTreeItem* itemOf(HTREEITEM item) const;
  // Writes the tree item into its item's handle, for the subtree.
  void renewHandles(HTREEITEM top);
  // Inserts the item's tree item (text, images by type and mark, data).
  HTREEITEM insertCommandItem(CommandTreeItem* item, HTREEITEM parent, HTREEITEM after);
  // The window the drop command goes to.
  void setCommandTarget(CWnd* target) { commandTarget_ = target; }

  // The image of a type, valid or not; -1 for types without tree items.
  static int imageOf(int type, bool invalid);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // Every notice of a tool tip switches that tip off before the tree's own
  // handling, so an item's tip never stays on.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  bool isPlainOpen(HTREEITEM item) const;
  bool inReach(HTREEITEM item);
  void markItem(HTREEITEM item);

  CWnd* commandTarget_ = nullptr;
};

class TVTreeFormView : public CFormView {
 public:
  TVTreeFormView();
  ~TVTreeFormView() override;

  // Takes the form's tree control over and gives it its images; true.
  bool initView();
  void setFrame(CWnd* frame);
  // False freezes the pane, true lets it go again.
  void enableUpdates(bool enable);
  void deleteAllItems();
  // Full build, one item after the other in document order.
  bool appendItem(CommandTreeItem* item);
  // The merge of the model's kept items, in document order, removed ones
  // included.
  bool beginMerge();
  bool mergeItem(CommandTreeItem* item);
  // Places a newly created command next to the selection; true when placed
  // and announced.
  bool insertNewItem(CommandTreeItem* item);
  // Removes the selection; with `keepNothing` 0 its children move up to
  // its level first.
  bool deleteSelectedItem(int keepNothing);
  CommandTreeItem* selectedItem();
  int itemType(HTREEITEM item);
  bool insertsInside();
  bool selectionHasChildren();
  // Null shows the first top-level item.
  void showItem(HTREEITEM item, UINT expandCode);
  bool relabelSelection(CommandTreeItem* item);
  // Copies of the dropped item and its target; true when the drop went
  // after the target.
  bool getDropResult(CommandTreeItem& dropped, CommandTreeItem& target);
  // "\n", a tab per level and the text, for every item depth first.
  std::string treeAsText();

  CommandTreeCtrl& tree() { return tree_; }

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Over a command: selects it (quietly: the selection is not announced)
  // and offers the commands on it; elsewhere the commands on the tree. The
  // frame owns the menu, so what is chosen reaches it as the menu bar's
  // commands do.
  void OnContextMenu(CWnd* wnd, CPoint point) override;

 private:
  void send(UINT command);
  HTREEITEM parentOrRoot(HTREEITEM item);

  CommandTreeCtrl tree_;
  CWnd* frame_ = nullptr;
  CImageList images_;
  HTREEITEM mergeParent_ = TVI_ROOT;
  HTREEITEM mergeAfter_ = TVI_FIRST;
  std::vector<CommandTreeItem*> removedBlocks_;
  // The tree items blocks had before they moved, deleted at the block's end.
  std::vector<HTREEITEM> formerBlocks_;
  bool frozen_ = false;
};

}  // namespace vorm::builder
