// The template a document is attached to.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

struct Template : IDispatch {
  static constexpr IID iid = VORM_GUID("{22AFD00A-AA54-4A33-89EE-E7430E65B6B5}");
  // File name, folder and file name, folder.
  VORM_WORD_GET_TEXT(Name)
  VORM_WORD_GET_TEXT(FullName)
  VORM_WORD_GET_TEXT(Path)
  // False while the template has changes not written to its file; the
  // caller may set it either way (true keeps the close from asking).
  VORM_WORD_PROP(VARIANT_BOOL, Saved)
};

}  // namespace Word
