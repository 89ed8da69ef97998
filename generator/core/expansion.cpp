// The expansion pass: the command list walked in document order, the
// template text before each command transferred into the report once, and
// each command expanded by its kind: LIMIT regions kept or dropped, MASTER
// sections written block by block by the road each takes (sectionroads.cpp),
// DISPLAY values written, OPEN commands bound. What a report and the
// document generated within itself do differently at a command is the
// run's road's to say (runroad.h).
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
#include "generator/core/sectionroads.h"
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

// The LINK region holds a section of its own.
bool HoldsSection(const AnnotationCommand& link) {
  for (const AnnotationCommand* entry = link.next; entry && !entry->equals(link); entry = entry->next)
    if (entry->isMaster()) return true;
  return false;
}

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
// paragraph's end: where the end mark goes (a report), the paragraph mark
// after it is spare. An omitted region that began a paragraph leaves none
// either.
bool VormDocumentGenerator::spareParagraphAfterLimit(int start, int endMark, bool omitted) {
  if (runRoad_->keepsCommandMarks() || !IsParagraphMark(endMark - 1) || !IsParagraphMark(endMark + 1)) return false;
  return !omitted || start == 0 || IsParagraphMark(start - 1);
}

// Passes over the template's spare paragraph mark before `end`: in place
// the report's copy of it goes.
void VormDocumentGenerator::skipSpareParagraph(const AnnotationCommand& limit, int end) {
  leaveOutTo(limit, end);
  copyPosition_ = end;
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
  if (copyPosition_ < repeatEnd) copyTo(repeatEnd);
  setCopyDepth(copyDepth_ - 1);
  copyPosition_ = repeatEnd;
  retagCopiedMark(repeatEnd, "ENDLINK", link.textString());
  if (fieldChangeLines_ && copyDepth_ == 0) SetActiveDocumentFlag(false);
}

void VormDocumentGenerator::setCopyDepth(int depth) {
  copyDepth_ = depth;
  report_->holdTemplateBookmarks(copyDepth_ > 0);
}

void VormDocumentGenerator::retagCopiedMark(int mark, const char* initials, const VormString& text) {
  if (!copyTo(mark + 1)) return;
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

void VormDocumentGenerator::copyLeftRegion(const std::function<void()>& copy) {
  trackedInReport(leftRegionTracked(), copy);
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
  if (copyPosition_ < link.position) copyTo(link.position);
  // The region keeps its paragraphs' list format as it stands: hidden, its
  // paragraphs show no number, and when its object comes back the region
  // is shown again as the user left it.
  trackedInReport(leftRegionTracked(), [&] { CopyHidden(*report_, link.position, after - link.position, 0); });
  copyPosition_ = after;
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

bool VormDocumentGenerator::copyTo(int end, CopiedValue* value) {
  if (end <= copyPosition_) return true;
  const int from = copyPosition_;
  const int at = errorReport_.hasMarkersToMove() ? reportCursor() : -1;
  VormStatus copied;
  // A new block in the document is shown, whatever the REPEAT region it is
  // written from looks like. (Only the document writes LINK regions and
  // shows regions that come back.)
  report_->setShowCopies(copyDepth_ > 0 || showingReturned_);
  report_->copyTemplateRange(copied, copyPosition_, end, false, at < 0 ? value : nullptr);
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
  // A LIMIT's mark goes with its region (expandLimitCommand).
  const int end = entry.isMaster() ? runRoad_->copyUpToMark(mark) : mark;
  if (end > copyPosition_ && !transferTo(entry, end)) return false;
  // In place the report's copy of the mark goes, as a copy leaves it out.
  leaveOutTo(entry, mark + 1);
  return true;
}

bool VormDocumentGenerator::expandLimitCommand(AnnotationCommand* entry, int mark) {
  copyPosition_ = runRoad_->resumeAtMark(mark);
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
  if (runRoad_->keepsLeftOutHidden()) hideOmittedLimit(mark, end.position);
  else dropOmittedLimit(entry, end.position, acrossCells);
  copyPosition_ = end.position + 1;
  if (spareParagraphAfterLimit(mark, end.position, true)) skipSpareParagraph(entry, end.position + 2);
  commandList_->skipRegion(true);
}

// The document keeps the region, hidden, marks and all: a later run in
// which its condition holds shows it again. Across cells and rows it is
// copied as a kept one is, and then hidden, whatever rows it spans.
void VormDocumentGenerator::hideOmittedLimit(int mark, int endMark) {
  if (InOneCell(mark, endMark)) {
    CopyHidden(*report_, mark, endMark + 1 - mark, 0);
    return;
  }
  const int from = reportCursor();
  copyTo(endMark + 1);
  changeReportTextSince(from, false);
}

// A report leaves the region out: its pasted copy goes, and a region
// across cells leaves their text out of the report.
void VormDocumentGenerator::dropOmittedLimit(const AnnotationCommand& entry, int endMark, bool acrossCells) {
  if (inPastedBlock(entry)) {
    if (acrossCells) clearReportCopyTo(endMark + 1);
    else dropReportCopyTo(endMark + 1);
  } else if (acrossCells) {
    const int from = reportCursor();
    copyTo(endMark + 1);
    changeReportTextSince(from, true);
  }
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
  if (copyPosition_ < mark) copyTo(mark);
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
  if (inPastedBlock(master)) {
    stepOverPastedBlock(&master, master.repeatEnd, false, 0);
    if (recursionIndent_) deeperLevelStart_ = noteReportMark();
  } else if (!copyBlockBeforeLevel(master)) {
    return false;
  }
  copyPosition_ = master.position;
  return true;
}

// The rest of the block, copied. The document keeps the level's MASTER
// mark, with the level's text, where a report leaves the mark out.
bool VormDocumentGenerator::copyBlockBeforeLevel(AnnotationCommand& master) {
  const bool keepsMark = runRoad_->keepsCommandMarks();
  const int from = keepsMark ? noteReportMark().cursor : 0;
  const int before = copyPosition_;
  if (!copyTo(master.repeatEnd)) return false;
  writeBlockParagraphEnd(&master, master.repeatEnd, false, 0, copyPosition_ - before);
  if (recursionIndent_) deeperLevelStart_ = noteReportMark();
  if (!keepsMark) return true;
  copyPosition_ = master.position;
  if (!copyTo(master.position + 1)) return false;
  rewritePastedComments(from, master);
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

ReportMark VormDocumentGenerator::noteReportMark() {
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
  const bool keepMark = runRoad_->keepsCommandMarks() ||
                        (local.isOk() && open.countEmptyTextArguments() == 0 && !open.hasComputedArguments());
  const int end = keepMark ? mark + 1 : mark;
  const bool markTransferred = keepMark && copyPosition_ < end;
  if (copyPosition_ < end && !transferTo(*entry, end)) {
    markText(LoadResourceString(kMsgSaveRefused), 0);
    return;
  }
  if (!keepMark) leaveOutTo(*entry, mark + 1);
  if (bridge && bound && markTransferred) NameBridgeOpenMark(*report_);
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
    transferTo(*start, runRoad_->copyUpToMark(end.position));
    leaveOutTo(*start, end.position + 1);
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
  if (!runRoad_->keepsLeftOutHidden() || limitEnd.isEmpty()) return false;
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

bool VormDocumentGenerator::expandMaster() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* master = &list.current();
  AnnotationCommand* repeat = repeatOfMaster(master);
  // Kept while a failure unwinds past it, so that it can be named.
  struct SectionWriting {
    std::vector<const AnnotationCommand*>& open;
    const int unwinding = std::uncaught_exceptions();
    ~SectionWriting() {
      if (std::uncaught_exceptions() == unwinding && !open.empty()) open.pop_back();
    }
  } writing{sectionsWriting_};
  sectionsWriting_.push_back(master);
  list.next(true);
  const std::unique_ptr<SectionRoad> road = runRoad_->sectionRoad(*this, *master, repeat, pastesBlocks());
  road->pasteAhead();
  if (road->atBlockStart() && !road->writeBlocks()) return false;
  return road->finish();
}

BlockLevel VormDocumentGenerator::enterBlockLevel(int indent) {
  BlockLevel level;
  level.indent = indent;
  if (indent > 0) level.start = noteReportMark();
  level.outer = std::exchange(deeperLevelStart_, std::nullopt);
  return level;
}

bool VormDocumentGenerator::writeBlockBody(const BlockLevel& level, int start, int length, AnnotationCommand& master,
                                           AnnotationCommand* repeat) {
  const bool written = expandLinkBody(start, length, false, &master, repeat);
  if (written && level.indent > 0) indentBlock(level.start, level.indent);
  deeperLevelStart_ = level.outer;
  return written;
}

// Written again from where the block stands in the document; a block the
// run before kept hidden is shown, and keeps the paragraph end behind it
// hidden (hideReturnedParagraphEnd).
bool VormDocumentGenerator::writeBlockAgain(AnnotationCommand& link, AnnotationCommand& master) {
  const ShowingReturned shown(showingReturned_, HiddenRange(link.position, link.position + link.repeatExtent));
  const bool holdsSection = HoldsSection(link);
  const bool written = expandLinkBody(link.position, link.repeatExtent, true, &master);
  if (written && showingReturned_ && !holdsSection) hideReturnedParagraphEnd(master);
  return written;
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
    copyTo(end);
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
  const bool ownText = runRoad_->keepsCommandMarks() && start->recursionLevel > 0;
  const int from = ownText ? noteReportMark().cursor : 0;
  if (field->getAttribute().getType() == VormValue::Graphic) writeFieldPicture(*start, *field, p, q);
  else writeFieldValue(*start, *field, p, q);
  // A value written into the copy of the fields around its region leaves
  // the copy position behind them.
  copyPosition_ = std::max(copyPosition_, runRoad_->resumeAtMark(q));
  if (ownText && copyTo(q + 1)) rewritePastedComments(from, *end);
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
  const bool ownText = runRoad_->keepsCommandMarks() && paired && start.recursionLevel > 0;
  const int from = ownText ? noteReportMark().cursor : 0;
  transferTo(start, runRoad_->copyUpToMark(p));
  markInReport(parse, WithCommand(kMsgFieldNotReadable, start));
  if (!paired) {
    // What follows is not its end: that entry is expanded next.
    leaveOutTo(start, q);
    copyPosition_ = q;
    return;
  }
  leaveOutTo(start, q + 1);
  copyPosition_ = runRoad_->resumeAtMark(q);
  if (ownText && copyTo(q + 1)) rewritePastedComments(from, end);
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
  transferTo(entry, runRoad_->copyUpToMark(start));
  const bool pasted = inPastedBlock(entry);
  // Read whatever the view shows: within the document a block of an object
  // new to the set is copied from the section the run before kept hidden.
  VormString text = TextWithHidden(start + 1, regionEnd);
  if (text.length() == 1) text = PlaceholderPicturePath();
  if (text.isEmpty()) {
    leaveOutTo(entry, regionEnd + 1);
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
    leaveOutTo(entry, regionEnd + 1);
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
      WriteDisplayPicture(*report_, text, picture, placement, pasted, regionEnd + 1 - start);
  if (!written.isOk())
    errorReport_.markError(written, PictureErrorName(text, field.getSourceName(), field.getAttribute().getName()),
                           Cursor(), true);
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
// placeholder is then never copied and deleted (copyTemplateRange). The
// value takes the place of the placeholder with its DISPLAY's mark, which
// only a report leaves out.
bool VormDocumentGenerator::readsValueBeforeCopy(const AnnotationCommand& entry, const Field& field, int placeholder) {
  return !runRoad_->keepsCommandMarks() && !inPastedBlock(entry) && placeholder == 2 &&
         !errorReport_.hasMarkersToMove() && field.getClass().getDomain().isKdviDomain();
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
  copyTo(end, text ? &copied : nullptr);
  return copied.written;
}

// In the document, a value outside every block is compared with the text
// its marks hold now (the value of the run before) when changes are traced
// or shown: a tracing run lists a changed value with its old text, and with
// change lines it goes in as a revision. Whether it goes in as one.
bool VormDocumentGenerator::noteValueChange(const AnnotationCommand& entry, int start, int regionEnd,
                                            const VormString& text) {
  if (!runRoad_->keepsCommandMarks() || (!traceReport_ && !fieldChangeLines_) || copyDepth_ != 0) return false;
  const VormString old = RangeText(start + 1, regionEnd);
  if (old == text) return false;
  if (traceReport_) traceReport_->writeValueChange(&entry, old, text);
  return fieldChangeLines_;
}

void VormDocumentGenerator::writeFieldValue(const AnnotationCommand& entry, const Field& field, int start,
                                            int regionEnd) {
  DisplayValue value = placeDisplayValue(entry, field, start, regionEnd);
  if (readDisplayValue(entry, field, value)) return;
  if (value.fieldsEnd > 0) return writeValueInFields(entry, field, value);
  if (value.failed) return leaveFailedValue(entry, field, value);
  writeReadValue(entry, value);
}

VormDocumentGenerator::DisplayValue VormDocumentGenerator::placeDisplayValue(const AnnotationCommand& entry,
                                                                             const Field& field, int start,
                                                                             int regionEnd) {
  DisplayValue value;
  value.start = start;
  value.regionEnd = regionEnd;
  // Where the marks stay, a region the run before left empty (its value
  // was empty) has no placeholder: the DISPLAY's mark is followed by its
  // ENDDISP, which the value goes in front of. A placeholder of two there
  // would be that end mark, which the value replaced, and the run after
  // refused the document (the README's Decisions).
  const bool emptyRegion = runRoad_->keepsCommandMarks() && regionEnd == start + 1;
  value.placeholder = emptyRegion ? 1 : PlaceholderLength(start, regionEnd);
  // A value in or of a field goes into the report's whole copy of the
  // fields around its region (fieldvalues.cpp).
  value.fieldsEnd = reportFieldsAroundValue(entry, start, regionEnd, value.placeholder);
  // A pasted block may hold only the placeholder's first character.
  value.inGap = value.fieldsEnd == 0 && inPastedBlock(entry) && valueInGap(start);
  const VormString attribute = field.getAttribute().getName();
  value.formatted = attribute.str().find("FormattedText") != std::string::npos;
  value.html = attribute.str().find("HTMLDocumentation") != std::string::npos;
  return value;
}

bool VormDocumentGenerator::readDisplayValue(const AnnotationCommand& entry, const Field& field, DisplayValue& value) {
  std::optional<VormValue> read;
  // A formatted text comes on the clipboard, which the copy uses: it is
  // read after the copy.
  if (value.fieldsEnd > 0) {
    // Copied already.
  } else if (!value.formatted && readsValueBeforeCopy(entry, field, value.placeholder)) {
    read = field.evaluate(value.evaluation, bindings_.bindings(), nullptr, value.link);
    if (copiedWithValue(*read, value.evaluation, value.link, value.html, entry.inTableMaster != 0,
                        value.start + value.placeholder))
      return true;
  } else {
    transferTo(entry, value.start + value.placeholder);
  }
  // The clipboard holds the template's copy now: emptied, it holds only
  // what the domain puts there.
  if (value.formatted) EmptyClipboardForValue();
  if (!read) read = field.evaluate(value.evaluation, bindings_.bindings(), nullptr, value.link);
  value.failed = !value.evaluation.isOk() && value.evaluation.getCode() != kStatusRegionUnavailable;
  if (value.evaluation.isOk()) value.text = read->toString();
  return false;
}

ReportValue VormDocumentGenerator::reportValueOf(const AnnotationCommand& entry, const DisplayValue& value) {
  ReportValue written;
  if (!value.failed) {
    written.text = value.text;
    written.formatted = value.formatted;
    written.html = value.html;
    written.link = value.link;
  }
  // The value replaces its placeholder with the DISPLAY's mark where the
  // marks go (a report), behind the mark where they stay.
  written.markGoes = !runRoad_->keepsCommandMarks();
  written.changed = !value.failed && noteValueChange(entry, value.start, value.regionEnd, value.text);
  written.placeholder = value.inGap ? 1 : value.placeholder;
  written.command.inTableMaster = entry.inTableMaster != 0;
  written.command.insideMaster = entry.insideMaster && !value.inGap;
  written.command.markPosition = value.start;
  written.regionEnd = value.regionEnd;
  return written;
}

void VormDocumentGenerator::writeReadValue(const AnnotationCommand& entry, const DisplayValue& value) {
  const ReportValue written = reportValueOf(entry, value);
  // Most values are written without the two switches of the selection.
  if (report_->writeValueFromTemplate(written)) return;
  report_->enterNamedReport();
  report_->writeValueText(written);
  report_->switchToTemplate();
}

// The rest of the region goes into the copy too; with no value, the
// placeholder goes and a marker says why.
void VormDocumentGenerator::writeValueInFields(const AnnotationCommand& entry, const Field& field,
                                               const DisplayValue& value) {
  ReportValue written = reportValueOf(entry, value);
  written.command.insideMaster = false;
  const auto write = [&](int placeholder) {
    written.placeholder = placeholder;
    report_->writeValueText(written);
  };
  const auto markFailure = [&](int at) { markValueFailure(field, value.evaluation, at); };
  writeValueAmongFields(value.start, value.regionEnd, value.placeholder, value.fieldsEnd, write,
                        value.failed ? markFailure : std::function<void(int)>());
}

void VormDocumentGenerator::leaveFailedValue(const AnnotationCommand& entry, const Field& field,
                                             const DisplayValue& value) {
  report_->enterNamedReport();
  // In place the rest of the region's copy goes too.
  const int rest =
      inPastedBlock(entry) && !value.inGap ? value.regionEnd + 1 - (value.start + value.placeholder) : 0;
  Select(Cursor() - (value.inGap ? 1 : value.placeholder), Cursor() + (rest > 0 ? rest : 0));
  DeleteSelection();
  markValueFailure(field, value.evaluation, Cursor());
  report_->switchToTemplate();
}

void VormDocumentGenerator::markValueFailure(const Field& field, const VormStatus& evaluation, int at) {
  VormStatus image;
  const VormString message(LoadResourceString(kMsgFieldNotEvaluated).str() + " " + field.writeText(image).str());
  errorReport_.markError(evaluation, message, at, true);
}

void VormDocumentGenerator::finishExpansion() {
  if (!report_) return;
  if (discardsReport()) return discardReport();
  if (!failed_ && !cancelled_ && status_.isOk()) {
    const int tail = report_->templateTextEnd();
    if (tail > copyPosition_) copyTo(tail);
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
  if (runRoad_->namesBlocksAtEnd() && !failed_ && !cancelled_) fixLinkComments();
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
