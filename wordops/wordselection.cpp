/*
 * Moves and reads the selection, and creates, finds, reads and rewrites comments, with a few view
 * and picture border settings besides. Comment work involves two kinds of position: the mark
 * stands in the main text, while the comment's own text has a range in the comments story. Changes
 * that need a temporary state, such as an open pane, helper fields or tracking switched off, run
 * inside UndoOnFailure. That covers the failing path only, so each function also cleans up by
 * itself after success.
 */
#include "wordops/wordselection.h"

#include "wordops/commandblock.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordhelpers.h"
#include "platform/word/om/application.h"
#include "platform/word/om/borders.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

using namespace vorm::wordops;

namespace {

constexpr LONG kCommentsField = 19;
constexpr LONG kCommentsPane = 15;

// Types `text` into the selection through the comments pane, which is
// closed again whatever happens in it: the pane is opened for this step
// only, and left open it would change the user's view.
void TypeInCommentsPane(const Word::_ApplicationPtr& app, LONG start, LONG end, const VormString& text) {
  // Held for the whole step, so the pane closed later belongs to the window that was split here.
  Word::WindowPtr window = app->GetActiveWindow();
  // Opening the pane puts the selection into the comments story; `start` and `end` are positions
  // there, not in the main text.
  window->GetView()->PutSplitSpecial(kCommentsPane);
  UndoOnFailure(
      [&] {
        SetSelectionStartEnd(start, end);
        app->GetSelection()->PutText(_bstr_t(text.c_str()));
      },
      [&] { window->GetActivePane()->Close(); });
  // Runs on success only. A failure to close is raised here, while the same call in the undo step
  // drops its own so that the first error stays visible.
  window->GetActivePane()->Close();
}

}  // namespace

void GetWordSelection(Word::SelectionPtr& selection) { selection = Selection(); }

LONG GetCursorPosition() { return Selection()->GetStart(); }

LONG GetCursorEndPosition() { return Selection()->GetEnd(); }

bool SetSelectionStartEnd(LONG start, LONG end) {
  try {
    Word::SelectionPtr sel = Selection();
    // The start goes first because Word pushes the end along when the start passes it: from [5, 8)
    // to [20, 30) the selection goes through [20, 20). If Word then refuses the end, the new start
    // stays in force although the result is false.
    sel->PutStart(start);
    sel->PutEnd(end);
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

// Hands back the old range and sets the new one. The object model is tried through its raw calls,
// which return an HRESULT instead of raising, and the WordBasic commands step in when it fails.
void ExchangeSelectionRange(LONG newStart, LONG newEnd, LONG& start, LONG& end) {
  Word::_ApplicationPtr app;
  GetApplicationPtr(app);
  Word::Selection* reached = nullptr;
  if (app && FAILED(app->get_Selection(&reached))) reached = nullptr;
  // get_Selection has already counted a reference for `reached`; false makes the smart pointer
  // take it over without adding another.
  const Word::SelectionPtr sel(reached, false);
  // One failure in this chain sends both reads to the commands, so a start already read is
  // overwritten and the two values come from the same source.
  const bool read = sel && SUCCEEDED(sel->get_Start(&start)) && SUCCEEDED(sel->get_End(&end));
  if (!read) {
    start = WordBasicGetSelStartPos();
    end = WordBasicGetSelEndPos();
    WordBasicSetSelRange(newStart, newEnd);
    return;
  }
  // The object model refuses what the command would clamp or turn round.
  if (newStart > newEnd || FAILED(sel->raw_SetRange(newStart, newEnd))) {
    WordBasicSetSelRange(newStart, newEnd);
    return;
  }
  // Reached only when the object model did all the work; both command routes return earlier
  // without storing a result here.
  StoreWordCommandResult(0);
}

void CollapseSelectionToStart() {
  Word::SelectionPtr sel = Selection();
  sel->PutEnd(sel->GetStart());
}

void InsertHiddenComment(const VormString& text) {
  Word::SelectionPtr sel = Selection();
  _variant_t toEnd = Long(0), type = Long(kCommentsField);
  // Collapses to the end (0 is wdCollapseEnd), so the comment goes behind the selected text and
  // the size read next is the one at the insertion point.
  sel->Collapse(&toEnd);
  const FLOAT size = sel->GetFont()->GetSize();
  Word::FieldsPtr fields = sel->GetFields();
  // The comment is put on a temporary field so that its mark lands after any
  // mark already at the cursor; both fields go again, also when a later step
  // fails: they are not the user's, and left behind they would change the
  // document.
  Word::FieldPtr first, second;
  UndoOnFailure(
      [&] {
        first = fields->Add(sel->GetRange(), &type);
        second = fields->Add(sel->GetRange(), &type);
        // With the first field selected, the range given to Add below is that field and not the
        // bare cursor.
        first->Select();
        _variant_t commentText(text.c_str());
        Word::CommentPtr comment = sel->GetComments()->Add(sel->GetRange(), &commentText);
        // The outer pointer is cleared before Delete is called, so a Delete that fails is not
        // tried again by the undo step, which handles only pointers still set.
        Word::FieldPtr gone = first;
        first = nullptr;
        gone->Delete();
        gone = second;
        second = nullptr;
        gone->Delete();
        // Selects the comment's mark, so the size and the hidden format set below apply to the
        // mark alone.
        comment->GetReference()->Select();
      },
      [&] {
        // Each deletion has its own guard, so a failure on the first field does not keep the
        // second from being removed.
        if (first) IgnoringComError([&] { first->Delete(); });
        if (second) IgnoringComError([&] { second->Delete(); });
      });
  Word::FontPtr font = sel->GetFont();
  font->PutSize(size);
  font->PutHidden(1);
  sel->Collapse(&toEnd);
  // Hidden is switched off at the insertion point behind the mark; otherwise text typed there
  // would take over the mark's hidden format.
  sel->GetFont()->PutHidden(0);
}

void SetCommentTextAtSelection(const VormString& text) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::SelectionPtr sel = app->GetSelection();
  Word::CommentsPtr comments = sel->GetComments();
  // Without a comment in the selection nothing is written and nothing is raised; a failing count
  // is treated the same way.
  if (CountOrZero([&] { return comments->GetCount(); }) < 1) return;
  Word::RangePtr range = comments->Item(1)->GetRange();
  TypeInCommentsPane(app, range->GetStart(), range->GetEnd(), text);
}

VormString GetCommentTextAtSelection() {
  Word::CommentsPtr comments = Selection()->GetComments();
  if (CountOrZero([&] { return comments->GetCount(); }) < 1) return VormString();
  return Text(comments->Item(1)->GetRange()->GetText());
}

// Three kinds of answer: the position of the first comment's mark, `end` when the range has none,
// and -1 when Word refuses. For [100, 200) without comments the result is 200. A failing count
// also gives `end`, not -1.
LONG FirstCommentPosition(LONG start, LONG end) {
  try {
    _variant_t s = Long(start), e = Long(end);
    Word::CommentsPtr comments = CurrentWordApplication()->GetActiveDocument()->Range(&s, &e)->GetComments();
    if (CountOrZero([&] { return comments->GetCount(); }) > 0) return comments->Item(1)->GetReference()->GetStart();
    return end;
  } catch (const _com_error&) {
    return -1;
  }
}

void GetActiveDocumentComments(Word::CommentsPtr& comments) {
  comments = CurrentWordApplication()->GetActiveDocument()->GetComments();
}

void GetActiveDocumentKeptComments(Word::KeptCommentsPtr& comments) {
  comments = CurrentWordApplication()->GetActiveDocument()->GetKeptComments();
}

void GetCommentsInRange(Word::CommentsPtr& comments, LONG start, LONG end) {
  // Cleared first, so the caller never keeps an earlier collection: an empty range or a refused
  // one leaves null, which must be tested before use. A missing application is still raised.
  comments = nullptr;
  if (start >= end) return;
  Word::_ApplicationPtr app = CurrentWordApplication();
  try {
    _variant_t s = Long(start), e = Long(end);
    comments = app->GetActiveDocument()->Range(&s, &e)->GetComments();
  } catch (const _com_error&) {
    comments = nullptr;
  }
}

bool HasNonCommandComment() {
  Word::CommentsPtr comments = CurrentWordApplication()->GetActiveDocument()->GetComments();
  const LONG n = CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= n; ++i) {
    const VormString text = Text(comments->Item(i)->GetRange()->GetText());
    // A colon as second character marks a command comment: "a:b" is passed over, "Note" gives
    // true. The length test keeps the index inside the text, and texts of one character or none do
    // not count.
    if (text.length() > 1 && text.c_str()[1] != ':') return true;
  }
  return false;
}

void SetCommentAtCursor(const VormString& initials, const VormString& text) {
  Word::_ApplicationPtr app = CurrentWordApplication();
  Word::_DocumentPtr doc = app->GetActiveDocument();
  const LONG p = app->GetSelection()->GetStart();
  // A comment's mark is one character in the text, so the one just before the cursor is sought:
  // with the cursor at 50 the range is [49, 50). Item raises when that range holds no comment.
  _variant_t before = Long(p - 1), at = Long(p);
  Word::CommentPtr comment = doc->Range(&before, &at)->GetComments()->Item(1);
  comment->PutInitial(_bstr_t(initials.c_str()));
  Word::RangePtr range = comment->GetRange();
  const bool tracking = doc->GetTrackRevisions() == VARIANT_TRUE;
  if (tracking) doc->PutTrackRevisions(VARIANT_FALSE);
  // Tracking is switched on again whatever happens to the change: it is the
  // user's setting, switched off only so that the rewrite is no revision.
  UndoOnFailure(
      [&] {
        try {
          range->PutText(_bstr_t(text.c_str()));
        } catch (const _com_error&) {
          // Word refuses some comment ranges: their text is typed in the pane.
          TypeInCommentsPane(app, range->GetStart(), range->GetEnd(), text);
        }
      },
      [&] {
        if (tracking) doc->PutTrackRevisions(VARIANT_TRUE);
      });
  // UndoOnFailure restores tracking only after a failure, so success needs its own call. It
  // touches the setting only if tracking was on before.
  if (tracking) doc->PutTrackRevisions(VARIANT_TRUE);
}

void SetSelectionCommentsInitial(const VormString& initials) {
  Word::CommentsPtr comments = Selection()->GetComments();
  const LONG n = CountOrZero([&] { return comments->GetCount(); });
  for (LONG i = 1; i <= n; ++i) comments->Item(i)->PutInitial(_bstr_t(initials.c_str()));
}

bool IsActiveDocumentReadOnly() {
  return CurrentWordApplication()->GetActiveDocument()->GetReadOnly() != VARIANT_FALSE;
}

void SetViewFieldCodes(bool show) {
  // The setting belongs to the view of the active window, so a caller who reads it, changes it and
  // puts it back needs the same window active throughout.
  CurrentWordApplication()->GetActiveWindow()->GetView()->PutShowFieldCodes(WordBool(show));
}

bool GetViewFieldCodes() {
  return CurrentWordApplication()->GetActiveWindow()->GetView()->GetShowFieldCodes() != VARIANT_FALSE;
}

LONG GetInlinePictureCount() {
  Word::InlineShapesPtr shapes = Selection()->GetInlineShapes();
  return CountOrZero([&] { return shapes->GetCount(); });
}

void SetInlinePictureBorder() {
  Word::InlineShapesPtr shapes = Selection()->GetInlineShapes();
  if (CountOrZero([&] { return shapes->GetCount(); }) < 1) return;
  shapes->Item(1)->GetBorders()->PutEnable(1);
}

LONG GetInlinePictureBorder() {
  Word::InlineShapesPtr shapes = Selection()->GetInlineShapes();
  // The result 0 can mean no picture, a failed count or a picture without borders;
  // GetInlinePictureCount tells whether there is a picture at all.
  if (CountOrZero([&] { return shapes->GetCount(); }) < 1) return 0;
  return shapes->Item(1)->GetBorders()->GetEnable();
}
