// The commands that generate, refresh, show and help.
#include "addin/commands.h"

#include "addin/commandsteps.h"
#include "addin/commandwrapper.h"
#include "addin/editorlauncherhandle.h"
#include "addin/generatorservices.h"
#include "ui/options/aboutdialog.h"
#include "ui/options/optionsdialog.h"
#include "ui/options/suiteobjects.h"
#include "ui/options/vormsuiteobject.h"
#include "ui/wizards/gettingstarted.h"
#include "wordops/commandmarkfields.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordselection.h"
#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "document/checks.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/gendoc.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

using vorm::wordops::UndoOnFailure;

int CommandEditMode = 2;

namespace {

bool ReadOnly() { return IsActiveDocumentReadOnly(); }

// Generation of the active template in one mode, as GenerateReport does it:
// "" when it made its report, else why not.
VormString GenerateInMode(int mode) {
  AnnounceActiveDocument();
  ResetDocumentMap();
  VormStatus status;
  const GenerationOutcome outcome = GenerateActiveDocument(mode, VormString(), status);
  return outcome.failure;
}

// What every generation asks first: a writable, saved document (and, for the
// commands a user starts from the template, the command check and the
// announcement of the document); then the document map starts afresh. ""
// when it may go on, else the message it showed.
VormString GenerationRefusal(bool fromTemplate) {
  if (ReadOnly()) {
    Tell(kMsgDocumentReadOnlySaveAs);
    return LoadResourceString(kMsgDocumentReadOnlySaveAs);
  }
  if (fromTemplate) {
    if (!CommandCheckPasses(kMsgPlaceholdersBeforeGenerating)) return LoadResourceString(kMsgPlaceholdersBeforeGenerating);
    AnnounceActiveDocument();
  }
  if (!DocumentWasSaved()) {
    Tell(kMsgDocumentNeverSaved);
    return LoadResourceString(kMsgDocumentNeverSaved);
  }
  ResetDocumentMap();
  return VormString();
}

bool PassesGenerationChecks(bool fromTemplate) { return GenerationRefusal(fromTemplate).isEmpty(); }

}  // namespace

int AboutVorm() {
  return RunWrapped("AboutVorm", [] {
    AboutDialog dialog;
    dialog.DoModal();
    return 1;
  });
}

int VormHelp() {
  return RunWrapped("VormHelp", [] {
    ShowHelpTopic(kResTopicContents);
    return 1;
  });
}

int VormOptions() {
  return RunWrapped("VormOptions", [] {
    OptionsDialog dialog;
    dialog.DoModal();
    return 1;
  });
}

int GettingStarted() {
  return RunWrapped("GettingStarted", [] {
    GettingStartedWizard guide;
    guide.run();
    return 1;
  });
}

int GenerateDoc() {
  return RunWrapped("GenerateDoc", [] {
    if (!PassesGenerationChecks(true)) return 0;
    if (!ActiveDocumentHasComments()) {
      Tell(kMsgNoCommentsToGenerate);
      return 0;
    }
    CollapseSelectionToStart();
    EditorLauncherHandle->runGenerateDialog();
    return 1;
  });
}

int GenerateReport() {
  return RunReporting("GenerateReport", [] { return GenerateInMode(vorm::generator::kModeReport); });
}

int GenerateBatch() {
  return RunReporting("GenerateBatch", [] {
    const VormString refused = GenerationRefusal(false);
    if (!refused.isEmpty()) return refused;
    // Without comments there is nothing to generate: nothing is shown and
    // the document stays as it is, but the caller learns that nothing was
    // generated, and why, as from every generating command that made nothing.
    if (!ActiveDocumentHasComments()) return LoadResourceString(kMsgNoCommentsToGenerate);
    CollapseSelectionToStart();
    return GenerateInMode(vorm::generator::kModeDocument);
  });
}

int UpgradeDocument() {
  return RunWrapped("UpgradeDocument", [] {
    if (ShowResourceMessage(kMsgUpgradeQuestion, MB_YESNO | MB_ICONWARNING) != IDYES) return 0;
    ResetDocumentMap();
    VormStatus status;
    VormGenDoc document;
    GetActiveVormGenDoc(document, status);
    if (!status.isOk()) throw status;
    status = UpgradeActiveTemplate(document);
    if (!status.isOk()) throw status;
    return 1;
  });
}

int GenerateSection() {
  return RunWrapped("GenerateSection", [] {
    if (!PassesGenerationChecks(true)) return 0;
    CollapseSelectionToStart();
    WordOperation operation(false, true);
    CollapseSelectionToStart();
    if (CursorAtCommandMark()) MoveSelectionRight(1, false);

    VormStatus status;
    int mode = 0;
    std::unique_ptr<VorWordGenericVormElement> element(FindElementAtCursor(status, 0, true, false, mode));
    while (status.isOk() && element && (element->isConnector() || element->isStipulator())) element->toParent(status);
    if (status.isOk() && element) {
      if (element->isReplicator()) {
        element->toParent(status);
      } else if (element->isMaster()) {
        const int scope = EditorLauncherHandle->askMasterScope();
        if (scope == -1)
          status = VormStatus(kStatusCommandFailed, kMsgMasterNotGenerated);
        else if (scope == 0)
          element->toFirstChild(status);
      }
    }
    if (status.isOk() && element) {
      bool go = true;
      if (element->isSelection())
        go = ShowResourceMessage(kMsgGenerateWithoutCommand, MB_YESNO | MB_ICONQUESTION) == IDYES;
      if (go) {
        if (element->isSelection())
          CollapseSelectionToStart();
        else
          element->select(status, false);
        if (ActiveDocumentHasComments())
          EditorLauncherHandle->runGenerateDialog();
        else
          Tell(kMsgNoCommentsToGenerate);
      }
    }
    operation.end(false, true);
    if (status.getCode() == kStatusCommandFailed) throw status;
    return 1;
  });
}

int RefreshDomains() {
  return RunWrapped("RefreshDomains", [] {
    EditorLauncherHandle->refreshDomains();
    return 1;
  });
}

int SectionWizard() {
  return RunWrapped("SectionWizard", [] {
    RefreshBridgeDomainsQuietly();
    AnnounceActiveDocument();
    EditorLauncherHandle->runSectionWizard();
    return 1;
  });
}

int ShowCommands() {
  // Only a message: it runs inside the wrapper all the same, so that nothing
  // thrown can leave an export.
  return RunWrapped("ShowCommands", [] {
    ShowResourceMessage(kMsgCommandsAreComments, MB_OK | MB_ICONINFORMATION);
    return 1;
  });
}

int CommandsVisible() {
  return RunWrapped("CommandsVisible", [] { return HasCommandMarkFields() ? 1 : 0; });
}

void SetShowCommands(bool show) {
  RunWrapped("SetShowCommands", [show] {
    if (HasCommandMarkFields() == show) return 0;
    EnableWordWindowUpdates(false);
    UndoOnFailure([show] { ShowCommandMarkFields(show); }, [] { EnableWordWindowUpdates(true); });
    EnableWordWindowUpdates(true);
    return 1;
  });
}

void QYXHelp(const char* topicName) {
  try {
    CommandScope scope("QYXHelp");
    ShowNamedHelpTopic(topicName ? topicName : "");
  } catch (...) {  // the export's rule: any failure is the unexpected-error message, nothing leaves the export
    ShowResourceMessage(kMsgUnexpectedWordError, MB_OK | MB_ICONERROR);
  }
}

int OnExtHelp() {
  try {
    CommandScope scope("OnExtHelp");
    VormSuiteObject* suite = ::GetSuiteObject();
    if (!suite->IsExtendedHelpAvailable()) {
      ShowResourceMessage(kMsgNoExtendedHelp, MB_OK | MB_ICONERROR);
      return 0;
    }
    suite->InvokeExtendedHelp();
    return 1;
  } catch (const _com_error& error) {
    HalvernSuite::DisplayError(error);
  } catch (...) {  // the export's rule: any other failure is the help-failed message, nothing leaves the export
    ShowResourceMessage(kMsgExtendedHelpFailed, MB_OK | MB_ICONERROR);
  }
  return 0;
}

}  // namespace vorm::addin
