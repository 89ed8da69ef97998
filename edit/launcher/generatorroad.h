// The generation road of the editors' launcher: the generator dialog, whose
// OK either generates the active document or asks for the older document
// process over the command at the cursor (the launcher then runs it, see
// EditorLauncher::runDocumentProcess). Failures are shown where they
// happen; none is thrown, and the generator reports its own.
#pragma once

#include "ui/dialogs/generatoroptionsdialog.h"

class GeneratorDialogController : public GeneratorOptionsChoice {
 public:
  GeneratorDialogController();
  ~GeneratorDialogController() override;

  // The dialog, then the generation unless the process was asked for or
  // the dialog was cancelled; 1 after OK.
  int run(CWnd* parent = nullptr);

  // The active document is looked up when the dialog opens, so a missing
  // one is said before any option is chosen.
  void setUp(GeneratorOptionsDialog& dialog) override;
};
