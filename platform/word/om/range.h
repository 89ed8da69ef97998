// A range of a story (the main text or the comments) and the members it
// shares with the selection: positions, text, formatting, the objects in it,
// moves by units, deletion, clipboard and information.
//
// A range keeps its place through edits made elsewhere: text inserted before
// it moves it, text inserted at its start stays out of it.
#pragma once

#include "platform/word/om/wordom.h"

// Members of Range and Selection. Units: 1 character, 2 word, 3 sentence,
// 4 paragraph, 5 line (a paragraph), 6 story, 10 row, 12 cell, 15 table.
#define VORM_WORD_TEXT_RANGE_MEMBERS                                                   \
  VORM_WORD_PROP(LONG, Start)                                                          \
  VORM_WORD_PROP(LONG, End)                                                            \
  virtual HRESULT raw_SetRange(LONG Start, LONG End) = 0;                              \
  void SetRange(LONG Start, LONG End) { VORM_WORD_CHECK(raw_SetRange(Start, End)); }   \
  /* Direction: 1 (default) to the start, 0 to the end. */                             \
  virtual HRESULT raw_Collapse(VARIANT* Direction) = 0;                                \
  void Collapse(VARIANT* Direction = ::vorm::word::om::Missing()) {                    \
    VORM_WORD_CHECK(raw_Collapse(Direction));                                          \
  }                                                                                    \
  /* Codes or results of fields and hidden text as the document's view shows them. */ \
  VORM_WORD_PROP_TEXT(Text)                                                            \
  VORM_WORD_GET_OBJECT(struct Font, Font)                                              \
  VORM_WORD_PUT_OBJECT(struct Font, Font)                                              \
  VORM_WORD_GET_OBJECT(Fields, Fields)                                                 \
  VORM_WORD_GET_OBJECT(Comments, Comments)                                             \
  VORM_WORD_GET_OBJECT(InlineShapes, InlineShapes)                                     \
  VORM_WORD_GET_OBJECT(Tables, Tables)                                                 \
  VORM_WORD_GET_OBJECT(Cells, Cells)                                                   \
  /* The rows of the first table the range touches that it holds part of. */        \
  VORM_WORD_GET_OBJECT(Rows, Rows)                                                     \
  VORM_WORD_GET_OBJECT(Borders, Borders)                                               \
  VORM_WORD_GET_OBJECT(ListFormat, ListFormat)                                         \
  VORM_WORD_GET_OBJECT(Find, Find)                                                     \
  VORM_WORD_GET_OBJECT(_Document, Document)                                            \
  /* 1 the main text, 4 the comments. */                                               \
  VORM_WORD_GET(LONG, StoryType)                                                       \
  /* Table numbers are -1 outside a table; booleans are -1 and 0. */                   \
  virtual HRESULT get_Information(LONG Type, VARIANT* value) = 0;                      \
  _variant_t GetInformation(LONG Type) {                                               \
    VARIANT v;                                                                         \
    VariantInit(&v);                                                                   \
    VORM_WORD_CHECK(get_Information(Type, &v));                                        \
    return _variant_t(v, false);                                                       \
  }                                                                                    \
  /* Moves return the number of units moved. */                                        \
  VORM_WORD_METHOD2_LONG(Move, Unit, Count)                                            \
  VORM_WORD_METHOD2_LONG(MoveStart, Unit, Count)                                       \
  VORM_WORD_METHOD2_LONG(MoveEnd, Unit, Count)                                         \
  VORM_WORD_METHOD2_LONG(StartOf, Unit, Extend)                                        \
  VORM_WORD_METHOD2_LONG(EndOf, Unit, Extend)                                          \
  VORM_WORD_METHOD1_LONG(Expand, Unit)                                                 \
  /* A range that holds text is deleted whole (1); an empty one loses Count units. */  \
  VORM_WORD_METHOD2_LONG(Delete, Unit, Count)                                          \
  VORM_WORD_METHOD_TEXT(InsertAfter, Text)                                             \
  VORM_WORD_METHOD_TEXT(InsertBefore, Text)                                            \
  VORM_WORD_METHOD0(Copy)                                                              \
  VORM_WORD_METHOD0(Cut)                                                               \
  VORM_WORD_METHOD0(Paste)                                                             \
  VORM_WORD_METHOD0(WholeStory)                                                        \
  VORM_WORD_METHOD0(Select)                                                            \
  VORM_WORD_PROP(LONG, LanguageID)                                                     \
  /* The number of the bookmark around the start in the Bookmarks collection, 0 none. */ \
  VORM_WORD_GET(LONG, BookmarkID)                                                      \
  /* A Style object; set with a style name, a built-in style number or a Style. */    \
  VORM_WORD_PROP_VARIANT(Style)                                                        \
  /* The text with its formatting and the objects it holds (comments, fields,        \
     pictures); setting it replaces this span by a copy of another range of the      \
     same document, without the clipboard. */                                        \
  VORM_WORD_GET_OBJECT(struct Range, FormattedText)                                    \
  VORM_WORD_PUT_OBJECT(struct Range, FormattedText)

namespace Word {

struct Range : IDispatch {
  static constexpr IID iid = VORM_GUID("{0002095E-0000-0000-C000-000000000046}");
  VORM_WORD_TEXT_RANGE_MEMBERS
};

}  // namespace Word
