// The word processor's units over a story: characters, words, sentences,
// paragraphs (and lines, which are paragraphs here), the story, cells, rows
// and tables. Internal to the object model.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/word/model/document.h"

namespace vorm::word::om::units {

// Fails with "Bad parameter" unless `unit` is one of `allowed`.
void Require(int unit, std::initializer_list<int> allowed);
// The unit holding position `pos` ([start, end)); at the story's end, the last one.
std::pair<int32_t, int32_t> Around(const Document& doc, Story story, int32_t pos, int unit);
// Where the next unit after `pos` begins (the end of the one holding it), and
// where the unit before `pos` begins; `pos` itself at the story's ends.
int32_t Next(const Document& doc, Story story, int32_t pos, int unit);
int32_t Prev(const Document& doc, Story story, int32_t pos, int unit);

}  // namespace vorm::word::om::units
