/*
 * Puts command comments into the active Word document, rewrites them, and walks from one comment
 * mark to the next. The work goes through Word's single live selection: a function moves it to a
 * character position and acts on the comment there, and only some functions put it back
 * afterwards. Inserting and replacing write a marker keyword into the initials, and the search and
 * marker functions read the mark at the cursor to recognise a command again. Stepping answers with
 * a bool, marker lookups with a status. The remember functions share one process-wide collection,
 * and each call replaces the one before.
 */
#include "document/commentcommands.h"

#include <iostream>

#include "wordops/processreference.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/worddocstate.h"
#include "wordops/wordextras.h"
#include "wordops/wordformat.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "wordops/wordviews.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/stringfunctions.h"
#include "base/system/timers.h"
#include "document/cursorhelpers.h"
#include "document/marker.h"
#include "document/selectionrange.h"
#include "document/wordoperation.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

namespace {

// Word colour values keep blue in the high byte (0xBBGGRR), so 0xFF0000 is blue here, not red.
constexpr LONG kBlue = 0xFF0000;

bool DebugDocWord() { return EnvironmentVariable("DebugArea").getValue() == "DOCWORD"; }

// Released on request (the add-in's shut-down).
Word::CommentsPtr& Remembered() {
  // Built on the first call and handed out by reference, so Remember and ReleaseRememberedComments
  // change this one object by assigning to the result.
  static ProcessReference<Word::CommentsPtr> comments;
  return comments.get();
}

void Remember(const Word::CommentsPtr& comments) { Remembered() = comments; }

// Time spent stepping through comments is charged to its own account, also
// when a step fails.
using TimerAccount = ScopedAccount;

// The mark of the character at `position`; the selection is put back.
// The cursor is collapsed there first: the word processor's comments of a
// longer selection are those of the whole selection, so a selection that
// starts in plain text would read the mark of a command further in, taken
// for a mark at its start, and the lookup would build a command at the
// wrong place instead of taking the selection itself.
VormString MarkAt(LONG position) {
  const LONG start = GetSelectionStart(), end = GetSelectionEnd();
  // A cursor already collapsed at the position needs no move, so the selection is left untouched.
  if (start == position && end == position) return GetCommentMarkAtCursor();
  SetSelectionRange(position, position);
  VormString mark = GetCommentMarkAtCursor();
  SetSelectionRange(start, end);
  return mark;
}

}  // namespace

void InsertCommandComment(VormStatus& status, int position, int type, bool isEnd, const VormString& text) {
  const VormString& keyword = isEnd != 0 ? MarkerEndKeyword(type) : MarkerStartKeyword(type);
  SetUserInitials(keyword);
  const bool debug = DebugDocWord();
  if (debug) {
    VormString message("Initials: ");
    message.append(GetUserInitials());
    ShowMessage(message.c_str(), 0);
  }
  MoveCursorTo(status, position);
  if (debug) std::cout << "Inserting Position: " << position << std::endl;
  InsertComment(text);
  if (debug) {
    std::cout << "Annotation text before inserting: " << text << std::endl;
    std::cout << "Cursor at: " << CursorPosition(status) << std::endl;
  }
}

void InsertComment(const VormString& text) { InsertHiddenComment(text); }

void ReplaceCommandComment(VormStatus& status, int position, int type, bool isEnd, const VormString& text) {
  MoveCursorTo(status, position);
  // Extends the cursor over the one mark character, because the initials are set on the comments
  // the selection covers.
  MoveSelectionRight(1, true);
  SetSelectionCommentsInitial(isEnd != 0 ? MarkerEndKeyword(type) : MarkerStartKeyword(type));
  // Tracking is switched only when it was on, so a document without tracking never has it turned
  // on by the closing steps.
  const bool tracking = GetActiveDocumentFlag();
  if (!tracking) {
    SetCommentTextAt(status, position, text);
    return;
  }
  SetActiveDocumentFlag(false);
  // The second lambda turns tracking on again when the rewrite raises; the normal path does the
  // same on the line after. Both are needed, or a refusal by Word would leave the user's document
  // untracked.
  vorm::wordops::UndoOnFailure([&] { SetCommentTextAt(status, position, text); },
                               [] { SetActiveDocumentFlag(true); });
  SetActiveDocumentFlag(true);
}

void SetCommentTextAt(VormStatus& status, int position, const VormString& text) {
  WordOperation bracket;
  MoveCursorTo(status, position);
  // Selects exactly the mark: for position 40 the range is 40 to 41. The body is set through the
  // selection, so a bare cursor or a wider range would not name this one comment.
  SetSelectionRange(position, position + 1);
  SetCommentTextAtSelection(text);
  MoveCursorTo(status, position);
  bracket.end(false, false);
}

// Only the start of the selection counts: with 10 to 20 selected, the mark at 10 is read and a
// bare cursor is left at 10.
VormString AnnotationTextAtCursor() {
  const LONG position = GetSelectionStart();
  SetSelectionRange(position, position + 1);
  VormString text = GetCommentTextAtSelection();
  SetSelectionRange(position, position);
  return text;
}

void CloseCommentPane() {
  Word::WindowPtr window = CurrentWordApplication()->GetActiveWindow();
  // Zero means that no special pane is split off; the test keeps Close from reaching the pane of
  // the text itself.
  if (window->GetView()->GetSplitSpecial() != 0) window->GetActivePane()->Close();
}

void InsertText(const VormString& text) { InsertTextAfterSelection(text, -1); }

void ReplaceFieldText(VormStatus& status, int positionA, int positionB, const VormString& text, bool paste) {
  // The marks may come in either order. Marks at 20 and 10 give start 11 and end 20, so both mark
  // characters stay outside the range. Neighbouring marks at 10 and 11 give 11 and 11, an empty
  // range.
  const int start = std::min(positionA, positionB) + 1;
  const int end = std::max(positionA, positionB);
  const WordSelectionRange remembered = WordSelectionRange::current();
  SetSelectionRange(start, end);
  // With a failed status the text is left alone, and control goes straight to putting the
  // selection back.
  if (status.isOk()) {
    Word::SelectionPtr selection = CurrentWordApplication()->GetSelection();
    if (paste != 0) {
      selection->Paste();
    } else if (text.isEmpty()) {
      if (start < end) DeleteAtSelection(1, 1);
    } else {
      if (start < end) DeleteAtSelection(1, 1);
      // Collapsed to the start first, so that after the insertion the selection covers just the
      // new text and the font calls below colour and unhide nothing else.
      SetSelectionRange(start, start);
      InsertTextAfterSelection(text, -1);
      Word::FontPtr font = GetSelectionFont();
      font->PutColor(kBlue);
      font->PutHidden(0);
    }
  }
  remembered.select(status);
}

void AppendLineEndAtDocumentEnd() {
  if (SelectionEndsAfterDocument()) InsertTextAfterSelection("\r\n", -1);
}

bool GoToNextComment() {
  TimerAccount account("NextAnnotation");
  return MoveToNextCommentReference();
}

bool MoveToNextCommentReference() {
  const LONG position = GetNextCommentStart();
  // A negative position means there is no further comment; the cursor then stays where it was.
  if (position < 0) return false;
  SetSelectionStartEnd(position, position);
  return true;
}

bool GoToPreviousComment() {
  const LONG before = GetSelectionStart();
  // A step that ends where it began counts as no step. Without this comparison
  // SearchCommentMarkBackward could read the same mark for ever.
  return MoveToPreviousCommentReference() && GetSelectionStart() != before;
}

bool MoveToPreviousCommentReference() {
  const LONG position = GetLastCommentStartBeforeSelectionEnd();
  if (position < 0) return false;
  WordBasicSetSelRange(position, position);
  return true;
}

bool SearchCommentMarkForward(const VormString& keyword) {
  while (GoToNextComment()) {
    // The test is > 0, not >= 0, because the mark's "[" takes index 0: in "[ABC1]" the keyword
    // "ABC" is found at 1. A missing keyword gives a negative index and the walk goes on.
    if (GetCommentMarkAtCursor().indexOf(keyword) > 0) return true;
  }
  // The cursor is not put back after a failed search; it stays at the last comment reached.
  return false;
}

bool SearchCommentMarkBackward(const VormString& keyword) {
  while (GoToPreviousComment()) {
    if (GetCommentMarkAtCursor().indexOf(keyword) > 0) return true;
  }
  return false;
}

VormWordMarker MarkerAtCursor(VormStatus& status) {
  const LONG position = GetSelectionStart();
  const VormString mark = MarkAt(position);
  if (mark.isEmpty()) {
    status = VormStatus(kStatusNothingFurther, kMsgNoMarkAtCursor);
    return VormWordMarker();
  }
  return VormWordMarker(status, position, mark);
}

VormWordMarker PreviousMarkerFromCursor(VormStatus& status) {
  const LONG position = GetLastCommentStartBeforeSelectionEnd();
  if (position < 0) {
    status = VormStatus(kStatusNothingFurther, kMsgNoFurtherComment);
    return VormWordMarker();
  }
  MoveCursorTo(status, position);
  const VormString mark = GetCommentMarkAtCursor();
  // Clears a failure the caller brought in before the marker is built. MarkerAtCursor and
  // NextMarkerFromCursor pass the caller's status on as it came.
  status = OkStatus();
  return VormWordMarker(status, position, mark);
}

VormWordMarker NextMarkerFromCursor(VormStatus& status) {
  if (!GoToNextComment()) {
    status = VormStatus(kStatusNothingFurther, kMsgNoFurtherComment);
    return VormWordMarker();
  }
  const LONG position = GetSelectionStart();
  VormString mark = GetCommentMarkAtCursor();
  // An empty mark gets one second try a little further on. The marker still receives the position
  // found first, although the cursor has moved past it.
  if (mark.isEmpty()) {
    MoveSelectionEndAndCollapse(2, 1);
    mark = GetCommentMarkAtCursor();
  }
  return VormWordMarker(status, position, mark);
}

void RememberCommentsBeforeCursor() {
  const LONG start = GetSelectionStart(), end = GetSelectionEnd();
  // Starts as null, so when the fetch finds nothing, Remember replaces the earlier collection with
  // null instead of leaving an outdated one in place.
  Word::CommentsPtr comments;
  // The range ends at the selection's start, not its end: with 50 to 80 selected it covers 0 to
  // 50.
  GetCommentsInRange(comments, 0, start);
  Remember(comments);
  SetSelectionRange(start, end);
}

void RememberCommentInRange(VormStatus&, int start, int end) {
  const LONG cursorStart = GetSelectionStart(), cursorEnd = GetSelectionEnd();
  Word::CommentsPtr comments;
  GetCommentsInRange(comments, start, end);
  Remember(comments);
  SetSelectionRange(cursorStart, cursorEnd);
}

void RememberAllComments() {
  Word::CommentsPtr comments;
  GetCommentsInRange(comments, 0, StoryEndPosition());
  Remember(comments);
}

Word::CommentsPtr RememberedComments() { return Remembered(); }

// Assigning null releases the COM reference; a later remember call can fill it again.
void ReleaseRememberedComments() { Remembered() = nullptr; }

VormString TextBetweenMarkers(VormStatus&, const VormWordMarker& a, const VormWordMarker& b) {
  // Equal positions must be caught here: for 12 and 12 the next line would ask for 13 to 12, a
  // reversed range. Markers at 30 and 12 give 13 to 30, which leaves out both marks.
  if (a.position() == b.position()) return VormString();
  return RangeText(std::min(a.position(), b.position()) + 1, std::max(a.position(), b.position()));
}

VormString RangeText(int start, int end) { return GetDocumentRangeText(start, end); }

VormString SelectionText() { return GetSelectionText(); }
