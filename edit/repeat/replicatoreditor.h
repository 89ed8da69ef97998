// VormReplicatorEditor: the REPEAT-command editor. It builds a new REPEAT
// around the selection or changes the one at the cursor: the source in
// scope and the relations from it (to-one steps, then the to-many relation
// to repeat over), the class of the repeated objects or a subclass, their
// name, the nested form, a condition (through its predicate editor) and
// sort keys (the ordering part below), and a recursion step: the objects
// found are repeated again through relations of their own class. The
// step is edited in the same dialog, with the REPEAT itself as its only
// source; it is kept while the lower part is shown. The result is a
// Replicator (with the step chained to it) whose stored form the editor
// writes into the document itself.
//
// Failures are statuses shown at once: a failure while the dialog opens
// cancels it, a refusal on OK leaves it open. Changing a REPEAT whose
// condition, keys or recursion are folded away asks before dropping them.
#pragma once

#include <memory>
#include <optional>

#include "commands/replicator.h"
#include "edit/condition/regioneditor.h"
#include "edit/repeat/repeatdialog.h"

class CWnd;

class VormReplicatorEditor : public RegionEditor, public OrderingOwner {
 public:
  explicit VormReplicatorEditor(CWnd* parent);
  ~VormReplicatorEditor() override;

  // 1 when the dialog ended with OK.
  int run();

  void initDialog() override;
  void onClassChosen() override;
  void apply() override;
  void showHelp() override;

  // The ordering part.
  void refillSortTree() override;
  void onSortTreeExpanding(HTREEITEM item) override;

  // The recursion step. Entering rebuilds the REPEAT from the dialog (one
  // that does not build shows why and gets no step) and shows its step, or
  // a new one; accepting chains the step that the dialog builds; each way
  // out shows the REPEAT again.
  bool enterRecursion() override;
  bool acceptRecursion() override;
  void cancelRecursion() override;
  void removeRecursion() override;

 private:
  void reset(VormStatus& status) override;
  void loadCommand(const VormString& text, VormStatus& status) override;
  void fillBranch(HTREEITEM item, const VormString& domain, const VormString& alias) override;
  void onPathChosen(VormStatus& status) override;
  VormString makeRepeatName() const;
  bool isSourceName(const VormString& name) const;
  std::unique_ptr<Replicator> buildReplicator(VormStatus& status);
  void buildSortMenu(HTREEITEM parent);
  std::optional<KeyList> readKeys(VormStatus& status);
  void loadKeys(const KeyList& keys);

  // The REPEAT again as `text` says, after its step was edited.
  void showRepeat(const VormString& text);
  // The class choice while the step is edited: the REPEAT's class first,
  // its subclasses when the relation reaches that very class.
  void offerRecursionClasses(VormStatus& status);

  std::unique_ptr<VormReplicatorDialog> dialog_;
  VormString relationName_;
  // The REPEAT being edited, with its recursion step: as stored, or as the
  // dialog last built it.
  std::unique_ptr<Replicator> stored_;
  bool recursionMode_ = false;
  // The class the step must reach again: the REPEAT's own.
  VormString recursionClass_;
};
