// Reading the user's tables outside the command regions (keptables.h).
#include "generator/output/keptables.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/comdef.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/range.h"
#include "platform/word/om/tables.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordviews.h"

namespace vorm::generator {

namespace {

using Stretch = std::pair<int, int>;

// The start mark of the region that each end mark closes.
const std::map<std::string, std::string> kStartOfEnd = {
    {"ENDMAST", "MASTER"}, {"ENDLINK", "LINK"}, {"ENDLIM", "LIMIT"}, {"ENDDISP", "DISPLAY"}, {"ENDREP", "REPEAT"}};

bool StartsRegion(const std::string& initials) {
  for (const auto& [end, start] : kStartOfEnd)
    if (initials == start) return true;
  return false;
}

// The outermost command regions of [from, to), marks included, in order;
// a region whose end is missing reaches to `to`.
std::vector<Stretch> OutermostRegions(const Word::_DocumentPtr& document, int from, int to) {
  _variant_t start(from), end(to);
  Word::CommentsPtr comments = document->Range(&start, &end)->GetComments();
  std::vector<Stretch> regions;
  std::vector<std::string> open;
  int regionStart = 0;
  for (LONG i = 1, count = comments->GetCount(); i <= count; ++i) {
    Word::CommentPtr comment = comments->Item(i);
    const std::string initials = wordops::Text(comment->GetInitial()).str();
    const int at = static_cast<int>(comment->GetReference()->GetStart());
    if (StartsRegion(initials)) {
      if (open.empty()) regionStart = at;
      open.push_back(initials);
      continue;
    }
    const auto closes = kStartOfEnd.find(initials);
    if (closes == kStartOfEnd.end() || open.empty() || open.back() != closes->second) continue;
    open.pop_back();
    if (open.empty()) regions.emplace_back(regionStart, at + 1);
  }
  if (!open.empty()) regions.emplace_back(regionStart, to);
  return regions;
}

// [start, end) with the regions taken out.
std::vector<Stretch> OutsideRegions(int start, int end, const std::vector<Stretch>& regions) {
  std::vector<Stretch> kept;
  int at = start;
  for (const auto& [from, to] : regions) {
    if (to <= at || from >= end) continue;
    if (from > at) kept.emplace_back(at, from);
    at = std::max(at, to);
  }
  if (at < end) kept.emplace_back(at, end);
  return kept;
}

std::string RangeTextOf(const Word::_DocumentPtr& document, int from, int to) {
  _variant_t start(from), end(to);
  return wordops::Text(document->Range(&start, &end)->GetText()).str();
}

// The first few words of the text, marks read as blanks.
std::string Opening(const std::string& text) {
  std::string words;
  for (const char c : text) {
    const bool blank = static_cast<unsigned char>(c) < ' ' || std::isspace(static_cast<unsigned char>(c));
    if (blank && (words.empty() || words.back() == ' ')) continue;
    words += blank ? ' ' : c;
    if (words.size() >= 40) break;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

bool InsideRegion(int position, const std::vector<Stretch>& regions) {
  for (const auto& [from, to] : regions)
    if (position >= from && position < to) return true;
  return false;
}

// How each cell of the range outside the regions is merged down (none,
// start, continued): the word processor's objects do not show it, the cell
// command does, with the cursor in the cell.
std::string VerticalMerges(const Word::RangePtr& range, const std::vector<Stretch>& regions) {
  std::string merges;
  Word::CellsPtr cells = range->GetCells();
  for (LONG i = 1, count = cells->GetCount(); i <= count; ++i) {
    const LONG start = cells->Item(i)->GetRange()->GetStart();
    if (InsideRegion(static_cast<int>(start), regions)) continue;
    SetSelectionRange(start, start);
    merges += static_cast<char>('0' + WordBasicGetCellMerge());
  }
  return merges;
}

// Hidden text shown while the tables are read, and put back afterwards.
class HiddenTextShown {
 public:
  HiddenTextShown() : shown_(GetShowAll()) {
    if (!shown_) SetShowAll(true);
  }
  ~HiddenTextShown() {
    if (!shown_) SetShowAll(false);
  }
  HiddenTextShown(const HiddenTextShown&) = delete;
  HiddenTextShown& operator=(const HiddenTextShown&) = delete;

 private:
  const bool shown_;
};

}  // namespace

std::vector<KeptTable> TablesOutsideRegions(int from, int to) {
  const HiddenTextShown hiddenShown;
  const SelectionKeeper selectionKept;
  Word::_DocumentPtr document = wordops::ActiveDocument();
  const std::vector<Stretch> regions = OutermostRegions(document, from, to);
  _variant_t start(from), end(to);
  Word::TablesPtr tables = document->Range(&start, &end)->GetTables();
  std::vector<KeptTable> kept;
  for (LONG i = 1, count = tables->GetCount(); i <= count; ++i) {
    Word::RangePtr range = tables->Item(i)->GetRange();
    const int tableStart = static_cast<int>(range->GetStart()), tableEnd = static_cast<int>(range->GetEnd());
    // A table around the whole range (the range in one of its cells) is
    // not one of the range's.
    if (tableStart < from || tableEnd > to) continue;
    KeptTable table;
    for (const auto& [a, b] : OutsideRegions(tableStart, tableEnd, regions)) table.text += RangeTextOf(document, a, b);
    if (table.text.empty()) continue;
    table.opening = Opening(table.text);
    table.merges = VerticalMerges(range, regions);
    kept.push_back(std::move(table));
  }
  return kept;
}

int FirstChangedTable(const std::vector<KeptTable>& before, const std::vector<KeptTable>& after) {
  const size_t common = std::min(before.size(), after.size());
  for (size_t i = 0; i < common; ++i)
    if (before[i].text != after[i].text || before[i].merges != after[i].merges) return static_cast<int>(i + 1);
  return before.size() == after.size() ? 0 : static_cast<int>(common + 1);
}

}  // namespace vorm::generator
