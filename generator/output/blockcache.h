// Writing MASTER sections fast, and the smaller copies they need.
//
// VormBlockCache: with optimised report generation (same-document mode) a
// block is copied from the template once into a scratch area at the start of
// the report part, repeated there MaxNumRepeatBlocks times, and the whole run
// is then pasted as often as needed: N blocks cost N / MaxNumRepeatBlocks
// pastes plus one, each the size of the run, so the cost of writing a block
// follows the block, not the report. The scratch area lies in front of the
// report's insertion point; it is removed with the template part at the end
// of the run. The generator owns one cache per run (entries are only added).
//
// CopyHidden carries a template range into the document as hidden text
// (what a run leaves out, kept for the next run); AddTableRowBelow adds
// the row the next block of a table section is written into.
//
// Word's user-interface thread only; the word processor's failures are
// raised as _com_error.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/vormstring.h"
#include "platform/word/om/tables.h"

class VormReportDocument;

// Template ranges [first, second) a prepared block leaves out.
using BlockGaps = std::vector<std::pair<int, int>>;

struct BlockCacheEntry {
  // Template start of the REPEAT region: the key.
  int key = 0;
  // Start of the prepared copies in the scratch area.
  int start = 0;
  // One block's length in the scratch area.
  int length = 0;
  // Copies prepared: MaxNumRepeatBlocks, fewer for a block so long that
  // the run would pass its bound.
  int copies = 0;
};

class VormBlockCache {
 public:
  // `maxNumRepeatBlocks` below 1 is taken as 1 (a run holds at least one
  // block), and a run holds no more copies than fit in about a million
  // characters; `paraReplacement` is ParaReplacementChar.
  VormBlockCache(VormReportDocument& report, int maxNumRepeatBlocks, bool paraMarkerAfterRepeat,
                 const VormString& paraReplacement);

  // Prepares the run of the block at `key` over `length` characters (one
  // more for a table row, whose copy then loses its last character); with
  // ParaMarkerAfterRepeat a paragraph end follows each block: the
  // replacement text with `replacement`, else the template's own.
  // The copy leaves out the template ranges `gaps` (inside the block,
  // ascending, not overlapping).
  const BlockCacheEntry& prepareBlocks(int key, int length, bool row, bool replacement, const BlockGaps& gaps = {});
  // The same for a table section's blocks: length end - key - 1; the
  // character at `offset` of the copy is removed.
  const BlockCacheEntry& prepareTableBlocks(int key, int offset, int end, const BlockGaps& gaps = {});
  // Pastes `count` blocks at the report cursor (preparing the run on first
  // use); the cursor stays in front of them.
  void pasteBlocks(int count, int key, int length, bool row, bool replacement, const BlockGaps& gaps = {});
  void pasteTableBlocks(int count, int key, int offset, int end, const BlockGaps& gaps = {});
  // The entry of that key, or null.
  const BlockCacheEntry* findBlocks(int key) const;

  // -1 until the first block is prepared.
  int scratchPosition() const { return scratch_; }

 private:
  void startScratchArea();
  // A new entry: `copied` template characters from the key pasted into the
  // scratch area, trimmed by `trim`, then repeated into a run.
  template <class Trim>
  const BlockCacheEntry& prepare(int key, int length, int copied, const BlockGaps& gaps, Trim&& trim);
  // Repeats the first block of the entry behind itself until the run holds
  // every copy, and moves the report part behind the grown scratch area.
  void fillRun(BlockCacheEntry& entry);
  // Adds the paragraph end that follows the block in the template behind
  // the copy at `at`; the number of characters added.
  int addParagraphEnd(int blockEnd, int at, bool replacement);
  // Pastes `runs` times the first `blocks` blocks of the entry, at the
  // positions `step` says (0: every paste at the cursor).
  void pasteRun(const BlockCacheEntry& entry, int blocks, int runs, int cursor, int step);
  // Puts the first `blocks` blocks of the entry on the clipboard, unless
  // the clipboard still holds the copy of them made last.
  void copyRun(const BlockCacheEntry& entry, int blocks);

  // The run copied last: its range in the scratch area and what names the
  // copy on the clipboard.
  struct CopiedRun {
    int key = -1;
    int start = 0;
    int end = 0;
    std::string name;
  };

  VormReportDocument& report_;
  int copies_;
  bool paraMarkerAfterRepeat_;
  VormString paraReplacement_;
  int scratch_ = -1;
  std::vector<BlockCacheEntry> entries_;
  CopiedRun copied_;
};

// Copies the template range [start, start + length + extra) to the report
// cursor and makes the pasted text hidden; the report cursor ends behind it.
void CopyHidden(VormReportDocument& report, int start, int length, int extra);
// Puts every list paragraph of the range that is not empty (does not start
// with its paragraph mark) `levels` list levels deeper; hidden text stays
// hidden. The cursor ends at `end`.
void IndentListParagraphs(int start, int end, int levels);
// Adds, after the table row that holds the report cursor, a new row of the
// same form; the caller puts the cursor back.
void AddTableRow();
// The same after row `index` (from 1) of `table`.
void AddTableRowBelow(const Word::TablePtr& table, LONG index);
