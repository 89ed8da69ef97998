#include "addin/commandsteps.h"

#include "addin/standins/generatorservices.h"
#include "addin/standins/remoteservices.h"
#include "addin/word/wordselection.h"
#include "base/messagebox.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "domains/object.h"
#include "platform/win/messagebox.h"

namespace vorm::addin {

void Tell(unsigned message) { ShowResourceMessage(message, MB_OK | MB_ICONWARNING); }

void AnnounceActiveDocument() {
  VormStatus status;
  ResetDocumentMap();
  VormGenDoc document;
  GetActiveVormGenDoc(document, status);
  SetCurrentDocumentPath(document.fullName);
}

bool CommandCheckPasses(unsigned message) {
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  AnnotationCommandList list(comments);
  if (!HasDummyCommands(list)) return true;
  Tell(message);
  return false;
}

void RefreshBridgeDomains() {
  VormString key("CLASSES_ROOT\\");
  key.append(LoadResourceString(57005));
  if (!RegistryKeyExists(key.c_str())) return;
  if (IsBridgeSessionLost() || !HasFlaggedDomains()) {
    ReloadFlaggedDomains();
    VormStatus status;
    ReloadAllRemoteDomains(status);
  }
}

bool ConfirmCommandEdit(unsigned message) {
  if (!HasNonCommandComment()) return true;
  VormString text = LoadResourceString(40148);
  text.append(LoadResourceString(message));
  text.append(" ?");
  return ShowMessage(text.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CursorCheckPasses(unsigned message) {
  if (!HasSelection() || CursorIsInCommand()) return true;
  Tell(message);
  return false;
}

OperationBlock::OperationBlock(int restoreSelection, int restoreCursor)
    : restoreSelection_(restoreSelection), restoreCursor_(restoreCursor) {
  BeginWordOperation();
}

OperationBlock::~OperationBlock() {
  if (!open_) return;
  try {
    EndWordOperation(restoreSelection_, restoreCursor_);
  } catch (...) {
    // Leaving through a failure already: the failure is what gets reported.
  }
}

void OperationBlock::close() {
  if (!open_) return;
  open_ = false;
  EndWordOperation(restoreSelection_, restoreCursor_);
}

ElementSearch FindCommandAtCursor(std::unique_ptr<VorWordGenericVormElement>& element) {
  VormStatus status;
  VorWordGenericVormElement* found = nullptr;
  FindElementAtCursor(status, 1, 1, 1, found);
  element.reset(found);
  if (!status.isOk() || !element) return ElementSearch::Failed;
  if (element->isMaster()) {
    element->toLastChild(status);
  } else if (element->isSelection()) {
    MoveCursorTo(status, 0);
    VormStatus markStatus;
    VormWordMarker marker = MarkerAtCursor(markStatus);
    if (!markStatus.isOk()) {
      markStatus = OkStatus();
      marker = NextMarkerFromCursor(markStatus);
      if (!markStatus.isOk()) {
        Tell(40157);
        return ElementSearch::Stopped;
      }
    }
    MoveCursorTo(status, marker.position() + 1);
    found = nullptr;
    FindElementAtCursor(status, 1, 1, 1, found);
    element.reset(found);
    if (!status.isOk() || !element) return ElementSearch::Failed;
  }
  if (!status.isOk()) return ElementSearch::Failed;
  const LONG start = element->startPosition(status);
  MoveCursorTo(status, start + 1);
  return status.isOk() ? ElementSearch::Found : ElementSearch::Failed;
}

}  // namespace vorm::addin
