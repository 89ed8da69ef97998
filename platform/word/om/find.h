// Finding and replacing text in a range or the selection. In texts, "^p" is
// a paragraph mark, "^l" a manual line break, "^t" a tab and "^^" a caret.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Find : IDispatch {
  static constexpr IID iid = VORM_GUID("{48E2A8D2-2AFD-4A10-A145-64BC387BFD3E}");
  VORM_WORD_PROP_TEXT(Text)
  VORM_WORD_PROP(VARIANT_BOOL, Forward)
  // 0 stop at the end of the range, 1 go on around the story.
  VORM_WORD_PROP(LONG, Wrap)
  VORM_WORD_PROP(VARIANT_BOOL, MatchCase)
  VORM_WORD_PROP(VARIANT_BOOL, MatchWholeWord)
  VORM_WORD_PROP(VARIANT_BOOL, MatchWildcards)
  VORM_WORD_PROP(VARIANT_BOOL, Format)
  VORM_WORD_GET_OBJECT(Replacement, Replacement)
  VORM_WORD_METHOD0(ClearFormatting)
  // Arguments given override the properties. Without replacing, the range
  // (or selection) becomes what was found. Replace 2 replaces every match in
  // the range (in the story from the insertion point when it holds nothing).
  virtual HRESULT raw_Execute(VARIANT* FindText, VARIANT* MatchCase, VARIANT* MatchWholeWord, VARIANT* MatchWildcards,
                              VARIANT* MatchSoundsLike, VARIANT* MatchAllWordForms, VARIANT* Forward, VARIANT* Wrap,
                              VARIANT* Format, VARIANT* ReplaceWith, VARIANT* Replace, VARIANT* MatchKashida,
                              VARIANT* MatchDiacritics, VARIANT* MatchAlefHamza, VARIANT* MatchControl,
                              VARIANT_BOOL* found) = 0;
  VARIANT_BOOL Execute(VARIANT* FindText = vorm::word::om::Missing(), VARIANT* MatchCase = vorm::word::om::Missing(),
                       VARIANT* MatchWholeWord = vorm::word::om::Missing(),
                       VARIANT* MatchWildcards = vorm::word::om::Missing(),
                       VARIANT* MatchSoundsLike = vorm::word::om::Missing(),
                       VARIANT* MatchAllWordForms = vorm::word::om::Missing(),
                       VARIANT* Forward = vorm::word::om::Missing(), VARIANT* Wrap = vorm::word::om::Missing(),
                       VARIANT* Format = vorm::word::om::Missing(), VARIANT* ReplaceWith = vorm::word::om::Missing(),
                       VARIANT* Replace = vorm::word::om::Missing(), VARIANT* MatchKashida = vorm::word::om::Missing(),
                       VARIANT* MatchDiacritics = vorm::word::om::Missing(),
                       VARIANT* MatchAlefHamza = vorm::word::om::Missing(),
                       VARIANT* MatchControl = vorm::word::om::Missing()) {
    VARIANT_BOOL r = VARIANT_FALSE;
    VORM_WORD_CHECK(raw_Execute(FindText, MatchCase, MatchWholeWord, MatchWildcards, MatchSoundsLike,
                                MatchAllWordForms, Forward, Wrap, Format, ReplaceWith, Replace, MatchKashida,
                                MatchDiacritics, MatchAlefHamza, MatchControl, &r));
    return r;
  }
};

struct Replacement : IDispatch {
  static constexpr IID iid = VORM_GUID("{67F015DF-C9AC-4A3B-8300-FCFEBD8D8AB7}");
  VORM_WORD_PROP_TEXT(Text)
  VORM_WORD_METHOD0(ClearFormatting)
};

}  // namespace Word
