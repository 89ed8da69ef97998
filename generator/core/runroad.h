// The road a run takes: a report written from the template, or the
// document generated within itself. What differs between the two at a
// single command is asked of it, each difference by its name; each MASTER
// section then takes a road of its own (sectionroads.h), which the run's
// road chooses.
#pragma once

#include <memory>

class AnnotationCommand;

namespace vorm::generator {

class SectionContext;
class SectionRoad;

class RunRoad {
 public:
  // The road of a report run (`report`), or of a run within the document.
  static const RunRoad& Of(bool report);
  virtual ~RunRoad() = default;

  // A command's marks stay in the document, where the next run reads the
  // commands again; a report leaves them out.
  virtual bool keepsCommandMarks() const = 0;
  // Where the copy of the template's text up to a command's mark ends: in
  // front of the mark in a report, behind it in the document.
  int copyUpToMark(int mark) const { return keepsCommandMarks() ? mark + 1 : mark; }
  // Where copying resumes after a command's mark: behind it in a report; at
  // it in the document, whose copy of what follows takes the mark along.
  int resumeAtMark(int mark) const { return keepsCommandMarks() ? mark : mark + 1; }
  // What a run leaves out (a LIMIT region whose condition fails) stays in
  // the document as hidden text, for a later run to show again when its
  // condition holds; a report writes none of it.
  virtual bool keepsLeftOutHidden() const = 0;
  // A report's blocks begin with copies of their REPEAT's mark, which get
  // the LINK texts of their objects once the report is written; in the
  // document each block's LINK mark got its text as the block was written.
  virtual bool namesBlocksAtEnd() const = 0;
  // The road of the MASTER section at `master`; `pastes`: optimised report
  // generation is on.
  virtual std::unique_ptr<SectionRoad> sectionRoad(SectionContext& run, AnnotationCommand& master,
                                                   AnnotationCommand* repeat, bool pastes) const = 0;
};

}  // namespace vorm::generator
