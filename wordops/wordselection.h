// The selection's positions, the comments of the selection, of a range and
// of the active document, the document's read-only flag, field-code display
// and the border of the selection's first picture. Everything starts from
// the add-in's Word application; failures are raised as _com_error unless a
// function says otherwise.
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

// The application's Selection, replacing what `selection` held; E_POINTER
// when the add-in is not connected.
void GetWordSelection(Word::SelectionPtr& selection);

// Selection.Start and Selection.End.
LONG GetCursorPosition();
LONG GetCursorEndPosition();
// Selection.Start, then Selection.End; false when Word refused either (the
// add-in not connected included), which is not raised.
bool SetSelectionStartEnd(LONG start, LONG end);
void CollapseSelectionToStart();
// Reads the selection's start and end into `start` and `end`, then selects
// [newStart, newEnd): what WordBasicGetSelStartPos, WordBasicGetSelEndPos
// and WordBasicSetSelRange do one after the other (a range outside the
// story or turned round is clamped and ordered by the command), with one
// reach of the selection instead of three commands whenever the object
// model takes the range as it is. `LastWordCommandResult` ends as the three
// commands leave it; never raises.
void ExchangeSelectionRange(LONG newStart, LONG newEnd, LONG& start, LONG& end);

// Adds a comment with the text at the cursor and hides its mark, which keeps
// the font size of the text at the cursor; the cursor ends after the mark
// with hidden text off. The comment's initials are the application's.
void InsertHiddenComment(const VormString& text);
// Replaces the text of the first comment in the selection (through the
// comments pane); nothing when there is none.
void SetCommentTextAtSelection(const VormString& text);
// The text of the first comment in the selection, or "".
VormString GetCommentTextAtSelection();
// The start of the first comment mark in [start, end) of the active
// document; `end` when there is none; -1 when Word refused.
LONG FirstCommentPosition(LONG start, LONG end);
void GetActiveDocumentComments(Word::CommentsPtr& comments);
// The comments of the active document whose marks stand in text boxes,
// headers, footers and notes (which no range of the text reaches).
void GetActiveDocumentKeptComments(Word::KeptCommentsPtr& comments);
// The comments of [start, end) of the active document; null when start >=
// end or when Word refused (not raised).
void GetCommentsInRange(Word::CommentsPtr& comments, LONG start, LONG end);
// True when a comment's text is longer than one character and its second
// character is not ":" (not one of our stored commands).
bool HasNonCommandComment();
// Initials and text of the comment whose mark is the character just before
// the cursor; revision tracking is off for the change.
void SetCommentAtCursor(const VormString& initials, const VormString& text);
// The initials of every comment in the selection.
void SetSelectionCommentsInitial(const VormString& initials);
bool IsActiveDocumentReadOnly();

// ActiveWindow.View.ShowFieldCodes.
void SetViewFieldCodes(bool show);
bool GetViewFieldCodes();
// Selection.InlineShapes.Count, 0 when Word refuses the count.
LONG GetInlinePictureCount();
// Borders of the first picture of the selection; nothing (0) without one.
void SetInlinePictureBorder();
LONG GetInlinePictureBorder();
