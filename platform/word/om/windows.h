// Windows, their panes and views. Each document has one window; the
// comments pane (View.SplitSpecial = 15) moves the window's selection into
// the comments story until the pane is closed.
#pragma once

#include "platform/word/om/wordom.h"

// Placeholder vtable slots: members our code reaches by position keep their
// places behind them. Each answers E_NOTIMPL.
#define VORM_WORD_SLOT(n) \
  virtual HRESULT ReservedSlot##n() { return E_NOTIMPL; }
#define VORM_WORD_SLOTS10(t)                                                                               \
  VORM_WORD_SLOT(t##0) VORM_WORD_SLOT(t##1) VORM_WORD_SLOT(t##2) VORM_WORD_SLOT(t##3) VORM_WORD_SLOT(t##4) \
  VORM_WORD_SLOT(t##5) VORM_WORD_SLOT(t##6) VORM_WORD_SLOT(t##7) VORM_WORD_SLOT(t##8) VORM_WORD_SLOT(t##9)

namespace Word {

struct Windows : IDispatch {
  static constexpr IID iid = VORM_GUID("{52DB97A0-90CD-4C29-90E4-0063702187DD}");
  VORM_WORD_GET(LONG, Count)
  // By 1-based number or by caption.
  virtual HRESULT raw_Item(VARIANT* index, Window** window) = 0;
  template <class Q = Window>
  _com_ptr_t<Q> Item(VARIANT* index) {
    Q* w = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &w));
    return _com_ptr_t<Q>(w, false);
  }
};

struct Window : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020962-0000-0000-C000-000000000046}");
  // The document's name unless set otherwise.
  VORM_WORD_PROP_TEXT(Caption)
  VORM_WORD_GET(VARIANT_BOOL, Active)
  VORM_WORD_METHOD0(Activate)
  // Closes the window and with it its document (SaveChanges as _Document.Close).
  virtual HRESULT raw_Close(VARIANT* SaveChanges, VARIANT* RouteDocument) = 0;
  void Close(VARIANT* SaveChanges = vorm::word::om::Missing(), VARIANT* RouteDocument = vorm::word::om::Missing()) {
    VORM_WORD_CHECK(raw_Close(SaveChanges, RouteDocument));
  }
  // The next and previous window of the application; null at the ends.
  VORM_WORD_GET_OBJECT(Window, Next)
  VORM_WORD_GET_OBJECT(Window, Previous)
  VORM_WORD_PROP(VARIANT_BOOL, DocumentMap)
  VORM_WORD_GET_OBJECT(View, View)
  VORM_WORD_GET_OBJECT(Pane, ActivePane)
  VORM_WORD_GET_OBJECT(struct Selection, Selection)
  VORM_WORD_GET_OBJECT(_Document, Document)
  VORM_WORD_GET(LONG, Index)
};

struct Pane : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020960-0000-0000-C000-000000000046}");
  VORM_WORD_GET_OBJECT(View, View)
  // Closes the comments pane (its selection goes back to the main text);
  // the main pane cannot be closed while it is the only one.
  VORM_WORD_METHOD0(Close)
};

struct View : IDispatch {
  static constexpr IID iid = VORM_GUID("{000209A5-0000-0000-C000-000000000046}");
  VORM_WORD_PROP(VARIANT_BOOL, ShowFieldCodes)    // slots 7, 8
  VORM_WORD_PROP(VARIANT_BOOL, ShowAll)           // 9, 10
  VORM_WORD_PROP(VARIANT_BOOL, ShowHiddenText)    // 11, 12
  VORM_WORD_PROP(LONG, Type)                      // 13, 14: 1 normal, 3 print layout
  VORM_WORD_PROP(LONG, SplitSpecial)              // 15, 16: 0 none, 15 comments
  VORM_WORD_GET_OBJECT(Zoom, Zoom)                // 17
  VORM_WORD_SLOT(18) VORM_WORD_SLOT(19)
  VORM_WORD_SLOTS10(2) VORM_WORD_SLOTS10(3) VORM_WORD_SLOTS10(4) VORM_WORD_SLOTS10(5) VORM_WORD_SLOTS10(6)
  VORM_WORD_SLOTS10(7) VORM_WORD_SLOTS10(8)
  VORM_WORD_SLOT(90)
  // The view setting our code reaches by position: its get at slot 91 and its put at slot 92.
  VORM_WORD_PROP(LONG, PositionedSetting)         // 91, 92
};

struct Zoom : IDispatch {
  static constexpr IID iid = VORM_GUID("{10E06ED7-483A-4EA8-A6E8-FFB476F13E7A}");
  // 10 to 500.
  VORM_WORD_PROP(LONG, Percentage)
};

}  // namespace Word
