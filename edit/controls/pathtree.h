// VormPathTree: a tree of names nested by relation or attribute, filled by
// its owner only when a branch opens, and read and written as one path
// text whose names are joined by the path separator. It serves as the tree
// editor of grid columns and as the attribute and class trees of the
// command dialogs.
//
// Lazy filling: when a branch that shows an expand button but has no child
// yet opens, it becomes the pending branch; the owner, told of the same
// expansion (TVN_ITEMEXPANDING reaches it after the tree), reads
// `pendingExpansion` and inserts the children. Only one branch per level
// stays open. Nothing here fails loudly: a path that cannot be walked leaves
// the tree as it was and answers false or 0.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/treectrl.h"

// The separator of path texts (a resource text).
VormString PathSeparator();
// The names of a path text; an empty text gives no names.
std::vector<VormString> SplitPathText(const VormString& text);
VormString JoinPathText(const std::vector<VormString>& names);

class VormPathTree : public CTreeCtrl {
 public:
  VormPathTree();
  ~VormPathTree() override;

  // Appended after the parent's last child (0: the top level). A branch
  // shows an expand button before it has children.
  HTREEITEM insertItem(HTREEITEM parent, const VormString& text, bool isBranch);
  HTREEITEM rootOf(HTREEITEM item) const;
  // The item itself, or a following then a preceding sibling, with exactly
  // that text (0 = start at the first top-level item).
  HTREEITEM findSibling(HTREEITEM item, const VormString& text) const;
  HTREEITEM findChild(HTREEITEM item, const VormString& text) const;
  HTREEITEM selectedLeaf() const { return selectedLeaf_; }
  HTREEITEM pendingExpansion() const { return pending_; }
  HTREEITEM selectedItem() const { return selected_; }
  bool isBranch(HTREEITEM item) const;
  // The names from the top to the item; false for item 0.
  bool pathOf(HTREEITEM item, std::vector<VormString>& names) const;
  // Walks the names from `start`, opening branches (their owner fills
  // them); the leaf reached by the last name is selected and returned, 0
  // when the walk fails.
  HTREEITEM selectPath(const std::vector<VormString>& names, HTREEITEM start);
  // The selected leaf's path joined by the separator; empty without one.
  VormString selectedLeafText() const;
  bool selectPathText(const VormString& text);
  void collapseAll();
  void clear();

  // Creates the window as a child of `parent` (a grid or a dialog).
  BOOL createIn(CWnd* parent, UINT id, DWORD extraStyle = 0);
  // Binds a tree control of a dialog template.
  BOOL attach(UINT id, CWnd* dialog);

 private:
  void mapNotifications();
  void onExpanding(NMTREEVIEWA* info);
  void onSelected(NMTREEVIEWA* info);

  CImageList images_;
  HTREEITEM selectedLeaf_ = nullptr;
  HTREEITEM pending_ = nullptr;
  HTREEITEM selected_ = nullptr;
};
