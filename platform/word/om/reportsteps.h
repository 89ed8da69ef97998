// Calls of our own word processor beyond Word's interface, for the report
// generator, which makes them once for every value and every block of a
// report; each is found by QueryInterface on the object of Word's interface
// it belongs with.
//
// ISelectionValueWriter, on the Selection: a DISPLAY value written in place
// of its placeholder. Word's members do that in four calls (insert the value
// behind the placeholder, select the placeholder, delete it, delete the rest
// of the region's copy), each finding its place in the story again and each
// converting the text between the generator's code page and UTF-16; this
// does it in one call on the generator's own text where the text model can,
// and declines (S_FALSE, nothing changed) where it cannot.
//
// ICommentTextWriter, on a Comments collection: a block's LINK text put into
// its comment without a Comment and a Range object and two BSTRs a comment.
//
// ITemplateCopyWriter, on the Selection: the template's text up to a value
// copied into the report with the value in its placeholder's place. Word's
// members paste the copy, the DISPLAY's mark and the placeholder with it
// (a comment made with its text), insert the value and delete the mark
// and the placeholder again; this pastes the copy without them and writes
// the value behind it, and declines where the document would not end the
// same. It also tells whether the template changed, so that what the
// generator read of its tables for one block serves the next, and hands the
// template's bookmarks on to their first copies in the report.
//
// IReportRowWriter, on the Selection: the empty row a table block's copy
// goes into, added below the row before and shown. Word's members find the
// table and the row through the selection, add the row before the next one
// and show it through its range's font: objects and walks of the table for
// each step.
//
// A word processor without them answers E_NOINTERFACE; then, as when a step
// is declined, the generator takes Word's members as before, so the document
// is the same whichever road was taken.
#pragma once

#include "platform/com/comdef.h"
#include "platform/word/om/wordom.h"

namespace vorm::word::om {

struct ISelectionValueWriter : IUnknown {
  static constexpr IID iid = VORM_GUID("{6B1E3F52-8C0D-4A77-9E21-5D4C7A0B3E19}");
  // With an insertion point at P: puts the text (`length` bytes in the
  // process code page, up to any zero byte) in place of [P - before,
  // P + after), leaving the document as inserting the text at P and then
  // deleting the `before` positions before it and the `after` positions
  // after it leave it (the text takes the format of the character before
  // P). On S_OK the selection is an insertion point behind the text. S_FALSE
  // when it cannot be done in one step (a selection that holds text, a
  // stretch across pieces of text, a paragraph mark in the text, revisions
  // tracked): nothing changed.
  virtual HRESULT STDMETHODCALLTYPE ReplaceAroundInsertionPoint(LONG before, LONG after, const char* text,
                                                                LONG length) = 0;
  // The same at `position` of the main text of the selection's document,
  // for a caller that keeps the selection elsewhere (the generator's
  // template side while it writes into the report behind it): the selection
  // stays as it is, so the step is declined unless the selection stands in
  // the main text wholly before the stretch. On S_OK `end` is where the text
  // ends.
  virtual HRESULT STDMETHODCALLTYPE ReplaceAroundPosition(LONG position, LONG before, LONG after, const char* text,
                                                          LONG length, LONG* end) = 0;
};

struct ICommentTextWriter : IUnknown {
  static constexpr IID iid = VORM_GUID("{2F9C61D4-7B3A-4E85-A0C6-8E1D5B27F4A3}");
  // When the text of comment `index` of the collection, as its Range's Text
  // reads it, starts with one of `letters` (its first character read alone;
  // the whole text when that reads as nothing, hidden or a field's bound),
  // puts `text` (`length` bytes in the process code page, up to any zero
  // byte) in its place as setting that Range's Text does. S_OK when it did,
  // S_FALSE (nothing changed) when the text starts otherwise or is empty.
  virtual HRESULT STDMETHODCALLTYPE ReplaceTextStartingWith(LONG index, const char* letters, const char* text,
                                                            LONG length) = 0;
};

struct ITemplateCopyWriter : IUnknown {
  static constexpr IID iid = VORM_GUID("{75B2669F-B6EC-4A9F-B8D4-73199C5890ED}");
  // Pastes [start, end) of the main text, as copying and pasting it do, at
  // `position` of the main text behind it, where the stretch ends with a
  // value's placeholder of `placeholder` positions (a DISPLAY's mark and
  // the first character of its text), and puts the text (`length` bytes in
  // the process code page, up to any zero byte) in the placeholder's place:
  // the document ends as pasting the whole stretch, inserting the text
  // behind it and deleting the placeholder leave it (the text takes the
  // format of the placeholder's character). The selection stays as it is,
  // so the step is declined unless it stands in the main text wholly before
  // `position`. On S_OK `written` is where the text ends. S_FALSE (nothing
  // changed) when it cannot be done so: a placeholder of anything but a
  // comment's mark and a character, a stretch holding more than text,
  // paragraphs and comments, an anchor or no paragraph's or cell's mark at
  // `position`, a paragraph mark in the text, revisions tracked. With a
  // `placeholder` of 0 and no text, the whole stretch is pasted as copying
  // and pasting it leave the document (the clipboard aside), under the same
  // conditions.
  virtual HRESULT STDMETHODCALLTYPE PasteWithValue(LONG start, LONG end, LONG placeholder, LONG position,
                                                   const char* text, LONG length, LONG* written) = 0;
  // A count of the selection's document that grows whenever a change of
  // its main text reaches a position before `position` (counted from the
  // first time it is asked for that position): what the caller read of the
  // text before `position` (the template, in front of the report) reads the
  // same while the count stays.
  virtual HRESULT STDMETHODCALLTYPE ChangesBefore(LONG position, ULONGLONG* changes) = 0;
  // While `boundary` is not -1: a paste into the main text of the
  // selection's document at or after `boundary` that brings a bookmark
  // whose name a bookmark standing wholly before `boundary` holds takes the
  // name over (that bookmark goes), where Word's paste leaves the copy
  // without it. A report made in the template's own document so gives each
  // bookmark of the template part (which goes at the end) to its first copy
  // in the report part.
  virtual HRESULT STDMETHODCALLTYPE HandOnBookmarksBefore(LONG boundary) = 0;
};

struct IReportRowWriter : IUnknown {
  static constexpr IID iid = VORM_GUID("{B62198D6-42EA-4BE6-9CAE-41EDA2CCA4D4}");
  // Adds an empty row below the row of the main text that holds `position`
  // as the table's Rows.Add does before the row below it (after the last
  // row: like the last row), and shows its text as setting the new row's
  // Range.Font.Hidden to false does. `rowStart` receives the start of the
  // new row's first cell. The selection stays as it is. Fails as the
  // selection's Tables(1) does where no table holds `position`.
  virtual HRESULT STDMETHODCALLTYPE AppendShownRow(LONG position, LONG* rowStart) = 0;
};

// Whether the objects answer the interfaces above: they do unless this was
// set false. It exists only for the test that runs a whole report with the
// steps refused and compares the report, part by part, with the default
// run's; nothing in the system refuses them.
void SetReportStepsOffered(bool offered);
bool ReportStepsOffered();

_COM_SMARTPTR_TYPEDEF(ISelectionValueWriter, uuidof<ISelectionValueWriter>());
_COM_SMARTPTR_TYPEDEF(ITemplateCopyWriter, uuidof<ITemplateCopyWriter>());
_COM_SMARTPTR_TYPEDEF(ICommentTextWriter, uuidof<ICommentTextWriter>());
_COM_SMARTPTR_TYPEDEF(IReportRowWriter, uuidof<IReportRowWriter>());

}  // namespace vorm::word::om
