// The expansion pass: the command list walked in document order, the
// template text before each command transferred into the report once, and
// each command expanded by its kind: LIMIT regions kept or dropped, MASTER
// sections written block by block by the road each takes (sectionroads.cpp),
// DISPLAY values written, OPEN commands bound.
//
// A section that repeats table rows gets its rows per block, from the
// REPEAT's row to the row of its end. With optimised report generation
// (OptimizeReportGeneration, report modes) a section's blocks are pasted
// from the block cache first and the commands inside them are expanded
// where they stand in the report (pastedblocks.cpp); the text before each
// command is then stepped over instead of copied.
#include <algorithm>
#include <climits>
#include <exception>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "domains/domainhandle.h"
#include "generator/core/activesections.h"
#include "generator/core/commandlookups.h"
#include "generator/core/generator.h"
#include "generator/core/packedtexts.h"
#include "generator/reports/changereports.h"
#include "generator/output/blockcache.h"
#include "generator/output/blockend.h"
#include "generator/output/displaypicture.h"
#include "base/settings.h"
#include "document/checks.h"
#include "wordops/worddocuments.h"
#include "generator/output/reportdocument.h"
#include "generator/core/commandwords.h"
#include "generator/core/failureplace.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "document/commentcommands.h"
#include "platform/com/comdef.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/range.h"
#include "platform/word/om/reportsteps.h"
#include "wordops/wordapplication.h"
#include "wordops/wordbookmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/wordcommands.h"
#include "wordops/worddocstate.h"
#include "wordops/wordformat.h"
#include "wordops/wordhelpers.h"
#include "wordops/wordextras.h"
#include "wordops/wordselection.h"

namespace vorm::generator {

namespace {


// The template range from `start` to `end` lies in one table cell, or
// begins and ends outside tables.
bool InOneCell(int start, int end) {
  const int column = TableColumnAt(start);
  if (column != TableColumnAt(end)) return false;
  return column <= 0 || (TableStartAt(start) == TableStartAt(end) && RowNumberAt(start) == RowNumberAt(end));
}

// The template range from `start` to `end` begins and ends in one table.
bool InOneTable(int start, int end) {
  return TableColumnAt(start) > 0 && TableColumnAt(end) > 0 && TableStartAt(start) == TableStartAt(end);
}

bool IsParagraphMark(int position) { return position >= 0 && RangeText(position, position + 1).str() == "\r"; }

// The report's copy of a bridge OPEN's mark, the comment just before the
// report cursor, reads "<DUMMY_WOA_OPEN>": the bridge binds that OPEN again
// through its session, not from the text.
void NameBridgeOpenMark(VormReportDocument& report) {
  report.enterNamedReport();
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  _variant_t start(Cursor() - 1), end(Cursor());
  Word::CommentsPtr comments = document->Range(&start, &end)->GetComments();
  if (comments->GetCount() > 0) comments->Item(1)->GetRange()->PutText(_bstr_t(kDummyOpenText));
  report.switchToTemplate();
}

}  // namespace

// A LIMIT region that ends with a paragraph mark of its own and has its end
// mark on a paragraph by itself (as the LIMIT editor writes it) holds that
// paragraph's end: in the report the paragraph mark after the end mark is
// spare. An omitted region that began a paragraph leaves none either.
bool VormDocumentGenerator::spareParagraphAfterLimit(int start, int endMark, bool omitted) {
  if (!reportMode_ || !IsParagraphMark(endMark - 1) || !IsParagraphMark(endMark + 1)) return false;
  return !omitted || start == 0 || IsParagraphMark(start - 1);
}

// Passes over the template's spare paragraph mark before `end`: in place
// the report's copy of it goes.
void VormDocumentGenerator::skipSpareParagraph(const AnnotationCommand& limit, int end) {
  if (inPlace(limit)) {
    dropReportCopyTo(end);
  } else {
    copyPosition_ = end;
  }
}

VormDocumentGenerator::TableSection VormDocumentGenerator::TableSectionOf(const AnnotationCommand& master) {
  TableSection table;
  // Read in place: every block of a section asks.
  const std::string_view text = master.text() ? std::string_view(master.text()) : std::string_view();
  const TableInfoPart info = TableInfoIn(text);
  if (!info.found()) return table;
  table.rowForm = info.twoRows;
  // A block of whole rows: the REPEAT begins and ends in rows of one table.
  table.rowInTable = TableColumnAt(master.repeatStart) > 0 && TableColumnAt(master.repeatEnd) > 0 &&
                     TableStartAt(master.repeatStart) == TableStartAt(master.repeatEnd);
  return table;
}

int VormDocumentGenerator::BlockRowCount(const AnnotationCommand& master) {
  return RowNumberAt(master.repeatEnd) - RowNumberAt(master.repeatStart) + 1;
}

// The rows an earlier run wrote into the document above the template's
// row: from the first LINK region the document holds to that row.
int VormDocumentGenerator::RowsWrittenBefore(const AnnotationCommand& master) {
  for (AnnotationCommand* entry = master.next; entry && !entry->equals(master); entry = entry->next) {
    if (entry->isRepeat()) break;
    if (!entry->isLinkStart() || !(entry->matched || entry->unmatchedMark0 || entry->unmatchedMark1)) continue;
    if (TableColumnAt(entry->position) <= 0) break;
    return RowNumberAt(master.repeatStart) - RowNumberAt(entry->position);
  }
  return 0;
}

// A block of a table section is copied into a row of its own, cell by
// cell. The first block brings the text before the table, the heading rows
// and the template's row, emptied; every later one appends an empty row
// after the previous block's. (The word processor's own way pastes and
// deletes rows around the cursor and leans on how its paste joins rows to
// a table; emptying and appending rows reaches the same report.)
void VormDocumentGenerator::startTableBlock(const AnnotationCommand& master, bool first, int oldRows) {
  const int repeatStart = master.repeatStart;
  if (first) {
    const int rowEnd = PositionAfterRow(repeatStart);
    const int sectionStart = finishMasterRow(master);
    Select(sectionStart >= 0 ? PositionAfterRow(master.position) : master.position + 1, rowEnd);
    CopySelection();
    report_->enterNamedReport();
    Paste();
    // The cursor stands after the pasted table; two back is the last
    // cell's mark of the template's row. The rows an earlier run wrote
    // above it are written again block by block.
    tableBlockEnd_ = DeleteRowsAbove(ClearRowAt(Cursor() - 2), oldRows);
    // In the document that row is the one the run before kept hidden, with
    // the heading rows above it when that run found no object.
    // The section's own rows begin at its heading rows: at the table's
    // start, or below the row that holds its MASTER.
    tableSectionStart_ = sectionStart >= 0 ? RowStartAt(sectionStart) : TableStartAt(tableBlockEnd_);
    if (!reportMode_) HideRows(tableSectionStart_, tableBlockEnd_, false);
  } else if (BlockRowCount(master) > 1) {
    tableBlockEnd_ = appendBlockFirstRow(master);
  } else {
    report_->enterNamedReport();
    // The row before may be one kept hidden; this one is shown.
    tableBlockEnd_ = AppendShownRowAfter(tableBlockEnd_);
  }
  MoveTo(tableBlockEnd_);
  report_->switchToTemplate();
  copyPosition_ = repeatStart;
}

// A block of several rows begins with a row of the form of the block's
// first row in the template, not of the row above it (the last row of the
// block before): a cell merged down over the block starts its merge anew,
// and a first row whose cells are merged across keeps its cells. The
// template's row is pasted below the row of the report that holds
// `tableBlockEnd_`, emptied and shown; the report is current afterwards,
// and the start of the new row's first cell is returned.
int VormDocumentGenerator::appendBlockFirstRow(const AnnotationCommand& master) {
  Select(RowStartAt(master.repeatStart), PositionAfterRow(master.repeatStart));
  CopySelection();
  report_->enterNamedReport();
  MoveTo(PositionAfterRow(tableBlockEnd_));
  Paste();
  // The cursor stands after the pasted row; two back is its last cell's mark.
  const int start = ClearRowAt(Cursor() - 2);
  HideRows(start, start, false);
  return start;
}

bool VormDocumentGenerator::MasterInSectionTable(const AnnotationCommand& master) {
  return TableColumnAt(master.position) > 0 && TableStartAt(master.position) == TableStartAt(master.repeatStart);
}

// A MASTER that stands in a row of its section's table (below the rows of
// another section, say) has that row in the report up to its mark: the
// rest of the row goes first, and the report goes on behind it, where the
// section's rows begin (returned). -1 for a MASTER before the table.
int VormDocumentGenerator::finishMasterRow(const AnnotationCommand& master) {
  if (!MasterInSectionTable(master)) return -1;
  const int rowEnd = PositionAfterRow(master.position);
  // The row after the mark: nothing of it is in the report yet, wherever
  // the block being started put the copy position (at its REPEAT).
  copyPosition_ = master.position + 1;
  // Up to the mark of the row's last cell.
  copyTo(rowEnd - 2, false);
  report_->enterNamedReport();
  const int sectionStart = PositionAfterRow(Cursor());
  MoveTo(sectionStart);
  report_->switchToTemplate();
  copyPosition_ = rowEnd;
  return sectionStart;
}

void VormDocumentGenerator::noteTableBlockEnd() {
  report_->enterNamedReport();
  tableBlockEnd_ = Cursor();
  report_->switchToTemplate();
}

// After the last block the report goes on after its table.
void VormDocumentGenerator::endTableSection(const AnnotationCommand& master, bool anyBlock, bool anyShown,
                                            int oldRows) {
  if (!anyBlock && !reportMode_) {
    keepEmptyTableSection(master, oldRows);
    return;
  }
  if (!anyBlock) {
    // No object: nothing of the table, but the text before it stays (the
    // row that holds a MASTER in the table).
    if (finishMasterRow(master) < 0) copyTo(TableStartAt(master.repeatStart), pendingSecond_);
    pendingSecond_ = false;
    return;
  }
  if (!reportMode_) {
    // The document keeps the template's rows, hidden, below the blocks, for
    // the next run.
    int first = 0;
    if (BlockRowCount(master) > 1) {
      first = appendBlockFirstRow(master);
    } else {
      report_->enterNamedReport();
      first = AppendRowAfter(tableBlockEnd_);
    }
    MoveTo(first);
    report_->switchToTemplate();
    copyPosition_ = master.repeatStart;
    // The section's end mark in the last row goes with it, and the rest of
    // that row's last cell.
    copyTo(EndMarkInLastRow(master) >= 0 ? PositionAfterRow(master.repeatEnd) - 2 : master.repeatEnd + 1, false);
    const int tail = anyShown ? SectionTailLength(master) : 0;
    report_->enterNamedReport();
    tableBlockEnd_ = Cursor();
    // Rows of objects that left the set only: the section shows nothing,
    // its heading rows neither; the rows of the table above them stay.
    HideRows(anyShown ? first : tableSectionStart_, tableBlockEnd_, true);
    // The text after the end mark is the user's, after the section: shown
    // where it stands, with its cell's and row's marks.
    if (tail > 0) {
      Select(tableBlockEnd_ - tail, tableBlockEnd_ + 2);
      SetSelectionHidden(false);
      MoveTo(tableBlockEnd_);
    }
    report_->switchToTemplate();
  }
  report_->enterNamedReport();
  MoveTo(PositionAfterRow(tableBlockEnd_));
  report_->switchToTemplate();
}

int VormDocumentGenerator::SectionTailLength(const AnnotationCommand& master) {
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

// A report writes the text after the section's end mark in the last cell
// of its rows once, behind the last block's text in that cell, where the
// section ends. The report cursor stands behind the last block's row.
void VormDocumentGenerator::writeSectionTail(const AnnotationCommand& master) {
  const int tail = SectionTailLength(master);
  if (tail == 0) return;
  const int from = master.partner->position + 1;
  Select(from, from + tail);
  CopySelection();
  report_->enterNamedReport();
  MoveTo(Cursor() - 2);
  Paste();
  MoveTo(Cursor() + 2);
  report_->switchToTemplate();
}

int VormDocumentGenerator::EndMarkInLastRow(const AnnotationCommand& master) {
  if (!master.partner) return -1;
  const int endMark = master.partner->position;
  if (TableColumnAt(endMark) <= 0 || TableStartAt(endMark) != TableStartAt(master.repeatEnd)) return -1;
  return RowStartAt(endMark) == RowStartAt(master.repeatEnd) ? endMark : -1;
}

// In the document, what stands between the rows of a table section's
// REPEAT and its end mark (rows below them, the text after the table up to
// the mark) stays, hidden with the REPEAT region: a report shows none of
// it.
void VormDocumentGenerator::keepSectionRest(const AnnotationCommand& master, int endMark) {
  // Copied with the rows already (an end mark in their last row).
  if (copyPosition_ > endMark) return;
  const int from = std::max(copyPosition_, PositionAfterRow(master.repeatEnd));
  if (from >= endMark) {
    copyPosition_ = endMark;
    copyTo(endMark + 1, false);
    return;
  }
  const int reportFrom = noteReportMark().cursor;
  copyPosition_ = from;
  copyTo(endMark + 1, false);
  hideReportSince(reportFrom);
}

// A document whose table section found no object keeps the table up to the
// template's rows, hidden (heading rows and all, as a report writes nothing
// of it), for the next run; the rows an earlier run wrote above them go.
void VormDocumentGenerator::keepEmptyTableSection(const AnnotationCommand& master, int oldRows) {
  const int rowEnd = PositionAfterRow(master.repeatEnd);
  const int blockRows = BlockRowCount(master);
  const int sectionStart = finishMasterRow(master);
  Select(sectionStart >= 0 ? PositionAfterRow(master.position) : master.position + 1, rowEnd);
  CopySelection();
  report_->enterNamedReport();
  Paste();
  // Two back is the last cell's mark of the template's last row.
  const int last = Cursor() - 2;
  const int first = DeleteRowsAbove(RowStartBelow(last, 1 - blockRows), oldRows);
  const int lastRow = RowStartBelow(first, blockRows - 1);
  HideRows(sectionStart >= 0 ? RowStartAt(sectionStart) : TableStartAt(first), lastRow, true);
  MoveTo(PositionAfterRow(lastRow));
  report_->switchToTemplate();
  copyPosition_ = rowEnd;
}

// In the document the text between a section's MASTER and its blocks (or
// its REPEAT, before the first run) is the user's: it goes as it stands,
// before the first block. A block of an object new to the set is no part of
// the document yet: the text reaches to the first region the document holds.
// A report copied block by block gives the same text: what stands between
// the MASTER and the REPEAT (a paragraph mark that ends the MASTER's
// paragraph, a heading) goes once, before the first block (or where the
// blocks would be, when the section has none), not before every block and
// not never, so that every road shows what the user's own document shows.
void VormDocumentGenerator::copyTextBeforeBlocks(const AnnotationCommand& master) {
  int end = master.repeatStart;
  // A report's regions are all new: no walk over them (which counts steps).
  for (AnnotationCommand* entry = reportMode_ ? nullptr : master.next;
       entry && !entry->isEmpty() && entry->isLinkStart();) {
    if (entry->matched || entry->unmatchedMark0 || entry->unmatchedMark1) {
      end = entry->position;
      break;
    }
    AnnotationCommand& after = entryAfterRegion(entry);
    entry = after.isEmpty() ? nullptr : &after;
  }
  if (copyPosition_ < end) copyTo(end, pendingFirst_);
}

// In the document a new block is framed by the marks of its REPEAT,
// copied with their comments and retagged as the block's LINK and ENDLINK,
// which name its object: the next run finds the block by them.
// When changes are shown as revisions (change lines), what the outermost
// block writes is marked as inserted: revision marking is on from its LINK
// to its ENDLINK.
void VormDocumentGenerator::openLinkRegion(const AnnotationCommand& link, int repeatStart) {
  copyPosition_ = repeatStart;
  retagCopiedMark(repeatStart, "LINK", link.textString());
  setCopyDepth(copyDepth_ + 1);
  if (fieldChangeLines_ && copyDepth_ == 1) WordBasicCommand197(1);
}

void VormDocumentGenerator::closeLinkRegion(const AnnotationCommand& link, int repeatEnd) {
  if (copyPosition_ < repeatEnd) copyTo(repeatEnd, false);
  setCopyDepth(copyDepth_ - 1);
  copyPosition_ = repeatEnd;
  retagCopiedMark(repeatEnd, "ENDLINK", link.textString());
  pendingFirst_ = false;
  if (fieldChangeLines_ && copyDepth_ == 0) SetActiveDocumentFlag(false);
}

void VormDocumentGenerator::setCopyDepth(int depth) {
  copyDepth_ = depth;
  report_->holdTemplateBookmarks(copyDepth_ > 0);
}

void VormDocumentGenerator::retagCopiedMark(int mark, const char* initials, const VormString& text) {
  if (!copyTo(mark + 1, false)) return;
  report_->enterNamedReport();
  SetCommentAtCursor(VormString(initials), text);
  report_->switchToTemplate();
}

// A region whose object left the set goes into the document as hidden
// text, so that nothing a user wrote in it is lost: when the evaluation
// marked it to be kept, and always when changes are shown as revisions
// (then it arrives as one, unless it lies inside a block being written).
bool VormDocumentGenerator::keepsLeftRegion(const AnnotationCommand& link) const {
  return link.unmatchedMark0 || leftRegionTracked();
}

bool VormDocumentGenerator::leftRegionTracked() const { return fieldChangeLines_ && copyDepth_ == 0; }

void VormDocumentGenerator::trackedInReport(bool tracked, const std::function<void()>& work) {
  bool track = false;
  if (tracked) {
    report_->enterNamedReport();
    track = !GetActiveDocumentFlag();
    if (track) SetActiveDocumentFlag(true);
    report_->switchToTemplate();
  }
  const auto untrack = [&] {
    if (!track) return;
    report_->enterNamedReport();
    SetActiveDocumentFlag(false);
    report_->switchToTemplate();
  };
  vorm::wordops::UndoOnFailure(work, untrack);
  untrack();
}

// A left region reaches from its LINK mark up to the command after its
// ENDLINK mark (the next block's LINK mark, or the section's REPEAT mark),
// which is not part of it: the next block or the REPEAT region copies that
// mark itself.
void VormDocumentGenerator::carryOverLeftRegion(AnnotationCommand& link) {
  const AnnotationCommand& end = matchingEnd(&link);
  carryOverLeftRange(link, end.isEmpty() || !end.next ? link.position + link.repeatExtent : end.next->position);
}

void VormDocumentGenerator::carryOverLeftRange(const AnnotationCommand& link, int after) {
  if (!keepsLeftRegion(link)) {
    copyPosition_ = after;
    return;
  }
  if (copyPosition_ < link.position) copyTo(link.position, pendingFirst_);
  // The region keeps its paragraphs' list format as it stands: hidden, its
  // paragraphs show no number, and when its object comes back the region
  // is shown again as the user left it.
  trackedInReport(leftRegionTracked(), [&] { CopyHidden(*report_, link.position, after - link.position, 0); });
  copyPosition_ = after;
}

// The same for a region that is a row of a table section: the row stays
// among the section's rows, in list order, with its text hidden and its
// paragraphs' list format as the user left it (the rows after it take
// theirs from it, and the region is shown again as it stands when its
// object comes back).
void VormDocumentGenerator::carryOverLeftRow(const AnnotationCommand& master, const AnnotationCommand& link,
                                             bool& firstBlock, int oldRows) {
  if (!keepsLeftRegion(link)) {
    copyPosition_ = link.position + link.repeatExtent + 1;
    return;
  }
  startTableBlock(master, firstBlock, oldRows);
  firstBlock = false;
  copyPosition_ = link.position;
  const int rowStart = tableBlockEnd_;
  trackedInReport(leftRegionTracked(), [&] { copyTo(link.position + link.repeatExtent, false); });
  noteTableBlockEnd();
  report_->enterNamedReport();
  HideRows(rowStart, tableBlockEnd_, true);
  report_->switchToTemplate();
}

// The bar stands at the share of the list walked so far, between the
// evaluation (20) and the end (100). With the improvements on, a kind of
// step moves it only when it has gone on by more than `gap` since that kind
// last moved it: sections' blocks by four, DISPLAYs by one.
void VormDocumentGenerator::reportPassProgress(int& last, int gap) {
  if (!progress_) return;
  AnnotationCommandList& list = *commandList_;
  const int steps = list.count() > 0 ? list.steps() * 80 / list.count() + 20 : 20;
  if (enableImprove_ && steps <= last + gap) return;
  last = steps;
  progress_->report(progressText_, steps);
}

void VormDocumentGenerator::reportSectionProgress() { reportPassProgress(sectionProgress_, 4); }

void VormDocumentGenerator::setReportDocument(std::unique_ptr<VormReportDocument> report) {
  report_ = std::move(report);
}

// The command goes with the message in its writer's words, not as its
// stored text in brackets: the stored text is a form the user never wrote.
void VormDocumentGenerator::markCommand(unsigned message, const AnnotationCommand& entry) {
  markText(WithCommand(message, entry), entry.position);
}

bool VormDocumentGenerator::copyTo(int end, bool hideFirstParagraph, CopiedValue* value) {
  if (end <= copyPosition_) return true;
  const int from = copyPosition_;
  const int at = errorReport_.hasMarkersToMove() ? reportCursor() : -1;
  VormStatus copied;
  // A new block in the document is shown, whatever the REPEAT region it is
  // written from looks like.
  report_->setShowCopies(!reportMode_ && (copyDepth_ > 0 || showingReturned_));
  report_->copyTemplateRange(copied, copyPosition_, end, hideFirstParagraph, at < 0 ? value : nullptr);
  copyPosition_ = end;
  if (at >= 0) moveMarkersIntoReport(from, end, at);
  if (!copied.isOk()) {
    status_ = copied;
    return false;
  }
  return true;
}

int VormDocumentGenerator::reportCursor() {
  report_->enterNamedReport();
  const int cursor = Cursor();
  report_->switchToTemplate();
  return cursor;
}

void VormDocumentGenerator::moveMarkersIntoReport(int from, int to, int reportPosition) {
  report_->enterNamedReport();
  errorReport_.moveMarkers(from, to, reportPosition);
  report_->switchToTemplate();
}

void VormDocumentGenerator::markInReport(const VormStatus& status, const VormString& text) {
  report_->enterNamedReport();
  errorReport_.markError(status, text, Cursor(), true);
  report_->switchToTemplate();
}

void VormDocumentGenerator::expandCommands() {
  AnnotationCommandList& list = *commandList_;
  list.reset();
  fieldReadings_.clear();
  placeholderLengths_.clear();
  valueSlots_.clear();
  wholeFieldsEnds_.clear();
  fieldsCopyEnd_ = -1;
  sectionsWriting_.clear();
  int count = 0;
  while (!list.current().isEmpty()) {
    if (isCancelled()) break;
    // What failed unexpectedly is noted with the command it wrote and the
    // section around it, for the command that started the run to name.
    try {
      if (!expandCommand(count) || !status_.isOk()) break;
    } catch (const _com_error&) {
      noteFailurePlace();
      throw;
    } catch (const std::exception&) {
      noteFailurePlace();
      throw;
    }
  }
  commandsWritten_ = list.current().isEmpty() && !cancelled_ && status_.isOk();
  bindings_.pop(count);
}

// The command the walk stood on and the innermost section being written,
// as the template shows them (with the words beside their marks).
void VormDocumentGenerator::noteFailurePlace() {
  std::string place;
  try {
    const AnnotationCommand& at = commandList_->current();
    if (!at.isEmpty()) place = "writing " + CommandAndPlace(at).str();
    if (!sectionsWriting_.empty() && sectionsWriting_.back() != &at) {
      place += place.empty() ? "writing " : " in ";
      place += "the section " + CommandAndPlace(*sectionsWriting_.back()).str();
    }
  } catch (const _com_error&) {
    // The words could not be read: the place stays as far as it was read.
  }
  sectionsWriting_.clear();
  NoteFailurePlace(std::move(place));
}

bool VormDocumentGenerator::expandCommand(int& count) {
  AnnotationCommand* entry = &commandList_->current();
  // Where the command's mark stood before the text up to it was copied.
  const int mark = entry->position;
  if (!copyBeforeCommand(*entry)) return false;
  if (entry->isLimit()) return expandLimitCommand(entry, mark);
  if (entry->isMaster()) return expandMasterCommand(*entry, mark);
  if (entry->isLink()) return expandLinkCommand(*entry, mark);
  if (entry->isDisplay()) {
    expandDisplay();
    pendingSecond_ = false;
    return true;
  }
  if (entry->isOpen()) {
    expandOpen(count);
    return status_.isOk();
  }
  status_ = VormStatus(kStatusInvalidDomainEntry, "");
  markCommand(kMsgCommandOutOfPlace, *entry);
  commandList_->next(true);
  return true;
}

// The template's text before a MASTER or LIMIT mark goes into the report;
// a deeper recursion level's MASTER behind its block ends that block first.
bool VormDocumentGenerator::copyBeforeCommand(AnnotationCommand& entry) {
  const int mark = entry.position;
  if (entry.isMaster() && mark < copyPosition_ && recursionLevelOf(entry) > 0) return finishBlockBeforeLevel(entry);
  if (!entry.isMaster() && !entry.isLimit()) return true;
  const int end = reportMode_ ? mark : mark + (entry.isMaster() ? 1 : 0);
  if (end > copyPosition_) {
    if (!transferTo(entry, end, reportMode_ ? pendingSecond_ : pendingFirst_)) return false;
    (reportMode_ ? pendingSecond_ : pendingFirst_) = false;
  }
  // In place the report's copy of the mark goes, as a copy leaves it out.
  if (inPlace(entry)) dropReportCopyTo(mark + 1);
  return true;
}

bool VormDocumentGenerator::expandLimitCommand(AnnotationCommand* entry, int mark) {
  copyPosition_ = reportMode_ ? mark + 1 : mark;
  AnnotationCommand& end = matchingEnd(entry);
  if (end.isEmpty()) {
    status_ = VormStatus(kStatusDocumentNotGenerated, "");
    markCommand(kMsgLimitEndNotFound, *entry);
    return false;
  }
  if (walkingRegion_ && !evaluateWalkedLimit(*entry)) return false;
  if (entry->omitted) {
    leaveOmittedLimit(*entry, mark, end);
    return true;
  }
  expandLimit();
  return status_.isOk();
}

// An omitted LIMIT region: a report leaves it out, the document keeps it
// hidden.
void VormDocumentGenerator::leaveOmittedLimit(const AnnotationCommand& entry, int mark,
                                              const AnnotationCommand& end) {
  // A region across cells leaves the cells it covers, and their rows,
  // where they are: only their text goes (or, in the document, hides), so
  // that what follows stays in its own cell.
  const bool acrossCells = (!InOneCell(mark, end.position) && InOneTable(mark, end.position)) ||
                           acrossTextCells(mark, end.position);
  if (inPlace(entry)) {
    if (acrossCells) clearReportCopyTo(end.position + 1);
    else dropReportCopyTo(end.position + 1);
  } else if (!reportMode_ && InOneCell(mark, end.position)) {
    // The document keeps the region, hidden, marks and all: a later run in
    // which its condition holds shows it again.
    CopyHidden(*report_, mark, end.position + 1 - mark, 0);
    pendingFirst_ = false;
  } else if (!reportMode_) {
    // Across cells and rows it is copied as a kept one is, and then
    // hidden, whatever rows it spans.
    const int from = reportCursor();
    copyTo(end.position + 1, pendingFirst_);
    pendingFirst_ = false;
    changeReportTextSince(from, false);
  } else if (acrossCells) {
    const int from = reportCursor();
    copyTo(end.position + 1, false);
    changeReportTextSince(from, true);
  }
  copyPosition_ = end.position + 1;
  if (spareParagraphAfterLimit(mark, end.position, true)) skipSpareParagraph(entry, end.position + 2);
  commandList_->skipRegion(true);
}

bool VormDocumentGenerator::expandMasterCommand(const AnnotationCommand& entry, int mark) {
  copyPosition_ = mark + 1;
  if (!expandMaster()) return false;
  if (entry.tableMaster) restoreMasterTable();
  return status_.isOk();
}

// A LINK region written earlier into the document, outside any section's
// walk: its block is written again where it stands.
bool VormDocumentGenerator::expandLinkCommand(const AnnotationCommand& entry, int mark) {
  if (!entry.matched && (entry.unmatchedMark0 || entry.unmatchedMark1)) {
    leaveLeadingLink(entry, mark);
    return true;
  }
  const VormObject object = objectOfCommandText(entry.textString(), mark);
  const bool bound = !object.isUndefined() && InnermostActiveSection() != nullptr;
  if (bound) bindings_.push(SourceBinding(*InnermostActiveSection(), object, 0));
  const bool written = expandLinkBody(mark, entry.repeatExtent, true, nullptr);
  if (bound) bindings_.pop(1);
  return written;
}

// A REPEAT of the second form makes its blocks the targets of the values
// that link to their objects: each new block begins at a bookmark named
// after its object, the name the value's link is given (LinkValue in
// output/valuetext.cpp). A name an earlier block took stays with it.
void VormDocumentGenerator::markLinkTarget(const AnnotationCommand& link) {
  const VormString name = MakeBookmarkName(link.textString());
  if (name.isEmpty()) return;
  report_->enterNamedReport();
  AddBookmarkAtSelection(name.c_str());
  report_->switchToTemplate();
}

// Its object left, as a section's region whose object left the set: the
// region stays hidden (marks and all, for a later run to show again when
// the object comes back) or goes, as the run's unmatched mode says; the
// text before it stays.
void VormDocumentGenerator::leaveLeadingLink(const AnnotationCommand& entry, int mark) {
  const AnnotationCommand* end = entry.partner;
  const int after = end ? end->position + 1 : mark + entry.repeatExtent;
  if (copyPosition_ < mark) copyTo(mark, pendingFirst_);
  pendingFirst_ = false;
  carryOverLeftRange(entry, after);
  commandList_->skipRegion(true);
}

int VormDocumentGenerator::recursionLevelOf(AnnotationCommand& master) {
  const AnnotationCommand* repeat = repeatOfMaster(&master);
  return repeat ? repeat->recursionLevel : 0;
}

// A section of a deeper recursion level is written behind the block that
// holds it, from the template's section again: its MASTER stands before the
// copy position, at the mark of the section it repeats. The rest of the
// block goes first; the copy position then returns to that mark.
bool VormDocumentGenerator::finishBlockBeforeLevel(AnnotationCommand& master) {
  const int end = master.repeatEnd;
  if (inPlace(master)) {
    stepOverPastedBlock(&master, end, false, 0);
    if (recursionIndent_) deeperLevelStart_ = noteReportMark();
  } else {
    const int from = reportMode_ ? 0 : noteReportMark().cursor;
    const int before = copyPosition_;
    if (!copyTo(end, pendingFirst_)) return false;
    writeBlockParagraphEnd(&master, end, false, 0, copyPosition_ - before);
    if (recursionIndent_) deeperLevelStart_ = noteReportMark();
    if (!reportMode_) {
      // The document keeps the level's MASTER mark, with the level's text.
      copyPosition_ = master.position;
      if (!copyTo(master.position + 1, false)) return false;
      rewritePastedComments(from, master);
    }
  }
  pendingFirst_ = false;
  copyPosition_ = master.position;
  return true;
}

void VormDocumentGenerator::writeBlockParagraphEnd(const AnnotationCommand* master, int end, bool nested,
                                                   int nestedLevel, int copied) {
  // A table section's block ends with its row: no paragraph end follows.
  if (!paraMarkerAfterRepeat_ || (master && TableInfoIn(master->textString().str()).found())) return;
  BlockEnd block;
  block.end = end;
  block.nestedSection = nested;
  block.nestedLevel = nestedLevel;
  block.copied = copied;
  WriteBlockParagraphEnd(*report_, block);
  report_->switchToTemplate();
}

// A block that ends with a paragraph mark of its own had the paragraph end
// written behind it hidden (WriteBlockParagraphEnd). Shown again when its
// object came back, it keeps that paragraph end hidden. The report cursor
// stands behind the block's ENDLINK mark.
void VormDocumentGenerator::hideReturnedParagraphEnd(const AnnotationCommand& master) {
  if (!paraMarkerAfterRepeat_ || TableInfoIn(master.textString().str()).found()) return;
  report_->enterNamedReport();
  const int endMark = Cursor() - 1;
  if (CharacterAt(endMark - 1) == '\r' && CharacterAt(endMark - 2) == '\r') SetHiddenAt(endMark - 1, true);
  report_->switchToTemplate();
}

// A region of a master table written as text (fields and paragraphs) that
// holds a field separator or a paragraph mark reaches across its cells. The
// separator is the one the table was written with (its default stands when
// the setting is empty).
bool VormDocumentGenerator::acrossTextCells(int start, int end) const {
  if (sectionsWriting_.empty() || !sectionsWriting_.back()->tableMaster) return false;
  return RangeText(start, end).str().find_first_of(std::string{masterTableText_.separator, '\r'}) !=
         std::string::npos;
}

// The text the report received since `from`, in every cell it reached,
// deleted (or hidden); the cells and rows stay.
void VormDocumentGenerator::changeReportTextSince(int from, bool remove) {
  report_->enterNamedReport();
  const int cursor = Cursor();
  const int kept = remove ? ClearTextBetweenCells(from, cursor, masterTableText_.separator) : cursor - from;
  if (!remove) HideTextBetweenCellMarks(from, cursor);
  MoveTo(from + kept);
  report_->switchToTemplate();
}

void VormDocumentGenerator::hideReportSince(int from) {
  report_->enterNamedReport();
  const int cursor = Cursor();
  Select(from, cursor);
  SetSelectionHidden(true);
  MoveTo(cursor);
  report_->switchToTemplate();
}

VormDocumentGenerator::ReportMark VormDocumentGenerator::noteReportMark() {
  ReportMark mark;
  report_->enterNamedReport();
  mark.cursor = Cursor();
  mark.reportStart = report_->reportStart();
  report_->switchToTemplate();
  return mark;
}

int VormDocumentGenerator::reportPositionOf(const ReportMark& mark) const {
  // Blocks prepared meanwhile in the block cache's scratch area, before the
  // report's text, moved what followed.
  return mark.cursor + report_->reportStart() - mark.reportStart;
}

// A block of a recursive REPEAT's level L sits L list levels deeper than
// the template's paragraphs: one level deeper than the level above it. Only
// the block's own paragraphs move, up to a deeper level written behind them
// (which moves by its own number), so that a block written again where it
// stands in the document keeps the levels it has.
void VormDocumentGenerator::indentBlock(const ReportMark& blockStart, int levels) {
  report_->enterNamedReport();
  const int cursor = Cursor(), selectionEnd = SelectionEnd();
  const int start = reportPositionOf(blockStart);
  const int end = deeperLevelStart_ ? reportPositionOf(*deeperLevelStart_) : cursor;
  if (start < end) IndentListParagraphs(start, end, levels);
  Select(cursor, selectionEnd);
  report_->switchToTemplate();
}

void VormDocumentGenerator::expandOpen(int& count) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* entry = &list.current();
  const int mark = entry->position;
  VormStatus local;
  Connector open(local, entry->textString());
  const bool bridge = local.isOk() && open.getClass().getDomain().isDaskinDomain();
  bool bound = false;
  if (bridge) bound = bindings_.bindConnectorForCommand(entry->textString(), *entry, true, local);
  else bound = bindings_.bindConnector(entry->textString(), VormElement(), local) == 1;
  if (bound) {
    ++count;
  } else {
    if (status_.isOk()) status_ = local.isOk() ? VormStatus(kStatusInvalidDomainEntry, "") : local;
    markCommand(kMsgOpenNotBound, *entry);
    // The run goes on, as the evaluation went on past this OPEN: the
    // commands that read its object mark their own failures, and ending
    // here would cut the report short for one command the summary names.
    status_ = OkStatus();
  }
  // A report keeps an OPEN's mark only when nothing in it was asked for.
  const bool keepMark = !reportMode_ || (local.isOk() && open.countEmptyTextArguments() == 0 &&
                                         !open.hasComputedArguments());
  const int end = keepMark ? mark + 1 : mark;
  const bool markTransferred = keepMark && copyPosition_ < end;
  if (copyPosition_ < end && !transferTo(*entry, end, pendingFirst_)) {
    markText(LoadResourceString(kMsgSaveRefused), 0);
    return;
  }
  if (inPlace(*entry) && !keepMark) dropReportCopyTo(mark + 1);
  if (bridge && bound && markTransferred) NameBridgeOpenMark(*report_);
  pendingFirst_ = false;
  copyPosition_ = mark + 1;
  list.next(true);
}

void VormDocumentGenerator::expandLimit() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* start = &list.current();
  const ShowingReturned shown(showingReturned_, limitRegionReturned(*start));
  list.next(true);
  const bool plain = bindPlainLimit(*start);
  int count = 0;
  while (!list.current().isEmpty() && !list.current().equals(*start)) {
    if (isCancelled()) break;
    if (!expandCommand(count) || !status_.isOk()) break;
  }
  bindings_.pop(count);
  AnnotationCommand& end = list.current();
  if (!end.isEmpty() && status_.isOk()) {
    transferTo(*start, reportMode_ ? end.position : end.position + 1, false);
    if (inPlace(*start)) dropReportCopyTo(end.position + 1);
    copyPosition_ = end.position + 1;
    if (spareParagraphAfterLimit(start->position, end.position, false)) skipSpareParagraph(*start, end.position + 2);
  }
  if (plain) bindings_.pop(1);
  if (end.isEmpty()) {
    if (status_.isOk()) failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *start);
    return;
  }
  if (status_.isOk()) list.next(true);
}

// In the document, a region an earlier run left out stands there hidden;
// its condition holds now, so it is shown. (One across cells keeps its cell
// and row marks shown.)
bool VormDocumentGenerator::limitRegionReturned(AnnotationCommand& start) {
  const AnnotationCommand& limitEnd = matchingEnd(&start);
  if (reportMode_ || limitEnd.isEmpty()) return false;
  return InOneCell(start.position, limitEnd.position)
             ? HiddenRange(start.position, limitEnd.position + 1)
             : TextBetweenCellMarksHidden(start.position, limitEnd.position + 1);
}

// A plain LIMIT (neither OMIT nor OTHERWISE) binds the object its text
// names while its region is written; whether it bound one.
bool VormDocumentGenerator::bindPlainLimit(const AnnotationCommand& start) {
  VormStatus local;
  const Stipulator* limit = readLimit(local, start.textString());
  if (!limit || limit->isOmit() || limit->isOtherwise()) return false;
  const VormObject object = limit->getClass().getDomain().isDaskinDomain()
                                ? start.boundObject()
                                : objectOfCommandText(start.textString(), start.position);
  bindings_.push(SourceBinding(*limit, object, 0));
  return true;
}

VormObject VormDocumentGenerator::objectOfCommandText(const VormString& text, int position) {
  const std::string& value = text.str();
  VormStatus local;
  if (value.rfind("C:", 0) == 0 || value.rfind("S:", 0) == 0) {
    const bool open = value[0] == 'C';
    // A text that does not read is marked; one that reads but finds no
    // object gives the undefined object, which the caller's commands
    // answer for.
    std::unique_ptr<Connector> connector;
    std::unique_ptr<Stipulator> limit;
    if (open) connector = std::make_unique<Connector>(local, text);
    else limit = std::make_unique<Stipulator>(local, text);
    if (!local.isOk()) {
      status_ = local;
      markText(VormString(LoadResourceString(open ? kMsgOpenInLinkNotRead : kMsgLimitNotRead).str() + " [" +
                          value + "]"),
               position);
      return VormObject();
    }
    const VormObjectSet objects = open ? connector->evaluate(local, bindings_.bindings(), false)
                                       : limit->evaluate(local, bindings_.bindings(), false);
    return local.isOk() && objects.Length() > 0 ? objects[0] : VormObject();
  }
  VormObject object(text, local);
  if (!local.isOk() || object.isUndefined()) {
    errorReport_.markError(local, VormString(LoadResourceString(kMsgImageNamesNoObject).str() + " [" + value + "]"),
                           position, true);
    return VormObject();
  }
  return object;
}

bool VormDocumentGenerator::expandLinkBody(int start, int length, bool existingRegion, AnnotationCommand* master,
                                           AnnotationCommand* repeat) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* link = &list.current();
  const OpenBlock block(*this, link);
  // A block without a copy of its REPEAT region walks the section's own,
  // up to the REPEAT's end.
  AnnotationCommand* region = link->walksRepeat && repeat && link->partner ? repeat : nullptr;
  if (region) list.setCurrent(region);
  list.next(true);
  int count = 0;
  bool nested = false;
  int nestedLevel = 0;
  const bool walkedBefore = std::exchange(walkingRegion_, region != nullptr);
  walkBlockCommands(region ? *region : *link, count, nested, nestedLevel);
  walkingRegion_ = walkedBefore;
  copyBlockRest(master, start + length, existingRegion, nested, nestedLevel);
  bindings_.pop(count);
  // A cancel leaves the walk inside the region: nothing after it may read
  // the list as if the region had ended.
  if (cancelled_) return false;
  if (list.current().isEmpty()) {
    if (status_.isOk()) fail(kStatusDocumentNotGenerated, kMsgRepeatInsideLink, link->position);
    return false;
  }
  if (region) {
    // The walk goes on from the block's own end, where a walk over a copy
    // of the region would stand: past it when the region ended, at it when
    // a command stopped the walk short.
    const bool ended = list.current().equals(*region);
    list.setCurrent(link->partner);
    if (!ended) return true;
  }
  list.next(true);
  if (existingRegion) pendingFirst_ = false;
  return true;
}

// Expands a block's commands up to the end of the region `walked`; `nested`
// says whether a section began inside it, `nestedLevel` the recursion level
// of the last such section's REPEAT.
void VormDocumentGenerator::walkBlockCommands(const AnnotationCommand& walked, int& count, bool& nested,
                                              int& nestedLevel) {
  AnnotationCommandList& list = *commandList_;
  while (!list.current().isEmpty() && !list.current().equals(walked)) {
    if (isCancelled()) break;
    if (list.current().isMaster() && !list.current().isEnd) {
      nested = true;
      if (const AnnotationCommand* repeat = repeatOfMaster(&list.current())) nestedLevel = repeat->recursionLevel;
    }
    if (!expandCommand(count) || !status_.isOk()) break;
  }
}

// The template's text after a block's last command, up to the block's
// `end`, goes into the report.
void VormDocumentGenerator::copyBlockRest(AnnotationCommand* master, int end, bool existingRegion, bool nested,
                                          int nestedLevel) {
  const int before = copyPosition_;
  // A block whose deeper recursion level was written behind it got its end
  // before that level.
  const bool ended = nested && nestedLevel > 0;
  if (pastesBlocks() && !existingRegion) {
    if (status_.isOk() && !cancelled_ && !ended) stepOverPastedBlock(master, end, nested, nestedLevel);
  } else if (!cancelled_ && copyPosition_ < end + (existingRegion ? 1 : 0)) {
    // A cancelled block ends where the run stopped: the rest of its
    // template, placeholders and all, stays out of the report.
    copyTo(end, false);
  }
  if (!pastesBlocks() && !existingRegion && !ended && status_.isOk())
    writeBlockParagraphEnd(master, end, nested, nestedLevel, copyPosition_ > before ? copyPosition_ - before : 0);
}

void VormDocumentGenerator::expandDisplay() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* start = &list.current();
  AnnotationCommand* end = &list.next(true);
  const int p = start->position;
  const int q = end->isEmpty() ? p + 1 : end->position;
  if (isCancelled()) return;
  VormStatus parse;
  const Field* field = fieldReadings_.read(parse, start->text() != nullptr ? start->text() : "");
  if (field == nullptr) return leaveUnreadDisplay(*start, *end, parse);
  if (!end->equals(*start)) {
    // The command list ends at an end mark that closes no open start
    // (annotationcommandlist.cpp build), so a DISPLAY whose next mark is
    // another DISPLAY's end reaches here with no entry after it and is told
    // as a DISPLAY without end; a stray end mark never reaches here.
    status_ = VormStatus(kStatusDocumentNotGenerated, "");
    mark(end->isDisplay() && end->isEnd ? kMsgDisplayEndsAnother : kMsgDisplayWithoutEnd, p);
    copyPosition_ = q;
    return;
  }
  // In the document a deeper recursion level's DISPLAY takes its end mark
  // along, and both marks get the level's own command text.
  const bool ownText = !reportMode_ && start->recursionLevel > 0;
  const int from = ownText ? noteReportMark().cursor : 0;
  if (field->getAttribute().getType() == VormValue::Graphic) writeFieldPicture(*start, *field, p, q);
  else writeFieldValue(start, *field, p, q);
  // A value written into the copy of the fields around its region leaves
  // the copy position behind them.
  copyPosition_ = std::max(copyPosition_, reportMode_ ? q + 1 : q);
  if (ownText && copyTo(q + 1, false)) rewritePastedComments(from, *end);
  list.next(true);
  reportPassProgress(displayProgress_, 1);
}

// A DISPLAY that does not read is an error of one command, not of the run:
// it is marked and its value left out, and the template text around it
// still goes into the report. In the document both its marks stay (a deeper
// recursion level's with the level's own text), as a DISPLAY's that reads
// do, so that the next run reads the command again.
void VormDocumentGenerator::leaveUnreadDisplay(const AnnotationCommand& start, const AnnotationCommand& end,
                                               const VormStatus& parse) {
  const int p = start.position;
  const bool paired = end.equals(start);
  const int q = end.isEmpty() ? p + 1 : end.position;
  const bool ownText = !reportMode_ && paired && start.recursionLevel > 0;
  const int from = ownText ? noteReportMark().cursor : 0;
  transferTo(start, reportMode_ ? p : p + 1, pendingFirst_);
  pendingFirst_ = false;
  markInReport(parse, WithCommand(kMsgFieldNotReadable, start));
  if (!paired) {
    // What follows is not its end: that entry is expanded next.
    if (inPlace(start)) dropReportCopyTo(q);
    copyPosition_ = q;
    return;
  }
  if (inPlace(start)) dropReportCopyTo(q + 1);
  copyPosition_ = reportMode_ ? q + 1 : q;
  if (ownText && copyTo(q + 1, false)) rewritePastedComments(from, end);
  commandList_->next(true);
}

void VormDocumentGenerator::rewritePastedComments(int from, const AnnotationCommand& last) {
  report_->enterNamedReport();
  Word::_DocumentPtr document = CurrentWordApplication()->GetActiveDocument();
  _variant_t start(from), end(Cursor());
  Word::CommentsPtr comments = document->Range(&start, &end)->GetComments();
  const AnnotationCommand* entry = &last;
  for (LONG i = comments->GetCount(); i >= 1 && entry; --i, entry = entry->previous)
    comments->Item(i)->GetRange()->PutText(_bstr_t(entry->textString().c_str()));
  report_->switchToTemplate();
}

// A picture DISPLAY: the template between its marks names the picture (a
// lone character is a picture shown as itself: the placeholder stands in
// for its name); the domain writes the value's picture into a file of its
// own, which goes into the report in place of the region.
void VormDocumentGenerator::writeFieldPicture(const AnnotationCommand& entry, const Field& field, int start,
                                              int regionEnd) {
  transferTo(entry, reportMode_ ? start : start + 1, pendingFirst_);
  pendingFirst_ = false;
  const bool inPlaceRegion = inPlace(entry);
  VormString text = RangeText(start + 1, regionEnd);
  if (text.length() == 1) text = PlaceholderPicturePath();
  if (text.isEmpty()) {
    if (inPlaceRegion) dropReportCopyTo(regionEnd + 1);
    return;
  }
  const VormDomainHandle domain = field.getClass().getDomain();
  const PictureDomain kind = domain.isKdviDomain()     ? PictureDomain::DataServices
                             : domain.isDaskinDomain() ? PictureDomain::Bridge
                                                       : PictureDomain::Local;
  VormGraphic graphic(VormString(), VormGraphic::Wmf, GraphicSize(1.0f, 1.0f, Inches));
  ChoosePictureFile(graphic, kind,
                    PictureBaseName(report_->userPath(GetActiveDocumentFullName()),
                                    EnvironmentVariable("GenSuffix").getValue()));
  // "Graphic sized": the report's picture takes the template picture's size.
  graphic.setFlags(GraphicFlagsOf(field.getModifier().getSizeMode()));
  VormStatus evaluation;
  VormString link;
  const VormValue value = field.evaluate(evaluation, bindings_.bindings(), &graphic, link);
  if (!evaluation.isOk()) {
    if (inPlaceRegion) dropReportCopyTo(regionEnd + 1);
    report_->enterNamedReport();
    errorReport_.markError(evaluation, PictureErrorName(text, field.getSourceName(), field.getAttribute().getName()),
                           Cursor(), true);
    report_->switchToTemplate();
    return;
  }
  if (kind != PictureDomain::Local) domainPictures_.push_back(value.getGraphic().getFilename());
  VormGraphic picture = value.getGraphic();
  picture.setFlags(graphic.getFlags());
  const bool border = entry.partner != nullptr && entry.partner->pictureBorder;
  const PictureFormatRecord placement = TemplatePicturePlacement(start + 1, regionEnd, border);
  const VormStatus written =
      WriteDisplayPicture(*report_, text, picture, placement, inPlaceRegion, regionEnd + 1 - start);
  if (!written.isOk()) errorReport_.markError(written, LoadResourceString(kMsgPictureNotEvaluated), Cursor(), true);
}

int VormDocumentGenerator::PlaceholderLength(int start, int regionEnd) {
  const auto region = std::make_pair(start, regionEnd);
  if (auto known = placeholderLengths_.find(region); known != placeholderLengths_.end()) return known->second;
  // The DISPLAY's mark and the first character of its text (after any
  // paragraph marks it starts with).
  const std::string placeholder = RangeText(start + 1, regionEnd).str();
  size_t marks = 0;
  while (marks < placeholder.size() && placeholder[marks] == '\r') ++marks;
  const int length = marks < placeholder.size() ? 2 + static_cast<int>(marks) : 2;
  placeholderLengths_.emplace(region, length);
  return length;
}

// On the plain road of a report, a value of a data-service domain (which
// reads nothing of the document) is read before the template's text up to
// it is copied, so that it can go into the report with that copy: its
// placeholder is then never copied and deleted (copyTemplateRange).
bool VormDocumentGenerator::readsValueBeforeCopy(const AnnotationCommand& entry, const Field& field, int placeholder) {
  return reportMode_ && !inPlace(entry) && placeholder == 2 && !pendingFirst_ && !errorReport_.hasMarkersToMove() &&
         field.getClass().getDomain().isKdviDomain();
}

bool VormDocumentGenerator::copiedWithValue(const VormValue& value, const VormStatus& evaluation,
                                            const VormString& link, bool html, bool inTableMaster, int end) {
  CopiedValue copied;
  copied.placeholder = 2;
  std::optional<VormString> text;
  if (evaluation.isOk() || evaluation.getCode() == kStatusRegionUnavailable)
    text = report_->valueWithCopy(evaluation.isOk() ? value.toString() : VormString(), false, html, inTableMaster,
                                  link);
  if (text) copied.text = *text;
  copyTo(end, false, text ? &copied : nullptr);
  return copied.written;
}

// In the document, a value outside every block is compared with the text
// its marks hold now (the value of the run before) when changes are traced
// or shown: a tracing run lists a changed value with its old text, and with
// change lines it goes in as a revision. Whether it goes in as one.
bool VormDocumentGenerator::noteValueChange(const AnnotationCommand& entry, int start, int regionEnd,
                                            const VormString& text) {
  if (reportMode_ || (!traceReport_ && !fieldChangeLines_) || copyDepth_ != 0) return false;
  const VormString old = RangeText(start + 1, regionEnd);
  if (old == text) return false;
  if (traceReport_) traceReport_->writeValueChange(&entry, old, text);
  return fieldChangeLines_;
}

void VormDocumentGenerator::writeFieldValue(AnnotationCommand* entry, const Field& field, int start, int regionEnd) {
  const int d = PlaceholderLength(start, regionEnd);
  // A value in or of a field goes into the report's whole copy of the
  // fields around its region (fieldvalues.cpp).
  const int fieldsEnd = reportFieldsAroundValue(*entry, start, regionEnd, d);
  // A pasted block may hold only the placeholder's first character.
  const bool inGap = fieldsEnd == 0 && inPlace(*entry) && valueInGap(start);
  const VormString attribute = field.getAttribute().getName();
  const bool formatted = attribute.str().find("FormattedText") != std::string::npos;
  const bool html = attribute.str().find("HTMLDocumentation") != std::string::npos;
  VormStatus evaluation;
  VormString link;
  std::optional<VormValue> read;
  // A formatted text comes on the clipboard, which the copy uses: it is
  // read after the copy.
  if (fieldsEnd > 0) {
    // Copied already.
  } else if (!formatted && readsValueBeforeCopy(*entry, field, d)) {
    read = field.evaluate(evaluation, bindings_.bindings(), nullptr, link);
    if (copiedWithValue(*read, evaluation, link, html, entry->inTableMaster != 0, start + d)) return;
  } else {
    transferTo(*entry, start + d, pendingFirst_);
  }
  pendingFirst_ = false;
  // The clipboard holds the template's copy now: emptied, it holds only
  // what the domain puts there.
  if (formatted) EmptyClipboardForValue();
  if (!read) read = field.evaluate(evaluation, bindings_.bindings(), nullptr, link);
  const VormValue& value = *read;
  const bool failed = !evaluation.isOk() && evaluation.getCode() != kStatusRegionUnavailable;
  const auto markFailure = [&](int at) {
    VormStatus image;
    const VormString message(LoadResourceString(kMsgFieldNotEvaluated).str() + " " + field.writeText(image).str());
    errorReport_.markError(evaluation, message, at, true);
  };
  VormString text;
  if (evaluation.isOk()) text = value.toString();
  const bool changed = !failed && noteValueChange(*entry, start, regionEnd, text);
  ValueCommandFacts facts;
  facts.inTableMaster = entry->inTableMaster != 0;
  facts.insideMaster = entry->insideMaster && !inGap;
  facts.markPosition = start;
  if (fieldsEnd > 0) {
    // The rest of the region goes there too; with no value, the
    // placeholder goes and a marker says why.
    facts.insideMaster = false;
    const auto write = [&](int placeholder) {
      report_->writeValueText(failed ? VormString() : text, formatted && !failed, html && !failed, reportMode_, changed,
                              failed ? VormString() : link, placeholder, facts, regionEnd);
    };
    writeValueAmongFields(start, regionEnd, d, fieldsEnd, write, failed ? markFailure : std::function<void(int)>());
    return;
  }
  if (failed) {
    // No value: the placeholder goes and a marker in the report says why.
    report_->enterNamedReport();
    // In place the rest of the region's copy goes too.
    const int rest = inPlace(*entry) && !inGap ? regionEnd + 1 - (start + d) : 0;
    Select(Cursor() - (inGap ? 1 : d), Cursor() + (rest > 0 ? rest : 0));
    DeleteSelection();
    markFailure(Cursor());
    report_->switchToTemplate();
    return;
  }
  // Most values are written without the two switches of the selection.
  if (report_->writeValueFromTemplate(text, formatted, html, reportMode_, changed, link, inGap ? 1 : d, facts,
                                      regionEnd))
    return;
  report_->enterNamedReport();
  report_->writeValueText(text, formatted, html, reportMode_, changed, link, inGap ? 1 : d, facts, regionEnd);
  report_->switchToTemplate();
}

void VormDocumentGenerator::finishExpansion() {
  if (!report_) return;
  if (discardsReport()) return discardReport();
  if (!failed_ && !cancelled_ && status_.isOk()) {
    const int tail = report_->templateTextEnd();
    if (tail > copyPosition_) copyTo(tail, pendingFirst_);
    if (!userTablesKept()) return discardReport();
  }
  report_->enterNamedReport();
  // Markers of template text that never reached the report (a run that
  // stopped short) stay in the report where it stops.
  if (errorReport_.hasMarkersToMove()) errorReport_.moveMarkers(INT_MAX, INT_MAX, Cursor());
  if (fieldChangeLines_ && copyDepth_ > 0) {
    // A run that stopped inside a block leaves no revision marking on.
    SetActiveDocumentFlag(false);
    copyDepth_ = 0;
  }
  if (reportMode_ && !failed_ && !cancelled_) fixLinkComments();
  // Nothing reads the command list from here on. Its entries (a copy of the
  // REPEAT region per object, with the objects they hold) go before the
  // saved report is opened again, so the two never take memory together.
  if (commandList_) commandList_->clear();
  pendingSections_.clear();
  ReturnFreedMemory();
  const bool cutShort = cancelled_ || failed_;
  if (cutShort) endCutShortReport();
  report_->removeTemplatePart();
  updateReportFields();
  report_->closeAndReopenDocument();
  saveFinishedReport(cutShort);
}

// A report cut short: what was written stays, under a line that says the
// report stops short.
void VormDocumentGenerator::endCutShortReport() {
  if (pastesBlocks()) {
    // Pasted blocks the expansion did not reach hold the template's
    // commands, not values: they go.
    const int at = Cursor();
    const int last = static_cast<int>(StoryEndPosition()) - 1;
    if (last > at) {
      Select(at, last);
      DeleteSelection();
      MoveTo(at);
    }
  }
  restoreCutMasterTable();
  TypeParagraph();
  InsertTextAfterSelection(cancelled_ ? FormatResourceString(kMsgReportCancelled, cancelPoint_)
                                      : FormatResourceString(kMsgReportFailed, whyAsSentence()),
                           0);
}

void VormDocumentGenerator::saveFinishedReport(bool cutShort) {
  // A report cut short does not replace the earlier one: it is kept beside it.
  const VormStatus finished = cutShort ? keepCutShortReport() : report_->finishReport();
  if (!finished.isOk()) {
    // Its file could not be written: the run fails with the reason, and no
    // report is kept for the summary to lead to.
    status_ = finished;
    failed_ = discarded_ = true;
    cutShortPath_.clear();
    return;
  }
  // A report cut short may yet give way to the earlier one: its pictures stay.
  if (!cancelled_ && !failed_) report_->removeStalePictures();
}

namespace {

// The first letters of the commands that link a block to an object.
constexpr char kLinkLetters[] = "RQ";

// Whether a comment's text starts with the letter of a command that links
// its block to an object. Only the first character is read; one that reads
// as nothing (hidden, a field's bound) leaves the whole text to be read.
bool StartsAsLink(const Word::RangePtr& text) {
  const auto isLinkLetter = [](const _bstr_t& value) {
    const OLECHAR* chars = value;
    return chars[0] == kLinkLetters[0] || chars[0] == kLinkLetters[1];
  };
  const LONG start = text->GetStart();
  const LONG end = text->GetEnd();
  if (start >= end) return false;
  text->PutEnd(start + 1);
  const _bstr_t first = text->GetText();
  text->PutEnd(end);
  if (first.length() > 0) return isLinkLetter(first);
  const _bstr_t whole = text->GetText();
  return whole.length() > 0 && isLinkLetter(whole);
}

// Puts LINK texts into the comments of a collection that start as links.
class LinkCommentWriter {
 public:
  explicit LinkCommentWriter(const Word::CommentsPtr& comments)
      : comments_(comments), writer_(comments.GetInterfacePtr()) {}

  // Whether comment `index` started as a link and now holds `link`.
  bool replace(LONG index, const char* link) {
    if (!writer_) {
      Word::RangePtr text = comments_->Item(index)->GetRange();
      if (!StartsAsLink(text)) return false;
      text->PutText(_bstr_t(link));
      return true;
    }
    const HRESULT hr = writer_->ReplaceTextStartingWith(index, kLinkLetters, link, static_cast<LONG>(std::strlen(link)));
    if (FAILED(hr)) _com_issue_errorex(hr, comments_, uuidof<Word::Comments>());
    return hr == S_OK;
  }

 private:
  Word::CommentsPtr comments_;
  vorm::word::om::ICommentTextWriterPtr writer_;
};

}  // namespace

void VormDocumentGenerator::fixLinkComments() {
  // Each block of a report starts with the comment of its REPEAT's mark;
  // in document order those comments stand for the LINK texts that name
  // the blocks' objects: first those the list took from the LINK starts of
  // blocks as they were written (no LINK start stood before them), then
  // those of the LINK starts left in the list.
  // Each text goes from the list's store as it goes into its comment, so
  // that the report's LINK texts are not held twice at the end of the run.
  PackedTexts& written = commandList_->writtenLinkTexts();
  PackedTexts::Cursor cursor;
  AnnotationCommand* entry = commandList_->head();
  const auto nextText = [&]() -> const char* {
    if (const char* text = written.take(cursor)) return text;
    for (; entry; entry = entry->next)
      if (entry->namesReportBlock() && !entry->textTaken) return std::exchange(entry, entry->next)->text();
    return nullptr;
  };
  const char* link = nextText();
  Word::CommentsPtr comments;
  GetActiveDocumentComments(comments);
  if (!comments) return;
  const LONG total = comments->GetCount();
  // Comments are numbered in the order of their marks: the report's first
  // one (past the template's, when both share the document) is found by
  // halving, not by asking every comment where its mark stands.
  LONG first = 1;
  if (report_->sameDocument() && report_->reportStart() > 0) {
    const int from = report_->reportStart();
    for (LONG last = total + 1; first < last;) {
      const LONG middle = first + (last - first) / 2;
      if (comments->Item(middle)->GetReference()->GetStart() < from) first = middle + 1;
      else last = middle;
    }
  }
  // Our word processor puts a text into its comment in one call
  // (reportsteps.h); Word's members read and write it through a range.
  LinkCommentWriter writer(comments);
  // A cancel is looked for at every comment, the template's too.
  for (LONG i = 1; i <= total && link; ++i) {
    if (isCancelled()) return;
    if (i < first) continue;
    if (!writer.replace(i, link)) continue;
    link = nextText();
  }
}

}  // namespace vorm::generator
