// Selection steps of the report document, over the add-in's application.
#include "generator/output/wordsteps.h"

#include <string>
#include <vector>

#include "document/clipboardkeeper.h"
#include "platform/win/clipboard.h"
#include "platform/win/memory.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/reportsteps.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"

namespace vorm::generator {

namespace {

// Works on the active document, whichever that is at the moment of the call. Reading or formatting
// through a range leaves the selection where it stands, so helpers built on this do not move the
// cursor.
Word::RangePtr RangeOf(int start, int end) {
  _variant_t s(start), e(end);
  return wordops::ActiveDocument()->Range(&s, &e);
}

}  // namespace

// The selection is fetched once and kept for all steps of this object. After a detour through
// another document the caller builds a new one, as writeValueText does after an HTML value or a
// copied paragraph end.
SelectionSteps::SelectionSteps() : selection_(wordops::Selection()) {}
SelectionSteps::~SelectionSteps() = default;
SelectionSteps::SelectionSteps(SelectionSteps&&) noexcept = default;
SelectionSteps& SelectionSteps::operator=(SelectionSteps&&) noexcept = default;

int SelectionSteps::cursor() { return static_cast<int>(selection_->GetStart()); }
void SelectionSteps::select(int start, int end) { selection_->SetRange(start, end); }
// With nothing selected, Word's Delete takes the character behind the cursor. Callers therefore
// check that the range is not empty before they select and delete it.
void SelectionSteps::deleteSelection() { selection_->Delete(); }

void SelectionSteps::insertAtCursor(const VormString& text) {
  // InsertTextAfterSelection's direction: collapse to the end of the text.
  constexpr int kCursorAfterText = 0;
  // An empty text skips the call altogether, so a selection that spans text is not even collapsed.
  if (!text.isEmpty()) InsertTextAfterSelection(*selection_, text, kCursorAfterText);
}

namespace {

// Our word processor's own steps of a value (reportsteps.h) on `selection`;
// Word's members do the same in four calls. False when the word processor
// has none or declines; its failures are raised.
template <class Write>
bool WriteValue(const Word::SelectionPtr& selection, Write&& write) {
  // Constructing the smart pointer queries for the interface; a word processor that lacks it gives
  // a null pointer here, not an error.
  const vorm::word::om::ISelectionValueWriterPtr writer(selection.GetInterfacePtr());
  if (!writer) return false;
  const HRESULT hr = write(*writer);
  if (FAILED(hr)) _com_issue_errorex(hr, selection, uuidof<Word::Selection>());
  // Success codes other than S_OK, such as S_FALSE, count as declined, and the caller then writes
  // the value in separate steps.
  return hr == S_OK;
}

}  // namespace

// The counts are character positions on either side of the cursor, but the text's length goes over
// in bytes: "€ and ü" is 7 characters and 10 bytes of UTF-8.
bool SelectionSteps::replaceAroundCursor(int before, int after, const VormString& text) {
  const std::string& bytes = text.str();
  return WriteValue(selection_, [&](vorm::word::om::ISelectionValueWriter& writer) {
    return writer.ReplaceAroundInsertionPoint(before, after, bytes.data(), static_cast<LONG>(bytes.size()));
  });
}

bool ReplaceBehindSelection(int position, int before, int after, const VormString& text, int& end) {
  const std::string& bytes = text.str();
  LONG written = 0;
  const bool done = WriteValue(wordops::Selection(), [&](vorm::word::om::ISelectionValueWriter& writer) {
    return writer.ReplaceAroundPosition(position, before, after, bytes.data(), static_cast<LONG>(bytes.size()),
                                        &written);
  });
  // Set only on success; after false the caller's value is untouched. writeValueFromTemplate
  // stores it as both ends of the remembered report selection.
  if (done) end = static_cast<int>(written);
  return done;
}

// False means that the interface is absent or the step was declined, and `written` then keeps its
// old value; a failure is raised instead.
bool PasteWithValueBehindSelection(int start, int end, int placeholder, int position, const VormString& text,
                                   int& written) {
  const Word::SelectionPtr selection = wordops::Selection();
  const vorm::word::om::ITemplateCopyWriterPtr writer(selection.GetInterfacePtr());
  if (!writer) return false;
  const std::string& bytes = text.str();
  LONG after = 0;
  const HRESULT hr = writer->PasteWithValue(start, end, placeholder, position, bytes.data(),
                                            static_cast<LONG>(bytes.size()), &after);
  if (FAILED(hr)) _com_issue_errorex(hr, selection, uuidof<Word::Selection>());
  if (hr != S_OK) return false;
  written = static_cast<int>(after);
  return true;
}

bool TemplateChangesBefore(int position, uint64_t& changes) {
  const Word::SelectionPtr selection = wordops::Selection();
  const vorm::word::om::ITemplateCopyWriterPtr writer(selection.GetInterfacePtr());
  if (!writer) return false;
  ULONGLONG count = 0;
  const HRESULT hr = writer->ChangesBefore(position, &count);
  if (FAILED(hr)) _com_issue_errorex(hr, selection, uuidof<Word::Selection>());
  // Unlike the writing steps, any success code is accepted here, so false tells only that the
  // interface is absent.
  changes = count;
  return true;
}

void HandOnBookmarksBefore(int boundary) {
  const Word::SelectionPtr selection = wordops::Selection();
  const vorm::word::om::ITemplateCopyWriterPtr writer(selection.GetInterfacePtr());
  if (!writer) return;
  const HRESULT hr = writer->HandOnBookmarksBefore(boundary);
  if (FAILED(hr)) _com_issue_errorex(hr, selection, uuidof<Word::Selection>());
}

// Fetches the selection anew on each call, so it follows a switch of document, which a kept
// SelectionSteps need not do.
int Cursor() { return SelectionSteps().cursor(); }
int SelectionEnd() { return static_cast<int>(wordops::Selection()->GetEnd()); }
// The end counts the document's final paragraph mark, so it lies one past the last place where the
// cursor can stand.
int DocumentEnd() { return static_cast<int>(wordops::Selection()->GetDocument()->GetContent()->GetEnd()); }
void Select(int start, int end) { SelectionSteps().select(start, end); }

void CopySelection() {
  // Has to come before the copy, which replaces what the clipboard holds.
  KeepUserClipboard();
  wordops::Selection()->Copy();
}

std::string ClipboardCopyName() {
  if (!OpenClipboard(nullptr)) return {};
  std::string name;
  // The handle stays the clipboard's property: its bytes are copied out before the clipboard is
  // closed, and it is not freed here.
  if (HANDLE data = GetClipboardData(vorm::win::RichFragmentClipboardFormat())) {
    HGLOBAL block = reinterpret_cast<HGLOBAL>(data);
    if (const void* bytes = GlobalLock(block)) {
      name.assign(static_cast<const char*>(bytes), GlobalSize(block));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return name;
}

void EmptyClipboardForValue() {
  KeepUserClipboard();
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

// Any format counts, not just text. The answer says something about a value only if
// EmptyClipboardForValue ran before the domain was asked for it.
bool ClipboardHoldsData() { return CountClipboardFormats() > 0; }

void Paste() { wordops::Selection()->Paste(); }
void DeleteSelection() { SelectionSteps().deleteSelection(); }
void CutSelection() {
  KeepUserClipboard();
  wordops::Selection()->Cut();
}
void TypeParagraph() { wordops::Selection()->TypeParagraph(); }

// The end of a table cell reads as "\r\a", so it gives '\r' just as a paragraph mark does. '\0'
// stands for a negative position or an empty text.
char CharacterAt(int position) {
  if (position < 0) return '\0';
  // Control characters and marks are single bytes; any other character is
  // told apart from them by its first byte only.
  const VormString text = vorm::wordops::Text(RangeOf(position, position + 1)->GetText());
  return text.isEmpty() ? '\0' : text.str()[0];
}

VormString TextWithHidden(int start, int end) {
  const bool shown = GetShowAll();
  // A range's text leaves out hidden characters while they are not displayed, so the view is
  // switched for the read. It is put back on failure as well as on success, and left alone if it
  // was already on.
  if (!shown) SetShowAll(true);
  VormString text;
  wordops::UndoOnFailure([&] { text = wordops::Text(RangeOf(start, end)->GetText()); }, [&] {
    if (!shown) SetShowAll(false);
  });
  if (!shown) SetShowAll(false);
  return text;
}

bool HiddenAt(int position) { return RangeOf(position, position + 1)->GetFont()->GetHidden() != 0; }

bool HiddenRange(int start, int end) {
  // The word processor's true (-1); a mix of hidden and shown text reads
  // as undefined.
  return start < end && RangeOf(start, end)->GetFont()->GetHidden() == -1;
}

void SetHiddenAt(int position, bool hidden) {
  RangeOf(position, position + 1)->GetFont()->PutHidden(hidden ? -1 : 0);
}

void ShowRangeButCommandMarks(int start, int end) {
  if (start >= end) return;
  Word::RangePtr range = RangeOf(start, end);
  Word::FontPtr font = range->GetFont();
  if (font->GetHidden() == 0) return;
  // Whether a command's mark shows is the user's choice (show or hide the
  // commands), not the text's.
  std::vector<LONG> hiddenMarks;
  // The hidden marks must be collected before the whole range is shown, since afterwards nothing
  // tells them apart. With marks at 5 and 9 and only 9 hidden, 9 alone is hidden again. The
  // positions stay valid because formatting moves no text.
  Word::CommentsPtr comments = range->GetComments();
  for (LONG i = 1; i <= comments->GetCount(); ++i) {
    Word::RangePtr mark = comments->Item(i)->GetReference();
    if (mark->GetFont()->GetHidden() != 0) hiddenMarks.push_back(mark->GetStart());
  }
  font->PutHidden(0);
  for (const LONG mark : hiddenMarks) SetHiddenAt(static_cast<int>(mark), true);
}

// Moves the selection to `position` and leaves it there; a caller that needs the old place has to
// save it first.
int TableColumnAt(int position) {
  MoveTo(position);
  return SelectionStartColumn();
}

}  // namespace vorm::generator
