// The add-in's launcher of the command editors: the OPEN editor, adding a
// command, the delete confirmations and the domain refresh go to the
// editors' own launcher; the MASTER scope question is the dialogs'; the
// section wizard is the command-builder window. What is not built yet (the
// generation dialog, the link editor and link adjusting, visiting sources)
// refuses with the not-available status, thrown so the command's wrapper
// shows it.
#include "addin/standins/editorservices.h"

#include "addin/commandwrapper.h"
#include "edit/launcher/editorlauncher.h"
#include "ui/commandbuilder/registry.h"
#include "ui/dialogs/commanddialogs.h"

namespace vorm::addin {

namespace {

::EditorLauncher& Editors() {
  static ::EditorLauncher launcher;
  return launcher;
}

}  // namespace

void EditorLauncher::runGenerateDialog() { ThrowNotAvailable("the generation dialog"); }
void EditorLauncher::runConnectorEditor() { Editors().runConnectorEditor(); }
void EditorLauncher::runFieldEditor() { Editors().runFieldEditor(); }
void EditorLauncher::runReplicatorEditor() { Editors().runReplicatorEditor(); }
void EditorLauncher::runStipulatorEditor() { Editors().runStipulatorEditor(); }
void EditorLauncher::runAddCommand() { Editors().runAddCommand(); }
void EditorLauncher::runLinkEditor() { ThrowNotAvailable("the link editor"); }
void EditorLauncher::runAdjustLinks() { ThrowNotAvailable("adjusting links"); }
void EditorLauncher::refreshDomains() {
  Editors().refreshDomains();
  vorm::commandbuilder::RefreshCommandBuilders();
}
void EditorLauncher::runSectionWizard() { vorm::commandbuilder::RunCommandBuilder(); }
void EditorLauncher::visitSource() { ThrowNotAvailable("visiting sources"); }
int EditorLauncher::confirmDeleteOpen() { return Editors().confirmDeleteOpen(); }
int EditorLauncher::confirmDeleteDisplay() { return Editors().confirmDeleteDisplay(); }
int EditorLauncher::confirmDeleteRepeat() { return Editors().confirmDeleteRepeat(); }
int EditorLauncher::confirmDeleteLimit() { return Editors().confirmDeleteLimit(); }
int EditorLauncher::askMasterScope() { return ChooseMasterSection(); }

}  // namespace vorm::addin
