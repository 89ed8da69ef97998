// The two roads of a run (runroad.h).
#include "generator/core/runroad.h"

#include <memory>

#include "generator/core/annotationcommand.h"
#include "generator/core/sectionroads.h"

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
  std::unique_ptr<SectionRoad> sectionRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat,
                                           bool pastes) const override {
    if (!pastes) return std::make_unique<ReportRoad>(run, master, repeat);
    if (master.tableMaster) return std::make_unique<MasterTableRoad>(run, master, repeat);
    return std::make_unique<PastedRoad>(run, master, repeat);
  }
};

// The document generated within itself: generated again by the next run,
// which reads its commands where their marks stand and shows again what
// this one kept hidden.
class WithinDocument final : public RunRoad {
 public:
  bool keepsCommandMarks() const override { return true; }
  bool keepsLeftOutHidden() const override { return true; }
  bool namesBlocksAtEnd() const override { return false; }
  std::unique_ptr<SectionRoad> sectionRoad(SectionContext& run, AnnotationCommand& master, AnnotationCommand* repeat,
                                           bool) const override {
    return std::make_unique<DocumentRoad>(run, master, repeat);
  }
};

}  // namespace

const RunRoad& RunRoad::Of(bool report) {
  static const IntoReport kReport;
  static const WithinDocument kDocument;
  if (report) return kReport;
  return kDocument;
}

}  // namespace vorm::generator
