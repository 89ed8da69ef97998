// The selection of a window: a range of the story the active pane shows,
// with the moves and typing of the keyboard. It keeps its place through
// edits made through other ranges.
#pragma once

#include "platform/word/om/range.h"

namespace Word {

struct Selection : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020975-0000-0000-C000-000000000046}");
  VORM_WORD_TEXT_RANGE_MEMBERS

  // The selection's extent as a range.
  VORM_WORD_GET_OBJECT(struct Range, Range)
  // Extend 0 (default) moves an insertion point; a selection that holds
  // text collapses first and the collapse counts as one unit. Extend 1 moves
  // the end that moved last. A selection that would hold part of a field
  // holds all of it.
  VORM_WORD_METHOD3_LONG(MoveLeft, Unit, Count, Extend)
  VORM_WORD_METHOD3_LONG(MoveRight, Unit, Count, Extend)
  VORM_WORD_METHOD3_LONG(MoveUp, Unit, Count, Extend)
  VORM_WORD_METHOD3_LONG(MoveDown, Unit, Count, Extend)
  VORM_WORD_METHOD2_LONG(HomeKey, Unit, Extend)
  VORM_WORD_METHOD2_LONG(EndKey, Unit, Extend)
  // Typing replaces what is selected and leaves an insertion point after it.
  VORM_WORD_METHOD_TEXT(TypeText, Text)
  VORM_WORD_METHOD0(TypeParagraph)
  VORM_WORD_METHOD0(TypeBackspace)
  // The paragraphs the selection touches read right to left.
  VORM_WORD_METHOD0(RtlPara)
  // Selects the field before (wholly) or after the selection; null when there is none.
  virtual HRESULT raw_PreviousField(Field** field) = 0;
  virtual HRESULT raw_NextField(Field** field) = 0;
  template <class Q = Field>
  _com_ptr_t<Q> PreviousField() {
    Q* f = nullptr;
    VORM_WORD_CHECK(raw_PreviousField(&f));
    return _com_ptr_t<Q>(f, false);
  }
  template <class Q = Field>
  _com_ptr_t<Q> NextField() {
    Q* f = nullptr;
    VORM_WORD_CHECK(raw_NextField(&f));
    return _com_ptr_t<Q>(f, false);
  }
};

}  // namespace Word
