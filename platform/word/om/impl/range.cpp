/*
 * Implements the text members that Range and Selection share, then what each class adds. A member
 * reads its arguments, takes its span from spanDoc, spanStory, spanStart and spanEnd, has the
 * CDocument or its model do the work, and stores the new span with place. The two classes differ
 * mainly in place: a range just stores its ends, while a selection also widens over fields, opens
 * the comments pane and drops formatting noted for typing. The ends sit in anchors that edits can
 * move, so code here reads them again after an edit. Bodies run inside Safely, which turns what
 * they throw into an HRESULT.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/range.h"

#include <algorithm>
#include <string_view>

#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/impl/application.h"
#include "platform/word/om/impl/clipboard.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/units.h"
#include "platform/word/om/impl/window.h"
#include "platform/word/om/styles.h"

namespace vorm::word::om {

namespace {

// Positions lie between characters, so the story's length itself is allowed: in a story of 20
// characters, 20 is the place after the last mark and 21 fails.
void CheckPosition(const Document& m, Story story, LONG pos) {
  const int32_t len = m.length(story);
  if (pos < 0 || pos > len)
    Fail(E_INVALIDARG, "Value out of range: position " + std::to_string(pos) + " lies outside the story (0 to " +
                           std::to_string(len) + ")");
}

// When hi lies below lo the answer is lo, since the lower bound is applied last.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// The furthest an insertion point can stand: before the story's last paragraph mark.
int32_t LastInsertionPoint(const Document& m, Story story) { return std::max(0, m.length(story) - 1); }

_variant_t Number(LONG n) { return _variant_t(static_cast<int>(n)); }

// No value in the format reads as wdUndefined, the object model's number for a property without a
// single answer.
LONG OrUndefined(const std::optional<int>& v) { return v ? *v : Word::wdUndefined; }

}  // namespace

// ---- members shared by ranges and the selection ----

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Start(LONG* v) {
  return Safely([&] {
    // Called for its check alone: it fails once the document is closed, before the ends are read.
    spanDoc();
    Out(v) = spanStart();
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_Start(LONG v) {
  return Safely([&] {
    CheckPosition(spanDoc().model(), spanStory(), v);
    // A start beyond the end takes the end along: 5..10 with Start set to 12 becomes 12..12.
    place(spanStory(), v, std::max<int32_t>(spanEnd(), v));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_End(LONG* v) {
  return Safely([&] {
    spanDoc();
    Out(v) = spanEnd();
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_End(LONG v) {
  return Safely([&] {
    CheckPosition(spanDoc().model(), spanStory(), v);
    // The mirror of put_Start: 5..10 with End set to 3 becomes 3..3.
    place(spanStory(), std::min<int32_t>(spanStart(), v), v);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_SetRange(LONG start, LONG end) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    // Both positions are checked before the span changes, so a bad end leaves the old span whole.
    CheckPosition(m, spanStory(), start);
    CheckPosition(m, spanStory(), end);
    // Reversed ends are not swapped; the span collapses at the smaller one, so SetRange(8, 3)
    // gives 3..3.
    if (end < start) place(spanStory(), end, end);
    else place(spanStory(), start, end);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Collapse(VARIANT* direction) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    // Any direction other than wdCollapseEnd, an omitted one included, collapses to the start.
    int32_t p = LongArg(direction, Word::wdCollapseStart, "Direction") == Word::wdCollapseEnd ? spanEnd() : spanStart();
    // A selection may not stand behind the story's last paragraph mark. Collapsing a whole story
    // of 20 characters to its end leaves a range at 20 but a selection at 19.
    if (isSelection()) p = std::min(p, LastInsertionPoint(m, spanStory()));
    place(spanStory(), p, p);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Text(BSTR* v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    TextOptions o = d.viewTextOptions();
    // A negative code mode keeps the view's own setting; otherwise 1 reads field codes and other
    // values read results.
    if (codeMode() >= 0) o.showFieldCodes = codeMode() == 1;
    // A field's code reads the same whether or not it is hidden text.
    if (codeMode() == 1) o.includeHidden = true;
    Out(v) = NewBstr(d.model().text(spanStory(), spanStart(), spanEnd(), o));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_Text(BSTR v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const CharacterFormat* format = nullptr;
    // The noted formatting exists in the selection class alone, so this branch must stay out of
    // the CRange instance. The pointer leads into the selection itself and is used before place
    // can drop what it points to.
    if constexpr (std::is_same_v<T, CSelection>) {
      if (static_cast<T*>(this)->hasPending()) format = &static_cast<T*>(this)->pending();
    }
    const auto [s, e] = d.replaceText(spanStory(), spanStart(), spanEnd(), Chars(v), format);
    // The span moves to the extent replaceText reports, so a following Font or Style call works on
    // the new text.
    place(spanStory(), s, e);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Font(Word::Font** v) {
  return Safely([&] {
    spanDoc();
    // Hands over the span itself, where get_Fields and its neighbours pass a copy, so the font
    // follows later edits and, for a selection, can note formatting for the next typing.
    Give(v, NewFont(*this));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_Font(Word::Font* font) {
  return Safely([&] {
    if (!font) Fail(E_POINTER, "Font needs a Font object");
    spanDoc();
    // NewFont has already counted a reference for its caller; false makes the smart pointer take
    // it over instead of adding another.
    Word::FontPtr mine(NewFont(*this), false);
    CopyFont(font, mine);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Fields(Word::Fields** v) {
  return Safely([&] { Give(v, NewFields(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Comments(Word::Comments** v) {
  return Safely([&] { Give(v, NewComments(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_InlineShapes(Word::InlineShapes** v) {
  return Safely([&] { Give(v, NewInlineShapes(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Tables(Word::Tables** v) {
  return Safely([&] { Give(v, NewTables(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Cells(Word::Cells** v) {
  return Safely([&] { Give(v, NewCells(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Rows(Word::Rows** v) {
  return Safely([&] { Give(v, NewRows(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Borders(Word::Borders** v) {
  return Safely([&] { Give(v, NewTextBorders(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_ListFormat(Word::ListFormat** v) {
  return Safely([&] { Give(v, NewListFormat(copySpan())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Find(Word::Find** v) {
  return Safely([&] {
    spanDoc();
    Give(v, NewFind(*this));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Document(Word::_Document** v) {
  // Share adds the reference the caller will release; spanDoc returns the document without one.
  return Safely([&] { Give(v, static_cast<Word::_Document*>(Share<CDocument>(&spanDoc()))); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_StoryType(LONG* v) {
  return Safely([&] {
    spanDoc();
    // Whatever is not the main story reports 4, so a further Story value would need its own number
    // here.
    Out(v) = spanStory() == Story::Main ? 1 : 4;
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Information(LONG type, VARIANT* v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Document& m = d.model();
    const Story story = spanStory();
    const int32_t s = spanStart(), e = spanEnd();
    // The end is exclusive, so the last character of 5..10 is at 9. An insertion point has none
    // and uses its own position.
    const int32_t last = e > s ? e - 1 : s;
    // A report asks this of the same template positions again and again.
    auto cell = [&](int32_t pos) { return d.keptReads().cellAt(story, pos); };
    // A row or column number of the cell at `pos`, -1 outside tables.
    auto number = [&](int32_t pos, int32_t CellInfo::*member) {
      const std::optional<CellInfo> c = cell(pos);
      return Number(c ? (*c).*member : -1);
    };
    // The answer is built here and handed over at the end, so an unknown type fails without
    // touching the caller's VARIANT.
    _variant_t r;
    switch (type) {
      case Word::wdWithInTable: r = _variant_t(m.tableContaining(story, s) != 0); break;
      case Word::wdStartOfRangeRowNumber: r = number(s, &CellInfo::row); break;
      case Word::wdEndOfRangeRowNumber: r = number(last, &CellInfo::row); break;
      case Word::wdStartOfRangeColumnNumber: r = number(s, &CellInfo::column); break;
      case Word::wdEndOfRangeColumnNumber: r = number(last, &CellInfo::column); break;
      case Word::wdMaximumNumberOfRows:
      case Word::wdMaximumNumberOfColumns: {
        const ObjectId t = m.tableContaining(story, s);
        // The object id 0 means no table; the size then reads -1, as row and column numbers do
        // outside tables.
        if (!t) {
          r = Number(-1);
          break;
        }
        const TableInfo info = m.table(t);
        r = Number(type == Word::wdMaximumNumberOfRows ? info.rows : info.columns);
        break;
      }
      case Word::wdAtEndOfRowMarker: {
        const std::optional<CellInfo> c = cell(s);
        // Outside tables there is no cell, and the answer is False rather than an error.
        r = _variant_t(c && c->atRowEnd);
        break;
      }
      case Word::wdZoomPercentage: r = Number(d.window().zoom); break;
      case Word::wdRevisionMarking: r = _variant_t(m.trackRevisions()); break;
      case Word::wdInCommentPane: r = _variant_t(story == Story::Comments); break;
      default: Fail(kErrBadParameter, "Bad parameter: the information " + std::to_string(type) + " is not available");
    }
    Out(v) = r.Detach();
  });
}

// Collapses the span and steps it by units, starting from its end when going forward and from its
// start otherwise. With a count of 0 it still collapses, to the start, and reports 0.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Move(VARIANT* unit, VARIANT* count, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    // The units this member takes, as WdUnits numbers; it is checked before anything moves.
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const LONG n = LongArg(count, 1, "Count");
    int32_t pos = n > 0 ? spanEnd() : spanStart();
    LONG done = 0;
    for (LONG i = 0; i < std::abs(n); ++i) {
      const int32_t next = n > 0 ? units::Next(m, spanStory(), pos, u) : units::Prev(m, spanStory(), pos, u);
      // A step that leads nowhere means the edge is reached. The count then covers the steps made:
      // with three left, a count of 10 reports 3 and -10 reports -3.
      if (next == pos) break;
      pos = next;
      ++done;
    }
    place(spanStory(), pos, pos);
    Out(moved) = n > 0 ? done : -done;
  });
}

// Steps the start alone and leaves the end, unless the start passes it: in 5..6, a start that
// lands on 8 gives 8..8. The result counts units, negative when moving back.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_MoveStart(VARIANT* unit, VARIANT* count, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const LONG n = LongArg(count, 1, "Count");
    int32_t pos = spanStart();
    LONG done = 0;
    for (LONG i = 0; i < std::abs(n); ++i) {
      const int32_t next = n > 0 ? units::Next(m, spanStory(), pos, u) : units::Prev(m, spanStory(), pos, u);
      if (next == pos) break;
      pos = next;
      ++done;
    }
    place(spanStory(), pos, std::max(pos, spanEnd()));
    Out(moved) = n > 0 ? done : -done;
  });
}

// Steps the end alone. An end that moves before the start takes it along: in 5..9, an end that
// lands on 2 gives 2..2.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_MoveEnd(VARIANT* unit, VARIANT* count, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const LONG n = LongArg(count, 1, "Count");
    int32_t pos = spanEnd();
    LONG done = 0;
    for (LONG i = 0; i < std::abs(n); ++i) {
      const int32_t next = n > 0 ? units::Next(m, spanStory(), pos, u) : units::Prev(m, spanStory(), pos, u);
      if (next == pos) break;
      pos = next;
      ++done;
    }
    place(spanStory(), std::min(pos, spanStart()), pos);
    Out(moved) = n > 0 ? done : -done;
  });
}

// Finds the unit around the start and goes to its beginning, collapsing there unless Extend is
// wdExtend. The result is a distance in positions, not a count of units: from 13 in a word that
// begins at 10 it is -3.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_StartOf(VARIANT* unit, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdWord, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const int32_t s = spanStart();
    const int32_t ns = units::Around(m, spanStory(), s, u).first;
    if (LongArg(extend, Word::wdMove, "Extend") == Word::wdExtend) place(spanStory(), ns, spanEnd());
    else place(spanStory(), ns, ns);
    Out(moved) = ns - s;
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_EndOf(VARIANT* unit, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdWord, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const int32_t s = spanStart(), e = spanEnd();
    // Looks at the last character inside the span, as the end is exclusive. A span over exactly
    // one word, 10..15, asks about 14 and stays at 15; asking about 15 could reach into the next
    // word. The max keeps the end from moving back.
    const int32_t ne = std::max(e, units::Around(m, spanStory(), e > s ? e - 1 : e, u).second);
    if (LongArg(extend, Word::wdMove, "Extend") == Word::wdExtend) place(spanStory(), s, ne);
    else place(spanStory(), ne, ne);
    Out(moved) = ne - e;
  });
}

// Widens both ends to whole units and reports the positions gained on both sides: 12..13 inside a
// word 10..16 becomes 10..16 and reports 2 + 3 = 5.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Expand(VARIANT* unit, LONG* added) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdWord, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const int32_t s = spanStart(), e = spanEnd();
    const int32_t ns = units::Around(m, spanStory(), s, u).first;
    const int32_t ne = std::max(e, units::Around(m, spanStory(), e > s ? e - 1 : s, u).second);
    place(spanStory(), ns, ne);
    Out(added) = (s - ns) + (ne - e);
  });
}

// Deletes the span's text, if it has any, and leaves the span as an insertion point where
// deleteText says the text was. Delete, Cut, Paste and put_FormattedText rely on the returned
// position for what they do next.
template <class T, class Itf>
int32_t RangeBase<T, Itf>::clear() {
  CDocument& d = spanDoc();
  const int32_t pos = spanStart() < spanEnd() ? d.deleteText(spanStory(), spanStart(), spanEnd()) : spanStart();
  place(spanStory(), pos, pos);
  return pos;
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Delete(VARIANT* unit, VARIANT* count, LONG* deleted) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Document& m = d.model();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    units::Require(u, {1, 2, 3, 4, 5, 6, 10, 12, 15});
    const LONG n = LongArg(count, 1, "Count");
    const Story story = spanStory();
    const int32_t len = m.length(story);
    // A span with text is deleted as a whole: unit and count are checked above but play no further
    // part.
    if (spanStart() < spanEnd()) {
      clear();
      // Reports 1 just when the story became shorter, so a deletion that leaves its length
      // unchanged counts as 0.
      Out(deleted) = m.length(story) < len ? 1 : 0;
      return;
    }
    // From an insertion point the steps first find the far end, and one deletion then removes
    // everything between, so the positions stay valid while stepping.
    const int32_t s = spanStart();
    int32_t target = s;
    LONG done = 0;
    for (LONG i = 0; i < std::abs(n); ++i) {
      const int32_t next = n > 0 ? units::Next(m, story, target, u) : units::Prev(m, story, target, u);
      if (next == target) break;
      target = next;
      ++done;
    }
    // No step was possible, as at the edge of the story, so nothing is deleted.
    if (target == s) {
      Out(deleted) = 0;
      return;
    }
    // With a negative count the target lies before the insertion point, so the two are put in
    // order first.
    const int32_t pos = d.deleteText(story, std::min(s, target), std::max(s, target));
    place(story, pos, pos);
    Out(deleted) = m.length(story) < len ? (n > 0 ? done : -done) : 0;
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_InsertAfter(BSTR text) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const int32_t s = spanStart();
    int32_t p = spanEnd();
    const int32_t n = d.insertText(spanStory(), p, Chars(text));
    // Grows the span over the new text. The end is read again because the insertion may have moved
    // it, and the smaller of s and p keeps the old start inside.
    place(spanStory(), std::min(s, p), std::max(p + n, spanEnd()));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_InsertBefore(BSTR text) {
  return Safely([&] {
    CDocument& d = spanDoc();
    int32_t p = spanStart();
    const int32_t n = d.insertText(spanStory(), p, Chars(text));
    // The start stays before the new text and the end takes in at least that text: three
    // characters put before 5..10 give 5..13 once the end has followed the edit.
    place(spanStory(), p, std::max(p + n, spanEnd()));
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Copy() {
  return Safely([&] {
    CDocument& d = spanDoc();
    if (spanStart() == spanEnd())
      Fail(kErrNotAvailable, "This method or property is not available because the object is empty.");
    // A report copies the same stretches of its template again and again.
    const KeptReads::Copy copy = d.keptReads().copy(spanStory(), spanStart(), spanEnd(), d.viewTextOptions());
    // Both forms go to the clipboard, the plain text read with the view's options and the
    // fragment; Paste prefers the fragment.
    clipboard::Put(copy.text, copy.fragment);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Cut() {
  return Safely([&] {
    const HRESULT hr = raw_Copy();
    // raw_Copy has its own guard and returns its failure instead of throwing it. Without this test
    // the text would be cleared although it never reached the clipboard.
    if (FAILED(hr)) throw Failure(hr, "This method or property is not available because the object is empty.");
    clear();
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Paste() {
  return Safely([&] {
    CDocument& d = spanDoc();
    const clipboard::Content c = clipboard::Get();
    // Checked before clear(), so an empty clipboard leaves the span's text in place.
    if (!c.fragment && !c.text) Fail(kErrNotAvailable, "This method or property is not available because the clipboard is empty.");
    const Story story = spanStory();
    int32_t pos = clear();
    std::pair<int32_t, int32_t> extent;
    if (c.fragment) {
      extent = d.paste(story, pos, c.fragment);
    } else {
      const int32_t n = d.insertText(story, pos, *c.text);
      extent = {pos, pos + n};
    }
    // A selection ends up behind what was pasted, ready for typing, while a range covers it.
    if (isSelection()) place(story, extent.second, extent.second);
    else place(story, extent.first, extent.second);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_WholeStory() {
  return Safely([&] { place(spanStory(), 0, spanDoc().model().length(spanStory())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::raw_Select() {
  return Safely([&] {
    CDocument& d = spanDoc();
    // A selection is already what this member would make, so it just confirms that the document is
    // open.
    if (isSelection()) return;
    CWindow& w = d.window();
    // The pane is set before the selection is placed. The selection's place opens the pane for
    // comments but does not close it for the main story, so closing has to happen here.
    if (spanStory() == Story::Comments) w.openCommentsPane();
    else w.closeCommentsPane();
    w.selection().place(spanStory(), spanStart(), spanEnd());
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_LanguageID(LONG* v) {
  return Safely([&] {
    const CharacterFormat c = spanDoc().model().characterFormat(spanStory(), spanStart(), spanEnd());
    Out(v) = OrUndefined(c.languageId);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_LanguageID(LONG v) {
  return Safely([&] {
    // A language id has 16 bits, and 0 is refused too.
    if (v <= 0 || v > 0xFFFF) Fail(E_INVALIDARG, "Value out of range: language " + std::to_string(v));
    CharacterFormat c;
    c.languageId = v;
    spanDoc().model().applyCharacterFormat(spanStory(), spanStart(), spanEnd(), c);
  });
}

// Returns the 1-based place, in the model's order, of the bookmark around the span's start, or 0
// when there is none. Of several, the one that starts last wins: with bookmarks 0..50 and 10..20,
// a start at 12 gives the second. Both ends count as inside, and of two with the same start the
// first one found stays.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_BookmarkID(LONG* v) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int32_t s = spanStart();
    LONG found = 0, index = 0;
    int32_t best = -1;
    for (const BookmarkInfo& b : m.bookmarks()) {
      ++index;
      if (b.story == spanStory() && b.start <= s && s <= b.end && b.start > best) {
        best = b.start;
        found = index;
      }
    }
    Out(v) = found;
  });
}

// A character style on the span comes first; without one the paragraph style answers. When neither
// gives an id, the VARIANT holds a null object rather than staying empty.
template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_Style(VARIANT* v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Document& m = d.model();
    const CharacterFormat c = m.characterFormat(spanStory(), spanStart(), spanEnd());
    std::string id;
    if (c.style && !c.style->empty()) {
      id = *c.style;
    } else {
      const ParagraphFormat p = m.paragraphFormat(spanStory(), spanStart(), spanEnd());
      if (p.style) id = *p.style;
    }
    // The pointer is checked before the style object is made, so nothing is created for a caller
    // who cannot receive it.
    VARIANT& out = Out(v);
    VariantInit(&out);
    out.vt = VT_DISPATCH;
    out.pdispVal = id.empty() ? nullptr : NewStyle(&d, id);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_Style(VARIANT* v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    Document& m = d.model();
    const std::string id = StyleIdToApply(d, v);
    // Asked after StyleIdToApply, which may have just added the definition of a built-in style to
    // the document.
    const std::string type = m.styleType(id);
    if (type == "paragraph") {
      ParagraphFormat p;
      p.style = id;
      m.applyParagraphFormat(spanStory(), spanStart(), spanEnd(), p);
      return;
    }
    CharacterFormat c;
    // The default character style is applied as an empty name, which get_Style passes over in
    // favour of the paragraph style.
    c.style = id == "DefaultParagraphFont" ? std::string() : id;
    // An insertion point has no characters to format. A selection notes the style for the next
    // typing; a plain range does nothing.
    if (spanStart() == spanEnd()) {
      if (auto* sel = dynamic_cast<CSelection*>(this)) {
        // Must come before pending() is changed: it discards formatting noted at another position
        // and records this one.
        sel->notePending();
        sel->pending().style = c.style;
      }
      return;
    }
    m.applyCharacterFormat(spanStory(), spanStart(), spanEnd(), c);
  });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::get_FormattedText(Word::Range** v) {
  return Safely([&] { Give(v, NewRange(&spanDoc(), spanStory(), spanStart(), spanEnd())); });
}

template <class T, class Itf>
HRESULT RangeBase<T, Itf>::put_FormattedText(Word::Range* v) {
  return Safely([&] {
    CDocument& d = spanDoc();
    // RangeOf refuses an object that is no range of this document, and it runs before clear(), so
    // a bad source costs no text.
    const SpanArg source = RangeOf(v, d, "FormattedText");
    // The copy is taken before anything changes, so a source that overlaps
    // this span is copied as it was.
    const FragmentPtr copy = d.model().copy(source.story, source.start, source.end);
    const Story story = spanStory();
    const int32_t pos = clear();
    const auto [start, end] = d.paste(story, pos, copy);
    place(story, start, end);
  });
}

// The dispatch rows of the members above, for interface I of class C.
#define VORM_TEXT_RANGE_DISPATCH(C, I)                                                   \
  DispGet<C, &I::get_Start>("Start", 1), DispPut<C, &I::put_Start>("Start", 1),          \
      DispGet<C, &I::get_End>("End", 2), DispPut<C, &I::put_End>("End", 2),              \
      DispMethod<C, &I::raw_SetRange>("SetRange", 3, "Start,End"),                       \
      DispMethod<C, &I::raw_Collapse>("Collapse", 4, "Direction", 1),                    \
      DispGet<C, &I::get_Text>("Text", 0), DispPut<C, &I::put_Text>("Text", 0),          \
      DispGet<C, &I::get_Font>("Font", 5), DispPut<C, &I::put_Font>("Font", 5),          \
      DispGet<C, &I::get_Fields>("Fields", 6), DispGet<C, &I::get_Comments>("Comments", 7), \
      DispGet<C, &I::get_InlineShapes>("InlineShapes", 8), DispGet<C, &I::get_Tables>("Tables", 9), \
      DispGet<C, &I::get_Cells>("Cells", 10), DispGet<C, &I::get_Borders>("Borders", 11), \
      DispGet<C, &I::get_ListFormat>("ListFormat", 12), DispGet<C, &I::get_Find>("Find", 13), \
      DispGet<C, &I::get_Document>("Document", 14), DispGet<C, &I::get_StoryType>("StoryType", 15), \
      DispGet<C, &I::get_Information>("Information", 16, "Type"),                        \
      DispMethodResult<C, &I::raw_Move>("Move", 17, "Unit,Count", 2),                    \
      DispMethodResult<C, &I::raw_MoveStart>("MoveStart", 18, "Unit,Count", 2),          \
      DispMethodResult<C, &I::raw_MoveEnd>("MoveEnd", 19, "Unit,Count", 2),              \
      DispMethodResult<C, &I::raw_StartOf>("StartOf", 20, "Unit,Extend", 2),             \
      DispMethodResult<C, &I::raw_EndOf>("EndOf", 21, "Unit,Extend", 2),                 \
      DispMethodResult<C, &I::raw_Expand>("Expand", 22, "Unit", 1),                      \
      DispMethodResult<C, &I::raw_Delete>("Delete", 23, "Unit,Count", 2),                \
      DispMethod<C, &I::raw_InsertAfter>("InsertAfter", 24, "Text"),                     \
      DispMethod<C, &I::raw_InsertBefore>("InsertBefore", 25, "Text"),                   \
      DispMethod<C, &I::raw_Copy>("Copy", 26), DispMethod<C, &I::raw_Cut>("Cut", 27),    \
      DispMethod<C, &I::raw_Paste>("Paste", 28), DispMethod<C, &I::raw_WholeStory>("WholeStory", 29), \
      DispMethod<C, &I::raw_Select>("Select", 30),                                       \
      DispGet<C, &I::get_LanguageID>("LanguageID", 31), DispPut<C, &I::put_LanguageID>("LanguageID", 31), \
      DispGet<C, &I::get_BookmarkID>("BookmarkID", 32),                                  \
      DispGet<C, &I::get_Style>("Style", 33), DispPut<C, &I::put_Style>("Style", 33),    \
      DispGet<C, &I::get_Rows>("Rows", 34),                                              \
      DispGet<C, &I::get_FormattedText>("FormattedText", 35),                            \
      DispPut<C, &I::put_FormattedText>("FormattedText", 35)

// The shared members are templates defined in this file, so these two lines make their code for
// both classes. A third class built on RangeBase would need its own line.
template class RangeBase<CRange, Word::Range>;
template class RangeBase<CSelection, Word::Selection>;

// ---- range ----

CRange::CRange(CDocument* doc, Story story, int32_t start, int32_t end, int codes)
    : doc_(doc), anchor_(doc, story, start, end), codes_(codes) {}

// Each call checks again, because a caller can keep a range after its document is closed.
CDocument& CRange::spanDoc() {
  if (!doc_->isOpen()) FailDeleted();
  return *doc_;
}

// Stores what it is given: it does not check against the story's length, so callers do that first.
// An end before the start is raised to the start.
void CRange::place(Story story, int32_t start, int32_t end) {
  anchor_.story = story;
  anchor_.start = start;
  anchor_.end = std::max(start, end);
}

const atl::DispMember* CRange::DispatchTable() {
  using namespace atl;
  // The empty row ends the table. Text has number 0, which COM takes as the default member, so a
  // bare range reads as its text.
  static const DispMember table[] = {VORM_TEXT_RANGE_DISPATCH(CRange, Word::Range), {}};
  return table;
}

Word::Range* NewRange(CDocument* doc, Story story, int32_t start, int32_t end, int codes) {
  return New<CRange>(doc, story, start, end, codes);
}

// Tries Range first, then Selection. The pointers from QueryInterface are released at once, so the
// span found here lives on the caller's reference to the object.
SpanArg RangeOf(IUnknown* object, CDocument& doc, const char* name) {
  if (!object) Fail(E_POINTER, std::string("The argument ") + name + " is a null object");
  TextSpan* span = nullptr;
  if (object) {
    Word::Range* r = nullptr;
    Word::Selection* s = nullptr;
    if (SUCCEEDED(object->QueryInterface(Word::Range::iid, reinterpret_cast<void**>(&r))) && r) {
      // The cast yields null for an object that offers the interface but is not a CRange; it is
      // then refused below like any other wrong argument.
      span = dynamic_cast<CRange*>(r);
      r->Release();
    } else if (SUCCEEDED(object->QueryInterface(Word::Selection::iid, reinterpret_cast<void**>(&s))) && s) {
      span = dynamic_cast<CSelection*>(s);
      s->Release();
    }
  }
  if (!span) Fail(E_INVALIDARG, std::string("The argument ") + name + " must be a range of the document");
  // Documents are compared by address. The call to spanDoc also makes a range of a closed document
  // fail as deleted.
  if (&span->spanDoc() != &doc) Fail(E_INVALIDARG, std::string("The range given as ") + name + " belongs to another document");
  return {span->spanStory(), span->spanStart(), span->spanEnd()};
}

// ---- selection ----

CSelection::CSelection(CWindow* window, CDocument* doc)
    : window_(window), doc_(doc), anchor_(std::make_unique<Anchor>(doc, Story::Main, 0, 0)) {}

// Cuts the selection off from its window and document while callers may still hold it; later use
// then fails as deleted. The anchor goes first, while doc_ still holds the document it was made
// with.
void CSelection::disconnect() {
  anchor_.reset();
  doc_ = Ref<CDocument>();
  window_ = nullptr;
}

CDocument& CSelection::spanDoc() {
  if (!doc_ || !doc_->isOpen()) FailDeleted();
  return *doc_;
}

Anchor& CSelection::anchor() {
  if (!anchor_) FailDeleted();
  return *anchor_;
}

Story CSelection::spanStory() { return anchor().story; }
int32_t CSelection::spanStart() { return anchor().start; }
int32_t CSelection::spanEnd() { return anchor().end; }

void CSelection::place(Story story, int32_t start, int32_t end) {
  // Comes first for a reason: after disconnect it fails before window_, then null, is used below.
  Anchor& a = anchor();
  if (end < start) end = start;
  // A stretch of text is widened so that it does not cut a field; an insertion point is left alone
  // and may stand inside one. The selection can therefore be larger than the caller asked for.
  if (start < end) std::tie(start, end) = spanDoc().model().widenToFields(story, start, end);
  if (story == Story::Comments && !window_->commentsPane()) {
    window_->openCommentsPane();
  }
  a.story = story;
  a.start = start;
  a.end = end;
  // Formatting noted for typing survives only while the selection stays an insertion point at the
  // noted position. A negative pendingAt_ means nothing is noted.
  if (pendingAt_ >= 0 && (story != pendingStory_ || start != pendingAt_ || end != pendingAt_)) dropPending();
}

// Replaces `before` characters ahead of a position and `after` behind it, and returns where the
// new text ends: position 100 with 2 and 3 replaces 98..103, and five new characters end at 103.
// It returns nothing when the stretch leaves the story or replaceAroundInPiece declines. The
// length given is an upper limit, as the text stops at its first zero byte.
std::optional<int32_t> CSelection::writeAround(Story story, LONG position, LONG before, LONG after, const char* text,
                                               LONG length) {
  if (!text || length < 0 || before < 0 || after < 0) Fail(E_INVALIDARG, "a value to write needs its text and extent");
  CDocument& d = spanDoc();
  // Also catches a bad position: a negative one is below `before`, and one past the story makes
  // the right side negative. Subtracting avoids the overflow that position + after could have.
  if (before > position || after > d.model().length(story) - position) return std::nullopt;
  // The characters go through a buffer the selection keeps: a report writes
  // tens of thousands of values.
  CodePageChars(std::string_view(text, static_cast<size_t>(length)), chars_);
  const std::optional<int32_t> n = d.replaceAroundInPiece(story, position - before, position, position + after, chars_);
  if (!n) return std::nullopt;
  return position - before + *n;
}

// S_OK means the text was replaced and S_FALSE that this way did not apply, so the caller can
// choose another. The flag carries that out of the guarded body, which yields S_OK however it
// returns.
HRESULT CSelection::ReplaceAroundInsertionPoint(LONG before, LONG after, const char* text, LONG length) {
  bool replaced = false;
  const HRESULT hr = Safely([&] {
    const int32_t p = spanStart();
    if (p != spanEnd()) return;
    const Story story = spanStory();
    const std::optional<int32_t> end = writeAround(story, p, before, after, text, length);
    if (!end) return;
    // Inserting the text moved the selection off the insertion point, which
    // drops what typing there was to be formatted with.
    dropPending();
    place(story, *end, *end);
    replaced = true;
  });
  if (FAILED(hr)) return hr;
  return replaced ? S_OK : S_FALSE;
}

HRESULT CSelection::ReplaceAroundPosition(LONG position, LONG before, LONG after, const char* text, LONG length,
                                          LONG* end) {
  bool replaced = false;
  const HRESULT hr = Safely([&] {
    // Taken before the edit, so a null result pointer fails while the document is still unchanged.
    LONG& out = Out(end);
    // Behind the selection the edit moves neither of its ends.
    if (spanStory() != Story::Main || spanEnd() > position - before) return;
    const std::optional<int32_t> written = writeAround(Story::Main, position, before, after, text, length);
    if (!written) return;
    out = *written;
    replaced = true;
  });
  if (FAILED(hr)) return hr;
  return replaced ? S_OK : S_FALSE;
}

// Applies when the selection ends at or before the target and the source is a non-empty stretch
// that also ends there; otherwise it returns S_FALSE without reaching the document. `written` is
// set on S_OK alone.
HRESULT CSelection::PasteWithValue(LONG start, LONG end, LONG placeholder, LONG position, const char* text,
                                   LONG length, LONG* written) {
  bool pasted = false;
  const HRESULT hr = Safely([&] {
    LONG& out = Out(written);
    if (!text || length < 0) Fail(E_INVALIDARG, "a value to write needs its text");
    // Behind the selection the edit moves neither of its ends.
    if (spanStory() != Story::Main || spanEnd() > position || start < 0 || start >= end || end > position) return;
    CodePageChars(std::string_view(text, static_cast<size_t>(length)), chars_);
    const std::optional<int32_t> after = spanDoc().pasteWithValue(start, end, placeholder, position, chars_);
    if (!after) return;
    out = *after;
    pasted = true;
  });
  if (FAILED(hr)) return hr;
  return pasted ? S_OK : S_FALSE;
}

HRESULT CSelection::ChangesBefore(LONG position, ULONGLONG* changes) {
  return Safely([&] { Out(changes) = spanDoc().keptReads().changesBefore(position); });
}

HRESULT CSelection::HandOnBookmarksBefore(LONG boundary) {
  // Any negative boundary is passed on as -1.
  return Safely([&] { spanDoc().model().handOnBookmarksBefore(boundary < 0 ? -1 : boundary); });
}

HRESULT CSelection::AppendShownRow(LONG position, LONG* rowStart) {
  return Safely([&] {
    LONG& out = Out(rowStart);
    CDocument& d = spanDoc();
    // The position belongs to the main story, wherever the selection stands.
    CheckPosition(d.model(), Story::Main, position);
    out = d.appendShownRow(position);
  });
}

// Prepares the formatting for the next typing at the selection's start. A second call at the same
// place keeps what is noted, so bold and then italic add up; at another place it starts afresh.
// Call it before changing pending().
void CSelection::notePending() {
  Anchor& a = anchor();
  if (pendingAt_ != a.start || pendingStory_ != a.story) pending_ = CharacterFormat{};
  pendingAt_ = a.start;
  pendingStory_ = a.story;
}

// Moves the active end and holds the other. The two may cross: with 10..20 active at its end,
// going to 4 holds 10, gives 4..10 and makes the start the active end. The next extension goes on
// from there.
void CSelection::extendTo(int32_t active) {
  const int32_t fixed = activeAtStart_ ? spanEnd() : spanStart();
  activeAtStart_ = active < fixed;
  place(spanStory(), std::min(active, fixed), std::max(active, fixed));
}

// Moves like the left and right arrow keys and returns the steps made, without a sign. A positive
// count goes right.
LONG CSelection::moveHorizontally(int unit, LONG count, bool extend) {
  const Document& m = spanDoc().model();
  const Story story = spanStory();
  const bool right = count > 0;
  LONG left = std::abs(count), moved = 0;
  if (!extend) {
    int32_t pos = right ? spanEnd() : spanStart();
    // With text selected, the first step just collapses the selection to the side of the move:
    // from 5..10, one step right stops at 10, and three steps go two units beyond it.
    if (spanStart() < spanEnd() && left > 0) {
      --left;
      ++moved;
    }
    const int32_t limit = LastInsertionPoint(m, story);
    for (; left > 0; --left) {
      int32_t next = right ? units::Next(m, story, pos, unit) : units::Prev(m, story, pos, unit);
      next = Clamp(next, 0, limit);
      if (next == pos) break;
      pos = next;
      ++moved;
    }
    // Needed even when no step was taken: collapsing a selection of the whole story to the right
    // would otherwise leave it behind the last paragraph mark.
    pos = Clamp(pos, 0, limit);
    activeAtStart_ = false;
    place(story, pos, pos);
    return moved;
  }
  // When extending, the steps start from the active end, and the limit is the story's edge, so the
  // last paragraph mark can be selected.
  int32_t active = activeAtStart_ ? spanStart() : spanEnd();
  for (; left > 0; --left) {
    const int32_t next = right ? units::Next(m, story, active, unit) : units::Prev(m, story, active, unit);
    if (next == active) break;
    active = next;
    ++moved;
  }
  if (spanStart() == spanEnd()) activeAtStart_ = !right;
  extendTo(active);
  return moved;
}

// Moves like the up and down arrow keys. Outside tables a line is treated as a paragraph, so both
// units take the same path there. The result counts steps, without a sign.
LONG CSelection::moveVertically(int unit, LONG count, bool extend) {
  const Document& m = spanDoc().model();
  const Story story = spanStory();
  const bool down = count > 0;
  const int32_t limit = LastInsertionPoint(m, story);
  int32_t pos = extend ? (activeAtStart_ ? spanStart() : spanEnd()) : (down ? spanEnd() : spanStart());
  LONG moved = 0;
  for (LONG left = std::abs(count); left > 0; --left) {
    int32_t next = pos;
    const ObjectId table = m.tableContaining(story, pos);
    if (unit == Word::wdLine && table) {
      // A line in a table: the same column of the next or previous row.
      const CellInfo c = m.cellAt(story, pos);
      const TableInfo t = m.table(table);
      // A row down keeps the column, or takes the table's last if there are fewer. Below the last
      // row the move leaves to the table's end; the branch for going up leaves from the first row
      // to the position before the table, or 0.
      if (down) next = c.row < t.rows ? m.cell(table, c.row + 1, std::min(c.column, t.columns)).start : t.end;
      else next = c.row > 1 ? m.cell(table, c.row - 1, std::min(c.column, t.columns)).start : std::max(0, t.start - 1);
    } else if (down) {
      // The paragraph's end is where the next one starts. The min matters for an extended
      // selection whose end stands at the story's length, behind the last character.
      next = m.paragraphRange(story, std::min(pos, std::max(0, m.length(story) - 1))).second;
    } else {
      next = units::Prev(m, story, pos, Word::wdParagraph);
    }
    // An insertion point stops before the last paragraph mark, while an extended selection may
    // take it in.
    if (!extend) next = Clamp(next, 0, limit);
    else next = Clamp(next, 0, m.length(story));
    if (next == pos) break;
    pos = next;
    ++moved;
  }
  if (!extend) {
    place(story, pos, pos);
  } else {
    if (spanStart() == spanEnd()) activeAtStart_ = !down;
    extendTo(pos);
  }
  return moved;
}

// The new range has its own anchor, so moving the selection afterwards does not move the range.
HRESULT CSelection::get_Range(Word::Range** v) {
  return Safely([&] { Give(v, NewRange(&spanDoc(), spanStory(), spanStart(), spanEnd())); });
}

HRESULT CSelection::raw_MoveLeft(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    spanDoc();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    units::Require(u, {1, 2, 3, 12});
    // Left is a negative count, so a negative Count from the caller moves right. Any non-zero
    // Extend extends.
    Out(moved) = moveHorizontally(u, -LongArg(count, 1, "Count"), LongArg(extend, 0, "Extend") != 0);
  });
}

HRESULT CSelection::raw_MoveRight(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    spanDoc();
    const int u = LongArg(unit, Word::wdCharacter, "Unit");
    units::Require(u, {1, 2, 3, 12});
    Out(moved) = moveHorizontally(u, LongArg(count, 1, "Count"), LongArg(extend, 0, "Extend") != 0);
  });
}

HRESULT CSelection::raw_MoveUp(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    spanDoc();
    const int u = LongArg(unit, Word::wdLine, "Unit");
    units::Require(u, {4, 5});
    Out(moved) = moveVertically(u, -LongArg(count, 1, "Count"), LongArg(extend, 0, "Extend") != 0);
  });
}

HRESULT CSelection::raw_MoveDown(VARIANT* unit, VARIANT* count, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    spanDoc();
    const int u = LongArg(unit, Word::wdLine, "Unit");
    units::Require(u, {4, 5});
    // The positive twin of raw_MoveUp; a negative Count moves up.
    Out(moved) = moveVertically(u, LongArg(count, 1, "Count"), LongArg(extend, 0, "Extend") != 0);
  });
}

HRESULT CSelection::raw_HomeKey(VARIANT* unit, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdLine, "Unit");
    units::Require(u, {4, 5, 6, 10});
    const bool ext = LongArg(extend, 0, "Extend") != 0;
    // An extension starts from the active end: from the selection's end when that is active,
    // otherwise from its start.
    const int32_t from = ext && !activeAtStart_ && spanStart() < spanEnd() ? spanEnd() : spanStart();
    const int32_t target = units::Around(m, spanStory(), from, u).first;
    if (ext) {
      if (spanStart() == spanEnd()) activeAtStart_ = true;
      extendTo(target);
    } else {
      place(spanStory(), target, target);
    }
    // The distance in positions, unlike the unit counts of the arrow moves.
    Out(moved) = std::abs(from - target);
  });
}

HRESULT CSelection::raw_EndKey(VARIANT* unit, VARIANT* extend, LONG* moved) {
  return Safely([&] {
    const Document& m = spanDoc().model();
    const int u = LongArg(unit, Word::wdLine, "Unit");
    units::Require(u, {4, 5, 6, 10});
    const bool ext = LongArg(extend, 0, "Extend") != 0;
    const Story story = spanStory();
    const int32_t from = ext && activeAtStart_ && spanStart() < spanEnd() ? spanStart() : spanEnd();
    const auto unitRange = units::Around(m, story, from, u);
    int32_t target;
    // To the story's end an extension takes in the last paragraph mark, but an insertion point has
    // to stay before it.
    if (u == Word::wdStory) target = ext ? unitRange.second : LastInsertionPoint(m, story);
    else if (u == Word::wdRow) target = std::max(unitRange.first, unitRange.second - 2);  // the last cell's mark
    else target = std::max(unitRange.first, unitRange.second - 1);  // before the paragraph's mark
    if (ext) {
      if (spanStart() == spanEnd()) activeAtStart_ = false;
      extendTo(target);
    } else {
      place(story, target, target);
    }
    Out(moved) = std::abs(target - from);
  });
}

void CSelection::typeText(const std::string& text) {
  CDocument& d = spanDoc();
  const Story story = spanStory();
  // The noted formatting applies to an insertion point still at the noted position, not to text
  // typed over a selection.
  const bool usePending = hasPending() && spanStart() == spanEnd() && spanStart() == pendingAt_;
  // A copy, because the edit moves the selection and with it can drop pending_ while typeOver
  // still needs the format.
  const CharacterFormat format = pending_;
  const auto [start, end] = d.typeOver(story, spanStart(), spanEnd(), text, usePending ? &format : nullptr);
  activeAtStart_ = false;
  place(story, end, end);
}

HRESULT CSelection::raw_TypeText(BSTR text) {
  return Safely([&] { typeText(Utf8(text)); });
}

HRESULT CSelection::raw_TypeParagraph() {
  // A paragraph mark is typed like any character, so noted formatting and replacing the selected
  // text work as for other text.
  return Safely([&] { typeText("\r"); });
}

HRESULT CSelection::raw_RtlPara() {
  return Safely([&] {
    ParagraphFormat p;
    p.rightToLeft = true;
    spanDoc().model().applyParagraphFormat(spanStory(), spanStart(), spanEnd(), p);
  });
}

// Deletes the selected text alone if there is any, otherwise the one character before the
// insertion point. At the start of the story nothing is deleted.
HRESULT CSelection::raw_TypeBackspace() {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Story story = spanStory();
    const int32_t s = spanStart(), e = spanEnd();
    int32_t pos = s;
    if (s < e) pos = d.deleteText(story, s, e);
    else if (s > 0) pos = d.deleteText(story, s - 1, s);
    place(story, pos, pos);
  });
}

HRESULT CSelection::raw_PreviousField(Word::Field** field) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Document& m = d.model();
    const Story story = spanStory();
    const int32_t s = spanStart();
    // The result is null when no field is found, and the selection then stays where it was.
    Out(field) = nullptr;
    // Fields are numbered from 1 within the story. The search goes down from the last one before
    // the selection and skips those that end after its start, such as a field the selection stands
    // in.
    for (int32_t k = m.fieldsBefore(story, s); k >= 1; --k) {
      const FieldInfo f = m.field(m.fieldAt(story, k));
      if (f.end <= s) {
        place(story, f.start, f.end);
        *field = NewField(&d, f.id);
        return;
      }
    }
  });
}

HRESULT CSelection::raw_NextField(Word::Field** field) {
  return Safely([&] {
    CDocument& d = spanDoc();
    const Document& m = d.model();
    const Story story = spanStory();
    const int32_t from = spanStart() == spanEnd() ? spanStart() : spanEnd();
    Out(field) = nullptr;
    const int32_t k = m.fieldsBefore(story, from);
    // With three fields before the position, the next is number 4; when the story has no more than
    // three, the result stays null and the selection does not move.
    if (k >= m.fieldCount(story)) return;
    const FieldInfo f = m.field(m.fieldAt(story, k + 1));
    // The selection covers the field found, so calling again goes on to the one after it.
    place(story, f.start, f.end);
    *field = NewField(&d, f.id);
  });
}

const atl::DispMember* CSelection::DispatchTable() {
  using namespace atl;
  using S = Word::Selection;
  // The shared rows come first and the selection's own numbers start at 40, clear of the shared
  // ones. Callers may hold on to these numbers, so an existing one should keep its member. The
  // empty row ends the table.
  static const DispMember table[] = {
      VORM_TEXT_RANGE_DISPATCH(CSelection, Word::Selection),
      DispGet<CSelection, &S::get_Range>("Range", 40),
      DispMethodResult<CSelection, &S::raw_MoveLeft>("MoveLeft", 41, "Unit,Count,Extend", 3),
      DispMethodResult<CSelection, &S::raw_MoveRight>("MoveRight", 42, "Unit,Count,Extend", 3),
      DispMethodResult<CSelection, &S::raw_MoveUp>("MoveUp", 43, "Unit,Count,Extend", 3),
      DispMethodResult<CSelection, &S::raw_MoveDown>("MoveDown", 44, "Unit,Count,Extend", 3),
      DispMethodResult<CSelection, &S::raw_HomeKey>("HomeKey", 45, "Unit,Extend", 2),
      DispMethodResult<CSelection, &S::raw_EndKey>("EndKey", 46, "Unit,Extend", 2),
      DispMethod<CSelection, &S::raw_TypeText>("TypeText", 47, "Text"),
      DispMethod<CSelection, &S::raw_TypeParagraph>("TypeParagraph", 48),
      DispMethod<CSelection, &S::raw_TypeBackspace>("TypeBackspace", 49),
      DispMethodResult<CSelection, &S::raw_PreviousField>("PreviousField", 50),
      DispMethodResult<CSelection, &S::raw_NextField>("NextField", 51),
      DispMethod<CSelection, &S::raw_RtlPara>("RtlPara", 52),
      {}};
  return table;
}

}  // namespace vorm::word::om
