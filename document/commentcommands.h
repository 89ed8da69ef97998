// Command comments at the cursor: inserting and rewriting the comments that
// carry template commands, walking from comment mark to comment mark,
// reading the marker at or next to the cursor, and remembering the comments
// before the cursor for the editors and the generator.
//
// A command's keyword goes into the new comment's author initials: the word
// processor gives a new comment the user initials of the moment, so they are
// set to the keyword first and the closing Word operation bracket gives the
// user's own back. A new comment at a position where a mark already stands
// goes before that mark.
//
// Positions are character positions of the active document. Word's failures
// are raised as _com_error.
#pragma once

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

class VormStatus;
class VormWordMarker;

// Inserting and rewriting.
// A comment with the type's start keyword (or end keyword with `isEnd`) as
// initials and `text` as body, at `position`. The caller brackets it. With
// the setting DebugArea exactly "DOCWORD", the initials are shown in a box
// and the steps traced.
void InsertCommandComment(VormStatus& status, int position, int type, bool isEnd, const VormString& text);
// A comment with the text at the cursor, its mark hidden, the cursor after it.
void InsertComment(const VormString& text);
// Gives the comment at `position` the keyword of the type as initials and
// the text as body (revision tracking off for the change).
void ReplaceCommandComment(VormStatus& status, int position, int type, bool isEnd, const VormString& text);
// Replaces the body of the comment whose mark stands at `position`; the
// cursor ends at the position. Upgrade and the link converter rewrite
// commands with it rather than deleting the comment and adding a new one at
// its mark: a new comment would take the user's initials instead of the
// mark's keyword and number, by which a region's start and END are paired,
// and its mark would show in the text.
void SetCommentTextAt(VormStatus& status, int position, const VormString& text);
// The body of the comment whose mark stands at the cursor, "" when none; the
// cursor is put back.
VormString AnnotationTextAtCursor();
// Closes the comments pane when it is open.
void CloseCommentPane();
// Inserts the text after the selection, which then covers it.
void InsertText(const VormString& text);
// Replaces what lies strictly between the marks at A and B: by the clipboard
// (`paste`), by nothing (an empty text), or by the text in blue and not
// hidden. Only while the status is success; the selection is put back.
// With nothing between the marks nothing is deleted (deleting at a bare
// cursor would take the end mark with it).
void ReplaceFieldText(VormStatus& status, int positionA, int positionB, const VormString& text, bool paste);
// Inserts "\r\n" after the selection when it ends after the end of the text.
void AppendLineEndAtDocumentEnd();

// Walking from comment to comment.
// To the next comment mark after the cursor (time charged to the timer
// account "NextAnnotation"); false when there is none.
bool GoToNextComment();
bool MoveToNextCommentReference();
// To the last comment mark before the cursor; true when the cursor moved.
bool GoToPreviousComment();
bool MoveToPreviousCommentReference();
// Step until the mark at the cursor holds the keyword after its "[";
// false when the comments run out.
bool SearchCommentMarkForward(const VormString& keyword);
bool SearchCommentMarkBackward(const VormString& keyword);

// Markers at the cursor.
// The mark of the character at the cursor; none: kStatusNothingFurther
// (kMsgNoMarkAtCursor) and an empty marker.
VormWordMarker MarkerAtCursor(VormStatus& status);
// The last mark before the cursor, where the cursor then stands; none:
// kStatusNothingFurther (kMsgNoFurtherComment) and an empty marker.
VormWordMarker PreviousMarkerFromCursor(VormStatus& status);
// The next mark after the cursor, where the cursor then stands; none:
// kStatusNothingFurther (kMsgNoFurtherComment) and an empty marker.
VormWordMarker NextMarkerFromCursor(VormStatus& status);

// Remembered comments: one process-wide reference to a Comments collection,
// replaced by each remember operation. The editors, the generator and the
// command-builder window build their command lists from it.
void RememberCommentsBeforeCursor();
void RememberCommentInRange(VormStatus& status, int start, int end);
void RememberAllComments();
// The remembered collection (null when nothing was found).
Word::CommentsPtr RememberedComments();
// Lets the remembered collection go; the add-in's shut-down calls it.
void ReleaseRememberedComments();

// Texts.
// "" when the markers stand at the same position, else the text from the
// lower position + 1 to the higher one.
VormString TextBetweenMarkers(VormStatus& status, const VormWordMarker& a, const VormWordMarker& b);
// The text of [start, end) of the active document.
VormString RangeText(int start, int end);
VormString SelectionText();
