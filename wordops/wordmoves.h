// The selection's moves by Word's units (1 character, 2 word, 3 sentence,
// 4 paragraph, 5 line, 6 story, ...), deletion at the selection, and the
// text of the selection or of a range of the active document. Failures are
// raised as _com_error unless a function says otherwise.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"

// `extend` enlarges the selection; else the insertion point moves.
void MoveSelectionLeftBy(LONG unit, LONG count, bool extend);
void MoveSelectionRightBy(LONG unit, LONG count, bool extend);
void SelectionEndKey(LONG unit);
// Moves the selection's end by `count` units and collapses the selection there.
void MoveSelectionEndAndCollapse(LONG unit, LONG count);
void DeleteAtSelection(LONG unit, LONG count);
// The selection's text; "" when Word refuses it (the add-in not connected
// included).
VormString GetSelectionText();
// The text of [start, end) of the active document; "" when Word refuses the
// range or its text (the active document itself is required).
VormString GetDocumentRangeText(LONG start, LONG end);
