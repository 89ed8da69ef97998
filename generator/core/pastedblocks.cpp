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
#include "generator/core/generator.h"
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

void VormDocumentGenerator::stepReportTo(int end) {
  if (end <= copyPosition_) return;
  report_->shiftReportRange(end - copyPosition_);
  copyPosition_ = end;
}

void VormDocumentGenerator::dropReportCopyTo(int end) {
  if (end <= copyPosition_) return;
  VormStatus entered;
  report_->switchToReport(entered);
  const int at = Cursor();
  Select(at, at + end - copyPosition_);
  DeleteSelection();
  MoveTo(at);
  report_->switchToTemplate();
  copyPosition_ = end;
}

bool VormDocumentGenerator::transferTo(const AnnotationCommand& entry, int end, bool hideFirstParagraph) {
  if (!inPlace(entry)) return copyTo(end, hideFirstParagraph);
  stepReportTo(end);
  return true;
}

int VormDocumentGenerator::newBlockCount(AnnotationCommand& master) {
  // As the section loop decides: a region whose object left the set
  // writes nothing in a report.
  int count = 0;
  for (AnnotationCommand* link = master.next; link && link->isLink() && !link->isEnd;) {
    if (link->matched || !(link->unmatchedMark0 || link->unmatchedMark1)) ++count;
    AnnotationCommand& end = matchingEnd(link);
    if (end.isEmpty()) break;
    link = end.next;
  }
  return count;
}

void VormDocumentGenerator::pasteSectionBlocks(AnnotationCommand& master) {
  const int count = newBlockCount(master);
  const int length = master.repeatEnd - master.repeatStart;
  VormStatus entered;
  report_->switchToReport(entered);
  int pasted = 0;
  if (count > 0) {
    blockCache().pasteBlocks(count, master.repeatStart, length, false, master.inTableMaster != 0);
    pasted = count * blockCache().findBlocks(master.repeatStart)->length;
  }
  if (master.insideMaster) {
    // The block around this section brought the section's own template
    // along, up to its end mark, behind the pasted blocks (its mark is
    // gone already).
    const int at = Cursor();
    const int extent = matchingEnd(&master).position - master.position;
    Select(at + pasted, at + pasted + extent);
    DeleteSelection();
    MoveTo(at);
  }
  report_->switchToTemplate();
}

int VormDocumentGenerator::pasteSectionRows(AnnotationCommand& master) {
  const int rowStart = RowStartAt(master.repeatStart);
  const int rowEnd = PositionAfterRow(master.repeatStart);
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
  // The text before the repeated row (heading rows included) and the row
  // itself go first; a section inside a block has them, and the rest of its
  // template, from the block's copy. The blocks are pasted above that row,
  // which then goes with whatever of the section's template follows it.
  int copiedTo = sectionEnd;
  if (master.insideMaster) {
    stepReportTo(rowStart);
  } else {
    if (!copyTo(rowEnd, false)) return rowStart;
    report_->shiftReportRange(rowStart - rowEnd);
    copiedTo = rowEnd;
  }
  VormStatus entered;
  report_->switchToReport(entered);
  // A block is the whole row without the REPEAT's end mark.
  blockCache().pasteTableBlocks(count, rowStart, master.repeatEnd - rowStart, rowEnd);
  const int at = Cursor();
  const int behind = at + count * blockCache().findBlocks(rowStart)->length;
  Select(behind, behind + copiedTo - rowStart);
  DeleteSelection();
  MoveTo(at);
  report_->switchToTemplate();
  return rowStart;
}

void VormDocumentGenerator::stepOverPastedBlock(AnnotationCommand* master, int end, bool nestedSection,
                                                int nestedLevel) {
  if (master && TableSectionOf(*master).rowInTable) {
    // The row's copy lost the REPEAT's end mark: the rest of the row
    // behind it is one character shorter in the report.
    const int rowEnd = PositionAfterRow(master->repeatStart);
    if (end >= copyPosition_) {
      report_->shiftReportRange(end - copyPosition_ + rowEnd - end - 1);
      copyPosition_ = rowEnd;
    }
    return;
  }
  BlockEnd block;
  block.end = end;
  block.nestedSection = nestedSection;
  block.nestedLevel = nestedLevel;
  copyPosition_ = StepOverPreparedBlock(*report_, block, copyPosition_, paraMarkerAfterRepeat_, false, false);
  report_->switchToTemplate();
}

}  // namespace vorm::generator
