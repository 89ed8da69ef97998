// The cursor and the selection: positions and moves, text at the selection,
// the field and the comment mark at the cursor, and copying the selection to
// the clipboard. Failures are raised as _com_error unless a function says
// otherwise.
#pragma once

#include "base/vormstring.h"
#include "platform/win/wintypes.h"
#include "platform/word/om/wordom.h"

LONG GetSelectionStart();
LONG GetSelectionEnd();
void SetSelectionRange(LONG start, LONG end);

// Keeps the selection and puts it back at the end of a scope.
class SelectionKeeper {
 public:
  SelectionKeeper() : start_(GetSelectionStart()), end_(GetSelectionEnd()) {}
  ~SelectionKeeper() { SetSelectionRange(start_, end_); }
  SelectionKeeper(const SelectionKeeper&) = delete;
  SelectionKeeper& operator=(const SelectionKeeper&) = delete;

 private:
  const LONG start_, end_;
};
// Moves by characters (paragraphs for Down); `extend` enlarges the
// selection, else the insertion point moves. Return Word's count of units
// moved.
short MoveSelectionLeft(short count, bool extend);
short MoveSelectionRight(short count, bool extend);
short MoveSelectionDown(short count, bool extend);
void MoveSelectionUpBy(LONG unit, LONG count, bool extend);
// The number of the bookmark at the selection's start, 0 when none.
LONG GetSelectionBookmarkID();
void DeleteBookmarkByIndex(LONG index);

// The whole text of the selection (`count` has no effect): the operation's
// own description gives it so, and no caller reads a prefix now.
VormString GetSelectionTextPrefix(int count);
// Inserts the text after the selection (which then covers it); a direction
// other than -1 collapses it that way (1 to the start, 0 to the end).
void InsertTextAfterSelection(const VormString& text, int direction);
// The same on the selection the caller holds.
void InsertTextAfterSelection(Word::Selection& selection, const VormString& text, int direction);
// True when the selection ends after the end of the main text.
bool SelectionEndsAfterDocument();

// Selects the field holding `position`: true with the field's end and
// whether the position is its first one; false with -1 and false.
bool SelectFieldAtCursor(LONG position, LONG& fieldEnd, bool& atStart);
// "[" + initials + index + "]" of the first comment at the cursor, or "".
VormString GetCommentMarkAtCursor();
// Copies the selection; an empty one puts a single blank on the clipboard.
void CopySelectionToClipboard();
