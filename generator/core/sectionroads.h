// The roads a MASTER section is written by. The run's road chooses one
// when the section begins (RunRoad::sectionRoad): the document generated
// within itself, the report copied from the template block by block, the
// optimised report whose blocks are pasted from the block cache, and that
// road's master tables, whose rows are paragraphs while the section is
// written. Each road takes the section's steps in order: what goes into the
// report before the first block; each block, by what its LINK region holds
// (an object that left the set, a block an earlier run wrote into the
// document, an object new to the section); and what follows the last
// block, up to the section's end. Steps that are the same on every road
// are the base's.
//
// Whether a section's blocks are rows of a table or paragraphs is its
// layout (sectionlayouts.h), whose steps each road takes as it needs them.
// A road reaches the run through its context (sectioncontext.h) alone.
#pragma once

#include <memory>

#include "generator/core/sectioncontext.h"
#include "generator/core/sectionlayouts.h"

class AnnotationCommand;
class Replicator;

namespace vorm::generator {

// A section's road: the steps that are the same on every road, and those
// each road takes its own way.
class SectionRoad {
 public:
  SectionRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat);
  virtual ~SectionRoad();
  SectionRoad(const SectionRoad&) = delete;
  SectionRoad& operator=(const SectionRoad&) = delete;

  // Before the first block: the optimised roads paste the section's blocks.
  virtual void pasteAhead() {}
  // Whether the list stands at a block's LINK start; when it stands past
  // the last, the next blocks' regions are made first.
  bool atBlockStart();
  // The section's blocks, one per LINK region, while the list stands at
  // one; false when the section ends early.
  bool writeBlocks();
  // After the last block: what the road writes there, and the section's
  // REPEAT region passed; false when the REPEAT is missing.
  bool finish();

 protected:
  // Makes the next run of the section's blocks; how many.
  virtual int makeNextBlocks();
  // Before the first block, with the section active.
  virtual void beforeBlocks() {}
  virtual bool writeBlock(AnnotationCommand& link, const Replicator& active);
  // A region whose object left the set: no block.
  virtual void leaveLeftBlock(AnnotationCommand& link);
  // A block of an object new to the section, written from the REPEAT region:
  // the object bound, where the block's copy begins (startNewBlock), the
  // block (writeBlockFromRepeat), and what goes once it is written
  // (blockWritten).
  bool writeNewBlock(AnnotationCommand& link, const Replicator& active);
  virtual void startNewBlock() = 0;
  virtual bool writeBlockFromRepeat(AnnotationCommand& link) = 0;
  virtual void blockWritten(AnnotationCommand& link);
  // After the last block, before the REPEAT region is passed.
  virtual void afterBlocks() {}

  // A report's block: the part of the REPEAT region it is copied from,
  // indented to the section's recursion level.
  bool writeReportBlock();

  SectionContext& run_;
  AnnotationCommand& master_;
  AnnotationCommand* const repeat_;
  const int repeatStart_;
  const std::unique_ptr<SectionLayout> layout_;
  // The recursion level every block of the section is indented to.
  const int indent_;
  // A block of an object in the set was written (not only left ones).
  bool anyShown_ = false;
};

// The document generated within itself: a block an earlier run wrote is
// written again where it stands, a new one is framed by LINK marks that
// name its object, a region whose object left the set may stay, hidden,
// and the REPEAT region stays, hidden, for the next run.
class DocumentRoad final : public SectionRoad {
 public:
  using SectionRoad::SectionRoad;

 private:
  void beforeBlocks() override;
  bool writeBlock(AnnotationCommand& link, const Replicator& active) override;
  void leaveLeftBlock(AnnotationCommand& link) override;
  bool rewriteBlockInPlace(AnnotationCommand& link, const Replicator& active);
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  // The document reads its levels' regions again later: a written block's
  // region stays in the list.
  void blockWritten(AnnotationCommand&) override {}
  void afterBlocks() override;
  // Around each block: its rows in a table section, and what the run
  // before kept hidden of them shown.
  void startBlock();
  void endBlock();
};

// The report copied from the template block by block.
class ReportRoad final : public SectionRoad {
 public:
  using SectionRoad::SectionRoad;

 private:
  void beforeBlocks() override;
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  void afterBlocks() override;
};

// How an optimised road pastes the section's blocks into the report
// before they are written (sectionroads.cpp).
class BlockPasting;

// The optimised report: every block of the section is in the report before
// it is written, and each block's commands are written where they stand in
// its copy. The section's blocks are read through their gaps while it is
// written.
class PastedRoad : public SectionRoad {
 public:
  PastedRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat);
  ~PastedRoad() override;

  void pasteAhead() override;

 protected:
  PastedRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat,
             std::unique_ptr<BlockPasting> pasting);
  // A section without blocks ends as the layout ends it; a section inside
  // a block has its text from the block's copy.
  void endWithoutBlocks();

 private:
  int makeNextBlocks() override;
  void startNewBlock() override;
  bool writeBlockFromRepeat(AnnotationCommand& link) override;
  void afterBlocks() override;

  const std::unique_ptr<BlockPasting> pasting_;
  // Where each block's copy begins in the template.
  int rowStart_;
  // The gaps of the section's blocks, open while it is written.
  class OpenGaps;
  std::unique_ptr<OpenGaps> gaps_;
};

// The master tables of the optimised road: a prepared section's rows are
// pasted as paragraphs, one a block, behind the text before its table and
// its heading rows.
class MasterTableRoad final : public PastedRoad {
 public:
  MasterTableRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat);

 private:
  // The paragraphs of the rows keep the text after the section's end mark
  // in its last row: no tail goes behind them.
  void afterBlocks() override { endWithoutBlocks(); }
};

}  // namespace vorm::generator
