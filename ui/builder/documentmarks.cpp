// Reading marks and moving text of the active document for the command
// builder. Everything goes through the word processor's object model; its
// failures go up as _com_error.
#include "ui/builder/documentmarks.h"

#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"

namespace vorm::builder {

namespace {

using vorm::wordops::ActiveDocument;

// Reads comment marks and moves or deletes stretches of text by character position. The searches
// build a fresh list with CommentMarks on each call and compare strictly, so a mark at the given
// position is neither its own next nor its own previous. An edit shifts the text behind it, so
// positions read before it may no longer hold.
Word::RangePtr DocumentRange(Word::_DocumentPtr document, int start, int end) {
  _variant_t from(start);
  _variant_t to(end);
  return document->Range(&from, &to);
}

}  // namespace

std::vector<CommentMark> CommentMarks() {
  std::vector<CommentMark> marks;
  Word::CommentsPtr comments = ActiveDocument()->GetComments();
  const LONG count = vorm::wordops::CountOrZero([&] { return comments->GetCount(); });
  for (LONG index = 1; index <= count; ++index) {
    Word::CommentPtr comment = comments->Item(index);
    CommentMark mark;
    mark.position = comment->GetReference()->GetStart();
    mark.initials = vorm::wordops::Text(comment->GetInitial());
    mark.text = vorm::wordops::Text(comment->GetRange()->GetText());
    marks.push_back(mark);
  }
  return marks;
}

int NextMarkAfter(int position) {
  for (const CommentMark& mark : CommentMarks())
    if (mark.position > position) return mark.position;
  return -1;
}

// Later matches overwrite earlier ones, so the answer relies on document order: marks at 5, 9 and
// 14 with position 14 give 9.
int PreviousMarkBefore(int position) {
  int found = -1;
  for (const CommentMark& mark : CommentMarks())
    if (mark.position < position) found = mark.position;
  return found;
}

VormString CommentTextAt(int position) {
  for (const CommentMark& mark : CommentMarks())
    if (mark.position == position) return mark.text;
  return VormString();
}

VormString TextBetween(int start, int end) { return start < end ? GetDocumentRangeText(start, end) : VormString(); }

bool IsParagraphOutsideField(int position) {
  if (!(TextBetween(position, position + 1) == "\r")) return false;
  LONG fieldEnd = -1;
  bool atStart = false;
  // The field test works through the selection, so the user's own is saved first and put back
  // after it. A field that only begins at the position does not count as holding the paragraph
  // mark.
  const LONG start = GetSelectionStart();
  const LONG end = GetSelectionEnd();
  const bool inField = SelectFieldAtCursor(position, fieldEnd, atStart) && !atStart;
  SetSelectionRange(start, end);
  return !inField;
}

int DocumentEnd() { return ActiveDocument()->GetContent()->GetEnd(); }

void DeleteDocumentRange(int start, int end) {
  if (start >= end) return;
  DocumentRange(ActiveDocument(), start, end)->Delete();
}

int MoveDocumentRange(int start, int end, int at) {
  Word::_DocumentPtr document = ActiveDocument();
  Word::RangePtr target = DocumentRange(document, at, at);
  target->PutFormattedText(DocumentRange(document, start, end));
  const int length = end - start;
  // The copy goes in before the original is deleted, so a copy placed in front pushes the original
  // back by its length. Moving [10, 14) to 4 deletes [14, 18) and answers 4; moving it to 20
  // deletes [10, 14), and the copy slides back to 16.
  if (at < start) {
    DeleteDocumentRange(start + length, end + length);
    return at;
  }
  DeleteDocumentRange(start, end);
  return at - length;
}

}  // namespace vorm::builder
