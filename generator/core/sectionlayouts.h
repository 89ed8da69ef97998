// The two layouts of a MASTER section's blocks: rows of a table, each
// block a row (or a run of rows) of its own, or paragraphs that follow one
// another where the section stands. The section's road (sectionroads.h)
// takes the layout's steps: those of every road, those of a report, and
// those of the document, which keeps what it leaves out hidden for its
// next run. A layout asks nothing of the road it is on.
#pragma once

#include <memory>

#include "generator/core/sectioncontext.h"

class AnnotationCommand;

namespace vorm::generator {

// The section's blocks are rows of a table: its TABLEINFO says so, and its
// REPEAT begins and ends in rows of one table.
bool RepeatsTableRows(const AnnotationCommand& master);
// The rows a block of a table section spans: from the REPEAT's row to its
// end's.
int BlockRowCount(const AnnotationCommand& master);
// The position of the section's end mark when it stands in the row of the
// REPEAT's end; -1 otherwise.
int EndMarkInLastRow(const AnnotationCommand& master);
// The length of the text after such an end mark in the last cell.
int SectionTailLength(const AnnotationCommand& master);

class SectionLayout {
 public:
  // The layout of the section at `master`, read from its marks.
  static std::unique_ptr<SectionLayout> Of(SectionContext& run, AnnotationCommand& master);
  SectionLayout(SectionContext& run, AnnotationCommand& master) : run_(run), master_(master) {}
  virtual ~SectionLayout() = default;
  SectionLayout(const SectionLayout&) = delete;
  SectionLayout& operator=(const SectionLayout&) = delete;

  // ---- Every road ----
  // The blocks are whole rows of one table.
  virtual bool rows() const = 0;
  // Around each block copied from the template or written again where it
  // stands: a table section's block gets a row of its own. Whether the
  // block began the section's rows.
  virtual bool startBlock() { return false; }
  virtual void endBlock() {}
  // Past the section's end mark: where the copy of the template goes on.
  virtual void passSectionEnd() {}

  // ---- A report ----
  // The text between the MASTER and the REPEAT, copied once: before the
  // first block, or where the blocks would be (a table section's first
  // row brings it along).
  virtual void copyTextBeforeRepeat() {}
  // After the last block: a table section's rows end with the table.
  virtual void endSection() {}
  // The text after the section's end mark in its last row.
  virtual void writeSectionTail() {}

  // ---- The document ----
  // Before the first block: the text between the MASTER and the first
  // region the document holds.
  virtual void copyTextBeforeHeldBlocks() {}
  // With the block that began the section's rows: the rows the run before
  // kept hidden are shown.
  virtual void showRowsKeptHidden() {}
  // After each block: the marks of its later rows, shown.
  virtual void showBlockRowMarks() {}
  // A region whose object left the set.
  virtual void carryOverLeftRegion(AnnotationCommand& link) = 0;
  // After the last block (`anyShown`: of an object in the set): the REPEAT
  // region kept, hidden, for the next run.
  virtual void keepForNextRun(bool anyShown) = 0;

 protected:
  SectionContext& run_;
  AnnotationCommand& master_;
};

}  // namespace vorm::generator
