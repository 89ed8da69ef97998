/*
 * Runs the checks and cursor moves that command bodies make before their real work. The checks
 * show their own message and answer with a bool, so a caller just stops on false. The cursor steps
 * work on the live selection, so where they leave it matters to the code that runs next.
 */
#include "addin/commandsteps.h"

#include "addin/generatorservices.h"
#include "addin/remoteservices.h"
#include "wordops/wordselection.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/gendoc.h"
#include "document/marker.h"
#include "document/wordelement.h"
#include "domains/object.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

void Tell(unsigned message) { ShowResourceMessage(message, MB_OK | MB_ICONWARNING); }

void AnnounceActiveDocument() {
  VormStatus status;
  ResetDocumentMap();
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  // Neither status is examined: whatever path comes back is passed on, even after a failed lookup.
  VormStatus nameStatus;
  SetCurrentDocumentPath(document.getDocumentFilename(nameStatus));
}

bool CommandCheckPasses(unsigned message) {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  AnnotationCommandList list(comments);
  if (!HasDummyCommands(list)) return true;
  Tell(message);
  return false;
}

void RefreshBridgeDomainsQuietly() {
  VormStatus status;
  RefreshBridgeDomains(status);
}

bool ConfirmCommandEdit(unsigned message) {
  if (!HasNonCommandComment()) return true;
  VormString text = LoadResourceString(kMsgCommentsNotCommands);
  text.append(LoadResourceString(message));
  text.append(" ?");
  return ShowMessage(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CursorCheckPasses(unsigned message) {
  // Without a selection the check passes and the command test is not made.
  if (!HasSelection() || CursorIsInCommand()) return true;
  Tell(message);
  return false;
}

bool CursorAtCommandMark() {
  // Saved first, because looking for the marker can move the selection; only the failing path puts
  // it back.
  const LONG start = GetCursorPosition();
  const LONG end = GetCursorEndPosition();
  VormStatus status;
  const VormWordMarker marker = MarkerAtCursor(status);
  if (status.isOk() && !marker.isEmpty()) return true;
  SetSelectionStartEnd(start, end);
  return false;
}

// Callers must go by the result, not the pointer: Failed and Stopped can both leave an element in
// it. Stopped means the user has been told; Failed shows nothing here.
ElementSearch FindCommandAtCursor(std::unique_ptr<VorWordGenericVormElement>& element) {
  VormStatus status;
  int mode = 0;
  element = FindElementAtCursor(status, 0, true, true, mode);
  if (!status.isOk() || !element) return ElementSearch::Failed;
  if (element->isMaster()) {
    element->toLastChild(status);
  } else if (element->isSelection()) {
    MoveCursorTo(status, 0);
    VormStatus markStatus;
    VormWordMarker marker = MarkerAtCursor(markStatus);
    if (!markStatus.isOk()) {
      // Cleared so that the next test judges the second search alone.
      markStatus = OkStatus();
      marker = NextMarkerFromCursor(markStatus);
      if (!markStatus.isOk()) {
        Tell(kMsgNoCommandMarks);
        return ElementSearch::Stopped;
      }
    }
    // A mark at 40 puts the cursor at 41, and the element found there replaces the selection.
    MoveCursorTo(status, marker.position() + 1);
    element = FindElementAtCursor(status, 0, true, true, mode);
    if (!status.isOk() || !element) return ElementSearch::Failed;
  }
  if (!status.isOk()) return ElementSearch::Failed;
  MoveCursorTo(status, element->startPosition() + 1);
  return status.isOk() ? ElementSearch::Found : ElementSearch::Failed;
}

}  // namespace vorm::addin
