/*
 * Finds the bounds of a text unit around a position, and the positions to step to from there.
 * Around does the main work: words and sentences are cut from the text of one paragraph by Piece,
 * and the larger units come from the model's own ranges. Next and Prev build on Around, and
 * results are half-open ranges or positions in the story.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/units.h"

#include <string>
#include <vector>

#include "platform/word/om/impl/object.h"

namespace vorm::word::om::units {

namespace {

bool IsWordChar(char32_t c) {
  // The apostrophe keeps "don't" one word, and codes from 0x80 up let letters such as é count.
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_' || c == U'\'' ||
         c >= 0x80;
}
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }
bool IsSpecial(char32_t c) { return c < 32 && c != U'\t'; }

// Starts of the words of `text` (relative), each word taking the blanks after it.
std::vector<int32_t> WordStarts(const std::u32string& text) {
  std::vector<int32_t> starts;
  size_t i = 0;
  while (i < text.size()) {
    starts.push_back(static_cast<int32_t>(i));
    const char32_t c = text[i];
    if (IsWordChar(c)) {
      while (i < text.size() && IsWordChar(text[i])) ++i;
    } else {
      ++i;
    }
    // A control character such as a paragraph mark stands alone and takes no blanks. "Hi, you"
    // gives the starts 0, 2 and 4: the comma is its own word and takes the blank.
    if (!IsSpecial(c))
      while (i < text.size() && IsSpace(text[i])) ++i;
  }
  return starts;
}

// Starts of the sentences of a paragraph's text: a sentence ends after ".",
// "!" or "?" and the blanks that follow.
std::vector<int32_t> SentenceStarts(const std::u32string& text) {
  std::vector<int32_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'.' || c == U'!' || c == U'?') {
      size_t j = i + 1;
      // A stop inside text such as "3.5" ends nothing.
      if (j < text.size() && !IsSpace(text[j])) continue;
      while (j < text.size() && IsSpace(text[j])) ++j;
      // In "One. Two. \r" this adds 5 for "Two" but nothing for the mark, which stays with the
      // last sentence.
      if (j < text.size() && !IsSpecial(text[j])) starts.push_back(static_cast<int32_t>(j));
      i = j - 1;
    }
  }
  return starts;
}

std::pair<int32_t, int32_t> Piece(const Document& doc, Story story, int32_t pos, bool words) {
  const auto para = doc.paragraphRange(story, pos);
  const std::u32string text = doc.characters(story, para.first, para.second);
  const std::vector<int32_t> starts = words ? WordStarts(text) : SentenceStarts(text);
  // Starts are relative to the paragraph. With "Hi, you" at 100 and pos 103, rel is 3, the last
  // start not past it is 2, and the result is 102 to 104.
  const int32_t rel = pos - para.first;
  size_t k = 0;
  while (k + 1 < starts.size() && starts[k + 1] <= rel) ++k;
  const int32_t end = k + 1 < starts.size() ? starts[k + 1] : static_cast<int32_t>(text.size());
  return {para.first + starts[k], para.first + end};
}

std::string UnitName(int unit) { return std::to_string(unit); }

}  // namespace

void Require(int unit, std::initializer_list<int> allowed) {
  for (int a : allowed)
    if (a == unit) return;
  Fail(kErrBadParameter, "Bad parameter: the unit " + UnitName(unit) + " cannot be used here");
}

std::pair<int32_t, int32_t> Around(const Document& doc, Story story, int32_t pos, int unit) {
  const int32_t len = doc.length(story);
  if (len == 0) return {0, 0};
  if (pos >= len) pos = len - 1;
  if (pos < 0) pos = 0;
  switch (unit) {
    case Word::wdCharacter: return {pos, pos + 1};
    case Word::wdWord: return Piece(doc, story, pos, true);
    case Word::wdSentence: return Piece(doc, story, pos, false);
    case Word::wdParagraph:
    case Word::wdLine: return doc.paragraphRange(story, pos);
    case Word::wdStory: return {0, len};
    case Word::wdCell: {
      if (!doc.tableContaining(story, pos)) Fail(kErrNotAvailable, "The position is not in a table.");
      const CellInfo c = doc.cellAt(story, pos);
      // The mark that ends a row belongs to no cell, so it counts as a one-position unit.
      if (c.atRowEnd) return {c.rowEnd - 1, c.rowEnd};
      return {c.start, c.end + 1};
    }
    case Word::wdRow: {
      if (!doc.tableContaining(story, pos)) Fail(kErrNotAvailable, "The position is not in a table.");
      const CellInfo c = doc.cellAt(story, pos);
      return {c.rowStart, c.rowEnd};
    }
    case Word::wdTable: {
      const ObjectId t = doc.tableContaining(story, pos);
      if (!t) Fail(kErrNotAvailable, "The position is not in a table.");
      const TableInfo info = doc.table(t);
      return {info.start, info.end};
    }
    default: Fail(kErrBadParameter, "Bad parameter: unknown unit " + UnitName(unit));
  }
}

int32_t Next(const Document& doc, Story story, int32_t pos, int unit) {
  const int32_t len = doc.length(story);
  if (pos >= len) return len;
  if (unit == Word::wdCharacter) return pos + 1;
  // At least one position forward, so a loop over units cannot stand still.
  return std::max(pos + 1, Around(doc, story, pos, unit).second);
}

int32_t Prev(const Document& doc, Story story, int32_t pos, int unit) {
  if (pos <= 0) return 0;
  if (unit == Word::wdCharacter) return pos - 1;
  const auto here = Around(doc, story, pos, unit);
  // Inside a unit, go to its start; already at a start, take the unit before.
  if (here.first < pos && pos < doc.length(story)) return here.first;
  return Around(doc, story, pos - 1, unit).first;
}

}  // namespace vorm::word::om::units
