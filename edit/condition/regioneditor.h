// RegionEditor: what the LIMIT and REPEAT editors share. Both start from a
// source in scope at the cursor (an OPEN, REPEAT or LIMIT that names
// objects), follow relations from its class, choose the class reached or a
// subclass, and may add a condition through their predicate editor; both
// write a region command around the selection or over the one at the
// cursor through a RegionTextStore.
//
// Failures are statuses shown at once; a failure while the dialog opens
// cancels it. A stored command that cannot be shown is reported and the
// user may start a new one in its place (the store then rewrites the old
// one) or cancel, which leaves the document as it was.
#pragma once

#include <memory>

#include "commands/path.h"
#include "domains/class.h"
#include "edit/condition/regiondialog.h"

class EditorContext;
class RegionTextStore;
struct SourceEntry;
class VormPredicateEditor;
class VormStatus;

// The leaf shown where a branch cannot be listed.
inline constexpr const char* kInvalidItem = "Invalid";

class RegionEditor : public RegionDialogOwner {
 public:
  ~RegionEditor() override;
  RegionEditor(const RegionEditor&) = delete;
  RegionEditor& operator=(const RegionEditor&) = delete;

 protected:
  RegionEditor();
  // Makes the predicate editor over the derived editor's dialog.
  void attachDialog(VormRegionDialog& dialog);

  // The start of every run: a new store for the region kind
  // (VormNodeElement::Repeat or Limit), the template's dynamic schemas,
  // `reset`, and for a command being changed `loadCommand`, asking
  // `question` when it cannot be shown. False when the dialog was
  // cancelled.
  bool startEditing(int kind, unsigned question);
  virtual void reset(VormStatus& status) = 0;
  virtual void loadCommand(const VormString& text, VormStatus& status) = 0;

  // The sources in scope as top-level branches of the tree, the first one
  // bound; with `only`, just the source of that name.
  void fillSources(VormStatus& status, const VormString* only = nullptr);
  // Binds the source of that name (the innermost of that name, as the
  // generation binds it: EditorContext::findSource); kMsgSourceNotInScope
  // when it is none.
  void setSource(const VormString& name, VormStatus& status);
  const SourceEntry* findSource(const VormString& name) const;
  // Binds the source of an item's top-level ancestor and puts the names
  // below it into the context's path (without a trailing "Self").
  void takeItemPath(HTREEITEM item, VormStatus& status);
  // The context's path from the context class.
  bool resolveContextPath(VormString& domain, VormString& alias, RelationPath& chain);
  // kMsgStoredClassDiffers when a stored command's source class is not
  // that of the source in scope.
  void checkStoredSource(const VormClass& stored, VormStatus& status);
  // Walks the tree from the bound source along the to-one steps of path_
  // and selects the child named `last` of the item reached.
  void showPath(const VormString& last, VormStatus& status);
  // The reached class and its subclasses in the class choice.
  bool fillClasses(const VormString& domain, const VormString& alias);

  // A branch of the source tree opens: its source is bound, its path taken
  // and `fillBranch` lists the children of the class it reaches; a path
  // that leads nowhere shows an "Invalid" leaf.
  void onExpand(HTREEITEM item) override;
  virtual void fillBranch(HTREEITEM item, const VormString& domain, const VormString& alias) = 0;
  // The "Invalid" leaf of a branch whose relations cannot be listed, and
  // the log line saying why.
  void markInvalid(HTREEITEM item, const char* where, const VormStatus& status);
  // A leaf of the source tree is chosen: `onPathChosen` with the leaf's path.
  void onSelectLeaf(HTREEITEM item) override;
  virtual void onPathChosen(VormStatus& status) = 0;
  // The class reached by the context's path becomes the self class and the
  // editor's class, with its subclasses offered; false (kMsgPathNotResolved)
  // when the path leads nowhere.
  bool bindReachedClass(RelationPath& chain, VormStatus& status);
  // The class chosen (or stored) as the self class in the domain the path
  // reaches; kMsgClassNotOnPath when it does not resolve.
  void bindSelfClass(const VormString& alias, VormStatus& status);
  // On OK: the class chosen, when it is not the editor's class, becomes
  // it; the path must still resolve (kMsgNoClassChosen).
  void takeChosenClass(VormStatus& status);

  VormRegionDialog* regionDialog_ = nullptr;
  std::unique_ptr<EditorContext> context_;
  std::unique_ptr<VormPredicateEditor> predicates_;
  std::unique_ptr<RegionTextStore> store_;
  VormString sourceName_;
  VormClass sourceClass_;
  RelationPath path_;
  VormClass class_;
  VormString classAlias_;
};
