// VormPathTree; see pathtree.h.
#include "edit/controls/pathtree.h"

#include "base/messageids.h"
#include "base/resources.h"

namespace {

// Keeps a tree whose items spell out a path, one name per level, and turns such paths into text
// and back. Walking a path opens one branch after another, and the notices sent on the way let the
// owner insert children just in time. The same notices drive onExpanding and onSelected, which
// record the handles that the accessors and selectedLeafText later read. Those handles belong to
// the live items, so emptying the tree must go through clear.
constexpr int kImageTopBranch = 0;
constexpr int kImageInnerBranch = 1;
constexpr int kImageLeaf = 2;

}  // namespace

VormString PathSeparator() { return LoadResourceString(kResPathSeparator); }

// Cuts at each separator and keeps empty names: with "." as separator, "A.B." gives "A", "B" and
// "".
std::vector<VormString> SplitPathText(const VormString& text) {
  std::vector<VormString> names;
  if (text.isEmpty()) return names;
  const std::string separator = PathSeparator().str();
  const std::string whole = text.str();
  size_t from = 0;
  // An empty separator would match at the same place forever, so the loop is skipped and the whole
  // text becomes one name.
  while (!separator.empty()) {
    const size_t at = whole.find(separator, from);
    if (at == std::string::npos) break;
    names.emplace_back(whole.substr(from, at - from));
    from = at + separator.size();
  }
  names.emplace_back(whole.substr(from));
  return names;
}

VormString JoinPathText(const std::vector<VormString>& names) {
  std::string out;
  const std::string separator = PathSeparator().str();
  for (size_t i = 0; i < names.size(); ++i) out += (i ? separator : "") + names[i].str();
  return VormString(out);
}

VormPathTree::VormPathTree() { mapNotifications(); }

VormPathTree::~VormPathTree() = default;

void VormPathTree::mapNotifications() {
  // The tree keeps its own state first; the owner sees every notice after it.
  MapReflectedNotify(TVN_ITEMEXPANDING, [this](NMHDR* header, LRESULT*) {
    onExpanding(reinterpret_cast<NMTREEVIEWA*>(header));
    return false;
  });
  MapReflectedNotify(TVN_SELCHANGED, [this](NMHDR* header, LRESULT*) {
    onSelected(reinterpret_cast<NMTREEVIEWA*>(header));
    return false;
  });
  // A double click on a branch only opens it; on a leaf it reaches the owner.
  MapReflectedNotify(NM_DBLCLK, [this](NMHDR*, LRESULT*) { return selected_ && isBranch(selected_); });
}

// Without WS_VISIBLE and with an empty rectangle, the window stays unseen until its owner places
// and shows it, unless extraStyle says otherwise.
BOOL VormPathTree::createIn(CWnd* parent, UINT id, DWORD extraStyle) {
  const DWORD style = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP |
                      TVS_SHOWSELALWAYS | extraStyle;
  if (!Create(style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  return TRUE;
}

BOOL VormPathTree::attach(UINT id, CWnd* dialog) { return SubclassDlgItem(id, dialog); }

// The item data holds the depth, taken from the parent's plus one: a top-level item has 0, its
// child 1. Overwriting an item's data would therefore give its later children wrong depths and
// images.
HTREEITEM VormPathTree::insertItem(HTREEITEM parent, const VormString& text, bool isBranch) {
  const int depth = parent ? static_cast<int>(GetItemData(parent)) + 1 : 0;
  const int image = !isBranch ? kImageLeaf : depth == 0 ? kImageTopBranch : kImageInnerBranch;
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  // pszText needs a writable buffer, so the label is a local copy that outlives the InsertItem
  // call.
  std::string label = text.str();
  insert.item.pszText = label.data();
  insert.item.iImage = image;
  insert.item.iSelectedImage = image;
  insert.item.lParam = depth;
  insert.item.cChildren = isBranch ? 1 : 0;
  return InsertItem(&insert);
}

// Reads the child flag set at insertion, so a branch not yet filled counts as one too.
bool VormPathTree::isBranch(HTREEITEM item) const { return item && ItemHasChildren(item); }

HTREEITEM VormPathTree::rootOf(HTREEITEM item) const {
  if (!item) return nullptr;
  for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(item)) item = parent;
  return item;
}

// With duplicate texts, the first match from the item onwards wins, then the nearest one before
// it. An empty tree gives null.
HTREEITEM VormPathTree::findSibling(HTREEITEM item, const VormString& text) const {
  if (!item) item = GetRootItem();
  for (HTREEITEM i = item; i; i = GetNextSiblingItem(i))
    if (GetItemText(i) == text.str()) return i;
  for (HTREEITEM i = item ? GetPrevSiblingItem(item) : nullptr; i; i = GetPrevSiblingItem(i))
    if (GetItemText(i) == text.str()) return i;
  return nullptr;
}

HTREEITEM VormPathTree::findChild(HTREEITEM item, const VormString& text) const {
  for (HTREEITEM i = item ? GetChildItem(item) : nullptr; i; i = GetNextSiblingItem(i))
    if (GetItemText(i) == text.str()) return i;
  return nullptr;
}

bool VormPathTree::pathOf(HTREEITEM item, std::vector<VormString>& names) const {
  names.clear();
  if (!item) return false;
  for (HTREEITEM i = item; i; i = GetParentItem(i)) names.insert(names.begin(), VormString(GetItemText(i)));
  return true;
}

// For "Top", "Leaf" it finds Top on the start's level, opens it, then looks for Leaf among its
// children. A failed walk selects nothing, but branches it opened may stay open.
HTREEITEM VormPathTree::selectPath(const std::vector<VormString>& names, HTREEITEM start) {
  HTREEITEM current = start;
  for (size_t i = 0; i < names.size(); ++i) {
    HTREEITEM found = findSibling(current, names[i]);
    if (!found) return nullptr;
    if (!isBranch(found)) {
      if (i + 1 != names.size()) return nullptr;
      EnsureVisible(found);
      SelectItem(found);
      return found;
    }
    Expand(found, TVE_EXPAND);
    // Read only after Expand, because the owner inserts the children while that call runs.
    current = GetChildItem(found);
    if (!current) return nullptr;
  }
  // Reached when there are no names or the last one is a branch: only a leaf completes a path.
  return nullptr;
}

VormString VormPathTree::selectedLeafText() const {
  std::vector<VormString> names;
  if (!selectedLeaf_ || !pathOf(selectedLeaf_, names)) return VormString();
  return JoinPathText(names);
}

bool VormPathTree::selectPathText(const VormString& text) {
  const std::vector<VormString> names = SplitPathText(text);
  return !names.empty() && selectPath(names, GetRootItem()) != nullptr;
}

// Collapses the top level only; deeper branches keep their own expanded state.
void VormPathTree::collapseAll() {
  for (HTREEITEM i = GetRootItem(); i; i = GetNextSiblingItem(i)) Expand(i, TVE_COLLAPSE);
}

void VormPathTree::clear() {
  DeleteAllItems();
  // Reset after the deletion, so that a selection notice sent during it cannot leave a handle to a
  // deleted item.
  selectedLeaf_ = pending_ = selected_ = nullptr;
}

void VormPathTree::onExpanding(NMTREEVIEWA* info) {
  pending_ = nullptr;
  HTREEITEM item = info->itemNew.hItem;
  selected_ = item;
  if (info->action != TVE_EXPAND) return;
  // Only one branch per level stays open.
  HTREEITEM parent = GetParentItem(item);
  for (HTREEITEM i = parent ? GetChildItem(parent) : GetRootItem(); i; i = GetNextSiblingItem(i))
    if (i != item && (GetItemState(i, TVIS_EXPANDED) & TVIS_EXPANDED)) Expand(i, TVE_COLLAPSE);
  // Set after the loop: a collapse that sends its own TVN_ITEMEXPANDING re-enters this method and
  // clears pending_.
  if (ItemHasChildren(item) && !GetChildItem(item)) pending_ = item;
}

void VormPathTree::onSelected(NMTREEVIEWA* info) {
  selected_ = info->itemNew.hItem;
  // Selecting a branch drops the earlier leaf, so selectedLeafText is then empty.
  selectedLeaf_ = selected_ && !isBranch(selected_) ? selected_ : nullptr;
}
