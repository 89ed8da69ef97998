// List formatting of the paragraphs of a range.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct ListFormat : IDispatch {
  static constexpr IID iid = VORM_GUID("{BD9181E1-A85C-4D1A-A7C3-D167A773A563}");
  // One level deeper (or shallower) for the paragraphs in a list.
  VORM_WORD_METHOD0(ListIndent)
  VORM_WORD_METHOD0(ListOutdent)
  // Takes the paragraphs out of their lists.
  virtual HRESULT raw_RemoveNumbers(VARIANT* NumberType) = 0;
  void RemoveNumbers(VARIANT* NumberType = vorm::word::om::Missing()) { VORM_WORD_CHECK(raw_RemoveNumbers(NumberType)); }
  // The list of the first paragraph; null when it is in none.
  VORM_WORD_GET_OBJECT(ListTemplate, ListTemplate)
  // Puts the paragraphs into that list (the other arguments are accepted).
  virtual HRESULT raw_ApplyListTemplate(ListTemplate* ListTemplate, VARIANT* ContinuePreviousList, VARIANT* ApplyTo,
                                        VARIANT* DefaultListBehavior) = 0;
  void ApplyListTemplate(struct ListTemplate* ListTemplate,
                         VARIANT* ContinuePreviousList = vorm::word::om::Missing(),
                         VARIANT* ApplyTo = vorm::word::om::Missing(),
                         VARIANT* DefaultListBehavior = vorm::word::om::Missing()) {
    VORM_WORD_CHECK(raw_ApplyListTemplate(ListTemplate, ContinuePreviousList, ApplyTo, DefaultListBehavior));
  }
  // 1-based level of the first paragraph; 0 outside lists.
  VORM_WORD_PROP(LONG, ListLevelNumber)
};

// A list of a document's numbering.
struct ListTemplate : IDispatch {
  static constexpr IID iid = VORM_GUID("{31E4EAF4-94B6-410B-B08D-7993A6D5BDFD}");
  VORM_WORD_GET_TEXT(Name)
};

}  // namespace Word
