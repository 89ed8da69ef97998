#include "addin/standins/editorservices.h"

#include "addin/commandwrapper.h"
#include "domains/domainhandle.h"

namespace vorm::addin {

namespace {
constexpr const char* kEditors = "the command editors";
}

void EditorLauncher::runGenerateDialog() { ThrowNotAvailable("the generation dialog"); }
void EditorLauncher::runConnectorEditor() { ThrowNotAvailable(kEditors); }
void EditorLauncher::runFieldEditor() { ThrowNotAvailable(kEditors); }
void EditorLauncher::runReplicatorEditor() { ThrowNotAvailable(kEditors); }
void EditorLauncher::runStipulatorEditor() { ThrowNotAvailable(kEditors); }
void EditorLauncher::runAddCommand() { ThrowNotAvailable(kEditors); }
void EditorLauncher::runLinkEditor() { ThrowNotAvailable("the link editor"); }
void EditorLauncher::runAdjustLinks() { ThrowNotAvailable("adjusting links"); }
void EditorLauncher::refreshDomains() { CleanAllDomains(); }
void EditorLauncher::runSectionWizard() { ThrowNotAvailable("the section wizard"); }
void EditorLauncher::visitSource() { ThrowNotAvailable("visiting sources"); }
int EditorLauncher::confirmDeleteOpen() { ThrowNotAvailable(kEditors); }
int EditorLauncher::confirmDeleteDisplay() { ThrowNotAvailable(kEditors); }
int EditorLauncher::confirmDeleteRepeat() { ThrowNotAvailable(kEditors); }
int EditorLauncher::confirmDeleteLimit() { ThrowNotAvailable(kEditors); }
int EditorLauncher::askMasterScope() { ThrowNotAvailable(kEditors); }

}  // namespace vorm::addin
