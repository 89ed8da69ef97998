// What the command builder reads and changes in the active document around
// the comment marks: the marks in order with their comments, the character
// at a position, paragraph marks outside fields, and moving or deleting a
// stretch of the document in place (never through the user's clipboard).
// Failures of the word processor are raised as _com_error.
#pragma once

#include <vector>

#include "base/vormstring.h"

namespace vorm::builder {

struct CommentMark {
  int position = -1;
  VormString initials;
  VormString text;
};

// The comment marks of the active document in document order.
std::vector<CommentMark> CommentMarks();
// The first mark after `position`, -1 when none.
int NextMarkAfter(int position);
// The last mark before `position`, -1 when none.
int PreviousMarkBefore(int position);
// The text of the comment whose mark stands at `position`; "" when none.
VormString CommentTextAt(int position);
// The text of [start, end) of the active document.
VormString TextBetween(int start, int end);
// A paragraph mark that is not part of a field's code or result.
bool IsParagraphOutsideField(int position);
// The end of the main text (the position of its last paragraph mark + 1).
int DocumentEnd();
// Deletes [start, end) (comments whose marks lie there go with them).
void DeleteDocumentRange(int start, int end);
// Moves [start, end) to `at` (a position outside it, in the coordinates of
// before the move) with its formatting and comments; answers where the
// moved text begins afterwards.
// The text moves in place, not through the clipboard: a cut and paste
// would lose the user's clipboard to every move in the tree
// (ui/builder/README.md).
int MoveDocumentRange(int start, int end, int at);

}  // namespace vorm::builder
