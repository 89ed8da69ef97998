// Office document properties: the built-in ones (1 title, 2 subject, 3
// author, 4 keywords, 5 comments, ..., 11 creation date, 12 time last
// saved, ...) and the custom ones. Members that take a locale identifier
// ignore it (our callers pass 0).
#pragma once

#include "platform/word/om/wordom.h"

namespace Office {

struct DocumentProperties : IDispatch {
  static constexpr IID iid = VORM_GUID("{2DF8D04D-5BFA-101B-BDE5-00AA0044DE52}");
  // By 1-based number or by name (ignoring case).
  virtual HRESULT get_Item(VARIANT Index, LONG lcid, DocumentProperty** property) = 0;
  VORM_WORD_GET(LONG, Count)
  // Type: msoPropertyTypeNumber 1, Boolean 2, Date 3, String 4, Float 5.
  virtual HRESULT raw_Add(BSTR Name, VARIANT_BOOL LinkToContent, VARIANT Type, VARIANT Value, VARIANT LinkSource,
                          LONG lcid, DocumentProperty** property) = 0;

  template <class Q = DocumentProperty>
  _com_ptr_t<Q> GetItem(const _variant_t& Index, LONG lcid = 0) {
    Q* p = nullptr;
    VORM_WORD_CHECK(get_Item(Index, lcid, &p));
    return _com_ptr_t<Q>(p, false);
  }
  template <class Q = DocumentProperty>
  _com_ptr_t<Q> Add(const _bstr_t& Name, VARIANT_BOOL LinkToContent, const _variant_t& Type = vtMissing,
                    const _variant_t& Value = vtMissing, const _variant_t& LinkSource = vtMissing, LONG lcid = 0) {
    Q* p = nullptr;
    VORM_WORD_CHECK(raw_Add(static_cast<BSTR>(Name), LinkToContent, Type, Value, LinkSource, lcid, &p));
    return _com_ptr_t<Q>(p, false);
  }
};

struct DocumentProperty : IDispatch {
  static constexpr IID iid = VORM_GUID("{91CFEB9B-AD40-45B3-9D2E-E52F8D7F3CAB}");
  VORM_WORD_METHOD0(Delete)
  virtual HRESULT get_Name(LONG lcid, BSTR* name) = 0;
  // Texts as VT_BSTR, numbers as VT_I4, floats as VT_R8, booleans as VT_BOOL, dates as VT_DATE.
  virtual HRESULT get_Value(LONG lcid, VARIANT* value) = 0;
  virtual HRESULT put_Value(LONG lcid, VARIANT value) = 0;
  virtual HRESULT get_Type(LONG lcid, LONG* type) = 0;

  _bstr_t GetName(LONG lcid = 0) {
    BSTR v = nullptr;
    VORM_WORD_CHECK(get_Name(lcid, &v));
    return _bstr_t(v, false);
  }
  _variant_t GetValue(LONG lcid = 0) {
    VARIANT v;
    VariantInit(&v);
    VORM_WORD_CHECK(get_Value(lcid, &v));
    return _variant_t(v, false);
  }
  void PutValue(LONG lcid, const _variant_t& value) { VORM_WORD_CHECK(put_Value(lcid, value)); }
  LONG GetType(LONG lcid = 0) {
    LONG t = 0;
    VORM_WORD_CHECK(get_Type(lcid, &t));
    return t;
  }
};

}  // namespace Office
