// The block cache, the hidden copies and the added table row. Every paste
// here moves at most one run of blocks (MaxNumRepeatBlocks of them), so the
// work per block stays the block's size however long the report grows.
#include "generator/output/blockcache.h"

#include <algorithm>

#include "generator/output/reportdocument.h"
#include "generator/output/wordsteps.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/listformat.h"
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
  pasteRun(entry, entry.copies, count / entry.copies, c, 0);
  pasteRun(entry, count % entry.copies, 1, c, 0);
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

void CopyHidden(VormReportDocument& report, int start, int length, int extra) {
  Select(start, start + length + extra);
  CopySelection();
  VormStatus status;
  report.switchToReport(status);
  const int at = Cursor();
  Paste();
  const int end = Cursor();
  Select(at, end);
  SetSelectionHidden(true);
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

void RemoveListNumbers(int start, int end) {
  EachParagraph(start, end, [] { RemoveParagraphNumbers(); });
}

void IndentListParagraphs(int start, int end, int levels) {
  EachParagraph(start, end, [levels] {
    if (CharacterAt(Cursor()) == '\r') return;
    for (int i = 0; i < levels; ++i) IndentListKeepHidden();
  });
}

void CopyHiddenRenumbered(VormReportDocument& report, int start, int length, int extra, bool renumber,
                          bool applyTemplate, int templatePosition) {
  if (!renumber || report.mode() != VormReportDocument::kBatchMode) {
    CopyHidden(report, start, length, extra);
    return;
  }
  // The list of the template's paragraph, read while the template is current.
  _variant_t at(templatePosition);
  Word::ListTemplatePtr list =
      CurrentWordApplication()->GetActiveDocument()->Range(&at, &at)->GetListFormat()->GetListTemplate();
  CopyHidden(report, start, length, extra);
  VormStatus status;
  report.switchToReport(status);
  const int end = Cursor();
  RemoveListNumbers(end - (length + extra), end);
  if (applyTemplate && list) CurrentWordApplication()->GetSelection()->GetRange()->GetListFormat()->ApplyListTemplate(list);
  MoveTo(end);
  report.switchToTemplate();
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
