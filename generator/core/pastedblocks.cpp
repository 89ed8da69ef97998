// Optimised report generation: a MASTER section's blocks go into the report
// in runs pasted from the block cache (a run prepared once per REPEAT
// region), and the commands inside a block are then expanded where they
// stand in the report's copy. The report and the template are one document
// (the template part before the report part), so template positions are
// read directly; the report's insertion range moves over the copy in step
// with the copy position, and what the commands write or remove in the
// report moves it further.
//
// Failure: as the plain road's; the word processor's failures are raised as
// _com_error and end the request.
#include <algorithm>
#include <string>
#include <utility>

#include "commands/field.h"
#include "document/commentcommands.h"
#include "generator/core/generator.h"
#include "generator/core/sectionlayouts.h"
#include "generator/output/blockcache.h"
#include "generator/output/blockend.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"

namespace vorm::generator {

VormBlockCache& VormDocumentGenerator::blockCache() {
  if (!blockCache_)
    blockCache_ =
        std::make_unique<VormBlockCache>(*report_, maxNumRepeatBlocks_, paraMarkerAfterRepeat_, paraReplacementChar_);
  return *blockCache_;
}

int VormDocumentGenerator::inCopy(int position) const {
  if (openGaps_.empty()) return position;
  int result = position;
  for (const auto& [from, to] : *openGaps_.back()) {
    if (from >= position) break;
    result -= std::min(to, position) - from;
  }
  return result;
}

bool VormDocumentGenerator::valueInGap(int position) const {
  if (openGaps_.empty()) return false;
  for (const auto& gap : *openGaps_.back())
    if (gap.first == position) return true;
  return false;
}

void DropRepeatEndGap(BlockGaps& gaps, const AnnotationCommand& master) {
  const auto at = std::find(gaps.begin(), gaps.end(), std::make_pair(master.repeatEnd, master.repeatEnd + 1));
  if (at != gaps.end()) gaps.erase(at);
}

const BlockGaps& VormDocumentGenerator::gapsOf(AnnotationCommand& master, int key, bool row) {
  auto known = gaps_.find(key);
  if (known != gaps_.end()) return known->second;
  BlockGaps& gaps = gaps_[key];
  AnnotationCommand* repeat = repeatOfMaster(&master);
  if (!repeat) return gaps;
  addValueGaps(gaps, *repeat);
  if (row) AddRowGaps(gaps, master);
  return gaps;
}

void VormDocumentGenerator::openBlockGaps(AnnotationCommand& master, int key, bool rows) {
  openGaps_.push_back(&gapsOf(master, key, rows));
}

void VormDocumentGenerator::addValueGaps(BlockGaps& gaps, AnnotationCommand& repeat) {
  for (AnnotationCommand* entry = repeat.next; entry && !entry->equals(repeat); entry = entry->next) {
    // A nested section's commands belong to its own blocks.
    if (entry->isMaster() && !entry->isEnd) {
      AnnotationCommand& end = matchingEnd(entry);
      if (end.isEmpty()) break;
      entry = &end;
      continue;
    }
    if (!entry->isDisplay() || entry->isEnd) continue;
    const AnnotationCommand& end = matchingEnd(entry);
    if (end.isEmpty()) break;
    VormStatus parse;
    Field field(parse, entry->textString());
    // Pictures and commands that do not read keep their region.
    if (!parse.isOk() || field.getAttribute().getType() == VormValue::Graphic) continue;
    const int p = entry->position, q = end.position;
    const int d = PlaceholderLength(p, q);
    // A placeholder that is a field keeps its region whole: a gap would
    // cut the field (writeValueAmongFields).
    if (valueSlot(p, q, d).fieldPlaceholder) continue;
    gaps.emplace_back(p, p + d - 1);
    if (p + d < q + 1) gaps.emplace_back(p + d, q + 1);
  }
}

void VormDocumentGenerator::AddRowGaps(BlockGaps& gaps, const AnnotationCommand& master) {
  gaps.emplace_back(master.repeatEnd, master.repeatEnd + 1);
  // A master table's rows are paragraphs, read as they stand: they keep
  // what the two gaps below leave out of a table row's blocks.
  if (master.tableMaster) return;
  // What stands between the REPEAT's end mark and the section's in the
  // same cell is the rest of the section after its REPEAT: no block
  // shows it.
  const int endMark = EndMarkInLastRow(master);
  if (endMark > master.repeatEnd + 1 &&
      RangeText(master.repeatEnd + 1, endMark).str().find('\a') == std::string::npos)
    gaps.emplace_back(master.repeatEnd + 1, endMark);
  // The text after the section's end mark in the last cell goes once,
  // after the blocks (TableRows::writeSectionTail), not with each.
  if (const int tail = SectionTailLength(master); tail > 0) {
    const int from = master.partner->position + 1;
    gaps.emplace_back(from, from + tail);
  }
}

void VormDocumentGenerator::stepReportTo(int end) {
  if (end <= copyPosition_) return;
  report_->shiftReportRange(inCopy(end) - inCopy(copyPosition_));
  copyPosition_ = end;
}

void VormDocumentGenerator::dropReportCopyTo(int end) {
  if (end <= copyPosition_) return;
  report_->enterNamedReport();
  const int at = Cursor();
  Select(at, at + inCopy(end) - inCopy(copyPosition_));
  DeleteSelection();
  MoveTo(at);
  report_->switchToTemplate();
  copyPosition_ = end;
}

// The same for a copy whose stretch reaches across cells: its text goes,
// its cell and row marks stay, and the report goes on behind them.
void VormDocumentGenerator::clearReportCopyTo(int end) {
  if (end <= copyPosition_) return;
  report_->enterNamedReport();
  const int at = Cursor();
  const int kept = ClearTextBetweenCells(at, at + inCopy(end) - inCopy(copyPosition_), masterTableText_.separator);
  MoveTo(at + kept);
  report_->switchToTemplate();
  copyPosition_ = end;
}

bool VormDocumentGenerator::transferTo(const AnnotationCommand& entry, int end) {
  if (!inPastedBlock(entry)) return copyTo(end);
  stepReportTo(end);
  return true;
}

void VormDocumentGenerator::leaveOutTo(const AnnotationCommand& entry, int end) {
  if (inPastedBlock(entry)) dropReportCopyTo(end);
}

int VormDocumentGenerator::newBlockCount(AnnotationCommand& master) {
  // As the section loop decides: a region whose object left the set
  // writes nothing in a report.
  // A region is passed whole: the blocks of a recursive REPEAT's deeper
  // levels lie inside it and may name the same objects.
  int count = 0;
  for (AnnotationCommand* link = master.next; link && link->isLink() && !link->isEnd;) {
    if (link->matched || !(link->unmatchedMark0 || link->unmatchedMark1)) ++count;
    AnnotationCommand& after = entryAfterRegion(link);
    if (after.isEmpty()) break;
    link = &after;
  }
  // The pending objects' blocks are pasted with these: each object keeps
  // its block, named or not (makePendingBlocks).
  if (const auto pending = pendingSections_.find(&master); pending != pendingSections_.end())
    pending->second.pastedAhead = true;
  return count + pendingBlockCount(master);
}

// The text between the MASTER and the REPEAT goes once, before the first
// block (or where the blocks would be), as on the plain road and in the
// document (SectionLayout::copyTextBeforeRepeat).
// (The word processor's own optimised road never writes it; a paragraph
// mark that ends the MASTER's paragraph would be lost, joining the text
// before the section to the first block.)
void VormDocumentGenerator::writeTextBeforeBlocks(AnnotationCommand& master) {
  // A section of a deeper recursion level is pasted behind its block,
  // which did not bring its template along.
  if (inPastedBlock(master) && recursionLevelOf(master) == 0) {
    stepReportTo(master.repeatStart);
    return;
  }
  copyTo(master.repeatStart);
  // Blocks in a table cell go into the report's copy of its row, though
  // the text before them ended where the table begins.
  report_->enterRowOfCell(master.repeatStart);
}

void VormDocumentGenerator::pasteSectionBlocks(AnnotationCommand& master) {
  const int count = newBlockCount(master);
  const int length = master.repeatEnd - master.repeatStart;
  writeTextBeforeBlocks(master);
  report_->enterNamedReport();
  int pasted = 0;
  if (count > 0) {
    blockCache().pasteBlocks(count, master.repeatStart, length, false, master.inTableMaster != 0,
                             gapsOf(master, master.repeatStart, false));
    pasted = count * blockCache().findBlocks(master.repeatStart)->length;
  }
  dropSectionTemplateBehind(master, pasted);
  report_->switchToTemplate();
}

void VormDocumentGenerator::dropSectionTemplateBehind(AnnotationCommand& master, int pasted) {
  // A section of a deeper recursion level is no part of the block around
  // it: it is pasted behind that block.
  if (!master.insideMaster || recursionLevelOf(master) != 0) return;
  // The block around this section brought the section's own template
  // along, up to its end mark, behind the pasted blocks (its mark is gone
  // already; the text before its REPEAT stays, in front of the blocks).
  const int at = Cursor();
  const int extent = matchingEnd(&master).position + 1 - copyPosition_;
  Select(at + pasted, at + pasted + extent);
  DeleteSelection();
  MoveTo(at);
}

// The row below the section's rows lies in their table, and the section's
// end mark does not stand in it. Read in the template.
bool VormDocumentGenerator::RowBelowLeftOut(const AnnotationCommand& master) {
  const int below = PositionAfterRow(master.repeatEnd);
  if (TableColumnAt(below) <= 0 || TableStartAt(below) != TableStartAt(master.repeatEnd)) return false;
  if (!master.partner) return false;
  const int endMark = master.partner->position;
  return TableColumnAt(endMark) <= 0 || TableStartAt(endMark) != TableStartAt(below) ||
         RowStartAt(endMark) != RowStartAt(below);
}

int VormDocumentGenerator::pasteSectionRows(AnnotationCommand& master) {
  const int rowStart = RowStartAt(master.repeatStart);
  const int rowEnd = PositionAfterRow(master.repeatEnd);
  const int sectionEnd = matchingEnd(&master).position + 1;
  const int count = newBlockCount(master);
  if (count == 0) {
    // The text before the table stays; a section outside any block gets it
    // from the plain road's end of a table section.
    if (master.insideMaster) {
      stepReportTo(TableStartAt(master.repeatStart));
      dropReportCopyTo(sectionEnd);
    }
    return rowStart;
  }
  // The text before the block's rows (heading rows included) and the rows
  // themselves go first; a section inside a block has them, and the rest of
  // its template, from the block's copy. The blocks are pasted above those
  // rows, which then go with whatever of the section's template follows.
  int copiedTo = sectionEnd;
  if (master.insideMaster) {
    stepReportTo(rowStart);
  } else {
    if (!copyTo(rowEnd)) return rowStart;
    report_->shiftReportRange(rowStart - rowEnd);
    copiedTo = rowEnd;
  }
  // A block is its whole rows without the REPEAT's end mark (read on the
  // template's side: reading a table moves the selection).
  BlockGaps values = gapsOf(master, rowStart, true);
  const bool rowBelowLeftOut = RowBelowLeftOut(master);
  // The cache leaves the REPEAT's end mark out itself.
  DropRepeatEndGap(values, master);
  report_->enterNamedReport();
  blockCache().pasteTableBlocks(count, rowStart, master.repeatEnd - rowStart, rowEnd, values);
  const int at = Cursor();
  const int behind = at + count * blockCache().findBlocks(rowStart)->length;
  Select(behind, behind + copiedTo - rowStart);
  DeleteSelection();
  // A copy that ends where a row below the block's rows begins brought
  // that row along, emptied, for the text after it; when the section ends
  // further on (rows between the REPEAT and the end mark, which a report
  // leaves out), nothing is written into it, and it goes.
  if (copiedTo == rowEnd && rowBelowLeftOut) {
    Select(RowStartAt(behind), PositionAfterRow(behind));
    DeleteSelection();
  }
  MoveTo(at);
  report_->switchToTemplate();
  return rowStart;
}

void VormDocumentGenerator::stepOverPastedBlock(AnnotationCommand* master, int end, bool nestedSection,
                                                int nestedLevel) {
  if (master && RepeatsTableRows(*master)) {
    // The rest of the row, without the REPEAT's end mark.
    stepReportTo(PositionAfterRow(master->repeatEnd));
    return;
  }
  if (const SavedTable* saved = master && master->tableMaster ? savedTable(master->tableNumber) : nullptr) {
    // The rest of the row's paragraph.
    stepReportTo(saved->rowEnd);
    return;
  }
  BlockEnd block;
  block.end = end;
  block.nestedSection = nestedSection;
  block.nestedLevel = nestedLevel;
  // The step is counted in the block's copy, without its gaps.
  const int from = end - (inCopy(end) - inCopy(copyPosition_));
  StepOverPreparedBlock(*report_, block, from, paraMarkerAfterRepeat_, false, false);
  if (end > copyPosition_) copyPosition_ = end;
  report_->switchToTemplate();
}

}  // namespace vorm::generator
