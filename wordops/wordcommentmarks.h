// The comment marks of the active document relative to the selection: the
// first mark, the last one before the selection's end, the next one after
// its start; the end of the Word unit around a position; hiding the marks
// of a range and deleting every comment. -1 stands for no mark. Failures are
// raised as _com_error unless a function says otherwise.
#pragma once

#include "platform/win/wintypes.h"

LONG GetFirstCommentStart();
LONG GetLastCommentStartBeforeSelectionEnd();
// The first mark after the selection's start: a mark at the start itself
// does not count.
LONG GetNextCommentStart();
// The end of the unit (6 story, 4 paragraph, ...) holding `start`; `start`
// when Word refuses (a missing active document is raised).
void GetUnitEnd(LONG unit, LONG start, LONG& end);
// Formats the marks of the comments in [start, end) as hidden text.
void HideCommentMarks(LONG start, LONG end);
// Deletes every comment of the active document; the insertion point goes
// back to where the selection started. Hidden text is shown while deleting
// and the window's setting is put back also when a deletion fails: it is
// the user's view, changed only for the deletion.
void DeleteAllComments();
