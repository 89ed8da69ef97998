// The roads a MASTER section is written by (sectionroads.h): the section's
// steps in order on each road, and the two layouts of its blocks.
//
// Every road: the section's blocks, one per LINK region of the section in
// list order, each bound to its object; the section's REPEAT active while
// they are written; the REPEAT region passed once they are.
// - The report copied block by block writes a block per object in the set,
//   each copied from the REPEAT region, and nothing of the regions of
//   objects that left it nor of the REPEAT region.
// - The document generated within itself frames each new block with LINK
//   and ENDLINK marks that name its object, writes a block an earlier run
//   wrote again where it stands, keeps a left region hidden when asked to,
//   and keeps the REPEAT region, hidden, for the next run.
// - The optimised report pastes the section's blocks from the block cache
//   before the first is written (a run at a time for blocks made as they
//   are written), and writes each block's commands where they stand in the
//   pasted copy.
// - Its master tables paste a table section's rows as paragraphs; the text
//   becomes a table again once the section is written (restoreMasterTable,
//   after expandMaster).
#include "generator/core/sectionroads.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/replicator.h"
#include "generator/core/activesections.h"
#include "generator/core/commandlookups.h"
#include "generator/core/commandwords.h"
#include "generator/core/generator.h"
#include "generator/output/blockcache.h"
#include "generator/output/reportdocument.h"
#include "generator/output/tablerows.h"
#include "generator/output/wordsteps.h"

namespace vorm::generator {

namespace {

// The region's object left the set: the evaluation marked the region, which gets no block.
bool LeftTheSet(const AnnotationCommand& link) {
  return !link.matched && (link.unmatchedMark0 || link.unmatchedMark1);
}

// The LINK region holds a section of its own.
bool HoldsSection(const AnnotationCommand& link) {
  for (const AnnotationCommand* entry = link.next; entry && !entry->equals(link); entry = entry->next)
    if (entry->isMaster()) return true;
  return false;
}

}  // namespace

// The blocks of a section that repeats table rows: each is copied into a
// row of its own (startTableBlock), the rows an earlier run wrote above the
// template's row are written again block by block.
class VormDocumentGenerator::TableRows final : public SectionLayout {
 public:
  TableRows(VormDocumentGenerator& generator, AnnotationCommand& master)
      : SectionLayout(generator, master), oldRows_(RowsWrittenBefore(master)) {}

  bool rows() const override { return true; }
  void startBlock() override {
    g_.startTableBlock(master_, first_, oldRows_);
    first_ = false;
    blockStart_ = g_.tableBlockEnd_;
  }
  void endBlock() override;
  // The region stays a row among the section's rows, its text hidden.
  void carryOverLeftRegion(AnnotationCommand& link) override {
    g_.carryOverLeftRow(master_, link, first_, oldRows_);
  }
  // After the last block the report goes on after the table; without a
  // block the text before the table still goes in.
  void endSection(bool anyShown) override { g_.endTableSection(master_, !first_, anyShown, oldRows_); }
  void writeSectionTail() override { g_.writeSectionTail(master_); }
  void keepForNextRun() override;
  // An end mark in the last row of the section: the report goes on behind
  // the section's rows, and so does the copy.
  void passSectionEnd() override {
    if (EndMarkInLastRow(master_) >= 0) g_.copyPosition_ = PositionAfterRow(master_.repeatEnd);
  }

 private:
  // No row of the section was written yet.
  bool first_ = true;
  // The rows an earlier run wrote into the document above the template's.
  const int oldRows_;
  // Where the block being written begins in the report.
  int blockStart_ = 0;
};

// In the document a block's later rows are pasted from the rows kept
// hidden for the next run, and their cells' text copied in shown: the
// marks that end those rows are shown with the block.
void VormDocumentGenerator::TableRows::endBlock() {
  g_.noteTableBlockEnd();
  if (g_.reportMode_ || BlockRowCount(master_) < 2) return;
  g_.report_->enterNamedReport();
  ShowRowMarks(blockStart_, g_.tableBlockEnd_);
  g_.report_->switchToTemplate();
}

// The rows of the REPEAT region stay with the section's end mark, hidden,
// and what stands between them (keepSectionRest).
void VormDocumentGenerator::TableRows::keepForNextRun() {
  AnnotationCommandList& list = *g_.commandList_;
  AnnotationCommand* repeatEntry = &list.current();
  list.skipRegion(true);
  g_.keepSectionRest(master_, list.current().position);
  list.setCurrent(repeatEntry);
}

// The blocks of a section of paragraphs follow one another where the
// section stands.
class VormDocumentGenerator::Paragraphs final : public SectionLayout {
 public:
  using SectionLayout::SectionLayout;

  bool rows() const override { return false; }
  void copyTextBeforeBlocks() override { g_.copyTextBeforeBlocks(master_); }
  void carryOverLeftRegion(AnnotationCommand& link) override { g_.carryOverLeftRegion(link); }
  void keepForNextRun() override;
};

void VormDocumentGenerator::Paragraphs::keepForNextRun() {
  const int repeatStart = master_.repeatStart;
  if (g_.copyPosition_ < repeatStart) g_.copyTo(repeatStart);
  const int from = g_.noteReportMark().cursor;
  // The section kept for the next run is the user's text: it goes as it
  // stands, its paragraphs' list numbers included.
  CopyHidden(*g_.report_, repeatStart, master_.repeatExtent, 1);
  // A deeper recursion level's REPEAT region carries that level's texts.
  if (g_.recursionLevelOf(master_) > 0)
    g_.rewritePastedComments(from, g_.entryAfterRegion(&g_.commandList_->current()));
}

std::unique_ptr<VormDocumentGenerator::SectionLayout> VormDocumentGenerator::SectionLayout::Of(
    VormDocumentGenerator& generator, AnnotationCommand& master) {
  if (TableSectionOf(master).rowInTable) return std::make_unique<TableRows>(generator, master);
  return std::make_unique<Paragraphs>(generator, master);
}

VormDocumentGenerator::SectionRoad::SectionRoad(VormDocumentGenerator& generator, AnnotationCommand& master,
                                                AnnotationCommand* repeat)
    : g_(generator),
      master_(master),
      repeat_(repeat),
      repeatStart_(master.repeatStart),
      layout_(SectionLayout::Of(generator, master)),
      // Every block of the section goes as deep as its REPEAT's level: read
      // once, not by a walk over the section's regions per block.
      indent_(generator.recursionIndent_ && repeat ? repeat->recursionLevel : 0) {}

VormDocumentGenerator::SectionRoad::~SectionRoad() = default;

bool VormDocumentGenerator::SectionRoad::atBlockStart() {
  if (g_.commandList_->current().isLinkStart()) return true;
  return makeNextBlocks() > 0;
}

int VormDocumentGenerator::SectionRoad::makeNextBlocks() { return g_.makePendingBlocks(master_); }

bool VormDocumentGenerator::SectionRoad::writeBlocks() {
  AnnotationCommandList& list = *g_.commandList_;
  VormStatus parse;
  auto section = std::make_unique<Replicator>(parse, MasterAsRepeatText(master_.textString()));
  if (!parse.isOk()) {
    g_.status_ = parse;
    g_.markText(WithCommand(kMsgRepeatNotRead, master_),
                repeat_ ? repeat_->position : master_.position);
    return false;
  }
  PushActiveSection(std::move(section));
  const Replicator& active = *InnermostActiveSection();
  beforeBlocks();
  while (atBlockStart()) {
    if (g_.isCancelled()) return false;
    if (!writeBlock(list.current(), active)) return false;
    g_.reportSectionProgress();
  }
  if (!PopActiveSection()) {
    g_.status_ = VormStatus(kStatusInvalidCommandContext, "");
    g_.mark(kMsgNoActiveSection, list.current().position);
  }
  return true;
}

bool VormDocumentGenerator::SectionRoad::writeBlock(AnnotationCommand& link, const Replicator& active) {
  if (LeftTheSet(link)) {
    leaveLeftBlock(link);
    return true;
  }
  return writeNewBlock(link, active);
}

void VormDocumentGenerator::SectionRoad::leaveLeftBlock(AnnotationCommand& link) {
  g_.commandList_->skipRegion(true);
  g_.logSourceLeft(link.textString(), &link);
}

bool VormDocumentGenerator::SectionRoad::writeNewBlock(AnnotationCommand& link, const Replicator& active) {
  const VormObject object = link.textString() == kDummyLinkText || !link.boundObject().isUndefined()
                                ? link.boundObject()
                                : g_.objectOfCommandText(link.textString(), master_.position);
  g_.bindings_.push(SourceBinding(active, object, 0));
  startNewBlock();
  if (repeat_ && repeat_->isSecondForm()) g_.markLinkTarget(link);
  const bool written = writeBlockFromRepeat(link);
  g_.logSourceEntered(object, &link);
  g_.bindings_.pop(1);
  if (!written && (!g_.status_.isOk() || g_.cancelled_)) return false;
  anyShown_ = true;
  if (written) blockWritten(link);
  return true;
}

// A report's blocks hold a copy of the REPEAT region and an object each:
// they go as they are written, not all at the end.
void VormDocumentGenerator::SectionRoad::blockWritten(AnnotationCommand& link) {
  g_.commandList_->releaseWritten(&link, link.partner);
  // Only its text is read again, at the end of the run.
  if (link.namesReportBlock()) g_.commandList_->retireWrittenLink(&link);
}

VormDocumentGenerator::SectionRoad::BlockLevel VormDocumentGenerator::SectionRoad::enterBlockLevel() {
  BlockLevel level;
  if (indent_ > 0) level.start = g_.noteReportMark();
  level.outer = std::exchange(g_.deeperLevelStart_, std::nullopt);
  return level;
}

bool VormDocumentGenerator::SectionRoad::writeBlockBody(const BlockLevel& level, int start, int length) {
  const bool written = g_.expandLinkBody(start, length, false, &master_, repeat_);
  if (written && indent_ > 0) g_.indentBlock(level.start, indent_);
  g_.deeperLevelStart_ = level.outer;
  return written;
}

int VormDocumentGenerator::SectionRoad::reportBlockLength() const { return master_.repeatEnd - repeatStart_; }

bool VormDocumentGenerator::SectionRoad::finish() {
  AnnotationCommandList& list = *g_.commandList_;
  if (!list.current().isRepeat() || list.current().isEnd) {
    g_.failAt(kStatusDocumentNotGenerated, kMsgMasterEndMissing, master_);
    return false;
  }
  afterBlocks();
  list.skipRegion(true);
  // The text after the end mark, its paragraph mark first, is the user's
  // and goes as it stands: hidden, it would join the text after the
  // section to the last block where the end marks close the block's line.
  g_.copyPosition_ = list.current().position + 1;
  layout_->passSectionEnd();
  if (!list.current().isEmpty()) list.next(true);
  return true;
}

// The document generated within itself: a block an earlier run wrote is
// written again where it stands, a new one is framed by LINK marks that
// name its object, and the REPEAT region stays for the next run.
class VormDocumentGenerator::DocumentRoad final : public SectionRoad {
 public:
  using SectionRoad::SectionRoad;

 private:
  // The text between the MASTER and the REPEAT is the user's: it goes as
  // it stands, before the first block.
  void beforeBlocks() override { layout_->copyTextBeforeBlocks(); }
  bool writeBlock(AnnotationCommand& link, const Replicator& active) override;
  void leaveLeftBlock(AnnotationCommand& link) override;
  bool rewriteBlockInPlace(AnnotationCommand& link, const Replicator& active);
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  // The document reads its levels' regions again later: a written block's
  // region stays in the list.
  void blockWritten(AnnotationCommand&) override {}
  void afterBlocks() override;
};

bool VormDocumentGenerator::DocumentRoad::writeBlock(AnnotationCommand& link, const Replicator& active) {
  if (LeftTheSet(link)) {
    leaveLeftBlock(link);
    return true;
  }
  if (link.matched) return rewriteBlockInPlace(link, active);
  return writeNewBlock(link, active);
}

// The region of an object that left the set stays, hidden, when asked to.
void VormDocumentGenerator::DocumentRoad::leaveLeftBlock(AnnotationCommand& link) {
  layout_->carryOverLeftRegion(link);
  SectionRoad::leaveLeftBlock(link);
}

// A block an earlier run wrote into this document: written again where it
// stands. A block whose object left the set in an earlier run was kept
// there, hidden; now that the object is back, so is its block.
bool VormDocumentGenerator::DocumentRoad::rewriteBlockInPlace(AnnotationCommand& link, const Replicator& active) {
  const VormObject object = g_.objectOfCommandText(link.textString(), link.position);
  g_.bindings_.push(SourceBinding(active, object, 0));
  layout_->startBlock();
  g_.copyPosition_ = link.position;
  bool written = false;
  {
    const ShowingReturned shown(g_.showingReturned_, HiddenRange(link.position, link.position + link.repeatExtent));
    const bool holdsSection = HoldsSection(link);
    written = g_.expandLinkBody(link.position, link.repeatExtent, true, &master_);
    if (written && g_.showingReturned_ && !holdsSection) g_.hideReturnedParagraphEnd(master_);
  }
  layout_->endBlock();
  g_.bindings_.pop(1);
  if (!written) return false;
  anyShown_ = true;
  return true;
}

// A new block's copy begins behind the REPEAT's mark, which becomes its LINK mark.
void VormDocumentGenerator::DocumentRoad::startNewBlock() {
  g_.copyPosition_ = repeatStart_ + 1;
  layout_->startBlock();
}

bool VormDocumentGenerator::DocumentRoad::writeBlockFromRepeat(AnnotationCommand& link) {
  const BlockLevel level = enterBlockLevel();
  g_.openLinkRegion(link, repeatStart_);
  const bool written = writeBlockBody(level, repeatStart_ + 1, master_.repeatEnd - repeatStart_ - 1);
  if (written) g_.closeLinkRegion(link, master_.repeatEnd);
  else g_.setCopyDepth(g_.copyDepth_ - 1);
  layout_->endBlock();
  return written;
}

// The REPEAT region is kept, hidden, with the section's end mark, for the
// next run.
void VormDocumentGenerator::DocumentRoad::afterBlocks() {
  layout_->endSection(anyShown_);
  layout_->keepForNextRun();
}

// The report copied from the template block by block.
class VormDocumentGenerator::ReportRoad final : public SectionRoad {
 public:
  using SectionRoad::SectionRoad;

 private:
  void beforeBlocks() override { layout_->copyTextBeforeBlocks(); }
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  void afterBlocks() override;
};

// A report's block begins at the REPEAT: the text before it went once,
// before the first block (copyTextBeforeBlocks), where the word processor's
// own report copies it again before every block.
void VormDocumentGenerator::ReportRoad::startNewBlock() {
  g_.copyPosition_ = std::max(master_.position + 1, repeatStart_);
  layout_->startBlock();
}

bool VormDocumentGenerator::ReportRoad::writeBlockFromRepeat(AnnotationCommand&) {
  const bool written = writeBlockBody(enterBlockLevel(), repeatStart_, reportBlockLength());
  layout_->endBlock();
  return written;
}

// A report writes nothing of the REPEAT region itself. The text before the
// REPEAT of a section without blocks shows in the document, and so in a
// report.
void VormDocumentGenerator::ReportRoad::afterBlocks() {
  layout_->endSection(anyShown_);
  if (anyShown_) layout_->writeSectionTail();
  layout_->copyTextBeforeBlocks();
}

// The optimised report: every block of the section is in the report before
// the first is written, and each block's commands are written where they
// stand in its copy. The section's blocks are read through their gaps
// while it is written.
class VormDocumentGenerator::PastedRoad : public SectionRoad {
 public:
  PastedRoad(VormDocumentGenerator& generator, AnnotationCommand& master, AnnotationCommand* repeat)
      : PastedRoad(generator, master, repeat, false) {}
  ~PastedRoad() override;
  PastedRoad(const PastedRoad&) = delete;
  PastedRoad& operator=(const PastedRoad&) = delete;

  void pasteAhead() override;

 protected:
  // `paragraphRows`: the rows of the section's table are paragraphs while
  // it is written.
  PastedRoad(VormDocumentGenerator& generator, AnnotationCommand& master, AnnotationCommand* repeat,
             bool paragraphRows);
  // Pastes the section's blocks (or the first run of them); the template
  // start of every block.
  virtual int pasteBlocks();
  int makeNextBlocks() override;
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  void afterBlocks() override;
  // A table section without blocks: pasted rows leave the report behind
  // the table; with none, the text before the table still goes in.
  void endWithoutBlocks();

 private:
  // A block is a row, or a run of rows.
  const bool rowBlocks_;
  // Blocks whose LINK regions are made a run at a time are pasted with them.
  const bool runByRun_;
  bool firstRun_ = true;
  // Where each block's copy begins in the template.
  int rowStart_;
  bool pastedAny_ = false;
  bool gapsOpen_ = false;
};

VormDocumentGenerator::PastedRoad::PastedRoad(VormDocumentGenerator& generator, AnnotationCommand& master,
                                              AnnotationCommand* repeat, bool paragraphRows)
    : SectionRoad(generator, master, repeat),
      rowBlocks_(layout_->rows() || paragraphRows),
      runByRun_(generator.pastesRunByRun(master, rowBlocks_)),
      rowStart_(repeatStart_) {}

VormDocumentGenerator::PastedRoad::~PastedRoad() {
  if (gapsOpen_) g_.openGaps_.pop_back();
}

void VormDocumentGenerator::PastedRoad::pasteAhead() {
  rowStart_ = pasteBlocks();
  g_.openGaps_.push_back(&g_.gapsOf(master_, rowStart_, rowBlocks_));
  gapsOpen_ = true;
}

// As rows, a run at a time, or all at once.
int VormDocumentGenerator::PastedRoad::pasteBlocks() {
  if (layout_->rows()) return g_.pasteSectionRows(master_);
  if (runByRun_) atBlockStart();
  else g_.pasteSectionBlocks(master_);
  return repeatStart_;
}

int VormDocumentGenerator::PastedRoad::makeNextBlocks() {
  const int made = SectionRoad::makeNextBlocks();
  if (runByRun_) g_.pasteBlockRun(master_, made, std::exchange(firstRun_, false));
  return made;
}

void VormDocumentGenerator::PastedRoad::startNewBlock() {
  g_.copyPosition_ = rowStart_;
  pastedAny_ = true;
}

bool VormDocumentGenerator::PastedRoad::writeBlockFromRepeat(AnnotationCommand&) {
  return writeBlockBody(enterBlockLevel(), repeatStart_, reportBlockLength());
}

void VormDocumentGenerator::PastedRoad::afterBlocks() {
  endWithoutBlocks();
  if (anyShown_) layout_->writeSectionTail();
}

void VormDocumentGenerator::PastedRoad::endWithoutBlocks() {
  // No row was written through the layout: its end is that of a section
  // without blocks.
  if (!pastedAny_ && !master_.insideMaster) layout_->endSection(anyShown_);
}

// The master tables of the optimised road: a prepared section's rows are
// pasted as paragraphs, one a block, behind the text before its table and
// its heading rows.
class VormDocumentGenerator::MasterTableRoad final : public PastedRoad {
 public:
  MasterTableRoad(VormDocumentGenerator& generator, AnnotationCommand& master, AnnotationCommand* repeat)
      : PastedRoad(generator, master, repeat, true) {}

 private:
  int pasteBlocks() override { return g_.pasteSectionTextRows(master_); }
  // The paragraphs of the rows keep the text after the section's end mark
  // in its last row: no tail goes behind them.
  void afterBlocks() override { endWithoutBlocks(); }
};

std::unique_ptr<VormDocumentGenerator::SectionRoad> VormDocumentGenerator::sectionRoadOf(AnnotationCommand& master,
                                                                                         AnnotationCommand* repeat) {
  if (!reportMode_) return std::make_unique<DocumentRoad>(*this, master, repeat);
  if (!pastesBlocks()) return std::make_unique<ReportRoad>(*this, master, repeat);
  if (master.tableMaster) return std::make_unique<MasterTableRoad>(*this, master, repeat);
  return std::make_unique<PastedRoad>(*this, master, repeat);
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
  // A table section written inside a block of this one has rows of its own.
  struct KeptSectionStart {
    int& start;
    const int kept;
    ~KeptSectionStart() { start = kept; }
  } keptSectionStart{tableSectionStart_, tableSectionStart_};
  const std::unique_ptr<SectionRoad> road = sectionRoadOf(*master, repeat);
  road->pasteAhead();
  if (road->atBlockStart() && !road->writeBlocks()) return false;
  return road->finish();
}

}  // namespace vorm::generator
