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

#include "edit/condition/regioneditor.h"

class CWnd;
class LimitCommandDialog;

class VormStipulatorEditor : public RegionEditor {
 public:
  explicit VormStipulatorEditor(CWnd* parent);
  ~VormStipulatorEditor() override;

  // 1 when the dialog ended with OK.
  int run();
  // Without the dialog: wraps the selection in an OMIT (a REPEAT among the
  // selection's children) or an OTHERWISE (the REPEAT before it) for that
  // REPEAT. False, with the reason shown, when there is none or its text
  // cannot be read.
  bool buildSpecial(bool omit);

  void initDialog() override;
  void onClassChosen() override;
  void apply() override;
  void showHelp() override;

 private:
  void reset(VormStatus& status) override;
  void loadCommand(const VormString& text, VormStatus& status) override;
  void fillBranch(HTREEITEM item, const VormString& domain, const VormString& alias) override;
  void onPathChosen(VormStatus& status) override;

  std::unique_ptr<LimitCommandDialog> dialog_;
  VormString name_;
};
