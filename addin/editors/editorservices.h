// The launcher of the command editors that the add-in's commands run: each
// operation runs its editor or dialog modally. The OPEN, DISPLAY, REPEAT
// and LIMIT editors, adding a command, the delete confirmations, the domain
// refresh, the generator dialog, the LINK dialogs and visiting sources are
// the editors' own launcher's; the MASTER scope question is the dialogs';
// the section wizard is the command-builder window.
#pragma once

class VormStatus;

namespace vorm::addin {

class EditorLauncher {
 public:
  void runGenerateDialog();
  void runConnectorEditor();
  void runFieldEditor();
  void runReplicatorEditor();
  void runStipulatorEditor();
  // 1 when a command was added, 0 when not.
  int runAddCommand();
  void runLinkEditor();
  void runAdjustLinks();
  void refreshDomains();
  void runSectionWizard();
  void visitSource();
  // The delete dialogs: 0 or 1 for the choice, anything else when cancelled.
  int confirmDeleteOpen();
  int confirmDeleteDisplay();
  int confirmDeleteRepeat();
  int confirmDeleteLimit();
  // -1 when cancelled, else 0 or 1.
  int askMasterScope();
};

}  // namespace vorm::addin
