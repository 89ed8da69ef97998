// Tables: rows of cells, each cell ending with an end-of-cell mark and each
// row with an end-of-row mark.
//
// FormatXML (our own member, the word processor has none): a table's, row's
// or cell's whole format as the markup the file keeps it in (a cell's with
// the paragraph format of its last paragraph, whose mark is the cell's).
// A text read from one and written to another gives it that format; what a
// table turned into text and back needs to look as it did (the report
// generator's master tables).
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Tables : IDispatch {
  static constexpr IID iid = VORM_GUID("{B5D490DB-8F87-49F9-8C3D-09C3A8B2089A}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(Table)
  // A new table of NumRows rows and NumColumns (1 to 63) empty cells in
  // place of Range (at its start when it is collapsed); a table begins a
  // paragraph of its own, so one is ended before it where needed.
  virtual HRESULT raw_Add(struct Range* Range, LONG NumRows, LONG NumColumns, Table** table) = 0;
  template <class Q = Table>
  _com_ptr_t<Q> Add(struct Range* Range, LONG NumRows, LONG NumColumns) {
    Q* t = nullptr;
    VORM_WORD_CHECK(raw_Add(Range, NumRows, NumColumns, &t));
    return _com_ptr_t<Q>(t, false);
  }
};

struct Table : IDispatch {
  static constexpr IID iid = VORM_GUID("{D11287C9-2F27-4FD9-8FC7-7EC9A6B967F4}");
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_GET_OBJECT(Rows, Rows)
  VORM_WORD_GET_OBJECT(Columns, Columns)
  virtual HRESULT raw_Cell(LONG Row, LONG Column, struct Cell** cell) = 0;
  template <class Q = struct Cell>
  _com_ptr_t<Q> Cell(LONG Row, LONG Column) {
    Q* c = nullptr;
    VORM_WORD_CHECK(raw_Cell(Row, Column, &c));
    return _com_ptr_t<Q>(c, false);
  }
  VORM_WORD_PROP(VARIANT_BOOL, AllowAutoFit)
  VORM_WORD_GET_OBJECT(Borders, Borders)
  VORM_WORD_METHOD0(Select)
  VORM_WORD_PROP_TEXT(FormatXML)
};

struct Rows : IDispatch {
  static constexpr IID iid = VORM_GUID("{9EA048A0-11B8-47D7-B476-03D9F48F9737}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(Row)
  // A row like its neighbour, before BeforeRow (a Row) or after the last.
  virtual HRESULT raw_Add(VARIANT* BeforeRow, Row** row) = 0;
  template <class Q = Row>
  _com_ptr_t<Q> Add(VARIANT* BeforeRow = vorm::word::om::Missing()) {
    Q* r = nullptr;
    VORM_WORD_CHECK(raw_Add(BeforeRow, &r));
    return _com_ptr_t<Q>(r, false);
  }
};

struct Row : IDispatch {
  static constexpr IID iid = VORM_GUID("{224F3E6C-9BC8-45C9-B162-15C07B051D5D}");
  // The row's cells and its end-of-row mark.
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_GET(LONG, Index)
  VORM_WORD_METHOD0(Select)
  VORM_WORD_METHOD0(Delete)
  // -1 when the row repeats as a heading row at the top of each page, else 0.
  VORM_WORD_PROP(LONG, HeadingFormat)
  VORM_WORD_PROP_TEXT(FormatXML)
};

struct Columns : IDispatch {
  static constexpr IID iid = VORM_GUID("{C4F67517-9A5A-41F7-B4C3-A02B84629051}");
  VORM_WORD_GET(LONG, Count)
};

struct Cell : IDispatch {
  static constexpr IID iid = VORM_GUID("{7C25831D-8626-4C0B-B91A-D6EB6F8F5590}");
  // The cell's text and its end-of-cell mark.
  VORM_WORD_GET_OBJECT(struct Range, Range)
  VORM_WORD_GET(LONG, RowIndex)
  VORM_WORD_GET(LONG, ColumnIndex)
  VORM_WORD_METHOD0(Select)
  VORM_WORD_PROP_TEXT(FormatXML)
};

struct Cells : IDispatch {
  static constexpr IID iid = VORM_GUID("{CB5EFB23-4F5B-4806-A3CF-0A4AB6B2FA97}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(Cell)
};

}  // namespace Word
