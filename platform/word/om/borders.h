// Borders of a table (by side), of text (a box around it) or of a picture.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Borders : IDispatch {
  static constexpr IID iid = VORM_GUID("{0002093C-0000-0000-C000-000000000046}");
  // A side: -1 top, -2 left, -3 bottom, -4 right, -5 inside horizontal,
  // -6 inside vertical (tables); text and pictures have one box for all sides.
  virtual HRESULT raw_Item(LONG index, Border** border) = 0;
  template <class Q = Border>
  _com_ptr_t<Q> Item(LONG index) {
    Q* b = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &b));
    return _com_ptr_t<Q>(b, false);
  }
  // Whether there are borders (setting a non-zero value draws them in the default style).
  VORM_WORD_PROP(LONG, Enable)
  // wdLineStyle of the outside borders; 9999999 when they differ.
  VORM_WORD_PROP(LONG, OutsideLineStyle)
  // Colour index of the outside borders (0 automatic, 1 black, 2 blue, ...).
  VORM_WORD_PROP(LONG, OutsideColorIndex)
};

struct Border : IDispatch {
  static constexpr IID iid = VORM_GUID("{ADCD5024-C4E7-4200-A032-61D8057A09DA}");
  // wdLineStyle: 0 none, 1 single, ...
  VORM_WORD_PROP(LONG, LineStyle)
  // Eighths of a point: 2, 4, 6, 8, 12, 18, 24, 36 or 48.
  VORM_WORD_PROP(LONG, LineWidth)
};

}  // namespace Word
