// The add-in's launcher of the command editors: the editors, adding a
// command, the delete confirmations, the domain refresh, the generator
// dialog, the LINK dialogs and visiting sources go to the editors' own
// launcher (which says what of the generator's in-place work this build
// lacks); the MASTER scope question is the dialogs'; the section wizard is
// the command-builder window.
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
