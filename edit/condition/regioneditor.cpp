// RegionEditor; see regioneditor.h.
#include "edit/condition/regioneditor.h"

#include <iostream>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "edit/condition/predicateeditor.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "domains/domainhandle.h"

// Keeps the context, the dialog and the bound source and class in step while a region command is
// built or changed. A tree item is turned into a source and a path in the context, which is then
// resolved to a class; derived editors supply the branch contents and what a chosen path means.
// attachDialog has to run before startEditing, because the dialog pointer is used from there on.
// Steps report through a status, and the tree event handlers show it.
RegionEditor::RegionEditor() : context_(std::make_unique<EditorContext>()) {}

RegionEditor::~RegionEditor() = default;

void RegionEditor::attachDialog(VormRegionDialog& dialog) {
  regionDialog_ = &dialog;
  predicates_ = std::make_unique<VormPredicateEditor>(dialog, *context_);
  dialog.setPredicateEditor(predicates_.get());
}

bool RegionEditor::startEditing(int kind, unsigned question) {
  store_ = std::make_unique<RegionTextStore>(kind);
  VormStatus status;
  const int mode = store_->mode(status);
  // Schemas are loaded before reset and loadCommand run, and a failure here cancels without a
  // further message.
  if (!context_->loadSchemasOnStart()) {
    regionDialog_->endAsCancelled();
    return false;
  }
  status = OkStatus();
  reset(status);
  if (status.isOk() && mode == kStoreChangeCommand) {
    loadCommand(store_->text(), status);
    if (!status.isOk()) {
      status.show();
      if (!AskYesNo(question)) {
        regionDialog_->endAsCancelled();
        return false;
      }
      // A new command takes the place of the one that could not be shown.
      status = OkStatus();
      // Reset a second time, because a load that failed midway may already have set part of the
      // editor's state.
      reset(status);
    }
  }
  if (status.isOk()) return true;
  status.show();
  regionDialog_->endAsCancelled();
  return false;
}

void RegionEditor::fillSources(VormStatus& status, const VormString* only) {
  context_->resetObjects(true, status);
  if (!status.isOk()) return;
  VormPathTree& tree = regionDialog_->sourceTree();
  tree.clear();
  const SourceEntry* first = nullptr;
  if (only) {
    // A name not in scope leaves first null and ends in the same error as an empty scope.
    first = findSource(*only);
    if (first) tree.insertItem(nullptr, first->name, true);
  } else {
    for (const SourceEntry& entry : context_->sources()) {
      tree.insertItem(nullptr, entry.name, true);
      if (!first) first = &entry;
    }
  }
  if (!first) {
    status = VormStatus(kStatusSourceNotFound, kMsgNoSourceInScope);
    return;
  }
  // Binding the first entry sets sourceName_ and sourceClass_ before the user has selected
  // anything.
  setSource(VormString(first->name), status);
}

const SourceEntry* RegionEditor::findSource(const VormString& name) const { return context_->findSource(name); }

void RegionEditor::setSource(const VormString& name, VormStatus& status) {
  context_->resetObjects(false, status);
  const SourceEntry* found = findSource(name);
  if (found) {
    context_->setContextClass(found->domain, found->classAlias, status);
    if (status.isOk()) sourceClass_ = context_->lookupClass(found->domain, found->classAlias, status, __LINE__);
  }
  if (found && status.isOk()) {
    sourceName_ = name;
    return;
  }
  // A missing name and a failed class look-up both end here: the earlier status is replaced, and
  // name, class and context class are emptied together so that no half-bound source remains.
  status = VormStatus(kStatusEditorError, kMsgSourceNotInScope, name);
  sourceName_ = VormString();
  sourceClass_ = VormClass();
  // A separate status keeps this clean-up from overwriting the error just set.
  VormStatus cleared;
  context_->setContextClass(VormString(), VormString(), cleared);
}

void RegionEditor::takeItemPath(HTREEITEM item, VormStatus& status) {
  setSource(regionDialog_->topText(item), status);
  std::vector<VormString> names = regionDialog_->namesBelowTop(item);
  // A trailing "Self" is the class reached, not a relation to follow: below the top item, customer
  // > Self becomes the path {customer}, and Self alone becomes an empty path.
  if (!names.empty() && names.back().str() == kSelfName) names.pop_back();
  context_->setPath(names);
}

bool RegionEditor::resolveContextPath(VormString& domain, VormString& alias, RelationPath& chain) {
  bool many = false;
  return context_->resolvePath(kPathFromContext, domain, alias, many, chain, nullptr);
}

void RegionEditor::checkStoredSource(const VormClass& stored, VormStatus& status) {
  if (stored == sourceClass_) return;
  status = VormStatus(kStatusInvalidField, kMsgStoredClassDiffers, stored.getName());
  status.appendText(VormString(" "));
  status.appendText(kMsgOfSourceInScope, sourceName_);
}

void RegionEditor::showPath(const VormString& last, VormStatus& status) {
  VormPathTree& tree = regionDialog_->sourceTree();
  HTREEITEM item = tree.findSibling(nullptr, sourceName_);
  for (std::uint32_t i = 0; item && i < path_.Length(); ++i) {
    // Only to-one steps are walked as branches. With steps customer (unary) and orders (not unary)
    // and last "orders", the walk stops at customer and then looks for the leaf "orders" below it.
    if (path_.ItemAt(i).getKind() != VormRelation::Unary) continue;
    // Opening the item lets its children be listed before findChild searches them.
    tree.Expand(item, TVE_EXPAND);
    item = tree.findChild(item, path_.ItemAt(i).getAlias());
  }
  HTREEITEM leaf = nullptr;
  if (item) {
    tree.Expand(item, TVE_EXPAND);
    leaf = tree.findChild(item, last);
  }
  // A path the tree does not offer (a relation the domain no longer has, or
  // one a recursion step may not take) can be neither shown nor accepted:
  // the tree would stop short of the stored path, and OK would write that
  // path again with nothing in the dialog showing it. The load fails
  // instead, and the user may start a new command in its place.
  if (!leaf) {
    status = VormStatus(kStatusSourceNotFound, kMsgPathNotResolved);
    return;
  }
  // The selection change raises TVN_SELCHANGED, so for an item that is not a branch onSelectLeaf
  // and onPathChosen run as they do after a click.
  tree.SelectItem(leaf);
}

bool RegionEditor::fillClasses(const VormString& domain, const VormString& alias) {
  VormStatus listed;
  context_->startSubclasses(domain, alias, listed);
  if (!listed.isOk()) return false;
  regionDialog_->addClass(alias);
  // The class itself is already in the list; this loop steps through the listing that
  // startSubclasses began.
  VormString subclass;
  while (context_->nextRelation(subclass)) regionDialog_->addClass(subclass);
  regionDialog_->selectClass(alias);
  return true;
}

void RegionEditor::onExpand(HTREEITEM item) {
  VormStatus status;
  // Opening a branch rebinds the context's source and path just as choosing a leaf does, so the
  // context follows the item opened last.
  takeItemPath(item, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  VormString domain, alias;
  RelationPath chain;
  if (resolveContextPath(domain, alias, chain))
    fillBranch(item, domain, alias);
  else
    regionDialog_->sourceTree().insertItem(item, VormString(kInvalidItem), false);
}

void RegionEditor::markInvalid(HTREEITEM item, const char* where, const VormStatus& status) {
  std::cerr << where << ": schema error status: " << status.getCodeMessage().str() << ": " << status.getText().str()
            << std::endl;
  // The leaf also counts as a child, so opening the branch again does not ask the owner to list it
  // anew.
  regionDialog_->sourceTree().insertItem(item, VormString(kInvalidItem), false);
}

void RegionEditor::onSelectLeaf(HTREEITEM item) {
  VormStatus status;
  takeItemPath(item, status);
  if (status.isOk()) onPathChosen(status);
  if (!status.isOk()) status.show();
}

bool RegionEditor::bindReachedClass(RelationPath& chain, VormStatus& status) {
  // Emptied before resolving, so a path that fails leaves no classes of the previous one on offer.
  regionDialog_->clearClasses();
  VormString domain, alias;
  if (!resolveContextPath(domain, alias, chain)) {
    // Alias, class and self class are dropped together, so none still describes the path chosen
    // before.
    classAlias_ = VormString();
    class_ = VormClass();
    VormStatus cleared;
    context_->setSelfClass(VormString(), VormString(), cleared);
    status = VormStatus(kStatusSourceNotFound, kMsgPathNotResolved);
    return false;
  }
  context_->setSelfClass(domain, alias, status);
  if (status.isOk()) class_ = context_->lookupClass(domain, alias, status, __LINE__);
  if (!status.isOk()) return false;
  // A class whose subclasses cannot be listed still counts as bound; only classAlias_ stays empty.
  classAlias_ = fillClasses(domain, alias) ? alias : VormString();
  return true;
}

// Takes just the domain from the path; the class bound is the given alias, not the one reached,
// and class_ is left unchanged.
void RegionEditor::bindSelfClass(const VormString& alias, VormStatus& status) {
  VormString domain, reached;
  RelationPath chain;
  if (resolveContextPath(domain, reached, chain))
    context_->setSelfClass(domain, alias, status);
  else
    status = VormStatus(kStatusEditorError, kMsgClassNotOnPath);
}

void RegionEditor::takeChosenClass(VormStatus& status) {
  const VormString chosen = regionDialog_->chosenClass();
  // Comparing aliases is enough, as the choice offers classes of one domain; an unchanged choice
  // skips the look-up.
  if (chosen.str() != class_.getAlias().str()) {
    const VormString domain = class_.getDomain().getName();
    context_->setSelfClass(domain, chosen, status);
    if (status.isOk()) class_ = context_->lookupClass(domain, chosen, status, __LINE__);
    if (!status.isOk()) return;
  }
  VormString domain, alias;
  RelationPath chain;
  // Resolved only as a check: domain, alias and chain are discarded.
  if (!resolveContextPath(domain, alias, chain)) status = VormStatus(kStatusEvaluationFailed, kMsgNoClassChosen);
}
