// The launcher of the command editors that the add-in's commands run. The
// editors, adding a command, the delete confirmations, the MASTER scope
// question, the domain refresh, the generator dialog, the LINK dialogs,
// visiting sources and the section wizard (the command-builder window) are
// the editors' and the dialogs'; the rest refuses with the not-available
// status (thrown, so the command's wrapper shows it) until it is built.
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
