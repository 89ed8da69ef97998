// The block cache, the hidden copies and the added table row. Every paste
// here moves at most one run of blocks (MaxNumRepeatBlocks of them), so the
// work per block stays the block's size however long the report grows.
#include "generator/output/blockcache.h"

#include <algorithm>
#include <vector>

#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "platform/word/om/application.h"
#include "platform/word/om/bookmarks.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/tables.h"
#include "wordops/wordapplication.h"
#include "wordops/wordcommands.h"
#include "wordops/wordcursor.h"
#include "wordops/wordfonts.h"
#include "wordops/wordformat.h"
#include "wordops/wordtableinfo.h"

using namespace vorm::generator;

namespace {

// Two paragraph marks open the scratch area: the run lies between them.
constexpr int kScratchFrame = 2;

// The longest run the scratch area holds, in characters: a very large
// MaxNumRepeatBlocks would otherwise prepare copies beyond any section's
// need and overflow the positions. A run this long already makes the
// clipboard's share of a block negligible.
constexpr int kMaxRunCharacters = 1 << 20;

// The copies of a block of `length` characters that one run holds.
int CopiesInRun(int wanted, int length) { return std::clamp(wanted, 1, std::max(1, kMaxRunCharacters / std::max(1, length))); }

}  // namespace

VormBlockCache::VormBlockCache(VormReportDocument& report, int maxNumRepeatBlocks, bool paraMarkerAfterRepeat,
                               const VormString& paraReplacement)
    : report_(report),
      copies_(std::max(1, maxNumRepeatBlocks)),
      paraMarkerAfterRepeat_(paraMarkerAfterRepeat),
      paraReplacement_(paraReplacement) {}

const BlockCacheEntry* VormBlockCache::findBlocks(int key) const {
  for (const BlockCacheEntry& entry : entries_)
    if (entry.key == key) return &entry;
  return nullptr;
}

void VormBlockCache::startScratchArea() {
  if (scratch_ < 0) scratch_ = report_.reportStart();
  MoveTo(scratch_);
  TypeParagraph();
  TypeParagraph();
}

int VormBlockCache::addParagraphEnd(int blockEnd, int at, bool replacement) {
  if (replacement) {
    MoveTo(at);
    if (paraReplacement_.isEmpty()) return 0;
    InsertTextAfterSelection(paraReplacement_, 0);
    return Cursor() - at;
  }
  // The paragraph end that follows the block in the template.
  MoveTo(blockEnd);
  const bool inTable = SelectionIsInTable();
  MoveSelectionDown(1, false);
  MoveSelectionLeft(1, true);
  const bool nothing = Cursor() == SelectionEnd();
  if ((inTable && CharacterAt(Cursor()) != '\r') || nothing) {
    MoveTo(at);
    TypeParagraph();
    return 1;
  }
  if (CharacterAt(Cursor()) != '\r') {
    MoveSelectionRight(1, false);
    MoveSelectionRight(1, true);
  }
  const int length = SelectionEnd() - Cursor();
  CopySelection();
  MoveTo(at);
  Paste();
  return length;
}

void VormBlockCache::fillRun(BlockCacheEntry& entry) {
  // The run doubles behind itself, then takes the rest: a handful of pastes
  // however many copies it holds.
  const int copies = CopiesInRun(copies_, entry.length);
  int held = 1;
  while (held < copies) {
    const int more = std::min(held, copies - held);
    Select(entry.start, entry.start + more * entry.length);
    CopySelection();
    MoveTo(entry.start + held * entry.length);
    Paste();
    held += more;
  }
  entry.copies = copies;
  const int grown = copies * entry.length + kScratchFrame;
  scratch_ += grown;
  report_.shiftReportPart(grown);
}

template <class Trim>
const BlockCacheEntry& VormBlockCache::prepare(int key, int length, int copied, const BlockGaps& gaps, Trim&& trim) {
  if (const BlockCacheEntry* found = findBlocks(key)) return *found;
  const int cursor = Cursor();
  startScratchArea();
  BlockCacheEntry entry;
  entry.key = key;
  entry.start = scratch_ + 1;
  entry.length = length;
  Select(key, key + copied);
  CopySelection();
  MoveTo(entry.start);
  Paste();
  // The gaps go from the last, so that the earlier ones stay where they are.
  for (auto gap = gaps.rbegin(); gap != gaps.rend(); ++gap) {
    Select(entry.start + gap->first - key, entry.start + gap->second - key);
    DeleteSelection();
    entry.length -= gap->second - gap->first;
  }
  trim(entry);
  fillRun(entry);
  entries_.push_back(entry);
  // The report's cursor moved with the report part.
  MoveTo(cursor + entry.copies * entry.length + kScratchFrame);
  return entries_.back();
}

namespace {

void DeleteCharacter(int position) {
  Select(position, position + 1);
  DeleteSelection();
}

}  // namespace

const BlockCacheEntry& VormBlockCache::prepareBlocks(int key, int length, bool row, bool replacement,
                                                     const BlockGaps& gaps) {
  return prepare(key, length, length + (row ? 1 : 0), gaps, [&](BlockCacheEntry& entry) {
    if (row)
      DeleteCharacter(entry.start + entry.length);
    else if (paraMarkerAfterRepeat_)
      entry.length += addParagraphEnd(key + length, entry.start + entry.length, replacement);
  });
}

const BlockCacheEntry& VormBlockCache::prepareTableBlocks(int key, int offset, int end, const BlockGaps& gaps) {
  const int length = end - key - 1;
  return prepare(key, length, length + 1, gaps, [&](BlockCacheEntry& entry) {
    int removed = 0;
    for (const auto& gap : gaps)
      if (gap.second <= key + offset) removed += gap.second - gap.first;
    DeleteCharacter(entry.start + offset - removed);
  });
}

void VormBlockCache::copyRun(const BlockCacheEntry& entry, int blocks) {
  const int end = entry.start + blocks * entry.length;
  // A section pastes the same run once per MaxNumRepeatBlocks blocks. The
  // run's text in the scratch area does not change once prepared, so its
  // copy is made again only when the clipboard no longer holds it (anything
  // copied since, here or elsewhere, names its copy afresh).
  const bool held = copied_.key == entry.key && copied_.start == entry.start && copied_.end == end &&
                    !copied_.name.empty() && ClipboardCopyName() == copied_.name;
  if (held) return;
  Select(entry.start, end);
  CopySelection();
  copied_ = CopiedRun{entry.key, entry.start, end, ClipboardCopyName()};
}

void VormBlockCache::pasteRun(const BlockCacheEntry& entry, int blocks, int runs, int cursor, int step) {
  if (runs <= 0 || blocks <= 0) return;
  copyRun(entry, blocks);
  for (int i = 0; i < runs; ++i) {
    MoveTo(cursor + i * step);
    Paste();
  }
}

void VormBlockCache::pasteBlocks(int count, int key, int length, bool row, bool replacement, const BlockGaps& gaps) {
  const BlockCacheEntry entry = prepareBlocks(key, length, row, replacement, gaps);
  const int c = Cursor();
  const int runs = count / entry.copies;
  const int rest = count % entry.copies;
  // Each paste goes in at c, in front of those before it: the last one
  // holds the first block, which takes the template's bookmarks.
  const int lastCopies = rest ? rest : (runs > 0 ? entry.copies : 0);
  const bool held = report_.holdTemplateBookmarks(true);
  pasteRun(entry, entry.copies, rest ? runs : runs - 1, c, 0);
  report_.holdTemplateBookmarks(held);
  pasteRun(entry, lastCopies, 1, c, 0);
  MoveTo(c);
}

void VormBlockCache::pasteTableBlocks(int count, int key, int offset, int end, const BlockGaps& gaps) {
  const BlockCacheEntry entry = prepareTableBlocks(key, offset, end, gaps);
  const int c = Cursor();
  const int runLength = entry.copies * entry.length;
  const int runs = count / entry.copies;
  pasteRun(entry, entry.copies, runs, c, runLength);
  pasteRun(entry, count % entry.copies, 1, c + runs * runLength, 0);
  MoveTo(c);
}

// ---- hidden copies and rows ----

namespace {

// A bookmark of the template and where it stands from the start of a copy.
struct CopiedBookmark {
  _bstr_t name;
  int from = 0, to = 0;
};

// The bookmarks of the active document that lie wholly in [start, end).
std::vector<CopiedBookmark> BookmarksWithin(int start, int end) {
  std::vector<CopiedBookmark> found;
  Word::BookmarksPtr marks = CurrentWordApplication()->GetActiveDocument()->GetBookmarks();
  for (LONG i = 1, count = marks->GetCount(); i <= count; ++i) {
    _variant_t index(i);
    Word::BookmarkPtr mark = marks->Item(&index);
    const int from = static_cast<int>(mark->GetStart()), to = static_cast<int>(mark->GetEnd());
    if (from >= start && to <= end) found.push_back({mark->GetName(), from - start, to - start});
  }
  return found;
}

}  // namespace

void CopyHidden(VormReportDocument& report, int start, int length, int extra) {
  // A run within the document made in two documents: Word's paste gave the
  // section's bookmarks to the first block, yet they belong with the section
  // kept for the next run. (In one document the report document hands them
  // on to this copy itself.)
  const bool takeBookmarks =
      report.mode() == VormReportDocument::kBatchMode && !report.sameDocument() && !report.templateBookmarksHeld();
  const std::vector<CopiedBookmark> bookmarks =
      takeBookmarks ? BookmarksWithin(start, start + length + extra) : std::vector<CopiedBookmark>();
  Select(start, start + length + extra);
  CopySelection();
  report.enterNamedReport();
  const int at = Cursor();
  Paste();
  const int end = Cursor();
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  for (const CopiedBookmark& mark : bookmarks) {
    _variant_t from(static_cast<long>(at + mark.from)), to(static_cast<long>(at + mark.to));
    _variant_t range(static_cast<IDispatch*>(document->Range(&from, &to).GetInterfacePtr()));
    document->GetBookmarks()->Add(mark.name, &range);
  }
  Select(at, end);
  SetSelectionHidden(true);
  // A table the copy holds inside a cell keeps its rows shown otherwise.
  if (HoldsTableInside(at, end)) HideTablesInside(at, end);
  MoveTo(end);
  report.switchToTemplate();
}

namespace {

// Calls `each` with the cursor in every paragraph of [start, end) in turn
// (paragraph by paragraph, so table cells one by one); the cursor ends at
// `end`.
template <class Each>
void EachParagraph(int start, int end, Each each) {
  MoveTo(start);
  for (int previous = -1; Cursor() < end && Cursor() != previous;) {
    previous = Cursor();
    each();
    MoveSelectionDown(1, false);
  }
  MoveTo(end);
}

}  // namespace

void IndentListParagraphs(int start, int end, int levels) {
  EachParagraph(start, end, [levels] {
    if (CharacterAt(Cursor()) == '\r') return;
    for (int i = 0; i < levels; ++i) IndentListKeepHidden();
  });
}

// The word processor's row command (131) inserts above the selection's row;
// the new row belongs below the cursor's, so it is added there directly.
void AddTableRow() {
  Word::SelectionPtr selection = CurrentWordApplication()->GetSelection();
  AddTableRowBelow(selection->GetTables()->Item(1), selection->GetRows()->Item(1)->GetIndex());
}

void AddTableRowBelow(const Word::TablePtr& table, LONG index) {
  Word::RowsPtr rows = table->GetRows();
  if (index < rows->GetCount()) {
    Word::RowPtr next = rows->Item(index + 1);
    _variant_t before(static_cast<IDispatch*>(next.GetInterfacePtr()));
    rows->Add(&before);
  } else {
    rows->Add();
  }
}
