// The add-in's launcher of the command editors, one to one over the
// editors' own launcher, the dialogs and the command-builder window; a
// domain refresh refreshes the open command-builder windows too.
#include "addin/editors/editorservices.h"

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

void EditorLauncher::runGenerateDialog() { Editors().generateDocument(); }
void EditorLauncher::runConnectorEditor() { Editors().runConnectorEditor(); }
void EditorLauncher::runFieldEditor() { Editors().runFieldEditor(); }
void EditorLauncher::runReplicatorEditor() { Editors().runReplicatorEditor(); }
void EditorLauncher::runStipulatorEditor() { Editors().runStipulatorEditor(); }
int EditorLauncher::runAddCommand() { return Editors().runAddCommand(); }
void EditorLauncher::runLinkEditor() { Editors().editLink(); }
void EditorLauncher::runAdjustLinks() { Editors().adjustLinks(); }
void EditorLauncher::refreshDomains() {
  Editors().refreshDomains();
  vorm::commandbuilder::RefreshCommandBuilders();
}
void EditorLauncher::runSectionWizard() { vorm::commandbuilder::RunCommandBuilder(); }
void EditorLauncher::visitSource() { Editors().visitSource(); }
int EditorLauncher::confirmDeleteOpen() { return Editors().confirmDeleteOpen(); }
int EditorLauncher::confirmDeleteDisplay() { return Editors().confirmDeleteDisplay(); }
int EditorLauncher::confirmDeleteRepeat() { return Editors().confirmDeleteRepeat(); }
int EditorLauncher::confirmDeleteLimit() { return Editors().confirmDeleteLimit(); }
int EditorLauncher::askMasterScope() { return ChooseMasterSection(); }

}  // namespace vorm::addin
