// Master tables on the optimised road: a TABLEINFO section that repeats
// table rows has its table turned into text in the template part before the
// command list is read, so each block is a paragraph a row, pasted from the
// block cache; after the section is written its text, heading rows and
// blocks, becomes a table again with its saved format.
//
// A block may span several rows (one paragraph each) and hold sections of
// its own, whose blocks end with the paragraph replacement; a section may
// lie in another section's block, whose copies bring its text along. These
// stay tables and take the row road, and the log says why, once a section:
// a section inside the block of a section whose table is text, one whose
// REPEAT does not begin and end in the rows of one table or whose MASTER
// marks stand inside the table, a table whose text could not come back as
// the same table (one whose rows differ in length, or whose cells hold a
// table), and every table when ParaReplacementChar is empty (values
// in the rows could not keep their paragraph marks). A value that holds the
// separator or the replacement goes into the text with stand-ins for them
// (WithStandIns), which the restored table turns back.
//
// Failure: a table that cannot be turned back marks message 62702 and fails
// the run's status; the word processor's refusals raise _com_error.
#include <iostream>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/tableinfotext.h"
#include "document/commentcommands.h"
#include "generator/core/generator.h"
#include "generator/output/linebreaks.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"
#include "generator/tables/tableinfoconverter.h"
#include "wordops/wordextras.h"

namespace vorm::generator {

namespace {

bool InTable(int position) { return TableColumnAt(position) > 0; }

// Why a section's table stays a table, by what its marks say (a message
// number); 0 when the table may be turned into text. The entries' positions are those
// before the tables before them were prepared, which moved them by `shift`.
unsigned ShapeRefusal(const AnnotationCommand& master, const AnnotationCommand& repeat, bool inPreparedTable,
                      int shift) {
  // A table in the text of another section's table could not be turned
  // back into a table of its own.
  if (inPreparedTable) return kMsgMasterTableInsideBlock;
  const AnnotationCommand* repeatEnd = repeat.partner;
  if (!repeatEnd || !master.partner) return kMsgMasterTableRepeatNotInRows;
  const int start = repeat.position + shift, end = repeatEnd->position + shift;
  if (!InTable(start) || !InTable(end) || TableStartAt(start) != TableStartAt(end) || end < start)
    return kMsgMasterTableRepeatNotInRows;
  // The table's text is turned back from the MASTER's mark on.
  if (InTable(master.position + shift) || InTable(master.partner->position + shift)) return kMsgMasterTableMarksInside;
  return 0;
}

unsigned RefusalMessage(MasterTableRefusal refusal) {
  switch (refusal) {
    case MasterTableRefusal::kRowsOfDifferentLengths:
      return kMsgMasterTableRowsDiffer;
    case MasterTableRefusal::kHoldsSeparator:
      return kMsgMasterTableHoldsSeparator;
    case MasterTableRefusal::kHoldsReplacement:
      return kMsgMasterTableHoldsReplacement;
    case MasterTableRefusal::kParagraphMarksWithoutReplacement:
      return kMsgMasterTablesNeedReplacement;
    case MasterTableRefusal::kHoldsTable:
      return kMsgMasterTableHoldsTable;
    case MasterTableRefusal::kNotTurnedIntoText:
    case MasterTableRefusal::kNone:
      break;
  }
  return kMsgMasterTableNotTurned;
}

void LogTableKept(const AnnotationCommand& master, unsigned reason) {
  std::cerr << "--- "
            << FormatResourceString(kMsgMasterTableNotPrepared, master.textString(), LoadResourceString(reason)).str()
            << std::endl;
}

}  // namespace

void VormDocumentGenerator::prepareMasterTables() {
  savedTables_.clear();
  masterTableText_.paraReplacement = paraReplacementChar_;
  masterTableText_.separator = TableFieldSeparator();
  masterTableText_.separatorStandIn = kSeparatorStandIn;
  masterTableText_.replacementStandIn = kReplacementStandIn;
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
  // The end of the prepared section being walked through, if any.
  const AnnotationCommand* preparedEnd = nullptr;
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    if (entry == preparedEnd) preparedEnd = nullptr;
    if (!entry->isMaster() || entry->isEnd || !TableInfoIn(entry->textString().str()).found()) continue;
    AnnotationCommand* repeat = entry->next;
    if (!repeat || !repeat->isRepeat() || repeat->isEnd) continue;
    if (const unsigned reason = ShapeRefusal(*entry, *repeat, preparedEnd != nullptr, shift)) {
      LogTableKept(*entry, reason);
      continue;
    }
    SavedTable saved;
    int moved = 0;
    const MasterTableRefusal refusal = PrepareMasterTable(repeat->position + shift, repeat->partner->position + shift,
                                                          masterTableText_, saved, moved);
    if (refusal != MasterTableRefusal::kNone) {
      LogTableKept(*entry, RefusalMessage(refusal));
      continue;
    }
    saved.number = static_cast<int>(savedTables_.size()) + 1;
    saved.masterPosition = entry->position + shift;
    savedTables_.push_back(std::move(saved));
    shift += moved;
    if (!preparedEnd) preparedEnd = entry->partner;
  }
  report_->shiftTemplatePart(shift);
  // A value holding the separator or the replacement would split its cell
  // or its row when the table comes back: it holds stand-ins instead.
  if (!savedTables_.empty()) report_->setTableTextSeparator(masterTableText_.separator);
  MoveTo(0);
  std::cerr << "--- Master tables turned into text: " << savedTables_.size() << std::endl;
}

namespace {

bool StartsTableSection(const AnnotationCommand& entry) {
  return entry.isMaster() && !entry.isEnd && TableInfoIn(entry.textString().str()).found();
}

}  // namespace

bool VormDocumentGenerator::tableSectionInTableRows() {
  VormStatus remembered;
  RememberCommentInRange(remembered, 0, static_cast<int>(StoryEndPosition()));
  if (!remembered.isOk()) return false;
  AnnotationCommandList list(RememberedComments(), true);
  for (AnnotationCommand* entry = list.head(); entry; entry = entry->next) {
    AnnotationCommand* repeat = entry->next;
    if (!StartsTableSection(*entry) || !repeat || !repeat->isRepeat() || !repeat->partner) continue;
    for (AnnotationCommand* inner = repeat->next; inner && inner != repeat->partner; inner = inner->next) {
      if (!StartsTableSection(*inner)) continue;
      std::cerr << "--- " << FormatResourceString(kMsgTableSectionInTableSection, inner->textString()).str()
                << std::endl;
      return true;
    }
  }
  return false;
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
  if (master.insideMaster) return pasteSectionTextRowsInPlace(master, saved);
  // The text before the table goes as any template text; the heading rows
  // are pasted as they are, since a copy of text holding the field
  // separator would hop cells.
  copyTo(saved.tableStart);
  const int count = newBlockCount(master);
  if (count == 0) return saved.rowStart;
  if (saved.rowStart > saved.tableStart) {
    Select(saved.tableStart, saved.rowStart);
    CopySelection();
    report_->enterNamedReport();
    Paste();
  } else {
    report_->enterNamedReport();
  }
  pasteTextRowBlocks(master, saved, count);
  // Preparing the run may have moved the report part: the table's text is
  // counted back from the blocks.
  masterTableStart_ = Cursor() - (saved.rowStart - saved.tableStart);
  masterTableReportStart_ = report_->reportStart();
  report_->switchToTemplate();
  copyPosition_ = saved.rowStart;
  return saved.rowStart;
}

// A section inside a pasted block: the block brought the text before the
// table, the heading rows, the block's rows and the rest of the section's
// template along. The blocks go above the block's rows, which then go with
// that rest; without objects the table goes whole.
int VormDocumentGenerator::pasteSectionTextRowsInPlace(AnnotationCommand& master, const SavedTable& saved) {
  const int sectionEnd = matchingEnd(&master).position + 1;
  stepReportTo(saved.tableStart);
  const int count = newBlockCount(master);
  if (count == 0) {
    dropReportCopyTo(sectionEnd);
    return saved.rowStart;
  }
  report_->enterNamedReport();
  masterTableStart_ = Cursor();
  masterTableReportStart_ = report_->reportStart();
  report_->switchToTemplate();
  stepReportTo(saved.rowStart);
  report_->enterNamedReport();
  pasteTextRowBlocks(master, saved, count);
  const int at = Cursor();
  const int behind = at + count * blockCache().findBlocks(saved.rowStart)->length;
  Select(behind, behind + sectionEnd - saved.rowStart);
  DeleteSelection();
  MoveTo(at);
  report_->switchToTemplate();
  return saved.rowStart;
}

void VormDocumentGenerator::pasteTextRowBlocks(AnnotationCommand& master, const SavedTable& saved, int count) {
  // A block is the rows' paragraphs without the REPEAT's end mark.
  BlockGaps values = gapsOf(master, saved.rowStart, true);
  values.pop_back();  // the cache leaves the REPEAT's end mark out itself
  blockCache().pasteTableBlocks(count, saved.rowStart, master.repeatEnd - saved.rowStart, saved.rowEnd, values);
}

int VormDocumentGenerator::masterTableShift() const { return report_->reportStart() - masterTableReportStart_; }

void VormDocumentGenerator::restoreMasterTable() {
  if (!pastesBlocks() || masterTableStart_ < 0) return;
  const SavedTable* saved = savedTable(masterTableNumber_);
  const int start = masterTableStart_ + masterTableShift();
  masterTableStart_ = -1;
  if (!saved) return;
  report_->enterNamedReport();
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
  report_->enterNamedReport();
  // The row the run stopped in ends where it stopped.
  if (Cursor() > masterTableStart_ + masterTableShift() && CharacterAt(Cursor() - 1) != '\r') TypeParagraph();
  report_->switchToTemplate();
  restoreMasterTable();
  // The end of the run writes on in the report, after the table.
  report_->enterNamedReport();
  MoveTo(static_cast<int>(StoryEndPosition()) - 1);
}

}  // namespace vorm::generator
