// Bookmarks: named ranges that move with edits, in name order, plus the
// built-in \StartOfDoc, \EndOfDoc, \Cell and \Sel.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Bookmarks : IDispatch {
  static constexpr IID iid = VORM_GUID("{A3FBC648-9452-4D59-8737-C4D6714BCEDF}");
  VORM_WORD_GET(LONG, Count)
  // By 1-based number (name order) or by name.
  virtual HRESULT raw_Item(VARIANT* index, Bookmark** bookmark) = 0;
  template <class Q = Bookmark>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* b = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &b));
    return _com_ptr_t<Q>(b, false);
  }
  // Range: a Range object; omitted, the selection. A bookmark of that name moves.
  virtual HRESULT raw_Add(BSTR Name, VARIANT* Range, Bookmark** bookmark) = 0;
  template <class Q = Bookmark>
  _com_ptr_t<Q> Add(const _bstr_t& Name, VARIANT* Range = vorm::word::om::Missing()) {
    Q* b = nullptr;
    VORM_WORD_CHECK(raw_Add(static_cast<BSTR>(Name), Range, &b));
    return _com_ptr_t<Q>(b, false);
  }
  virtual HRESULT raw_Exists(BSTR Name, VARIANT_BOOL* exists) = 0;
  VARIANT_BOOL Exists(const _bstr_t& Name) {
    VARIANT_BOOL r = VARIANT_FALSE;
    VORM_WORD_CHECK(raw_Exists(static_cast<BSTR>(Name), &r));
    return r;
  }
};

struct Bookmark : IDispatch {
  static constexpr IID iid = VORM_GUID("{0B353EEB-6E38-4DAD-B9D4-AF14AB73C12D}");
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_GET(LONG, Start)
  VORM_WORD_GET(LONG, End)
  VORM_WORD_METHOD0(Select)
  VORM_WORD_METHOD0(Delete)
};

}  // namespace Word
