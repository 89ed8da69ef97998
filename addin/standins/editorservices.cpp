// The add-in's launcher of the command editors: the OPEN editor, adding a
// command, the delete confirmations and the domain refresh go to the
// editors' own launcher; the MASTER scope question is the dialogs'. What is
// not built yet (the generation dialog, the link editor and link adjusting,
// the section wizard) refuses with the not-available status, thrown so the
// command's wrapper shows it. Visiting sources is the generator's: a
// failed visit is thrown the same way.
#include "addin/standins/editorservices.h"

#include "addin/commandwrapper.h"
#include "addin/generatorservices.h"
#include "edit/launcher/editorlauncher.h"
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
void EditorLauncher::refreshDomains() { Editors().refreshDomains(); }
void EditorLauncher::runSectionWizard() { ThrowNotAvailable("the section wizard"); }
void EditorLauncher::visitSource() {
  VormStatus status;
  VisitSourceAtCursor(status);
  if (!status.isOk()) throw status;
}
int EditorLauncher::confirmDeleteOpen() { return Editors().confirmDeleteOpen(); }
int EditorLauncher::confirmDeleteDisplay() { return Editors().confirmDeleteDisplay(); }
int EditorLauncher::confirmDeleteRepeat() { return Editors().confirmDeleteRepeat(); }
int EditorLauncher::confirmDeleteLimit() { return Editors().confirmDeleteLimit(); }
int EditorLauncher::askMasterScope() { return ChooseMasterSection(); }

}  // namespace vorm::addin
