// The roads a MASTER section is written by. Its road is chosen once, when
// the section begins (VormDocumentGenerator::sectionRoadOf): the report
// copied from the template block by block, the document generated within
// itself, the optimised report whose blocks are pasted from the block
// cache, and that road's master tables, whose rows are paragraphs while
// the section is written. Each road takes the section's steps in order:
// what goes into the report before the first block; each block, by what
// its LINK region holds (an object that left the set, a block an earlier
// run wrote into the document, an object new to the section); and what
// follows the last block, up to the section's end. Steps that are the same
// on every road are the base's.
//
// Whether a section's blocks are rows of a table or paragraphs is its
// layout, which the roads ask where the two differ: a table section's
// blocks each begin and end a row, a region that left the set stays a row,
// and the rows end with the table.
#pragma once

#include <memory>
#include <optional>

#include "commands/replicator.h"
#include "generator/core/annotationcommand.h"
#include "generator/core/generator.h"

namespace vorm::generator {

// What differs between a section of table rows and one of paragraphs.
class VormDocumentGenerator::SectionLayout {
 public:
  // The layout of the section at `master`, read from its marks.
  static std::unique_ptr<SectionLayout> Of(VormDocumentGenerator& generator, AnnotationCommand& master);
  SectionLayout(VormDocumentGenerator& generator, AnnotationCommand& master)
      : g_(generator), master_(master) {}
  virtual ~SectionLayout() = default;
  SectionLayout(const SectionLayout&) = delete;
  SectionLayout& operator=(const SectionLayout&) = delete;

  // The blocks are whole rows of one table.
  virtual bool rows() const = 0;
  // The text between the MASTER and the REPEAT, copied before the first
  // block (a table section's first row brings it along).
  virtual void copyTextBeforeBlocks() {}
  // Around each block copied from the template or written again where it
  // stands: a table section's block gets a row of its own.
  virtual void startBlock() {}
  virtual void endBlock() {}
  // Within the document: a region whose object left the set.
  virtual void carryOverLeftRegion(AnnotationCommand& link) = 0;
  // After the last block: a table section's rows end with the table.
  virtual void endSection(bool anyShown) {}
  // A report: the text after the section's end mark in its last row.
  virtual void writeSectionTail() {}
  // Within the document: the REPEAT region kept, hidden, for the next run.
  virtual void keepForNextRun() = 0;
  // Past the section's end mark: where the copy of the template goes on.
  virtual void passSectionEnd() {}

 protected:
  VormDocumentGenerator& g_;
  AnnotationCommand& master_;
};

// A section's road: the steps that are the same on every road, and those
// each road takes its own way.
class VormDocumentGenerator::SectionRoad {
 public:
  SectionRoad(VormDocumentGenerator& generator, AnnotationCommand& master, AnnotationCommand* repeat);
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

  // Where a block begins in the report, for the indent of its recursion
  // level, and where the level around it had its deeper level begin.
  struct BlockLevel {
    ReportMark start;
    std::optional<ReportMark> outer;
  };
  BlockLevel enterBlockLevel();
  // The block's body from the template's `start` over `length`, indented to
  // its level; whether it was written.
  bool writeBlockBody(const BlockLevel& level, int start, int length);
  // The part of the REPEAT region a report's block is copied from.
  int reportBlockLength() const;

  VormDocumentGenerator& g_;
  AnnotationCommand& master_;
  AnnotationCommand* const repeat_;
  const int repeatStart_;
  const std::unique_ptr<SectionLayout> layout_;
  // The recursion level every block of the section is indented to.
  const int indent_;
  // A block of an object in the set was written (not only left ones).
  bool anyShown_ = false;
};

}  // namespace vorm::generator
