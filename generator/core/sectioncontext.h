// What a MASTER section's road and its layout use of the run that writes
// the section (sectionroads.h, sectionlayouts.h): the command list and the
// bindings, the copy of the template into the report, the blocks' LINK
// regions and recursion levels, the optimised roads' pasting, and the
// run's failures. The generator is the one context; a road reaches nothing
// else of it.
#pragma once

#include <functional>
#include <optional>

#include "base/status.h"
#include "base/vormstring.h"
#include "domains/object.h"

class AnnotationCommand;
class AnnotationCommandList;
class VormReportDocument;

namespace vorm::generator {

class BindingContext;

// A report position, with the report's start at the time: the block
// cache's scratch area before the report's text may grow after it.
struct ReportMark {
  int cursor = 0;
  int reportStart = 0;
};

// Where a block begins in the report, to indent its recursion level by
// `indent`, and where the level around it had its deeper level begin.
struct BlockLevel {
  int indent = 0;
  ReportMark start;
  std::optional<ReportMark> outer;
};

class SectionContext {
 public:
  // ---- The run ----
  virtual AnnotationCommandList& commands() = 0;
  virtual BindingContext& bindings() = 0;
  // Whether the user cancelled the run (looked for now).
  virtual bool isCancelled() = 0;
  // The run failed or was cancelled.
  virtual bool stopped() const = 0;
  // The run fails with `status`, its marker `text` at `position`.
  virtual void failWith(const VormStatus& status, const VormString& text, int position) = 0;
  // The run fails with `code`, its marker the `message` at `position`.
  virtual void fail(int code, unsigned message, int position) = 0;
  // The same, the marker naming the command at `entry` as the template shows it.
  virtual void failAt(int code, unsigned message, const AnnotationCommand& entry) = 0;
  virtual void reportSectionProgress() = 0;
  virtual void logSourceEntered(const VormObject& object, AnnotationCommand* entry) = 0;
  virtual void logSourceLeft(const VormString& text, AnnotationCommand* entry) = 0;
  virtual VormObject objectOfCommandText(const VormString& text, int position) = 0;
  virtual AnnotationCommand& entryAfterRegion(AnnotationCommand* start) = 0;
  virtual int recursionLevelOf(AnnotationCommand& master) = 0;
  // The next run of the blocks made as they are written; how many.
  virtual int makePendingBlocks(AnnotationCommand& master) = 0;

  // ---- The copy of the template into the report ----
  virtual VormReportDocument& report() = 0;
  // Where the copy of the template stands, and goes on from.
  virtual int copyPosition() const = 0;
  virtual void copyFrom(int position) = 0;
  // Copies the template from the copy position to `end`; false when the
  // copy failed (the run's status says why).
  virtual bool copyTo(int end) = 0;
  virtual ReportMark noteReportMark() = 0;
  // Hides what the report got from `from` up to its cursor.
  virtual void hideReportSince(int from) = 0;
  // The comments pasted into the report from `from` get the texts of the
  // command list's entries, the last one `last`'s.
  virtual void rewritePastedComments(int from, const AnnotationCommand& last) = 0;

  // ---- Regions whose object left the set (within the document) ----
  // Whether the region goes into the document, hidden.
  virtual bool keepsLeftRegion(const AnnotationCommand& link) const = 0;
  // Runs `copy`, which copies such a region, as a revision where changes
  // are shown as revisions.
  virtual void copyLeftRegion(const std::function<void()>& copy) = 0;
  // Carries over a region of a section of paragraphs.
  virtual void carryOverLeftRegion(AnnotationCommand& link) = 0;

  // ---- Blocks ----
  // Whether the blocks of a recursion level are indented by their level.
  virtual bool indentsLevels() const = 0;
  // Where a block indented by `indent` begins; the deeper level of the
  // level around it is put aside until the block is written.
  virtual BlockLevel enterBlockLevel(int indent) = 0;
  // The block's body from the template's `start` over `length`, indented to
  // its level; whether it was written. `repeat`: the section's REPEAT
  // start, whose region a block that holds no copy of it walks.
  virtual bool writeBlockBody(const BlockLevel& level, int start, int length, AnnotationCommand& master,
                              AnnotationCommand* repeat) = 0;
  // A block written again where an earlier run wrote it into the document.
  virtual bool writeBlockAgain(AnnotationCommand& link, AnnotationCommand& master) = 0;
  // A bookmark named after the block's object, for values that link to it.
  virtual void markLinkTarget(const AnnotationCommand& link) = 0;
  // The LINK and ENDLINK marks of a new block in the document; a block
  // that was not written is dropped from the regions being written.
  virtual void openLinkRegion(const AnnotationCommand& link, int repeatStart) = 0;
  virtual void closeLinkRegion(const AnnotationCommand& link, int repeatEnd) = 0;
  virtual void dropLinkRegion() = 0;

  // ---- The optimised roads' pasting (pastedblocks.cpp) ----
  virtual bool pastesRunByRun(const AnnotationCommand& master, bool rows) const = 0;
  virtual void pasteSectionBlocks(AnnotationCommand& master) = 0;
  virtual void pasteBlockRun(AnnotationCommand& master, int count, bool first) = 0;
  virtual int pasteSectionRows(AnnotationCommand& master) = 0;
  virtual int pasteSectionTextRows(AnnotationCommand& master) = 0;
  // The gaps of the section's blocks, read while its blocks are written;
  // closed again, innermost first.
  virtual void openBlockGaps(AnnotationCommand& master, int key, bool rows) = 0;
  virtual void closeBlockGaps() = 0;

 protected:
  ~SectionContext() = default;
};

}  // namespace vorm::generator
