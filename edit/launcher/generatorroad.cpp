// GeneratorDialogController and the launcher's generation, link and
// source-visit operations; see generatorroad.h and editorlauncher.h.
#include "edit/launcher/generatorroad.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "document/elementhandle.h"
#include "document/gendoc.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/links/generatorwork.h"
#include "edit/links/linkcontrollers.h"
#include "generator/core/generator.h"
#include "ui/dialogs/progresswindow.h"

namespace {

// The generator dialog's options, by the check box that holds each.
constexpr int kFieldChangeLinesOption = 1;
constexpr int kTraceOption = 2;
constexpr int kUnmatchedOption = 3;
// GetElementAtCursor's answer when the user had selected something.
constexpr int kCursorSelection = 0;

}  // namespace

GeneratorDialogController::GeneratorDialogController() = default;
GeneratorDialogController::~GeneratorDialogController() = default;

// The document is fetched just for its status and then dropped. A failure is shown but does not
// stop the dialog from opening, and run looks the document up again.
void GeneratorDialogController::setUp(GeneratorOptionsDialog& dialog) {
  GeneratorOptionsChoice::setUp(dialog);
  VormGenDoc document;
  VormStatus status;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) status.show();
}

// The answer tells how the dialog ended, not whether a document was generated: after OK it is 1
// even when no active document is found or the process was requested instead.
int GeneratorDialogController::run(CWnd* parent) {
  if (GeneratorOptionsChoice::run(parent) != 1) return 0;
  // Nothing is generated in this case; the caller has to ask processRequested and start the
  // process itself, as generateDocument does.
  if (processRequested()) return 1;
  VormGenDoc document;
  VormStatus status;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) {
    status.show();
    return 1;
  }
  // The generator's arguments in the order of the dialog's options. The
  // generator tells the user why a run fails.
  vorm::generator::VormDocumentGenerator generator(document, option(kTraceOption) ? 1 : 0, 0, 0, 0);
  generator.generate(vorm::generator::kModeDocument, VormString(), option(kUnmatchedOption) ? 1 : 0,
                     option(kFieldChangeLinesOption));
  return 1;
}

// The controller has to outlive its dialog, because the choice between generation and process is
// read from it afterwards.
void EditorLauncher::generateDocument() {
  GeneratorDialogController controller;
  controller.run();
  if (controller.processRequested()) runDocumentProcess();
}

// Picks the element to work on, runs the process under a progress window, and reports only once
// that window is closed.
void EditorLauncher::runDocumentProcess() {
  VormGenDoc document;
  VormStatus status;
  GetActiveVormGenDoc(document, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  // A bare cursor (or nothing found there) works on the whole document.
  VormElement element;
  int situation = kCursorSelection;
  GetElementAtCursor(element, status, 0, true, true, situation);
  if (!status.isOk() || situation != kCursorSelection || element.isNull()) {
    // A failed lookup at the cursor is no error here, just a reason to take the whole document, so
    // its status is cleared before the next call is judged.
    status = OkStatus();
    element = document.getHighestLevelElement(status);
    if (!status.isOk()) {
      status.show();
      return;
    }
  }
  ProgressReporter progress;
  progress.openWindow(status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  // Kept apart from the statuses of closing the window and selecting a place, so that neither can
  // overwrite the outcome of the process before it is reported.
  VormStatus result;
  std::unique_ptr<DocumentProcessWork> process = NewDocumentProcess(document, result);
  if (process) process->run(result, element, progress);
  VormStatus closed;
  // Closed before any outcome is shown, and also when no process could be made, so the progress
  // window is not left open on the early return below.
  progress.closeWindow(closed);
  if (!closed.isOk()) closed.show();
  if (!process) {
    result.show();
    return;
  }
  // Done whether or not the process succeeded; a failure to select is shown but does not end the
  // report.
  if (process->hasFirstPlace()) {
    VormStatus selected;
    process->selectFirstPlace(selected);
    if (!selected.isOk()) selected.show();
  }
  // An answer of true ends the operation here, without the closing message below.
  if (OfferRecordedPlace(*process, false)) return;
  // A process that stopped early with a good status is not treated as a failure: completed chooses
  // between the finished and the stopped message.
  if (!result.isOk())
    result.show();
  else
    ShowInformation(process->completed() ? kMsgProcessFinished : kMsgProcessStopped);
}

void EditorLauncher::visitSource() {
  VormStatus status;
  VisitSourceAtCursor(status);
  if (!status.isOk()) status.show();
}

int EditorLauncher::editLink() { return LinkEditController().run(); }

int EditorLauncher::adjustLinks() { return LinkAdjustController().run(); }
