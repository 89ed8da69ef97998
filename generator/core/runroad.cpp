// The two roads of a run (runroad.h).
#include "generator/core/runroad.h"

namespace vorm::generator {

namespace {

// A report: the template copied, its commands' marks left out, what the
// run leaves out not written. The sections are copied block by block, or
// with optimised report generation pasted from the block cache, a master
// table's rows as paragraphs.
class IntoReport final : public RunRoad {
 public:
  bool keepsCommandMarks() const override { return false; }
  bool keepsLeftOutHidden() const override { return false; }
  bool namesBlocksAtEnd() const override { return true; }
};

// The document generated within itself: generated again by the next run,
// which reads its commands where their marks stand and shows again what
// this one kept hidden.
class WithinDocument final : public RunRoad {
 public:
  bool keepsCommandMarks() const override { return true; }
  bool keepsLeftOutHidden() const override { return true; }
  bool namesBlocksAtEnd() const override { return false; }
};

}  // namespace

const RunRoad& RunRoad::Of(bool report) {
  static const IntoReport kReport;
  static const WithinDocument kDocument;
  if (report) return kReport;
  return kDocument;
}

}  // namespace vorm::generator
