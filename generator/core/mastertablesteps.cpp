// Master tables on the optimised road: a TABLEINFO section that repeats one
// table row has its table turned into text in the template part before the
// command list is read, so each block is one paragraph pasted from the
// block cache; after the section is written its text, heading rows and
// blocks, becomes a table again with its saved format.
//
// Only sections that the row road could paste row by row are prepared: not
// inside another section, the REPEAT and its end in one row, the MASTER's
// marks outside that table, and no section inside the row. Every other
// section, and every section when ParaReplacementChar is empty (values in
// the rows could not keep their paragraph marks), stays a table and takes
// the row road; the log says so.
//
// Failure: a table that cannot be turned back marks message 62702 and fails
// the run's status; the word processor's refusals raise _com_error.
#include <iostream>

#include "base/messageids.h"
#include "base/resources.h"
#include "document/commentcommands.h"
#include "generator/core/generator.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "generator/tables/tableinfoconverter.h"
#include "wordops/wordextras.h"

namespace vorm::generator {

namespace {

bool InTable(int position) { return TableColumnAt(position) > 0; }

// The section's REPEAT and its end share one row, the section's own marks
// lie outside that table, and no section starts inside the REPEAT region.
// The entries' positions are those before the tables before them were
// prepared, which moved them by `shift`.
bool RepeatsOneRow(const AnnotationCommand& master, const AnnotationCommand& repeat, int shift) {
  const AnnotationCommand* repeatEnd = repeat.partner;
  if (!repeatEnd || !master.partner) return false;
  for (const AnnotationCommand* entry = repeat.next; entry && entry != repeatEnd; entry = entry->next)
    if (entry->isMaster()) return false;
  const int start = repeat.position + shift, end = repeatEnd->position + shift;
  if (!InTable(start) || !InTable(end)) return false;
  if (InTable(master.position + shift) || InTable(master.partner->position + shift)) return false;
  return RowStartAt(start) == RowStartAt(end);
}

}  // namespace

void VormDocumentGenerator::prepareMasterTables() {
  savedTables_.clear();
  masterTableText_.paraReplacement = paraReplacementChar_;
  masterTableText_.separator = TableFieldSeparator();
  if (paraReplacementChar_.isEmpty()) {
    std::cerr << "--- " << LoadResourceString(kMsgMasterTablesNeedReplacement).str() << std::endl;
    return;
  }
  VormStatus remembered;
  RememberCommentInRange(remembered, 0, report_->reportStart());
  if (!remembered.isOk()) return;
  AnnotationCommandList list(RememberedComments(), true);
  // Positions in the list are those before any table was prepared; the
  // tables before a section moved it by `shift`.
  int shift = 0;
  int depth = 0;
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    if (!entry->isMaster()) continue;
    if (entry->isEnd) {
      --depth;
      continue;
    }
    if (++depth != 1 || !entry->textContains("TABLEINFO")) continue;
    AnnotationCommand* repeat = entry->next;
    if (!repeat || !repeat->isRepeat() || repeat->isEnd) continue;
    SavedTable saved;
    int moved = 0;
    if (!RepeatsOneRow(*entry, *repeat, shift) ||
        !PrepareMasterTable(repeat->position + shift, masterTableText_, saved, moved)) {
      std::cerr << "--- " << FormatResourceString(kMsgMasterTableNotPrepared, entry->textString()).str() << std::endl;
      continue;
    }
    saved.number = static_cast<int>(savedTables_.size()) + 1;
    saved.masterPosition = entry->position + shift;
    savedTables_.push_back(std::move(saved));
    shift += moved;
  }
  report_->shiftTemplatePart(shift);
  MoveTo(0);
  std::cerr << "--- Master tables turned into text: " << savedTables_.size() << std::endl;
}

const SavedTable* VormDocumentGenerator::savedTable(int number) const {
  if (number < 1 || number > static_cast<int>(savedTables_.size())) return nullptr;
  return &savedTables_[static_cast<size_t>(number - 1)];
}

void NumberMasterTables(AnnotationCommandList& list, const std::vector<SavedTable>& tables) {
  auto table = tables.begin();
  for (AnnotationCommand* entry = list.head(); entry && table != tables.end(); entry = entry->next) {
    if (!entry->isMaster() || entry->isEnd || entry->position != table->masterPosition || !entry->partner) continue;
    AnnotationCommand* end = entry->partner;
    entry->tableMaster = end->tableMaster = 1;
    entry->tableNumber = end->tableNumber = table->number;
    for (AnnotationCommand* inner = entry->next; inner && inner != end; inner = inner->next)
      if (inner->isMaster() || inner->isDisplay()) inner->inTableMaster = 1;
    entry = end;
    ++table;
  }
}

int VormDocumentGenerator::pasteSectionTextRows(AnnotationCommand& master) {
  const SavedTable& saved = *savedTable(master.tableNumber);
  masterTableStart_ = -1;
  masterTableNumber_ = master.tableNumber;
  // The text before the table goes as any template text; the heading rows
  // are pasted as they are, since a copy of text holding the field
  // separator would hop cells.
  copyTo(saved.tableStart, pendingSecond_);
  pendingSecond_ = false;
  const int count = newBlockCount(master);
  if (count == 0) return saved.rowStart;
  VormStatus entered;
  if (saved.rowStart > saved.tableStart) {
    Select(saved.tableStart, saved.rowStart);
    CopySelection();
    report_->switchToReport(entered);
    Paste();
  } else {
    report_->switchToReport(entered);
  }
  // A block is the row's paragraph without the REPEAT's end mark.
  BlockGaps values = gapsOf(master, saved.rowStart, true);
  values.pop_back();  // the cache leaves the REPEAT's end mark out itself
  blockCache().pasteTableBlocks(count, saved.rowStart, master.repeatEnd - saved.rowStart, saved.rowEnd, values);
  // Preparing the run may have moved the report part: the table's text is
  // counted back from the blocks.
  masterTableStart_ = Cursor() - (saved.rowStart - saved.tableStart);
  report_->switchToTemplate();
  copyPosition_ = saved.rowStart;
  return saved.rowStart;
}

void VormDocumentGenerator::restoreMasterTable() {
  if (!pastesBlocks() || masterTableStart_ < 0) return;
  const SavedTable* saved = savedTable(masterTableNumber_);
  const int start = masterTableStart_;
  masterTableStart_ = -1;
  if (!saved) return;
  VormStatus entered;
  report_->switchToReport(entered);
  const int end = Cursor();
  const int after = RestoreMasterTable(*saved, start, end, masterTableText_);
  if (after < 0) {
    MoveTo(end);
    status_ = VormStatus(kStatusDocumentNotGenerated, "");
    errorReport_.markError(status_, LoadResourceString(kMsgMasterTableNotRestored), end, true);
  }
  report_->switchToTemplate();
}

void VormDocumentGenerator::restoreCutMasterTable() {
  if (!pastesBlocks() || masterTableStart_ < 0) return;
  VormStatus entered;
  report_->switchToReport(entered);
  // The row the run stopped in ends where it stopped.
  if (Cursor() > masterTableStart_ && CharacterAt(Cursor() - 1) != '\r') TypeParagraph();
  report_->switchToTemplate();
  restoreMasterTable();
  // The end of the run writes on in the report, after the table.
  report_->switchToReport(entered);
  MoveTo(static_cast<int>(StoryEndPosition()) - 1);
}

}  // namespace vorm::generator
