// The roads a MASTER section is written by (sectionroads.h): the section's
// steps in order on each road.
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
#include <memory>
#include <utility>

#include "base/messageids.h"
#include "base/status.h"
#include "commands/replicator.h"
#include "commands/source.h"
#include "commands/tableinfotext.h"
#include "domains/object.h"
#include "generator/core/activesections.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/annotationcommandlist.h"
#include "generator/core/bindingcontext.h"
#include "generator/core/commandwords.h"
#include "generator/core/sectioncontext.h"
#include "generator/core/sectionlayouts.h"

namespace vorm::generator {

namespace {

// The region's object left the set: the evaluation marked the region, which gets no block.
bool LeftTheSet(const AnnotationCommand& link) {
  return !link.matched && (link.unmatchedMark0 || link.unmatchedMark1);
}

}  // namespace

SectionRoad::SectionRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat)
    : run_(run),
      master_(master),
      repeat_(repeat),
      repeatStart_(master.repeatStart),
      layout_(SectionLayout::Of(run, master)),
      // Every block of the section goes as deep as its REPEAT's level: read
      // once, not by a walk over the section's regions per block.
      indent_(run.indentsLevels() && repeat ? repeat->recursionLevel : 0) {}

SectionRoad::~SectionRoad() = default;

bool SectionRoad::atBlockStart() {
  if (run_.commands().current().isLinkStart()) return true;
  return makeNextBlocks() > 0;
}

int SectionRoad::makeNextBlocks() { return run_.makePendingBlocks(master_); }

bool SectionRoad::writeBlocks() {
  AnnotationCommandList& list = run_.commands();
  VormStatus parse;
  auto section = std::make_unique<Replicator>(parse, MasterAsRepeatText(master_.textString()));
  if (!parse.isOk()) {
    run_.failWith(parse, WithCommand(kMsgRepeatNotRead, master_), repeat_ ? repeat_->position : master_.position);
    return false;
  }
  PushActiveSection(std::move(section));
  const Replicator& active = *InnermostActiveSection();
  beforeBlocks();
  while (atBlockStart()) {
    if (run_.isCancelled()) return false;
    if (!writeBlock(list.current(), active)) return false;
    run_.reportSectionProgress();
  }
  if (!PopActiveSection()) run_.fail(kStatusInvalidCommandContext, kMsgNoActiveSection, list.current().position);
  return true;
}

bool SectionRoad::writeBlock(AnnotationCommand& link, const Replicator& active) {
  if (LeftTheSet(link)) {
    leaveLeftBlock(link);
    return true;
  }
  return writeNewBlock(link, active);
}

void SectionRoad::leaveLeftBlock(AnnotationCommand& link) {
  run_.commands().skipRegion(true);
  run_.logSourceLeft(link.textString(), &link);
}

bool SectionRoad::writeNewBlock(AnnotationCommand& link, const Replicator& active) {
  const VormObject object = link.textString() == kDummyLinkText || !link.boundObject().isUndefined()
                                ? link.boundObject()
                                : run_.objectOfCommandText(link.textString(), master_.position);
  run_.bindings().push(SourceBinding(active, object, 0));
  startNewBlock();
  if (repeat_ && repeat_->isSecondForm()) run_.markLinkTarget(link);
  const bool written = writeBlockFromRepeat(link);
  run_.logSourceEntered(object, &link);
  run_.bindings().pop(1);
  // A block that is not written stops the run (its status or the cancel
  // says why), as a block written again does: it shows nothing.
  if (!written) return false;
  anyShown_ = true;
  blockWritten(link);
  return true;
}

// A report's blocks hold a copy of the REPEAT region and an object each:
// they go as they are written, not all at the end.
void SectionRoad::blockWritten(AnnotationCommand& link) {
  run_.commands().releaseWritten(&link, link.partner);
  // Only its text is read again, at the end of the run.
  if (link.namesReportBlock()) run_.commands().retireWrittenLink(&link);
}

bool SectionRoad::writeReportBlock() {
  return run_.writeBlockBody(run_.enterBlockLevel(indent_), repeatStart_, master_.repeatEnd - repeatStart_, master_,
                             repeat_);
}

bool SectionRoad::finish() {
  AnnotationCommandList& list = run_.commands();
  if (!list.current().isRepeat() || list.current().isEnd) {
    run_.failAt(kStatusDocumentNotGenerated, kMsgMasterEndMissing, master_);
    return false;
  }
  afterBlocks();
  list.skipRegion(true);
  // The text after the end mark, its paragraph mark first, is the user's
  // and goes as it stands: hidden, it would join the text after the
  // section to the last block where the end marks close the block's line.
  run_.copyFrom(list.current().position + 1);
  layout_->passSectionEnd();
  if (!list.current().isEmpty()) list.next(true);
  return true;
}

// The text between the MASTER and the REPEAT is the user's: it goes as it
// stands, before the first block the document holds.
void DocumentRoad::beforeBlocks() { layout_->copyTextBeforeHeldBlocks(); }

bool DocumentRoad::writeBlock(AnnotationCommand& link, const Replicator& active) {
  if (LeftTheSet(link)) {
    leaveLeftBlock(link);
    return true;
  }
  if (link.matched) return rewriteBlockInPlace(link, active);
  return writeNewBlock(link, active);
}

// The region of an object that left the set stays, hidden, when asked to.
void DocumentRoad::leaveLeftBlock(AnnotationCommand& link) {
  layout_->carryOverLeftRegion(link);
  SectionRoad::leaveLeftBlock(link);
}

// A block an earlier run wrote into this document: written again where it
// stands. A block whose object left the set in an earlier run was kept
// there, hidden; now that the object is back, so is its block.
bool DocumentRoad::rewriteBlockInPlace(AnnotationCommand& link, const Replicator& active) {
  const VormObject object = run_.objectOfCommandText(link.textString(), link.position);
  run_.bindings().push(SourceBinding(active, object, 0));
  startBlock();
  run_.copyFrom(link.position);
  const bool written = run_.writeBlockAgain(link, master_);
  endBlock();
  run_.bindings().pop(1);
  if (!written) return false;
  anyShown_ = true;
  return true;
}

// A new block's copy begins behind the REPEAT's mark, which becomes its LINK mark.
void DocumentRoad::startNewBlock() {
  run_.copyFrom(repeatStart_ + 1);
  startBlock();
}

bool DocumentRoad::writeBlockFromRepeat(AnnotationCommand& link) {
  const BlockLevel level = run_.enterBlockLevel(indent_);
  run_.openLinkRegion(link, repeatStart_);
  const bool written =
      run_.writeBlockBody(level, repeatStart_ + 1, master_.repeatEnd - repeatStart_ - 1, master_, repeat_);
  if (written) run_.closeLinkRegion(link, master_.repeatEnd);
  else run_.dropLinkRegion();
  endBlock();
  return written;
}

// The REPEAT region is kept, hidden, with the section's end mark, for the
// next run.
void DocumentRoad::afterBlocks() { layout_->keepForNextRun(anyShown_); }

// A table section's first row in the document is the template's row the
// run before kept hidden: shown again with the block.
void DocumentRoad::startBlock() {
  if (layout_->startBlock()) layout_->showRowsKeptHidden();
}

void DocumentRoad::endBlock() {
  layout_->endBlock();
  layout_->showBlockRowMarks();
}

// The text before the REPEAT goes once, before the first block, where the
// word processor's own report copies it again before every block.
void ReportRoad::beforeBlocks() { layout_->copyTextBeforeRepeat(); }

// A report's block begins at the REPEAT: the text before it went before
// the first block (beforeBlocks).
void ReportRoad::startNewBlock() {
  run_.copyFrom(std::max(master_.position + 1, repeatStart_));
  layout_->startBlock();
}

bool ReportRoad::writeBlockFromRepeat(AnnotationCommand&) {
  const bool written = writeReportBlock();
  layout_->endBlock();
  return written;
}

// A report writes nothing of the REPEAT region itself. The text before the
// REPEAT of a section without blocks shows in the document, and so in a
// report.
void ReportRoad::afterBlocks() {
  layout_->endSection();
  if (anyShown_) layout_->writeSectionTail();
  layout_->copyTextBeforeRepeat();
}

// How the optimised roads paste a section's blocks ahead of writing them:
// all at once, a run at a time as the blocks are made, as table rows, or as
// a master table's paragraphs.
class BlockPasting {
 public:
  virtual ~BlockPasting() = default;
  // The blocks are rows (or a master table's paragraphs of rows): their
  // gaps take the rows' own in.
  virtual bool rows() const = 0;
  // Pastes the blocks before the first is written; the template start of
  // every block's copy.
  virtual int pasteAhead(SectionContext& run, AnnotationCommand& master) = 0;
  // The next run of `made` blocks was made.
  virtual void pasteMade(SectionContext& run, AnnotationCommand& master, int made) {}
};

namespace {

class PastedAtOnce final : public BlockPasting {
 public:
  bool rows() const override { return false; }
  int pasteAhead(SectionContext& run, AnnotationCommand& master) override {
    run.pasteSectionBlocks(master);
    return master.repeatStart;
  }
};

// Blocks made as they are written are pasted a run at a time, as each
// run is made: the report never holds the section's pasted blocks and
// their objects at once. The first run brings the text before the blocks.
class PastedRunByRun final : public BlockPasting {
 public:
  bool rows() const override { return false; }
  int pasteAhead(SectionContext& run, AnnotationCommand& master) override {
    if (!run.commands().current().isLinkStart()) pasteMade(run, master, run.makePendingBlocks(master));
    return master.repeatStart;
  }
  void pasteMade(SectionContext& run, AnnotationCommand& master, int made) override {
    run.pasteBlockRun(master, made, std::exchange(first_, false));
  }

 private:
  bool first_ = true;
};

class PastedRows final : public BlockPasting {
 public:
  bool rows() const override { return true; }
  int pasteAhead(SectionContext& run, AnnotationCommand& master) override { return run.pasteSectionRows(master); }
};

class PastedTextRows final : public BlockPasting {
 public:
  bool rows() const override { return true; }
  int pasteAhead(SectionContext& run, AnnotationCommand& master) override {
    return run.pasteSectionTextRows(master);
  }
};

// A section's blocks as the optimised road pastes them: as rows for a table
// section, a run at a time where the blocks are made as they are written.
std::unique_ptr<BlockPasting> PastingOf(SectionContext& run, const AnnotationCommand& master,
                                        const SectionLayout& layout) {
  if (layout.rows()) return std::make_unique<PastedRows>();
  if (run.pastesRunByRun(master, false)) return std::make_unique<PastedRunByRun>();
  return std::make_unique<PastedAtOnce>();
}

}  // namespace

class PastedRoad::OpenGaps {
 public:
  OpenGaps(SectionContext& run, AnnotationCommand& master, int key, bool rows) : run_(run) {
    run.openBlockGaps(master, key, rows);
  }
  ~OpenGaps() { run_.closeBlockGaps(); }
  OpenGaps(const OpenGaps&) = delete;
  OpenGaps& operator=(const OpenGaps&) = delete;

 private:
  SectionContext& run_;
};

PastedRoad::PastedRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat)
    : SectionRoad(run, master, repeat), pasting_(PastingOf(run, master, *layout_)), rowStart_(repeatStart_) {}

PastedRoad::PastedRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat,
                       std::unique_ptr<BlockPasting> pasting)
    : SectionRoad(run, master, repeat), pasting_(std::move(pasting)), rowStart_(repeatStart_) {}

PastedRoad::~PastedRoad() = default;

void PastedRoad::pasteAhead() {
  rowStart_ = pasting_->pasteAhead(run_, master_);
  gaps_ = std::make_unique<OpenGaps>(run_, master_, rowStart_, pasting_->rows());
}

int PastedRoad::makeNextBlocks() {
  const int made = SectionRoad::makeNextBlocks();
  pasting_->pasteMade(run_, master_, made);
  return made;
}

// The block's copy is in the report already: the expansion steps over it
// from its start.
void PastedRoad::startNewBlock() { run_.copyFrom(rowStart_); }

bool PastedRoad::writeBlockFromRepeat(AnnotationCommand&) { return writeReportBlock(); }

void PastedRoad::afterBlocks() {
  endWithoutBlocks();
  if (anyShown_) layout_->writeSectionTail();
}

// No block was written through the layout: its end is that of a section
// without blocks. (A block started is a block written by the time the
// section ends: a block that fails ends the run.)
void PastedRoad::endWithoutBlocks() {
  if (!anyShown_ && !master_.insideMaster) layout_->endSection();
}

MasterTableRoad::MasterTableRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat)
    : PastedRoad(run, master, repeat, std::make_unique<PastedTextRows>()) {}

}  // namespace vorm::generator
