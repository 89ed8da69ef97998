// The command tree pane: drop rules, validity marks, the full build, the
// merge after a change, and placing and removing commands.
#include "ui/builder/commandtreeview.h"

#include <functional>

#include "base/status.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "generator/core/annotationcommand.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/mfc/menu.h"
#include "ui/builder/commandtypes.h"
#include "ui/dialogs/windowutils.h"

namespace vorm::builder {

namespace {

// Shows the command items as a tree, marks the ones that do not build or have no source in reach,
// and settles where a command may be dropped, inserted or removed. Each tree item carries a
// pointer to its CommandTreeItem, which holds the handle in return, so copying or deleting a tree
// item means renewing that handle. Items arrive one by one in document order, through appendItem
// for a full build or through mergeItem after beginMerge; both track the open block in
// `mergeParent_`. User actions leave the pane as WM_COMMAND messages to the frame.
constexpr int kImageWidth = 16;
constexpr int kImageGrowth = 7;
constexpr UINT kTreeImages = 142;
// White pixels in the image strip are the ones masked out.
constexpr COLORREF kTransparent = 0xFFFFFF;
constexpr int kMargin = 5;

// The source a DISPLAY, REPEAT or LIMIT names; "" when its text does not build.
VormString SourceNameOf(const AnnotationCommand& command) {
  const VormString text = command.textString();
  VormStatus status;
  VormString name;
  if (command.isDisplay()) name = Field(status, text).getSourceName();
  else if (command.isRepeat()) name = Replicator(status, text).getSourceName();
  else if (command.isLimit()) name = Stipulator(status, text).getSourceName();
  return status.isOk() ? name : VormString();
}

// The function-local static runs the registration once, on the first call, however many views are
// made. The view's constructor calls it, so the template is known before the form's window is
// created.
void RegisterTreeForm() {
  static const bool registered = [] {
    vorm::mfc::DialogTemplates::Register(kTreeFormTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.style = WS_CHILD;
      t.rect = {0, 0, 300, 400};
      t.Tree(kTreeControlId, {kMargin, kMargin, 295, 395});
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

// ---- the tree control ----

CommandTreeCtrl::CommandTreeCtrl() { setDragEnabled(true); }

// The pictures for invalid items lie 8 places further on: an invalid REPEAT gets 2 + 8 = 10. Types
// without a picture return -1 directly, so the 8 is not added to it.
int CommandTreeCtrl::imageOf(int type, bool invalid) {
  int image = -1;
  switch (type) {
    case kItemOpen: image = 1; break;
    case kItemDisplay: image = 0; break;
    case kItemRepeat: image = 2; break;
    case kItemLimit: image = 3; break;
    case kItemOmit: image = 4; break;
    case kItemOtherwise: image = 5; break;
    default: return -1;
  }
  return invalid ? image + 8 : image;
}

// The cast relies on insertCommandItem and markItem, which store a CommandTreeItem pointer as the
// data. A null handle gives null, so a missing selection can be passed straight in.
CommandTreeItem* CommandTreeCtrl::itemOf(HTREEITEM item) const {
  return item != nullptr ? reinterpret_cast<CommandTreeItem*>(GetItemData(item)) : nullptr;
}

// A copied subtree has new handles while its data still names the same items. This walk writes the
// new handles back for `top` and everything below it, but not for its siblings.
void CommandTreeCtrl::renewHandles(HTREEITEM top) {
  if (top == nullptr) return;
  if (CommandTreeItem* item = itemOf(top)) item->treeHandle = top;
  for (HTREEITEM child = GetChildItem(top); child != nullptr; child = GetNextSiblingItem(child)) renewHandles(child);
}

// The tree keeps the bare pointer, so the item must live as long as its tree item. The handle is
// stored here, and callers can read it from the item right away.
HTREEITEM CommandTreeCtrl::insertCommandItem(CommandTreeItem* item, HTREEITEM parent, HTREEITEM after) {
  const int image = imageOf(item->type, item->invalid);
  HTREEITEM handle = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, item->text.c_str(), image,
                                image, 0, 0, reinterpret_cast<LPARAM>(item), parent, after);
  item->treeHandle = handle;
  return handle;
}

// An OPEN with a tag other than 'C' falls under the ordinary drop rules.
bool CommandTreeCtrl::isPlainOpen(HTREEITEM item) const {
  const CommandTreeItem* data = itemOf(item);
  return data != nullptr && data->type == kItemOpen && data->command != nullptr && data->command->tag() == 'C';
}

// Allowed among siblings, unless the move would change nothing: with A, B, C in a block, B after A
// is refused, since it is there already. A plain OPEN that leads a block may go behind another
// plain OPEN but behind nothing else.
bool CommandTreeCtrl::canMoveAfter(HTREEITEM dragged, HTREEITEM target) {
  if (dragged == target) return false;
  if (isPlainOpen(dragged) && GetPrevSiblingItem(dragged) == nullptr && GetParentItem(dragged) != nullptr &&
      !isPlainOpen(target))
    return false;
  if (GetPrevSiblingItem(dragged) == target) return false;
  return GetParentItem(dragged) == GetParentItem(target);
}

// The order of the tests matters. A plain OPEN may go before the tree's first item or before
// another plain OPEN even under a different parent, because those answers come ahead of the
// sibling test at the end.
bool CommandTreeCtrl::canMoveBefore(HTREEITEM dragged, HTREEITEM target) {
  if (dragged == target || GetNextSiblingItem(dragged) == target) return false;
  const bool firstOfTree = target == GetRootItem();
  if (isPlainOpen(dragged) && firstOfTree) return true;
  if (isPlainOpen(dragged) && isPlainOpen(target)) return true;
  if (isPlainOpen(dragged) && GetPrevSiblingItem(dragged) == nullptr && GetParentItem(target) == nullptr &&
      !isPlainOpen(target))
    return false;
  // Nothing but a plain OPEN may take the place ahead of a plain OPEN that leads the tree.
  if (isPlainOpen(target) && firstOfTree && !isPlainOpen(dragged)) return false;
  return GetParentItem(dragged) == GetParentItem(target);
}

// Tells whether the source a command names is defined where the command stands: by an OPEN earlier
// on its level, by a block around it, or by an OPEN before such a block. An OPEN needs no source.
// The search trusts the `invalid` marks of earlier and enclosing items, so those must be up to
// date first.
bool CommandTreeCtrl::inReach(HTREEITEM handle) {
  const CommandTreeItem* item = itemOf(handle);
  if (item == nullptr || item->command == nullptr) return false;
  if (item->type == kItemOpen) return true;
  const VormString name = SourceNameOf(*item->command);
  // Asks inReach for the REPEAT instead of reading its mark, because the children have not been
  // marked yet when their OMIT is.
  auto repeatChildNamed = [&](HTREEITEM block) {
    for (HTREEITEM child = GetChildItem(block); child != nullptr; child = GetNextSiblingItem(child)) {
      const CommandTreeItem* data = itemOf(child);
      if (data != nullptr && data->type == kItemRepeat && inReach(child) && OwnName(*data->command) == name) return true;
    }
    return false;
  };
  // An OMIT lies around the REPEAT it refers to, so its name is sought among its children.
  if (item->type == kItemOmit) return repeatChildNamed(handle);
  if (item->type == kItemOtherwise) {
    // An OTHERWISE looks at the siblings in front of it and no further up: a valid one that
    // defines the name will do, as will an OMIT that holds such a REPEAT.
    for (HTREEITEM s = GetPrevSiblingItem(handle); s != nullptr; s = GetPrevSiblingItem(s)) {
      const CommandTreeItem* data = itemOf(s);
      if (data == nullptr || data->command == nullptr) continue;
      if (!data->invalid && OwnName(*data->command) == name) return true;
      if (data->type == kItemOmit && repeatChildNamed(s)) return true;
    }
    return false;
  }
  auto openBefore = [&](HTREEITEM from) {
    for (HTREEITEM s = GetPrevSiblingItem(from); s != nullptr; s = GetPrevSiblingItem(s)) {
      const CommandTreeItem* data = itemOf(s);
      if (data != nullptr && data->type == kItemOpen && !data->invalid && OwnName(*data->command) == name) return true;
    }
    return false;
  };
  if (openBefore(handle)) return true;
  // At each level the block itself is tried first, then the OPENs before it, so a DISPLAY deep
  // inside nested REPEATs can use the name of any valid one around it.
  for (HTREEITEM up = GetParentItem(handle); up != nullptr; up = GetParentItem(up)) {
    const CommandTreeItem* data = itemOf(up);
    if (data != nullptr && data->command != nullptr && !data->invalid && OwnName(*data->command) == name) return true;
    if (openBefore(up)) return true;
  }
  return false;
}

void CommandTreeCtrl::markItem(HTREEITEM handle) {
  CommandTreeItem* item = itemOf(handle);
  if (item == nullptr) return;
  // The tests stop at the first failure, so an item without an entry is never built, and a text
  // that does not build is not searched for a source.
  item->invalid = item->command == nullptr || !CommandTextBuilds(*item->command) || !inReach(handle);
  const int image = imageOf(item->type, item->invalid);
  SetItem(handle, TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, item->text.c_str(), image, image, 0, 0,
          reinterpret_cast<LPARAM>(item));
  // Repeats the expansion recorded in the item, so that marking does not leave an open block
  // closed.
  if (ItemHasChildren(handle) && item->expanded) Expand(handle, TVE_EXPAND);
}

// Visits an item before its children and earlier siblings before later ones, which is the order
// inReach needs for the marks it reads.
void CommandTreeCtrl::refreshValidity() {
  std::function<void(HTREEITEM)> visit = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
      markItem(item);
      visit(GetChildItem(item));
    }
  };
  visit(GetRootItem());
  Invalidate();
  UpdateWindow();
}

// One valid item anywhere ends the search with false. An empty level answers true, which ends the
// recursion, so an empty tree also counts as all invalid.
bool CommandTreeCtrl::allItemsInvalid() {
  std::function<bool(HTREEITEM)> allInvalid = [&](HTREEITEM first) {
    for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
      const CommandTreeItem* data = itemOf(item);
      if (data != nullptr && !data->invalid) return false;
      if (!allInvalid(GetChildItem(item))) return false;
    }
    return true;
  };
  return allInvalid(GetRootItem());
}

// Looks for the nearest source around the selection: first a named OPEN at or before the selected
// item, then each enclosing block and the OPENs before it. A selected REPEAT is not answered
// itself, since on the selection's own level just OPENs count.
CommandTreeItem* CommandTreeCtrl::findEnclosingSource() {
  HTREEITEM selected = GetSelectedItem();
  if (selected == nullptr) return nullptr;
  auto namedOpen = [&](HTREEITEM from) -> CommandTreeItem* {
    for (HTREEITEM s = from; s != nullptr; s = GetPrevSiblingItem(s)) {
      CommandTreeItem* data = itemOf(s);
      if (data != nullptr && data->type == kItemOpen && !data->invalid && !OwnName(*data->command).isEmpty())
        return data;
    }
    return nullptr;
  };
  if (CommandTreeItem* found = namedOpen(selected)) return found;
  for (HTREEITEM up = GetParentItem(selected); up != nullptr; up = GetParentItem(up)) {
    CommandTreeItem* data = itemOf(up);
    if (data == nullptr || data->command == nullptr) continue;
    // An enclosing OPEN is answered even when it is invalid or has no name.
    if (data->type == kItemOpen) return data;
    if (!data->invalid && !OwnName(*data->command).isEmpty()) return data;
    if (CommandTreeItem* found = namedOpen(GetPrevSiblingItem(up))) return found;
  }
  return nullptr;
}

BOOL CommandTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_ITEMEXPANDINGA) {
    auto* change = reinterpret_cast<NMTREEVIEWA*>(lParam);
    HTREEITEM handle = change->itemNew.hItem;
    CommandTreeItem* item = itemOf(handle);
    // TVE_TOGGLE has both bits set (1 | 2 = 3), so it is not taken for a collapse.
    const bool collapse = (change->action & TVE_COLLAPSE) != 0 && (change->action & TVE_EXPAND) == 0;
    if (collapse && item != nullptr && item->type == kItemOpen && GetParentItem(handle) == nullptr) {
      if (result != nullptr) *result = 1;  // a top-level OPEN stays open
      return TRUE;
    }
    // Recorded for markItem, which expands the block again by it; FALSE lets the control carry on
    // with the change.
    if (item != nullptr) item->expanded = !collapse;
    return FALSE;
  }
  return DragDropTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

BOOL CommandTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Notification codes count downwards, so TTN_FIRST is the upper bound and TTN_LAST the lower
  // one. A tooltip that reports in is switched off.
  if (header != nullptr && header->code <= TTN_FIRST && header->code >= TTN_LAST && ::IsWindow(header->hwndFrom))
    ::SendMessage(header->hwndFrom, TTM_ACTIVATE, FALSE, 0);
  return DragDropTreeCtrl::OnNotify(wParam, lParam, result);
}

void CommandTreeCtrl::OnLButtonUp(UINT flags, CPoint point) {
  DragDropTreeCtrl::OnLButtonUp(flags, point);
  // An ordinary click ends here; what follows needs a finished drop.
  if (!dropped()) return;
  // The copies now show the items: their handles follow.
  renewHandles(droppedItem());
  // SendMessage returns after the frame has dealt with the drop, so the frame can still ask
  // getDropResult; clearing the drop any earlier would take its answer away. The handler may also
  // close windows, hence the handles are tested beforehand.
  if (commandTarget_ != nullptr && ::IsWindow(commandTarget_->GetSafeHwnd()) && ::IsWindow(GetSafeHwnd()))
    commandTarget_->SendMessage(WM_COMMAND, kCmdTreeDropped, 0);
  clearDropped();
}

// ---- the form view ----

TVTreeFormView::TVTreeFormView() : CFormView(kTreeFormTemplate) { RegisterTreeForm(); }
TVTreeFormView::~TVTreeFormView() = default;

// Can be called again: the handle tests keep the tree from being subclassed twice and the images
// from being loaded twice.
bool TVTreeFormView::initView() {
  if (tree_.GetSafeHwnd() == nullptr) tree_.SubclassDlgItem(kTreeControlId, this);
  if (images_.GetSafeHandle() == nullptr) images_.Create(kTreeImages, kImageWidth, kImageGrowth, kTransparent);
  tree_.SetImageList(&images_, TVSIL_NORMAL);
  return true;
}

void TVTreeFormView::setFrame(CWnd* frame) {
  frame_ = frame;
  tree_.setCommandTarget(frame);
}

// Waits until the frame has handled the command; without a frame window nothing is sent.
void TVTreeFormView::send(UINT command) {
  if (frame_ != nullptr && ::IsWindow(frame_->GetSafeHwnd())) frame_->SendMessage(WM_COMMAND, command, 0);
}

// The control answers null as the parent of a top-level item, while inserting and comparing here
// work with TVI_ROOT. This turns the one into the other and accepts TVI_ROOT itself.
HTREEITEM TVTreeFormView::parentOrRoot(HTREEITEM item) {
  HTREEITEM parent = item != nullptr && item != TVI_ROOT ? tree_.GetParentItem(item) : nullptr;
  return parent != nullptr ? parent : TVI_ROOT;
}

// The flag keeps the wait cursor and the window lock in balance: a second freeze or a thaw without
// a freeze does nothing. Freezes do not nest, so one thaw ends them all. Thawing undoes the steps
// in reverse order.
void FreezePane(CWnd& pane, CWnd& control, bool enable, bool& frozen) {
  if (!enable && !frozen) {
    control.LockWindowUpdate();
    PushWaitCursor();
    pane.EnableWindow(FALSE);
    frozen = true;
  } else if (enable && frozen) {
    pane.EnableWindow(TRUE);
    PopWaitCursor();
    control.UnlockWindowUpdate();
    frozen = false;
  }
}

void TVTreeFormView::enableUpdates(bool enable) { FreezePane(*this, tree_, enable, frozen_); }

void TVTreeFormView::deleteAllItems() {
  tree_.DeleteAllItems();
  // The old parent's handle went with the items; appending under it would fail.
  mergeParent_ = TVI_ROOT;
}

// A block's start becomes the parent of what follows and its end climbs back out. REPEAT, DISPLAY,
// REPEAT end, DISPLAY gives a REPEAT with one child and a DISPLAY beside it. An end at the top
// level leaves the parent at the root.
bool TVTreeFormView::appendItem(CommandTreeItem* item) {
  if (item == nullptr) return false;
  switch (item->type) {
    case kItemOpen:
    case kItemDisplay:
      tree_.insertCommandItem(item, mergeParent_, TVI_LAST);
      break;
    case kItemRepeat:
    case kItemLimit:
    case kItemOmit:
    case kItemOtherwise:
      mergeParent_ = tree_.insertCommandItem(item, mergeParent_, TVI_LAST);
      break;
    case kItemRepeatEnd:
    case kItemLimitEnd:
      mergeParent_ = parentOrRoot(mergeParent_);
      break;
    default:
      break;
  }
  return true;
}

// Must precede each merge: the insertion point goes back to the top, and both block stacks are
// emptied of anything an unfinished pass left behind.
bool TVTreeFormView::beginMerge() {
  mergeParent_ = TVI_ROOT;
  mergeAfter_ = TVI_FIRST;
  removedBlocks_.clear();
  formerBlocks_.clear();
  return true;
}

// Carries an insertion point through the tree, made of the parent `mergeParent_` and the
// predecessor `mergeAfter_`. Items already in place just move that point on; the others are
// inserted at it. Removed items leave it where it is.
bool TVTreeFormView::mergeItem(CommandTreeItem* item) {
  if (item == nullptr) return false;
  switch (item->type) {
    case kItemOpen:
    case kItemDisplay:
      if (item->removed) {
        if (item->treeHandle != nullptr) tree_.DeleteItem(item->treeHandle);
        item->treeHandle = nullptr;
        return true;
      }
      // The item now belongs to another block, for example because a new one was put around it, so
      // its tree item is deleted and made again at the insertion point.
      if (item->treeHandle != nullptr && parentOrRoot(item->treeHandle) != mergeParent_) {
        tree_.DeleteItem(item->treeHandle);
        item->treeHandle = nullptr;
      }
      if (item->treeHandle == nullptr) tree_.insertCommandItem(item, mergeParent_, mergeAfter_);
      mergeAfter_ = item->treeHandle;
      return item->treeHandle != nullptr;
    case kItemRepeat:
    case kItemLimit:
    case kItemOmit:
    case kItemOtherwise: {
      if (item->removed) {
        // Its tree item cannot go yet: deleting it would take along the children that survive.
        // They are moved out as their turn comes, and the block's end does the deleting.
        removedBlocks_.push_back(item);
        return true;
      }
      HTREEITEM former = nullptr;
      if (item->treeHandle != nullptr && parentOrRoot(item->treeHandle) != mergeParent_) {
        // The block moved: a new tree item takes its children as they are
        // merged; the former one goes when the block ends.
        former = item->treeHandle;
        item->treeHandle = nullptr;
      }
      if (item->treeHandle == nullptr) {
        tree_.insertCommandItem(item, mergeParent_, mergeAfter_);
        // Has markItem open the new block once it has children.
        item->expanded = true;
      }
      // Pushed for every block that is not removed, null included, so that the pop at an end meets
      // the entry of its own start.
      formerBlocks_.push_back(former);
      mergeParent_ = item->treeHandle;
      mergeAfter_ = TVI_FIRST;
      return item->treeHandle != nullptr;
    }
    case kItemRepeatEnd:
    case kItemLimitEnd:
      if (item->removed) {
        // The text pairs a removed end with the latest removed start; one that does not match
        // leaves the stack alone.
        if (!removedBlocks_.empty() && removedBlocks_.back()->text == item->text) {
          if (removedBlocks_.back()->treeHandle != nullptr) tree_.DeleteItem(removedBlocks_.back()->treeHandle);
          removedBlocks_.back()->treeHandle = nullptr;
          removedBlocks_.pop_back();
        }
        return true;
      }
      if (!formerBlocks_.empty()) {
        // By now the surviving children have tree items under the new block, so the former one can
        // go with whatever is left in it.
        if (HTREEITEM former = formerBlocks_.back()) tree_.DeleteItem(former);
        formerBlocks_.pop_back();
      }
      // Has to come before the next line overwrites the parent: the finished block is the
      // predecessor of what follows on its level.
      mergeAfter_ = mergeParent_;
      mergeParent_ = parentOrRoot(mergeParent_);
      return true;
    default:
      return false;
  }
}

// True means that the item was placed and selected and that the frame was told. An OMIT is placed
// as well but answers false, without the message.
bool TVTreeFormView::insertNewItem(CommandTreeItem* item) {
  if (item == nullptr) return false;
  HTREEITEM selected = tree_.GetSelectedItem();
  HTREEITEM parent = parentOrRoot(selected);
  HTREEITEM placed = nullptr;
  const int selectedType = itemType(selected);
  const bool selectedIsRepeat = selectedType == kItemRepeat;
  // With nothing selected an OPEN goes to the top of the tree; any other type is refused.
  if (item->type == kItemOpen && selected == nullptr) {
    placed = tree_.insertCommandItem(item, TVI_ROOT, TVI_FIRST);
  } else if (selected == nullptr) {
    return false;
  } else if (item->type == kItemOpen || item->type == kItemDisplay || item->type == kItemRepeat ||
             item->type == kItemLimit) {
    if (selectedType == kItemOpen || selectedType == kItemDisplay) {
      placed = tree_.insertCommandItem(item, parent, selected);
    } else if (selectedType == kItemRepeat || selectedType == kItemLimit || selectedType == kItemOmit ||
               selectedType == kItemOtherwise) {
      const bool children = tree_.ItemHasChildren(selected);
      const bool expanded = (tree_.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
      // A closed block with children counts as one unit and the item goes behind it. An open or
      // empty block takes it as its first child.
      if (children && !expanded) {
        placed = tree_.insertCommandItem(item, parent, selected);
      } else {
        placed = tree_.insertCommandItem(item, selected, TVI_FIRST);
        // Expanding has an effect only once there is a child, so it follows the insertion.
        if (!children) tree_.Expand(selected, TVE_EXPAND);
      }
    }
  } else if (item->type == kItemOmit && selectedIsRepeat) {
    HTREEITEM omit = tree_.insertCommandItem(item, parent, selected);
    tree_.SelectItem(omit);
    // The OMIT was put behind the REPEAT and now takes it in. The move makes new tree items, so
    // the handles in the moved subtree are renewed.
    tree_.renewHandles(tree_.moveAsFirstChild(selected, omit));
    return false;
  } else if (item->type == kItemOtherwise && selectedIsRepeat) {
    placed = tree_.insertCommandItem(item, parent, selected);
  }
  if (placed == nullptr) return false;
  tree_.SelectItem(placed);
  send(kCmdTreeSelectionChanged);
  return true;
}

bool TVTreeFormView::deleteSelectedItem(int keepNothing) {
  HTREEITEM selected = tree_.GetSelectedItem();
  if (selected == nullptr) return true;
  // Chosen while the selected item still exists: the sibling before it, or else its parent. For
  // the first top-level item there is neither, and the selection is left to the control.
  HTREEITEM remembered = tree_.GetPrevSiblingItem(selected);
  if (remembered == nullptr) remembered = tree_.GetParentItem(selected);
  if (keepNothing == 0) {
    // The children move up into the block's place, each copied behind the one before, which keeps
    // their order: a block with children a and b leaves a, b on its own level.
    HTREEITEM after = selected;
    for (HTREEITEM child = tree_.GetChildItem(selected); child != nullptr; child = tree_.GetNextSiblingItem(child)) {
      after = tree_.copySubtree(child, parentOrRoot(selected), after);
      // Without this the items would keep the handles of the children that are deleted with the
      // block.
      tree_.renewHandles(after);
    }
  }
  tree_.DeleteItem(selected);
  if (remembered != nullptr) tree_.SelectItem(remembered);
  return true;
}

CommandTreeItem* TVTreeFormView::selectedItem() { return tree_.itemOf(tree_.GetSelectedItem()); }

int TVTreeFormView::itemType(HTREEITEM item) {
  const CommandTreeItem* data = tree_.itemOf(item);
  return data != nullptr ? data->type : -1;
}

// Follows the same rule as insertNewItem, so that the place in the document and the place in the
// tree agree: an expanded or empty block takes the command in, a closed one does not.
bool TVTreeFormView::insertsInside() {
  HTREEITEM selected = tree_.GetSelectedItem();
  if (selected == nullptr) return false;
  const bool children = tree_.ItemHasChildren(selected);
  if (children) return (tree_.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  const int type = itemType(selected);
  return type != kItemOpen && type != kItemDisplay;
}

bool TVTreeFormView::selectionHasChildren() {
  HTREEITEM selected = tree_.GetSelectedItem();
  return selected != nullptr && tree_.ItemHasChildren(selected);
}

// A null item stands for the first item of the tree; in an empty tree nothing happens.
void TVTreeFormView::showItem(HTREEITEM item, UINT expandCode) {
  if (item == nullptr) item = tree_.GetRootItem();
  if (item == nullptr) return;
  if (tree_.ItemHasChildren(item)) tree_.Expand(item, expandCode);
  tree_.EnsureVisible(item);
  tree_.SelectItem(item);
}

bool TVTreeFormView::relabelSelection(CommandTreeItem* item) {
  HTREEITEM selected = tree_.GetSelectedItem();
  if (selected == nullptr || item == nullptr) return false;
  return tree_.SetItemText(selected, item->text.c_str()) != FALSE;
}

// Hands out copies, which stay usable after the drop is cleared. Where a side has no item data,
// the caller's struct is left as it was. True means dropped below the target.
bool TVTreeFormView::getDropResult(CommandTreeItem& dropped, CommandTreeItem& target) {
  CommandTreeItem* droppedData = tree_.itemOf(tree_.droppedItem());
  CommandTreeItem* targetData = tree_.itemOf(tree_.dropTargetAtDrop());
  if (droppedData != nullptr) {
    droppedData->treeHandle = tree_.droppedItem();
    dropped = *droppedData;
  }
  if (targetData != nullptr) {
    targetData->treeHandle = tree_.dropTargetAtDrop();
    target = *targetData;
  }
  return !tree_.dropAbove();
}

// Every item starts with a line break, the first one too, and gets one tab per level: a child of a
// top-level item has one.
std::string TVTreeFormView::treeAsText() {
  std::string text;
  std::function<void(HTREEITEM, int)> visit = [&](HTREEITEM first, int depth) {
    for (HTREEITEM item = first; item != nullptr; item = tree_.GetNextSiblingItem(item)) {
      text += "\n" + std::string(static_cast<size_t>(depth), '\t') + tree_.GetItemText(item);
      visit(tree_.GetChildItem(item), depth + 1);
    }
  };
  visit(tree_.GetRootItem(), 0);
  return text;
}

void TVTreeFormView::OnSize(UINT type, int cx, int cy) {
  CFormView::OnSize(type, cx, cy);
  ShowScrollBar(SB_BOTH, FALSE);
  // A size message can arrive before the tree is attached. The limit of 10 is twice the margin of
  // 5, so the size stays positive: a width of 11 leaves the tree 1.
  if (tree_.GetSafeHwnd() != nullptr && cx > 10 && cy > 10)
    tree_.MoveWindow(kMargin, kMargin, cx - 2 * kMargin, cy - 2 * kMargin);
}

void TVTreeFormView::OnContextMenu(CWnd*, CPoint point) {
  if (frame_ == nullptr || tree_.GetSafeHwnd() == nullptr) return;
  // HitTest wants client coordinates while the menu needs screen ones, so a copy is converted and
  // `point` stays as it came.
  CPoint local = point;
  tree_.ScreenToClient(&local);
  UINT flags = 0;
  HTREEITEM item = tree_.HitTest(local, &flags);
  // A hit on the indent or to the right of the label does not count as a command and brings up the
  // other menu.
  const bool onCommand =
      item != nullptr && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) != 0;
  // Selected first, so that the menu's commands act on the item under the mouse.
  if (onCommand) tree_.SelectItem(item);
  CMenu menu;
  if (!menu.LoadMenu(kTreeMenuResource)) return;
  CMenu* popup = menu.GetSubMenu(onCommand ? kTreeMenuOnCommand : kTreeMenuElsewhere);
  if (popup != nullptr) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, frame_);
}

BOOL TVTreeFormView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The base class goes first and passes the message back to the tree; a refused collapse is thus
  // settled before the switch.
  if (CFormView::OnNotify(wParam, lParam, result)) return TRUE;
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr || header->hwndFrom != tree_.GetSafeHwnd()) return FALSE;
  switch (header->code) {
    case TVN_SELCHANGEDA: {
      const UINT cause = reinterpret_cast<NMTREEVIEWA*>(lParam)->action;
      // Selections made by code carry another cause and stay silent; insertNewItem sends the
      // command itself.
      if (cause == TVC_BYMOUSE || cause == TVC_BYKEYBOARD) send(kCmdTreeSelectionChanged);
      return TRUE;
    }
    case TVN_ITEMEXPANDEDA:
      // Opening or closing a block changes what insertsInside answers, so the frame is told as if
      // the selection had changed.
      send(kCmdTreeSelectionChanged);
      return TRUE;
    case NM_DBLCLK:
      send(kCmdTreeDoubleClick);
      if (result != nullptr) *result = 1;  // no expanding on a double-click
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace vorm::builder
