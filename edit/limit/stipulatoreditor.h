// VormStipulatorEditor: the LIMIT-command editor. It builds a new LIMIT
// around the selection or changes the LIMIT at the cursor: the source in
// scope and the to-one relations from it (a tree), the class of the object
// reached or one of its subclasses, the LIMIT's name and an optional
// condition, which its predicate editor reads from the dialog's rows. The
// result is a Stipulator whose stored form the editor writes into the
// document itself.
//
// Failures are statuses shown at once: a failure while the dialog opens
// cancels it, a refusal on OK leaves it open, so Cancel and every failure
// leave the document as it was. A stored LIMIT that cannot be shown (not
// readable, an OMIT or OTHERWISE, a relation the domain no longer has, a
// condition the rows cannot show) is reported and the user may start a
// new LIMIT in its place or cancel.
#pragma once

#include <memory>

#include "commands/path.h"
#include "domains/class.h"
#include "edit/condition/regiondialog.h"

class CWnd;
class EditorContext;
class LimitCommandDialog;
class RegionTextStore;
class VormPredicateEditor;
class VormStatus;

class VormStipulatorEditor : public RegionDialogOwner {
 public:
  explicit VormStipulatorEditor(CWnd* parent);
  ~VormStipulatorEditor() override;
  VormStipulatorEditor(const VormStipulatorEditor&) = delete;
  VormStipulatorEditor& operator=(const VormStipulatorEditor&) = delete;

  // 1 when the dialog ended with OK.
  int run();

  void initDialog() override;
  void onExpand(HTREEITEM item) override;
  void onSelectLeaf(HTREEITEM item) override;
  void onClassChosen() override;
  void apply() override;
  void showHelp() override;

 private:
  void reset(VormStatus& status);
  void fillSources(VormStatus& status);
  void setSource(const VormString& name, VormStatus& status, bool quiet);
  void fillChildren(HTREEITEM item);
  void fillClassChoices(VormStatus& status);
  void loadCommand(const VormString& text, VormStatus& status);
  void showPath(VormStatus& status);
  bool resolveContextPath(VormString& domain, VormString& alias, RelationPath& chain);

  std::unique_ptr<LimitCommandDialog> dialog_;
  std::unique_ptr<EditorContext> context_;
  std::unique_ptr<VormPredicateEditor> predicates_;
  std::unique_ptr<RegionTextStore> store_;
  VormString classAlias_;
  VormString name_;
  VormClass class_;
  VormString sourceName_;
  VormClass sourceClass_;
  RelationPath path_;
};
