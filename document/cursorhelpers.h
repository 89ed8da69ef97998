// Small selection, cursor, view and clipboard operations on the word
// processor's active document that the element layer, the generator, the
// editors and the command-builder window share. Where an operation takes a
// status, it neither reads nor sets it. Word's failures are raised as
// _com_error unless an operation says otherwise.
//
// Further operations of this family come from the Word operations:
// `SelectWholeStory`, `CutSelection`, `PasteIntoSelection`
// (wordops/wordextras.h), `UpdateDocumentFields` (wordops/wordfields.h:
// mode 1 updates every field of the whole text, mode 0 leaves included
// pictures and hidden sequence numbers as they are) and `GetWordSelection`
// (wordops/wordselection.h).
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"
#include "wordops/wordselection.h"

class VormStatus;

// A second remembered selection, independent of the bracket's.
void SaveSelection(VormStatus& status);
void RestoreSavedSelection(VormStatus& status);

void SelectRange(VormStatus& status, int start, int end);
void MoveCursorTo(VormStatus& status, int position);
int CursorPosition(VormStatus& status);
int SelectionEndPosition();
bool HasSelection();

// Goes to a bookmark or one of the word processor's targets ("\StartOfDoc",
// "\EndOfDoc", "\Cell", "t+" the next table); true when the cursor moved. A
// target the word processor refuses (no further table, no such bookmark)
// leaves the cursor and answers false.
bool GoToTarget(const VormString& target);

// Copies the selection to the clipboard (an empty selection as one blank).
// The user's clipboard content is kept and comes back when the outermost
// Word operation bracket closes. The flag is cleared.
void CopyToClipboard(bool& flag);
// Pastes the clipboard over the selection; the flag is left alone.
void PasteAtSelection(bool& flag);

VormString GetWordCaption();
void HideSelectionText();
void ShowSelectionText();
// Both ends of the selection in a table, and both in the same column.
bool SelectionInTable();
bool SelectionInOneColumn();
// The table column at a position (negative outside tables); the cursor is
// put back.
int ColumnAtPosition(int position);
bool PrintPreviewActive();
void RefreshWordScreen();
// Switches the active document's revision tracking over and back, leaving it
// as it was.
void ToggleActiveDocumentFlag();
// Does nothing; the generator and the editors call it.
void WordLayerNoOp();

namespace vorm::document {

// Forgets the saved selection. For tests.
void ResetSavedSelection();

}  // namespace vorm::document
