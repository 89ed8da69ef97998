// Small collections of a document: its floating shapes, its characters and
// its tables of contents.
#pragma once

#include "platform/word/om/wordom.h"

namespace Word {

// Drawings that float over the text (inline pictures are InlineShapes).
struct Shapes : IDispatch {
  static constexpr IID iid = VORM_GUID("{F18B2F49-E22F-48D6-882E-4D84FB38CA96}");
  VORM_WORD_GET(LONG, Count)
};

// The characters of the main story: an empty document has one.
struct Characters : IDispatch {
  static constexpr IID iid = VORM_GUID("{9BEFC264-8BA2-48DE-B318-A41234EF3612}");
  VORM_WORD_GET(LONG, Count)
};

// The TOC fields of the main story.
struct TablesOfContents : IDispatch {
  static constexpr IID iid = VORM_GUID("{4DC2001B-9729-4418-BD27-9F8EE36C0D45}");
  VORM_WORD_GET(LONG, Count)
  VORM_WORD_ITEM(TableOfContents)
};

struct TableOfContents : IDispatch {
  static constexpr IID iid = VORM_GUID("{4D14ABC3-464A-4A44-BF65-699CBF0F2123}");
  // Rebuilds the entries from the headings.
  VORM_WORD_METHOD0(Update)
  VORM_WORD_GET_OBJECT(struct Range, Range)
};

}  // namespace Word
