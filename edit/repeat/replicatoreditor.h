// VormReplicatorEditor: the REPEAT-command editor. It builds a new REPEAT
// around the selection or changes the one at the cursor: the source in
// scope and the relations from it (to-one steps, then the to-many relation
// to repeat over), the class of the repeated objects or a subclass, their
// name, the nested form, a condition (through its predicate editor) and
// sort keys (the ordering part below). A stored recursion step is kept
// while the lower part is shown. The result is a Replicator whose stored
// form the editor writes into the document itself.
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

  std::unique_ptr<VormReplicatorDialog> dialog_;
  VormString relationName_;
  // The REPEAT being changed, as stored.
  std::unique_ptr<Replicator> stored_;
};
