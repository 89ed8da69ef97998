/*
 * Keeps small pieces of Word state for the add-in's commands: a nesting depth with the selection
 * saved at the outermost level, a screen-freeze flag, a list of document names and one stored
 * text. BeginWordOperation and EndWordOperation must be paired, or the selection is not restored.
 * ResetDocumentMap has to run before GetActiveVormGenDoc can match a document. The functions that
 * would need template elements or markers throw the not-available status instead of returning a
 * result.
 */
#include "addin/standins/documentservices.h"

#include <vector>

#include "addin/commandwrapper.h"
#include "addin/word/wordapplication.h"
#include "addin/word/wordhelpers.h"
#include "addin/word/worddocstate.h"
#include "addin/word/worddocuments.h"
#include "addin/word/wordmoves.h"
#include "addin/word/wordselection.h"
#include "base/status.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"

namespace vorm::addin {

namespace {

constexpr const char* kElements = "finding template commands in the document";

int g_depth = 0;
// Meaningful only while g_depth is above 0; the next outermost block overwrites them.
LONG g_savedStart = 0, g_savedEnd = 0;
bool g_frozen = false;
// Holds one full name at most, since ResetDocumentMap empties it before adding the active
// document.
std::vector<VormString> g_documentMap;
VormString g_selectionText;

}  // namespace

bool VorWordGenericVormElement::isConnector() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isField() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isReplicator() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isStipulator() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isLink() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isMaster() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isSelection() const { ThrowNotAvailable(kElements); }
bool VorWordGenericVormElement::isNode() const { ThrowNotAvailable(kElements); }
void VorWordGenericVormElement::toParent(VormStatus&) { ThrowNotAvailable(kElements); }
void VorWordGenericVormElement::toFirstChild(VormStatus&) { ThrowNotAvailable(kElements); }
void VorWordGenericVormElement::toLastChild(VormStatus&) { ThrowNotAvailable(kElements); }
LONG VorWordGenericVormElement::startPosition(VormStatus&) const { ThrowNotAvailable(kElements); }
void VorWordGenericVormElement::select(VormStatus&, int) { ThrowNotAvailable(kElements); }
void VorWordGenericVormElement::removeCommand(VormStatus&, int) { ThrowNotAvailable(kElements); }

bool ActiveDocumentHasComments() {
  try {
    return CurrentWordApplication()->GetActiveDocument()->GetComments()->GetCount() > 0;
  } catch (const _com_error&) {
    return false;
  }
}

void BeginWordOperation() {
  if (g_depth == 0) {
    g_savedStart = GetCursorPosition();
    g_savedEnd = GetCursorEndPosition();
  }
  // Counted last: if reading the cursor throws, the depth stays 0 and no block is left open.
  ++g_depth;
}

int EndWordOperation(int restoreSelection, int restoreCursor) {
  // A close without an open block is ignored, which keeps the depth from going negative.
  if (g_depth == 0) return 0;
  // Inner closes return here and their flags have no effect. After two begins the depth is 2: the
  // first end returns 1 and leaves the selection alone, the second reaches 0 and goes on to
  // restore it.
  if (--g_depth > 0) return g_depth;
  // restoreSelection wins when both flags are set; with neither, the selection stays where the
  // edits left it.
  if (restoreSelection)
    SetSelectionStartEnd(g_savedStart, g_savedEnd);
  else if (restoreCursor)
    SetSelectionStartEnd(g_savedStart, g_savedStart);
  return 0;
}

bool CursorAtCommandMark() { ThrowNotAvailable(kElements); }
bool CursorInField() { ThrowNotAvailable(kElements); }
bool CursorIsInCommand() { ThrowNotAvailable(kElements); }
bool SelectionAcceptsCommand() { ThrowNotAvailable(kElements); }
void PrepareSelectionForCommand() { ThrowNotAvailable(kElements); }

void FindElementAtCursor(VormStatus&, int, int, int, VorWordGenericVormElement*& element) {
  // Cleared before the throw, so a caller that catches the status does not hold a stale pointer.
  element = nullptr;
  ThrowNotAvailable(kElements);
}

VormWordMarker MarkerAtCursor(VormStatus&) { ThrowNotAvailable(kElements); }
VormWordMarker NextMarkerFromCursor(VormStatus&) { ThrowNotAvailable(kElements); }

bool DocumentWasSaved() {
  try {
    return !GetDocumentLastSavedTime().isEmpty();
  } catch (const _com_error&) {
    return false;
  }
}

void EnableWordWindowUpdates(int enable) {
  const bool freeze = enable == 0;
  if (freeze == g_frozen) return;
  SetWordScreenUpdating(freeze ? VARIANT_FALSE : VARIANT_TRUE);
  // Recorded only after the switch went through; if that throws, the old state stands and a
  // repeated call tries again.
  g_frozen = freeze;
}

void GetActiveVormGenDoc(VormGenDoc& document, VormStatus& status) {
  // Emptied first, so neither the error return nor a failed lookup leaves the caller with an
  // earlier handle.
  document = VormGenDoc();
  VormString fullName;
  try {
    fullName = GetActiveDocumentFullName();
  } catch (const _com_error&) {
    status = VormStatus(5, 40421);
    return;
  }
  // The handle takes the spelling stored in the map, not the one just read from Word. Without a
  // match the status is left untouched, so callers must also test isNull.
  for (const VormString& name : g_documentMap)
    if (SameName(name, fullName)) document.fullName = name;
}

bool HasSelection() { return GetCursorPosition() < GetCursorEndPosition(); }

void MoveCursorTo(VormStatus&, LONG position) { SetSelectionStartEnd(position, position); }

void OpenDocumentByName(const VormString& path, int) { OpenWordDocument(path, 0); }

void ResetDocumentMap() {
  g_documentMap.clear();
  try {
    g_documentMap.push_back(GetActiveDocumentFullName());
  } catch (const _com_error&) {
    // No active document: the map stays empty.
  }
}

void StoreSelectionText(VormStatus&) { g_selectionText = GetSelectionText(); }

// Returns a reference to the stored text itself, so what it shows changes with the next
// StoreSelectionText or ResetDocumentServices.
const VormString& StoredSelectionText() { return g_selectionText; }

void ResetDocumentServices() {
  g_depth = 0;
  // Only the flag is reset; Word's own screen updating is not switched here.
  g_frozen = false;
  g_documentMap.clear();
  g_selectionText.clear();
}

}  // namespace vorm::addin
