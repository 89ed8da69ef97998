// Inline pictures: one character each, embedded in the document or linked
// to a file through an INCLUDEPICTURE field.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct InlineShapes : IDispatch {
  static constexpr IID iid = VORM_GUID("{000209A9-0000-0000-C000-000000000046}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(InlineShape)
  // Inserts a picture file; Range (a Range object) is replaced by it, and
  // omitted means the start of the collection's range. A relative file name
  // is relative to the document's folder once the document has a file, and
  // a linked picture keeps it so: the document and the folder of its
  // pictures can move together.
  virtual HRESULT raw_AddPicture(BSTR FileName, VARIANT* LinkToFile, VARIANT* SaveWithDocument, VARIANT* Range,
                                 InlineShape** shape) = 0;
  template <class Q = InlineShape>
  _com_ptr_t<Q> AddPicture(const _bstr_t& FileName, VARIANT* LinkToFile = vorm::word::om::Missing(),
                           VARIANT* SaveWithDocument = vorm::word::om::Missing(),
                           VARIANT* Range = vorm::word::om::Missing()) {
    Q* s = nullptr;
    VORM_WORD_CHECK(raw_AddPicture(static_cast<BSTR>(FileName), LinkToFile, SaveWithDocument, Range, &s));
    return _com_ptr_t<Q>(s, false);
  }
};

struct InlineShape : IDispatch {
  static constexpr IID iid = VORM_GUID("{000209A8-0000-0000-C000-000000000046}");
  // Points; scales in percent of the picture's own (visible) size.
  VORM_WORD_PROP(FLOAT, Width)
  VORM_WORD_PROP(FLOAT, Height)
  VORM_WORD_PROP(FLOAT, ScaleWidth)
  VORM_WORD_PROP(FLOAT, ScaleHeight)
  // 3 a picture, 4 a linked picture.
  VORM_WORD_GET(LONG, Type)
  VORM_WORD_GET_OBJECT(PictureFormat, PictureFormat)
  // Null for a picture that is not linked.
  VORM_WORD_GET_OBJECT(LinkFormat, LinkFormat)
  VORM_WORD_GET_OBJECT(Borders, Borders)
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_METHOD0(Select)
  VORM_WORD_METHOD0(Delete)
};

struct PictureFormat : IDispatch {
  static constexpr IID iid = VORM_GUID("{6C57DD46-2D19-432C-B08B-986035BFA4B8}");
  // Points of the picture's own size cut off each side.
  VORM_WORD_PROP(FLOAT, CropLeft)
  VORM_WORD_PROP(FLOAT, CropRight)
  VORM_WORD_PROP(FLOAT, CropTop)
  VORM_WORD_PROP(FLOAT, CropBottom)
};

struct LinkFormat : IDispatch {
  static constexpr IID iid = VORM_GUID("{B2411AA4-104E-4DB3-A77D-7A12CC400E24}");
  VORM_WORD_PROP(VARIANT_BOOL, SavePictureWithDocument)
  VORM_WORD_GET_TEXT(SourceFullName)
  // Keeps the picture in the document and drops the link (and its field).
  VORM_WORD_METHOD0(BreakLink)
};

}  // namespace Word
