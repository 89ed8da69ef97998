// The styles of a document, by name or built-in number (wdStyleNormal -1,
// headings -2 to -10, wdStyleCommentText -31, wdStyleCommentReference -40,
// wdStyleDefaultParagraphFont -66, wdStyleHyperlink -86, ...).
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Styles : IDispatch {
  static constexpr IID iid = VORM_GUID("{667A5B58-00AC-4403-BADD-E5C30A2275CC}");
  // By name or built-in number; a built-in style is there even before the
  // document defines it.
  virtual HRESULT raw_Item(VARIANT* index, Style** style) = 0;
  template <class Q = Style>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* s = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &s));
    return _com_ptr_t<Q>(s, false);
  }
};

struct Style : IDispatch {
  static constexpr IID iid = VORM_GUID("{D2E46657-AEAD-4A02-AA83-9156BBFA1CD7}");
  VORM_WORD_GET_TEXT(NameLocal)
  // 1 paragraph, 2 character, 3 table, 4 list.
  VORM_WORD_GET(LONG, Type)
  // The style's own character formatting; setting it changes the style.
  VORM_WORD_GET_OBJECT(struct Font, Font)
  VORM_WORD_PUT_OBJECT(struct Font, Font)
};

}  // namespace Word
