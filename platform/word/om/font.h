// Character formatting of a range, the selection or a style. Reading a range
// whose characters differ gives wdUndefined (9999999), or "" for the name.
// On an insertion point of the selection, setting a value formats what is
// typed next.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Font : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020952-0000-0000-C000-000000000046}");
  VORM_WORD_PROP(FLOAT, Size)
  // Booleans as -1 and 0 (any other value than 0 sets; wdToggle switches).
  VORM_WORD_PROP(LONG, Hidden)
  VORM_WORD_PROP(LONG, Bold)
  VORM_WORD_PROP(LONG, Italic)
  VORM_WORD_PROP(LONG, Underline)
  VORM_WORD_PROP(LONG, Color)
  VORM_WORD_PROP_TEXT(Name)
  VORM_WORD_GET_OBJECT(Shading, Shading)
  // Removes direct character formatting, keeping the character style.
  VORM_WORD_METHOD0(Reset)
};

struct Shading : IDispatch {
  static constexpr IID iid = VORM_GUID("{E1E1E947-3AB2-455B-B5B6-5497BF78159C}");
  VORM_WORD_PROP(LONG, BackgroundPatternColor)
};

}  // namespace Word
