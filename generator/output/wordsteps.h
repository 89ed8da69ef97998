// Small steps on the word processor's selection that the report document's
// operations share: select, collapse, copy (keeping the user's clipboard for
// the end of the run), paste, delete, type a paragraph, and read one
// character. Each raises the word processor's failure as _com_error.
#pragma once

#include <cstdint>
#include <string>

#include "base/vormstring.h"
#include "platform/word/om/wordom.h"

namespace vorm::generator {

// Cursor, Select, MoveTo, DeleteSelection and inserting at the cursor on
// the selection reached once for a run of them; a run that activates another
// window reaches it again afterwards.
class SelectionSteps {
 public:
  SelectionSteps();
  ~SelectionSteps();
  SelectionSteps(SelectionSteps&&) noexcept;
  SelectionSteps& operator=(SelectionSteps&&) noexcept;

  int cursor();
  void select(int start, int end);
  void moveTo(int position) { select(position, position); }
  void deleteSelection();
  // Inserts the text at the cursor, which ends behind it (nothing for an
  // empty text).
  void insertAtCursor(const VormString& text);
  // Puts the text in place of the `before` characters before the cursor
  // (an insertion point) and the `after` characters after it in one step of
  // the word processor, as inserting it at the cursor and deleting those
  // characters would leave the document; the cursor ends behind the text.
  // False, with nothing changed, when the word processor has no such step
  // or cannot take it here: the caller inserts and deletes.
  bool replaceAroundCursor(int before, int after, const VormString& text);

 private:
  Word::SelectionPtr selection_;
};

// Puts the text in place of [position - before, position + after) of the
// active document's main text in one step of the word processor, as
// inserting it at `position` and deleting those characters would leave the
// document, and leaves the selection as it is; `end` is where the text ends.
// False, with nothing changed, when the word processor has no such step or
// cannot take it there (the selection not wholly before the stretch among
// others).
bool ReplaceBehindSelection(int position, int before, int after, const VormString& text, int& end);
// Pastes [start, end) of the active document's main text at `position` behind
// it with the text in place of the `placeholder` positions that end the
// stretch, in one step of the word processor, as copying and pasting the
// stretch, inserting the text behind it and deleting the placeholder would
// leave the document, and leaves the selection as it is; `written` is where
// the text ends. False, with nothing changed, when the word processor has no
// such step or cannot take it there. A `placeholder` of 0 with no text
// pastes the whole stretch, as copying and pasting it would.
bool PasteWithValueBehindSelection(int start, int end, int placeholder, int position, const VormString& text,
                                   int& written);
// A count of the active document that grows whenever a change of its main
// text reaches a position before `position`: what was read of the text
// before it reads the same while the count stays. False when the word
// processor keeps no such count.
bool TemplateChangesBefore(int position, uint64_t& changes);
// Tells the word processor that the active document's main text before
// `boundary` is the template part of a report made in the template's own
// document: a bookmark there goes to the first copy of it pasted at or
// after `boundary`; -1 ends that. Nothing where the word processor has no
// such step (the copies then go without the bookmarks, as Word's paste
// leaves them).
void HandOnBookmarksBefore(int boundary);
// Selection.Start.
int Cursor();
// Selection.End.
int SelectionEnd();
// The end of the active document's main text.
int DocumentEnd();
// Selects [start, end) (a collapsed selection when they are equal).
void Select(int start, int end);
inline void MoveTo(int position) { Select(position, position); }
// Copies the selection to the clipboard; the user's clipboard content is
// kept first, so the outermost Word operation bracket can give it back.
void CopySelection();
// What names the word processor's copy on the clipboard now (its rich
// format's bytes; empty when the clipboard holds none): each copy is named
// afresh, so an unchanged name means the clipboard still holds that copy.
std::string ClipboardCopyName();
// Empties the clipboard, the user's content kept first as CopySelection
// keeps it: what a domain puts there afterwards is known to be its own.
void EmptyClipboardForValue();
// Whether anything is on the clipboard.
bool ClipboardHoldsData();
// Selection.Paste, Selection.Delete (both arguments omitted),
// Selection.Cut, Selection.TypeParagraph.
void Paste();
void DeleteSelection();
void CutSelection();
void TypeParagraph();
// The character at `position` of the active document's main text ('\0'
// outside it); the selection is not moved.
char CharacterAt(int position);
// The text of [start, end) of the active document, hidden text included
// whatever the view shows; the view is left as it was.
VormString TextWithHidden(int start, int end);
// Whether the character at `position` is hidden text.
bool HiddenAt(int position);
// Whether every character of [start, end) is hidden text.
bool HiddenRange(int start, int end);
// Hides (or shows) the character at `position`; the selection is not moved.
void SetHiddenAt(int position, bool hidden);
// Shows the hidden text of [start, end) of the active document, paragraph
// and cell marks included; hidden command marks stay hidden. The selection
// is not moved.
void ShowRangeButCommandMarks(int start, int end);
// The table column (from 1) of the cell that holds `position`, 0 or less
// outside tables; the cursor is left at `position`.
int TableColumnAt(int position);

}  // namespace vorm::generator
