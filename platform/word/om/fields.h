// Fields: begin character, code, separator, result, end character. Update
// knows COMMENTS, the date fields, SEQ, TOC, INCLUDEPICTURE and HYPERLINK;
// other fields keep their result.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Fields : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020930-0000-0000-C000-000000000046}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(Field)
  // Replaces the range with a field and updates it. Type -1 (or omitted)
  // takes Text as the whole code; another type puts its keyword before Text
  // and, with PreserveFormatting (the default), the \* MERGEFORMAT switch after it.
  virtual HRESULT raw_Add(struct Range* Range, VARIANT* Type, VARIANT* Text, VARIANT* PreserveFormatting,
                          Field** field) = 0;
  template <class Q = Field>
  _com_ptr_t<Q> Add(struct Range* Range, VARIANT* Type = vorm::word::om::Missing(),
                    VARIANT* Text = vorm::word::om::Missing(), VARIANT* PreserveFormatting = vorm::word::om::Missing()) {
    Q* f = nullptr;
    VORM_WORD_CHECK(raw_Add(Range, Type, Text, PreserveFormatting, &f));
    return _com_ptr_t<Q>(f, false);
  }
};

struct Field : IDispatch {
  static constexpr IID iid = VORM_GUID("{0002092F-0000-0000-C000-000000000046}");
  // The type of the code's keyword, -1 for a code we do not know.
  VORM_WORD_GET(LONG, Type)
  // The code and the result as ranges; the code's text is the code whatever the view shows.
  VORM_WORD_GET_OBJECT(struct Range, Code)
  VORM_WORD_GET_OBJECT(struct Range, Result)
  VORM_WORD_GET(LONG, Index)
  // The next field of the story; null after the last.
  VORM_WORD_GET_OBJECT(Field, Next)
  // True when the result was brought up to date.
  virtual HRESULT raw_Update(VARIANT_BOOL* updated) = 0;
  VARIANT_BOOL Update() {
    VARIANT_BOOL r = VARIANT_FALSE;
    VORM_WORD_CHECK(raw_Update(&r));
    return r;
  }
  VORM_WORD_METHOD0(Select)
  VORM_WORD_METHOD0(Delete)
};

}  // namespace Word
