/*
 * Reads and changes Word's live selection, and answers questions about what lies at the cursor.
 * Word offers several of these answers only for what is selected, so some functions move the
 * selection to find out. Some put it back afterwards, while the field search leaves it where the
 * search ended. A selection object held in a local follows such moves, so positions needed later
 * are copied into numbers first.
 */
#include "wordops/wordcursor.h"

#include <string>

#include "wordops/wordhelpers.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/selection.h"

using namespace vorm::wordops;

namespace {

// Word's movement types: the insertion point moves, or the selection grows.
constexpr LONG kMove = 0;
constexpr LONG kExtend = 1;

// Whether the selected field holds `position`.
bool HoldsPosition(const Word::SelectionPtr& sel, LONG position, LONG& fieldEnd, bool& atStart) {
  const LONG start = sel->GetStart(), end = sel->GetEnd();
  // The end is exclusive: a field from 10 to 20 holds 10 and 19 but not 20. The outputs are
  // written only on success, so the caller's preset values stand for a miss.
  if (start > position || position >= end) return false;
  atStart = position == start;
  fieldEnd = end;
  return true;
}

}  // namespace

LONG GetSelectionStart() { return Selection()->GetStart(); }

LONG GetSelectionEnd() { return Selection()->GetEnd(); }

void SetSelectionRange(LONG start, LONG end) { Selection()->SetRange(start, end); }

short MoveSelectionLeft(short count, bool extend) {
  _variant_t unit = Long(1), c = Long(count), e = Long(extend ? kExtend : kMove);
  // Word moves at most `count` units, itself a short, so narrowing the result loses nothing.
  return static_cast<short>(Selection()->MoveLeft(&unit, &c, &e));
}

short MoveSelectionRight(short count, bool extend) {
  _variant_t unit = Long(1), c = Long(count), e = Long(extend ? kExtend : kMove);
  return static_cast<short>(Selection()->MoveRight(&unit, &c, &e));
}

short MoveSelectionDown(short count, bool extend) {
  _variant_t unit = Long(4), c = Long(count), e = Long(extend ? kExtend : kMove);
  return static_cast<short>(Selection()->MoveDown(&unit, &c, &e));
}

void MoveSelectionUpBy(LONG unit, LONG count, bool extend) {
  _variant_t u = Long(unit), c = Long(count), e = Long(extend ? kExtend : kMove);
  Selection()->MoveUp(&u, &c, &e);
}

LONG GetSelectionBookmarkID() { return Selection()->GetBookmarkID(); }

void DeleteBookmarkByIndex(LONG index) {
  _variant_t at = Long(index);
  CurrentWordApplication()->GetActiveDocument()->GetBookmarks()->Item(&at)->Delete();
}

VormString GetSelectionTextPrefix(int) { return Text(Selection()->GetText()); }

void InsertTextAfterSelection(const VormString& text, int direction) {
  InsertTextAfterSelection(*Selection(), text, direction);
}

void InsertTextAfterSelection(Word::Selection& selection, const VormString& text, int direction) {
  _variant_t toEnd = Long(0);
  // Collapsing to the end first keeps the old content out of the selection, which then grows over
  // the inserted text alone.
  selection.Collapse(&toEnd);
  selection.InsertAfter(_bstr_t(text.c_str()));
  if (direction != -1) {
    _variant_t way = Long(direction);
    selection.Collapse(&way);
  }
}

bool SelectionEndsAfterDocument() {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::SelectionPtr sel = app->GetSelection();
  const LONG start = sel->GetStart(), end = sel->GetEnd();
  // Selecting the whole document is how its end is found. The user's range was noted before this
  // and is set again before the comparison.
  app->GetActiveDocument()->Select();
  const LONG documentEnd = app->GetSelection()->GetEnd();
  SetSelectionRange(start, end);
  return end > documentEnd;
}

// Tries the neighbouring fields in turn, then checks the candidate against `position`. The
// selection may have moved even when the answer is false, so a caller that needs the old one must
// keep it.
bool SelectFieldAtCursor(LONG position, LONG& fieldEnd, bool& atStart) {
  fieldEnd = -1;
  atStart = false;
  Word::SelectionPtr sel = Selection();
  if (sel->PreviousField()) {
    // One field back and one forward again gives the candidate around the cursor; without a
    // following field there is none.
    if (!sel->NextField()) return false;
    return HoldsPosition(sel, position, fieldEnd, atStart);
  }
  if (sel->NextField()) {
    if (position == sel->GetStart()) {
      atStart = true;
      fieldEnd = sel->GetEnd();
      return true;
    }
    // No field lies before the cursor and the next one starts elsewhere, so the cursor may be
    // inside the first field. With position 5, a field from 3 to 12 and the next at 30, the range
    // 0 to 30 holds exactly one field, which is selected and holds 5.
    SetSelectionStartEnd(0, sel->GetStart());
    Word::FieldsPtr fields = sel->GetFields();
    if (fields->GetCount() != 1) return false;
    fields->Item(1)->Select();
    return HoldsPosition(sel, position, fieldEnd, atStart);
  }
  // Word found no field in either direction, which still leaves the case that the cursor is inside
  // the document's only field.
  Word::FieldsPtr fields = CurrentWordApplication()->GetActiveDocument()->GetFields();
  if (fields->GetCount() != 1) return false;
  fields->Item(1)->Select();
  return HoldsPosition(sel, position, fieldEnd, atStart);
}

VormString GetCommentMarkAtCursor() {
  Word::SelectionPtr sel = Selection();
  const LONG s = sel->GetStart(), e = sel->GetEnd();
  const bool widened = s == e;
  // An insertion point covers no character, so it is widened by one to take in a mark just after
  // it. The end is set back below, whether or not a comment was found.
  if (widened) sel->PutEnd(s + 1);
  Word::CommentsPtr comments = sel->GetComments();
  VormString mark;
  try {
    Word::CommentPtr comment = comments->Item(1);
    const LONG index = comment->GetIndex();
    const std::string text = "[" + Text(comment->GetInitial()).str() + std::to_string(index) + "]";
    mark = VormString(text);
  } catch (const _com_error&) {  // no comment at the cursor
    mark = VormString();
  }
  if (widened) sel->PutEnd(sel->GetStart());
  return mark;
}

void CopySelectionToClipboard() {
  Word::SelectionPtr sel = Selection();
  if (!Text(sel->GetText()).isEmpty()) {
    sel->Copy();
    return;
  }
  const LONG s = sel->GetStart(), e = sel->GetEnd();
  SetSelectionStartEnd(s, s);
  // A blank is typed at the start, copied and deleted again. With start and end both 10, the blank
  // takes 10 to 11, that range is copied, and the selection returns to 10.
  sel->TypeText(" ");
  SetSelectionStartEnd(s, e + 1);
  sel->Copy();
  SetSelectionStartEnd(s, s);
  DeleteAtSelection(1, 1);
  SetSelectionStartEnd(s, e);
}
