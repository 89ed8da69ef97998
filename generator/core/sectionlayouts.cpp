// The layouts of a MASTER section's blocks (sectionlayouts.h): a table
// section's rows, block by block, and what the document keeps of them for
// its next run; a section of paragraphs.
#include "generator/core/sectionlayouts.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/output/blockcache.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "wordops/wordformat.h"

namespace vorm::generator {

bool RepeatsTableRows(const AnnotationCommand& master) {
  // Read in place: every block of a section asks.
  const std::string_view text = master.text() ? std::string_view(master.text()) : std::string_view();
  if (!TableInfoIn(text).found()) return false;
  return TableColumnAt(master.repeatStart) > 0 && TableColumnAt(master.repeatEnd) > 0 &&
         TableStartAt(master.repeatStart) == TableStartAt(master.repeatEnd);
}

int BlockRowCount(const AnnotationCommand& master) {
  return RowNumberAt(master.repeatEnd) - RowNumberAt(master.repeatStart) + 1;
}

int EndMarkInLastRow(const AnnotationCommand& master) {
  if (!master.partner) return -1;
  const int endMark = master.partner->position;
  if (TableColumnAt(endMark) <= 0 || TableStartAt(endMark) != TableStartAt(master.repeatEnd)) return -1;
  return RowStartAt(endMark) == RowStartAt(master.repeatEnd) ? endMark : -1;
}

int SectionTailLength(const AnnotationCommand& master) {
  const int endMark = EndMarkInLastRow(master);
  if (endMark < 0) return 0;
  // The last cell's mark stands before the row's.
  const int cellMark = PositionAfterRow(master.repeatEnd) - 2;
  if (endMark + 1 >= cellMark) return 0;
  // Only the text of the last cell: an end mark in an earlier cell has
  // cells after it, which go with the blocks' rows.
  const std::string tail = RangeText(endMark + 1, cellMark).str();
  return tail.find('\a') == std::string::npos ? cellMark - (endMark + 1) : 0;
}

namespace {

// The rows an earlier run wrote into the document above the template's
// row: from the first LINK region the document holds to that row.
int RowsWrittenBefore(const AnnotationCommand& master) {
  for (AnnotationCommand* entry = master.next; entry && !entry->equals(master); entry = entry->next) {
    if (entry->isRepeat()) break;
    if (!entry->isLinkStart() || !(entry->matched || entry->unmatchedMark0 || entry->unmatchedMark1)) continue;
    if (TableColumnAt(entry->position) <= 0) break;
    return RowNumberAt(master.repeatStart) - RowNumberAt(entry->position);
  }
  return 0;
}

bool MasterInSectionTable(const AnnotationCommand& master) {
  return TableColumnAt(master.position) > 0 && TableStartAt(master.position) == TableStartAt(master.repeatStart);
}

// The blocks of a section that repeats table rows: each is copied into a
// row of its own; the rows an earlier run wrote above the template's row
// are written again block by block.
class TableRows final : public SectionLayout {
 public:
  TableRows(SectionContext& run, AnnotationCommand& master)
      : SectionLayout(run, master), oldRows_(RowsWrittenBefore(master)) {}

  bool rows() const override { return true; }
  bool startBlock() override;
  void endBlock() override { noteBlockEnd(); }
  void passSectionEnd() override;
  void endSection() override;
  void writeSectionTail() override;
  void showRowsKeptHidden() override;
  void showBlockRowMarks() override;
  void carryOverLeftRegion(AnnotationCommand& link) override;
  void keepForNextRun(bool anyShown) override;

 private:
  bool startRow();
  void pasteFirstRows();
  int pasteTableTo(int rowEnd);
  void pasteRowKeepingBookmarks(int start, int end);
  int appendBlockFirstRow();
  int finishMasterRow();
  void noteBlockEnd();
  void moveBehindRows();
  void keepEmptySection();
  int appendKeptRows();
  void hideKeptRows(int first, bool anyShown);
  void keepSectionRest(int endMark);

  // The rows a block spans (BlockRowCount), asked of the template once:
  // the question moves its selection.
  int blockRows();
  std::optional<int> blockRows_;
  // Whether a row of the block holds a table in a cell: its rows in the
  // report are emptied down to their structure marks, and copied into mark
  // by mark (ClearRowToMarksAt), asked of the template once.
  bool byMarks();
  std::optional<bool> byMarks_;
  // Empties the report's row that holds `position` for a block's copy.
  int clearRow(int position) { return byMarks() ? ClearRowToMarksAt(position) : ClearRowAt(position); }
  // No row of the section was written yet.
  bool first_ = true;
  // The rows an earlier run wrote into the document above the template's.
  const int oldRows_;
  // Where the rows of the section begin in the report.
  int sectionStart_ = 0;
  // Where the block being written begins in the report, and where the
  // last one ended.
  int blockStart_ = 0;
  int blockEnd_ = 0;
};

int TableRows::blockRows() {
  if (!blockRows_) blockRows_ = BlockRowCount(master_);
  return *blockRows_;
}

bool TableRows::byMarks() {
  if (byMarks_) return *byMarks_;
  byMarks_ = false;
  // A region in the block that reaches over a structure mark (a section
  // whose blocks hold a table or add rows, a LIMIT across cells) writes
  // rows or cells other than the template's: such a block goes cell by
  // cell, as before.
  for (const AnnotationCommand* entry = master_.next; entry && entry->position < master_.repeatEnd; entry = entry->next)
    if (entry->position > master_.repeatStart && !entry->isEnd && entry->partner &&
        entry->partner->position > entry->position && !StructureMarks(entry->position, entry->partner->position).empty())
      return false;
  for (const int end : RowEndsFrom(master_.repeatStart, blockRows()))
    if (RowHoldsTable(end - 1)) byMarks_ = true;
  return *byMarks_;
}

bool TableRows::startBlock() {
  const bool first = startRow();
  blockStart_ = blockEnd_;
  return first;
}

// A block of a table section is copied into a row of its own, cell by
// cell. The first block brings the text before the table, the heading rows
// and the template's row, emptied; every later one appends an empty row
// after the previous block's. (The word processor's own way pastes and
// deletes rows around the cursor and leans on how its paste joins rows to
// a table; emptying and appending rows reaches the same report.) Whether
// the row was the section's first.
bool TableRows::startRow() {
  const bool first = std::exchange(first_, false);
  // Asked of the template, before the report is entered.
  const bool byMarks = this->byMarks();
  if (first) {
    pasteFirstRows();
  } else if (blockRows() > 1 || byMarks) {
    blockEnd_ = appendBlockFirstRow();
  } else {
    run_.report().enterNamedReport();
    // The row before may be one kept hidden; this one is shown.
    blockEnd_ = AppendShownRowAfter(blockEnd_);
  }
  MoveTo(blockEnd_);
  run_.report().switchToTemplate();
  if (byMarks) run_.report().copyRowsByMarks(blockRows());
  run_.copyFrom(master_.repeatStart);
  return first;
}

// The text before the table, the heading rows and the template's row,
// emptied; the report is current afterwards.
void TableRows::pasteFirstRows() {
  const int rowEnd = PositionAfterRow(master_.repeatStart);
  // A row emptied down to its marks goes in apart, keeping the bookmarks
  // in it with the template (pasteRowKeepingBookmarks).
  const int behindMasterRow = pasteTableTo(byMarks() ? RowStartAt(master_.repeatStart) : rowEnd);
  if (byMarks()) {
    run_.report().switchToTemplate();
    pasteRowKeepingBookmarks(RowStartAt(master_.repeatStart), rowEnd);
  }
  // The cursor stands after the pasted table; two back is the last
  // cell's mark of the template's row. The rows an earlier run wrote
  // above it are written again block by block.
  blockEnd_ = DeleteRowsAbove(clearRow(Cursor() - 2), oldRows_);
  // The section's own rows begin at its heading rows: at the table's
  // start, or below the row that holds its MASTER.
  sectionStart_ = behindMasterRow >= 0 ? RowStartAt(behindMasterRow) : TableStartAt(blockEnd_);
}

// In the document the template's row is the one the run before kept
// hidden, with the heading rows above it when that run found no object.
void TableRows::showRowsKeptHidden() {
  run_.report().enterNamedReport();
  HideRows(sectionStart_, blockEnd_, false);
  run_.report().switchToTemplate();
}

// A block of several rows begins with a row of the form of the block's
// first row in the template, not of the row above it (the last row of the
// block before): a cell merged down over the block starts its merge anew,
// and a first row whose cells are merged across keeps its cells. The
// template's row is pasted below the row of the report that holds the
// last block's end, emptied and shown; the report is current afterwards,
// and the start of the new row's first cell is returned.
int TableRows::appendBlockFirstRow() {
  Select(RowStartAt(master_.repeatStart), PositionAfterRow(master_.repeatStart));
  CopySelection();
  run_.report().enterNamedReport();
  MoveTo(PositionAfterRow(blockEnd_));
  const bool held = run_.report().holdTemplateBookmarks(byMarks());
  Paste();
  run_.report().holdTemplateBookmarks(held);
  // The cursor stands after the pasted row; two back is its last cell's mark.
  const int start = clearRow(Cursor() - 2);
  HideRows(start, start, false);
  return start;
}

// The section's table up to `rowEnd` (the text before it, or the rest of
// the row that holds the MASTER, and the heading rows), pasted into the
// report, which is current afterwards; where the section's rows begin
// behind a MASTER's row (finishMasterRow).
int TableRows::pasteTableTo(int rowEnd) {
  const int behindMasterRow = finishMasterRow();
  const int from = behindMasterRow >= 0 ? PositionAfterRow(master_.position) : master_.position + 1;
  if (from >= rowEnd) {
    run_.report().enterNamedReport();
    return behindMasterRow;
  }
  Select(from, rowEnd);
  CopySelection();
  run_.report().enterNamedReport();
  Paste();
  return behindMasterRow;
}

// A MASTER that stands in a row of its section's table (below the rows of
// another section, say) has that row in the report up to its mark: the
// rest of the row goes first, and the report goes on behind it, where the
// section's rows begin (returned). -1 for a MASTER before the table.
int TableRows::finishMasterRow() {
  if (!MasterInSectionTable(master_)) return -1;
  const int rowEnd = PositionAfterRow(master_.position);
  // The row after the mark: nothing of it is in the report yet, wherever
  // the block being started put the copy position (at its REPEAT).
  run_.copyFrom(master_.position + 1);
  // Up to the mark of the row's last cell.
  run_.copyTo(rowEnd - 2);
  run_.report().enterNamedReport();
  const int sectionStart = PositionAfterRow(Cursor());
  MoveTo(sectionStart);
  run_.report().switchToTemplate();
  run_.copyFrom(rowEnd);
  return sectionStart;
}

// A row emptied down to its marks next: within the document the template's
// bookmarks in it stay where they are, for the copies of its text to take
// along (its paste would take them, and emptying it delete them). The
// report is current afterwards.
void TableRows::pasteRowKeepingBookmarks(int start, int end) {
  Select(start, end);
  CopySelection();
  run_.report().enterNamedReport();
  const bool held = run_.report().holdTemplateBookmarks(true);
  Paste();
  run_.report().holdTemplateBookmarks(held);
}

void TableRows::noteBlockEnd() {
  run_.report().clearRowsByMarks();
  run_.report().enterNamedReport();
  blockEnd_ = Cursor();
  run_.report().switchToTemplate();
}

// In the document a block's later rows are pasted from the rows kept
// hidden for the next run, and their cells' text copied in shown: the
// marks that end those rows are shown with the block.
void TableRows::showBlockRowMarks() {
  if (blockRows() < 2) return;
  run_.report().enterNamedReport();
  ShowRowMarks(blockStart_, blockEnd_);
  run_.report().switchToTemplate();
}

// An end mark in the last row of the section: the report goes on behind
// the section's rows, and so does the copy.
void TableRows::passSectionEnd() {
  if (EndMarkInLastRow(master_) >= 0) run_.copyFrom(PositionAfterRow(master_.repeatEnd));
}

// After the last block a report goes on after the table. With no block
// nothing of the table goes in, but the text before it stays (the row
// that holds a MASTER in the table).
void TableRows::endSection() {
  if (!first_) return moveBehindRows();
  if (finishMasterRow() < 0) run_.copyTo(TableStartAt(master_.repeatStart));
}

void TableRows::moveBehindRows() {
  run_.report().enterNamedReport();
  MoveTo(PositionAfterRow(blockEnd_));
  run_.report().switchToTemplate();
}

// A report writes the text after the section's end mark in the last cell
// of its rows once, behind the last block's text in that cell, where the
// section ends. The report cursor stands behind the last block's row.
void TableRows::writeSectionTail() {
  const int tail = SectionTailLength(master_);
  if (tail == 0) return;
  const int from = master_.partner->position + 1;
  Select(from, from + tail);
  CopySelection();
  run_.report().enterNamedReport();
  MoveTo(Cursor() - 2);
  Paste();
  MoveTo(Cursor() + 2);
  run_.report().switchToTemplate();
}

// The region stays a row among the section's rows, in list order, with
// its text hidden and its paragraphs' list format as the user left it
// (the rows after it take theirs from it, and the region is shown again as
// it stands when its object comes back).
void TableRows::carryOverLeftRegion(AnnotationCommand& link) {
  if (!run_.keepsLeftRegion(link)) {
    run_.copyFrom(link.position + link.repeatExtent + 1);
    return;
  }
  if (startRow()) showRowsKeptHidden();
  run_.copyFrom(link.position);
  const int rowStart = blockEnd_;
  run_.copyLeftRegion([&] { run_.copyTo(link.position + link.repeatExtent); });
  noteBlockEnd();
  run_.report().enterNamedReport();
  HideRows(rowStart, blockEnd_, true);
  run_.report().switchToTemplate();
}

// The document keeps the template's rows, hidden, below the blocks (or, with
// no block, the table up to them), and with them what stands between them
// and the section's end mark, for the next run.
void TableRows::keepForNextRun(bool anyShown) {
  if (first_) {
    keepEmptySection();
  } else {
    hideKeptRows(appendKeptRows(), anyShown);
    moveBehindRows();
  }
  AnnotationCommandList& list = run_.commands();
  AnnotationCommand* repeatEntry = &list.current();
  list.skipRegion(true);
  keepSectionRest(list.current().position);
  list.setCurrent(repeatEntry);
}

// A document whose table section found no object keeps the table up to the
// template's rows, hidden (heading rows and all, as a report writes nothing
// of it), for the next run; the rows an earlier run wrote above them go.
void TableRows::keepEmptySection() {
  const int rowEnd = PositionAfterRow(master_.repeatEnd);
  const int blockRows = this->blockRows();
  const int behindMasterRow = pasteTableTo(rowEnd);
  // Two back is the last cell's mark of the template's last row.
  const int last = Cursor() - 2;
  const int firstBefore = RowStartBelow(last, 1 - blockRows);
  const int first = DeleteRowsAbove(firstBefore, oldRows_);
  // The last row by its last cell's mark, which the rows deleted above moved
  // as they moved its first: a row's start may be where a table in its first
  // cell begins, and be taken for that table's row.
  const int lastMark = first + (last - firstBefore);
  HideRows(behindMasterRow >= 0 ? RowStartAt(behindMasterRow) : TableStartAt(first), lastMark, true);
  MoveTo(PositionAfterRow(lastMark));
  run_.report().switchToTemplate();
  run_.copyFrom(rowEnd);
}

// The template's rows below the blocks, with the section's end mark in
// the last row and the rest of that row's last cell; where they begin.
int TableRows::appendKeptRows() {
  int first = 0;
  const bool byMarks = this->byMarks();
  if (blockRows() > 1 || byMarks) {
    first = appendBlockFirstRow();
  } else {
    run_.report().enterNamedReport();
    first = AppendRowAfter(blockEnd_);
  }
  MoveTo(first);
  run_.report().switchToTemplate();
  if (byMarks) run_.report().copyRowsByMarks(blockRows());
  run_.copyFrom(master_.repeatStart);
  run_.copyTo(EndMarkInLastRow(master_) >= 0 ? PositionAfterRow(master_.repeatEnd) - 2 : master_.repeatEnd + 1);
  run_.report().clearRowsByMarks();
  return first;
}

void TableRows::hideKeptRows(int first, bool anyShown) {
  const int tail = anyShown ? SectionTailLength(master_) : 0;
  run_.report().enterNamedReport();
  blockEnd_ = Cursor();
  // Rows of objects that left the set only: the section shows nothing,
  // its heading rows neither; the rows of the table above them stay.
  HideRows(anyShown ? first : sectionStart_, blockEnd_, true);
  // The text after the end mark is the user's, after the section: shown
  // where it stands, with its cell's and row's marks.
  if (tail > 0) {
    Select(blockEnd_ - tail, blockEnd_ + 2);
    SetSelectionHidden(false);
    MoveTo(blockEnd_);
  }
  run_.report().switchToTemplate();
}

// In the document, what stands between the rows of a table section's
// REPEAT and its end mark (rows below them, the text after the table up to
// the mark) stays, hidden with the REPEAT region: a report shows none of
// it.
void TableRows::keepSectionRest(int endMark) {
  // Copied with the rows already (an end mark in their last row).
  if (run_.copyPosition() > endMark) return;
  const int from = std::max(run_.copyPosition(), PositionAfterRow(master_.repeatEnd));
  if (from >= endMark) {
    run_.copyFrom(endMark);
    run_.copyTo(endMark + 1);
    return;
  }
  const int reportFrom = run_.noteReportMark().cursor;
  run_.copyFrom(from);
  run_.copyTo(endMark + 1);
  run_.hideReportSince(reportFrom);
}

// The blocks of a section of paragraphs follow one another where the
// section stands.
class Paragraphs final : public SectionLayout {
 public:
  using SectionLayout::SectionLayout;

  bool rows() const override { return false; }
  void copyTextBeforeRepeat() override { copyTextTo(master_.repeatStart); }
  void copyTextBeforeHeldBlocks() override { copyTextTo(firstHeldRegion()); }
  void carryOverLeftRegion(AnnotationCommand& link) override { run_.carryOverLeftRegion(link); }
  void keepForNextRun(bool anyShown) override;

 private:
  int firstHeldRegion();
  void copyTextTo(int end) {
    if (run_.copyPosition() < end) run_.copyTo(end);
  }
};

// The text between a section's MASTER and its blocks is the user's: it
// goes as it stands, before the first block, on every road, so that every
// road shows what the user's own document shows; not before every block
// and not never. A report's blocks are all new: its text reaches to the
// REPEAT (a paragraph mark that ends the MASTER's paragraph, a heading). A
// block of an object new to the set is no part of the document yet: there
// the text reaches to the first region the document holds (or to its
// REPEAT, before the first run).
int Paragraphs::firstHeldRegion() {
  for (AnnotationCommand* entry = master_.next; entry && !entry->isEmpty() && entry->isLinkStart();) {
    if (entry->matched || entry->unmatchedMark0 || entry->unmatchedMark1) return entry->position;
    AnnotationCommand& after = run_.entryAfterRegion(entry);
    entry = after.isEmpty() ? nullptr : &after;
  }
  return master_.repeatStart;
}

void Paragraphs::keepForNextRun(bool) {
  const int repeatStart = master_.repeatStart;
  copyTextTo(repeatStart);
  const int from = run_.noteReportMark().cursor;
  // The section kept for the next run is the user's text: it goes as it
  // stands, its paragraphs' list numbers included.
  CopyHidden(run_.report(), repeatStart, master_.repeatExtent, 1);
  // A deeper recursion level's REPEAT region carries that level's texts.
  if (run_.recursionLevelOf(master_) > 0)
    run_.rewritePastedComments(from, run_.entryAfterRegion(&run_.commands().current()));
}

}  // namespace

std::unique_ptr<SectionLayout> SectionLayout::Of(SectionContext& run, AnnotationCommand& master) {
  if (RepeatsTableRows(master)) return std::make_unique<TableRows>(run, master);
  return std::make_unique<Paragraphs>(run, master);
}

}  // namespace vorm::generator
