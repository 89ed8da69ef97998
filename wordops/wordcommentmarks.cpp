/*
 * Finds comment marks by character position in the active document, and hides or deletes them. The
 * searches let Word list the comments of a range and pick the first, second or last item, which
 * relies on Word keeping comments in document order. Hiding and deleting go through the user's
 * selection, which is set on the single character of a mark before that mark is changed.
 */
#include "wordops/wordcommentmarks.h"

#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kStory = 6;

}  // namespace

LONG GetFirstCommentStart() {
  Word::CommentsPtr comments = CurrentWordApplication()->GetActiveDocument()->GetComments();
  if (CountOrZero([&] { return comments->GetCount(); }) < 1) return -1;
  return comments->Item(1)->GetReference()->GetStart();
}

// Takes the last comment of the range from 0 to the selection's end. A range Word refuses gives
// -1, but a failure to reach the document or the selection is raised, because both are read before
// the try.
LONG GetLastCommentStartBeforeSelectionEnd() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::_DocumentPtr doc = app->GetActiveDocument();
  const LONG end = app->GetSelection()->GetEnd();
  try {
    _variant_t s = Long(0), e = Long(end);
    Word::CommentsPtr comments = doc->Range(&s, &e)->GetComments();
    const LONG n = CountOrZero([&] { return comments->GetCount(); });
    return n > 0 ? comments->Item(n)->GetReference()->GetStart() : -1;
  } catch (const _com_error&) {
    return -1;
  }
}

LONG GetNextCommentStart() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::_DocumentPtr doc = app->GetActiveDocument();
  const LONG s0 = app->GetSelection()->GetStart();
  LONG storyEnd = 0;
  GetUnitEnd(kStory, 0, storyEnd);
  try {
    _variant_t s = Long(s0), e = Long(storyEnd);
    Word::CommentsPtr comments = doc->Range(&s, &e)->GetComments();
    const LONG n = CountOrZero([&] { return comments->GetCount(); });
    if (n <= 0) return -1;
    const LONG p = comments->Item(1)->GetReference()->GetStart();
    // A mark at the selection's start is item 1 of the range, so the second item is the answer
    // then. With the selection at 40 and marks at 40 and 75, 40 is not greater than 40 and 75 is
    // returned.
    if (p > s0) return p;
    return n >= 2 ? comments->Item(2)->GetReference()->GetStart() : -1;
  } catch (const _com_error&) {
    return -1;
  }
}

void GetUnitEnd(LONG unit, LONG start, LONG& end) {
  Word::_DocumentPtr doc = CurrentWordApplication()->GetActiveDocument();
  try {
    _variant_t s = Long(start), u = Long(unit), extend = Long(1);
    Word::RangePtr range = doc->Range(&s, &s);
    // Starting from an empty range at `start`, the extending move (1) shifts just the end, so the
    // range's end is the unit's end.
    range->EndOf(&u, &extend);
    end = range->GetEnd();
  } catch (const _com_error&) {
    end = start;
  }
}

// The count is read once, since hiding a mark leaves its comment in the collection. The selection
// is not put back: it ends up beside the last mark hidden.
void HideCommentMarks(LONG start, LONG end) {
  Word::CommentsPtr comments;
  GetCommentsInRange(comments, start, end);
  const LONG n = comments ? CountOrZero([&] { return comments->GetCount(); }) : 0;
  Word::_ApplicationPtr app = CurrentWordApplication();
  for (LONG i = 1; i <= n; ++i) {
    const LONG p = comments->Item(i)->GetReference()->GetStart();
    SetSelectionStartEnd(p, p + 1);
    app->GetSelection()->GetFont()->PutHidden(1);
    MoveSelectionLeftBy(1, 1, false);
  }
}

void DeleteAllComments() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  const LONG start = GetCursorPosition();
  Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
  LONG n = comments->GetCount();
  Word::ViewPtr view = app->GetActiveWindow()->GetView();
  const bool showHidden = view->GetShowHiddenText() != VARIANT_FALSE;
  if (!showHidden) view->PutShowHiddenText(1);
  UndoOnFailure(
      [&] {
        // Works from the last comment to the first and fetches the collection and its count again
        // after each deletion, so no item number outlives the change. A count that cannot be read
        // ends the loop.
        while (n > 0) {
          const LONG p = comments->Item(n)->GetReference()->GetStart();
          SetSelectionStartEnd(p, p + 1);
          DeleteAtSelection(1, 1);
          n = CountOrZero([&] {
            comments = app->GetActiveDocument()->GetComments();
            return comments->GetCount();
          });
        }
      },
      [&] {
        if (!showHidden) view->PutShowHiddenText(VARIANT_FALSE);
      });
  if (!showHidden) view->PutShowHiddenText(VARIANT_FALSE);
  SetSelectionStartEnd(start, start);
}
