// What the object model read of a document's main story, kept until a
// change reaches it: the table cell at a position and copies of ranges.
// A report asks the same of its template for every block (is this
// position in a table, which cell, a copy of the text between two
// commands) while its own changes go into the report behind the template,
// so the answers are kept instead of worked out again. An answer goes as
// soon as a change reaches what it read (Document::changedFrom): what it
// gives is always what the document would give. Internal to the object
// model.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"

namespace vorm::word::om {

class KeptReads {
 public:
  explicit KeptReads(Document& model);

  // The innermost table's cell at `pos` (Document::cellAt); nothing outside
  // tables.
  std::optional<CellInfo> cellAt(Story story, int32_t pos);

  // A copy of [start, end) and its text as `options` read it.
  struct Copy {
    std::string text;
    FragmentPtr fragment;
  };
  Copy copy(Story story, int32_t start, int32_t end, const TextOptions& options);

  // The copy of [start, end) of the main story without its last two
  // positions, when they are a comment's mark and a character of text (a
  // value's placeholder: a DISPLAY's mark and the first character of its
  // text): what pasting the whole copy leaves once those two positions are
  // deleted, the comment going with its mark. Nothing when the copy holds
  // more than text, paragraph marks and comments, or when an anchor would
  // stand at its end.
  std::optional<FragmentPtr> copyBeforePlaceholder(int32_t start, int32_t end);
  // The copy of [start, end) of the main story, as copy() makes it.
  FragmentPtr copyOf(int32_t start, int32_t end) { return range(start, end).fragment; }

  // How often a change of the main story reached a position before
  // `position` since the count was first asked for: what a caller keeps of
  // the story before `position` holds while the count stays.
  uint64_t changesBefore(int32_t position);

 private:
  // Lets go of what a change since the last look reached.
  void forgetChanged();

  struct Cell {
    std::optional<CellInfo> info;
    int32_t readTo;  // the last position the answer depends on
  };
  // A range's copy, its texts as each view reads them (by the index of the
  // text options) and the copy without a placeholder at its end, each made
  // when first asked for.
  struct Range {
    FragmentPtr fragment;
    std::array<std::optional<std::string>, 4> texts;
    std::optional<std::optional<FragmentPtr>> beforePlaceholder;
  };
  Range& range(int32_t start, int32_t end);

  Document& model_;
  std::map<int32_t, Cell> cells_;
  std::map<std::pair<int32_t, int32_t>, Range> ranges_;
  // The kept answers by the last position of the main story each read,
  // and the most the copies read of the comments story.
  std::multimap<int32_t, int32_t> cellsByExtent_;
  std::multimap<int32_t, std::pair<int32_t, int32_t>> rangesByExtent_;
  int32_t commentsRead_ = -1;
  std::map<int32_t, uint64_t> changesBefore_;
};

}  // namespace vorm::word::om
