// Hyperlinks: HYPERLINK fields whose result is the anchor's text.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Hyperlinks : IDispatch {
  static constexpr IID iid = VORM_GUID("{081D12CC-5646-4167-874D-5C4C97775F95}");
  VORM_WORD_GET(LONG, Count)
  virtual HRESULT raw_Item(VARIANT* index, Hyperlink** hyperlink) = 0;
  // The template delays compiling the body until a caller uses it, when Hyperlink, defined further
  // down, is complete; Q is meant to stay at its default.
  template <class Q = Hyperlink>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* h = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &h));
    // False makes the smart pointer take over the reference raw_Item handed out; a further AddRef
    // here would keep the link alive for good.
    return _com_ptr_t<Q>(h, false);
  }
  // Anchor: a Range or the Selection; SubAddress names a bookmark.
  virtual HRESULT raw_Add(IDispatch* Anchor, VARIANT* Address, VARIANT* SubAddress, VARIANT* ScreenTip,
                          VARIANT* TextToDisplay, VARIANT* Target, Hyperlink** hyperlink) = 0;
  // An argument left out still reaches raw_Add as the Missing() variant, so the positions of the
  // others do not shift.
  template <class Q = Hyperlink>
  _com_ptr_t<Q> Add(IDispatch* Anchor, VARIANT* Address = vorm::word::om::Missing(),
                    VARIANT* SubAddress = vorm::word::om::Missing(), VARIANT* ScreenTip = vorm::word::om::Missing(),
                    VARIANT* TextToDisplay = vorm::word::om::Missing(), VARIANT* Target = vorm::word::om::Missing()) {
    Q* h = nullptr;
    VORM_WORD_CHECK(raw_Add(Anchor, Address, SubAddress, ScreenTip, TextToDisplay, Target, &h));
    return _com_ptr_t<Q>(h, false);
  }
};

struct Hyperlink : IDispatch {
  static constexpr IID iid = VORM_GUID("{18B580F8-F038-4C3A-8700-AA8D7B06ACA0}");
  // Both parts of the target have a getter and no setter.
  VORM_WORD_GET_TEXT(Address)
  VORM_WORD_GET_TEXT(SubAddress)
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_METHOD0(Delete)
};

}  // namespace Word
