// Finding the command element that the user's cursor or selection
// designates. A selection that starts at a command's start mark (and covers
// it) designates that command; any other selection is itself the element (a
// plain selection). A bare cursor designates the innermost command whose
// region encloses it: complete commands before it are passed over, and a
// cursor before the first comment designates the whole document.
#pragma once

#include <memory>

#include "platform/word/om/wordom.h"

class VormStatus;
class VormWordMarker;
class VorWordGenericVormElement;

// The element at the cursor, or null. Refused in print
// preview (kStatusNotAvailableHere, kMsgPrintPreview), without a selection when
// a bare cursor is not allowed (kStatusSelectionRequired,
// kMsgSelectionRequired), with one when a selection is not allowed
// (kStatusSelectionNotAllowed, kMsgSelectionNotAllowed); a failed lookup is
// kStatusNothingFound (kMsgNoElementFound). `mode`: 0 a selection was given, 1
// a bare cursor, 2 nothing found. The second argument is not read. A bare
// cursor ends just after the element's start mark; a selection ends as the
// element selected.
std::unique_ptr<VorWordGenericVormElement> FindElementAtCursor(VormStatus& status, int unused, bool bareCursorAllowed,
                                                               bool selectionAllowed, int& mode);
// The markers of the element a selection designates.
void SelectionSearch(VormStatus& status, VormWordMarker& start, VormWordMarker& end);
// The markers of the element that encloses a bare cursor.
void BareCursorSearch(VormStatus& status, VormWordMarker& start, VormWordMarker& end);
// The selection is exactly what the lookup designates as a command (the
// command selected, or the cursor just after its start mark).
bool CursorIsInCommand();
// The blank PrepareSelectionForCommand put before a selected command (-1:
// none) and that command's mark, which finds the blank again wherever an
// add moved it.
struct CommandPadding {
  long blank = -1;
  Word::CommentPtr command;
};
// When the selection starts at a command's start mark, a blank is put
// there and taken into the selection, so a new command does not nest
// against the old one's mark.
CommandPadding PrepareSelectionForCommand();
// An add that wrote nothing takes that blank out again and selects what
// was selected before it, so the document is exactly as it was.
void RemoveCommandPadding(const CommandPadding& padding);
// After an add wrote its command, the blank before the selected command goes
// too: the new command encloses the old one without it, and the selection
// keeps its place in the text.
void RemoveCommandPaddingAfterAdd(const CommandPadding& padding);
// Both ends of the selection lie in the same element (OPEN commands count
// as their enclosing region), the start is not inside a DISPLAY, and the
// selection neither begins right after a MASTER's start mark nor ends right
// after its end mark.
bool SelectionFitsOneElement();
// The cursor stands in a DISPLAY command.
bool SelectionInDisplay();
// Collapses the selection to its start when a section may be generated from
// there; otherwise puts it back and answers false.
bool CollapseForSection();
