// Comments: their reference marks in the main text ("[" + initials + index +
// "]"), numbered in the order of the marks, and their text in the comments story.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Comments : IDispatch {
  static constexpr IID iid = VORM_GUID("{00020940-0000-0000-C000-000000000046}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(Comment)
  // A comment on the range, its mark at the range's end (before a mark
  // already there), with the application's user name and initials.
  virtual HRESULT raw_Add(struct Range* Range, VARIANT* Text, Comment** comment) = 0;
  template <class Q = Comment>
  _com_ptr_t<Q> Add(struct Range* Range, VARIANT* Text = vorm::word::om::Missing()) {
    Q* c = nullptr;
    VORM_WORD_CHECK(raw_Add(Range, Text, &c));
    return _com_ptr_t<Q>(c, false);
  }
};

struct Comment : IDispatch {
  static constexpr IID iid = VORM_GUID("{0002093D-0000-0000-C000-000000000046}");
  // The comment's text in the comments story.
  VORM_WORD_GET_OBJECT(struct Range, Range)
  // The reference mark [p, p+1) and the commented text before it.
  VORM_WORD_GET_OBJECT(struct Range, Reference)
  VORM_WORD_GET_OBJECT(struct Range, Scope)
  VORM_WORD_PROP_TEXT(Initial)
  VORM_WORD_PROP_TEXT(Author)
  VORM_WORD_GET(LONG, Index)
  VORM_WORD_METHOD0(Delete)
};

// The comments whose marks stand where the document is kept as read, not
// in its main text or comments: in text boxes and other objects kept as
// read, headers, footers, foot- and endnotes. The word processor lists
// them among its comments; ours has no positions for them, so they are
// apart, read-only, in the order of the text boxes and then of the parts.
struct KeptComments : IDispatch {
  static constexpr IID iid = VORM_GUID("{6A0C7E1D-3B52-4F0E-9C61-2D8B5A47E913}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(KeptComment)
};

struct KeptComment : IDispatch {
  static constexpr IID iid = VORM_GUID("{B3E1F0A4-7C29-4D6B-8E15-90A2C4D7F6E8}");
  // The story of its mark, as WdStoryType numbers it: 5 a text box, 2 the
  // footnotes, 3 the endnotes, 7 a header, 9 a footer; 1 another object
  // of the main text kept as read, 4 one in a comment.
  VORM_WORD_GET(LONG, StoryType)
  VORM_WORD_GET_TEXT(Initial)
  VORM_WORD_GET_TEXT(Author)
  // Its text, paragraphs separated by "\r".
  VORM_WORD_GET_TEXT(Text)
};

}  // namespace Word
