// The template's command comments as one ordered, paired working list: one
// entry per command comment in document order, the start and end entries of
// every region linked as partners. The generator inserts, copies and
// removes entries while it works, so after building nothing ties an entry
// to its comment but the stored position.
//
// Failure: a collection that cannot be counted gives an empty list; a word
// processor failure while reading an item is raised (_com_error); an END
// whose start is missing or differs ends the list there, and the list keeps
// that END aside (strayEnd) for a caller that must not take a list cut
// short for the template's whole commands.
#pragma once

#include <memory>
#include <vector>

#include "generator/core/annotationcommand.h"
#include "generator/core/packedtexts.h"
#include "platform/word/om/comments.h"

class AnnotationCommandList {
 public:
  AnnotationCommandList() = default;
  // With `readMarks`, each entry gets its mark's position and the regions
  // are paired through the marks (the selection moves while doing so).
  AnnotationCommandList(Word::CommentsPtr comments, bool readMarks = false);
  AnnotationCommandList(const AnnotationCommandList&) = delete;
  AnnotationCommandList& operator=(const AnnotationCommandList&) = delete;
  ~AnnotationCommandList();

  // The shared empty entry every navigation gives past the ends.
  static AnnotationCommand& emptyEntry();

  void clear();
  AnnotationCommand& current();
  AnnotationCommand& next(bool countStep = false);
  AnnotationCommand& previous();
  AnnotationCommand& peekNext();
  AnnotationCommand& peekPrevious();
  AnnotationCommand* head() const { return head_; }
  AnnotationCommand* tail() const { return tail_; }
  bool hasCurrent() const { return current_ != nullptr; }
  void reset();
  void clearCurrent();
  bool setCurrent(AnnotationCommand* entry);
  // Takes ownership of `entry`. An entry `alreadyCounted` (see
  // countWalkedRegion) does not count again.
  void insertAfterCurrent(AnnotationCommand* entry, bool alreadyCounted = false);
  void moveAfterCurrent(AnnotationCommand* entry);
  void replaceCurrent(const AnnotationCommand& entry);
  void removeCurrent();
  void truncateAtCurrent();
  // From the current start entry to just after its end entry (MASTER
  // regions met inside a non-MASTER region are skipped whole); false, the
  // region's start current, when the list ends first.
  bool skipRegion(bool countSteps);
  // Appends (takes ownership).
  void append(AnnotationCommand* entry);

  // A region whose block is written (the walk never comes back to it):
  // `start` and `end` let their objects go, and the entries after `start`
  // up to `end` are dropped unless they hold a LINK region of their own (a
  // nested section, whose LINK starts name the report's block comments and
  // which walks over the list pass by its MASTER entries). `start` stays,
  // its text naming the block. A block that walked its section's REPEAT
  // region (`walksRepeat`) loses `end` too, and `start` its partner, unless
  // `end` is the current entry (a walk stopped inside the region stands
  // there); the walks that pass a section's regions again (a recursion
  // level's) pass only regions with copies of their own. Nothing changes
  // when `end` does not follow `start`.
  // Dropped entries still count in count() and displayCount(), as the
  // walk's steps over them do.
  void releaseWritten(AnnotationCommand* start, AnnotationCommand* end);
  // A written block's LINK start that nothing walks to again (releaseWritten
  // took its region and its end): its text goes after the written LINK
  // texts taken before and the entry goes (still counted). The LINK starts
  // before it in the list (a block holding it, a block whose region stays)
  // give their texts first and keep their entries, marked `textTaken`. A
  // report's LINK texts name its blocks' comments in document order, which
  // the taken texts keep ahead of the LINK starts left in the list. False,
  // the entry kept, when a LINK start before it names no block, or when
  // more entries stand before it than are worth looking through.
  bool retireWrittenLink(AnnotationCommand* start);
  const PackedTexts& writtenLinkTexts() const { return writtenLinks_; }
  PackedTexts& writtenLinkTexts() { return writtenLinks_; }

  // A block that walks its section's REPEAT region instead of a copy of
  // its own: the region's `entries` inner entries (`displays` of them
  // DISPLAYs) count in count() and displayCount() as a copy's would, as
  // the walk's steps over them do.
  void countWalkedRegion(int entries, int displays);

  // The END mark that closed no open region of its own (none was open, or
  // the innermost open one has another text) and so ended the list while it
  // was paired through the marks: not in the list, its position its mark's.
  // Null when the list holds every command comment. The editors and windows
  // work on the list up to there; a generation run refuses the template.
  const AnnotationCommand* strayEnd() const { return strayEnd_.get(); }
  // With a strayEnd that ends a region around the innermost open one (the
  // END of an outer region met while an inner one is still open): a copy of
  // that innermost open start, whose own end is what is missing. Null when
  // the END ends no open region at all.
  const AnnotationCommand* unendedRegion() const { return unendedRegion_.get(); }

  // Entries of the list, and those released behind the walk.
  int count() const { return count_; }
  int steps() const { return steps_; }
  int displayCount() const { return displayCount_; }

 private:
  void build(Word::CommentsPtr comments, bool readMarks);
  // The END that ended the list, with the region starts open at that point
  // (innermost last).
  void keepStrayEnd(std::unique_ptr<AnnotationCommand> end, const std::vector<AnnotationCommand*>& open);
  void unlink(AnnotationCommand* entry);
  void linkAfter(AnnotationCommand* anchor, AnnotationCommand* entry);
  // Steps to the first later entry equal to `start`; false at the list's end.
  bool skipTo(const AnnotationCommand& start, bool countSteps);

  AnnotationCommand* head_ = nullptr;
  AnnotationCommand* tail_ = nullptr;
  AnnotationCommand* current_ = nullptr;
  int count_ = 0;
  int steps_ = 0;
  int displayCount_ = 0;
  PackedTexts writtenLinks_;
  std::unique_ptr<AnnotationCommand> strayEnd_;
  std::unique_ptr<AnnotationCommand> unendedRegion_;
};

// An entry "<DUMMY>" or "<DUMMY_WOA_OPEN>", letter case aside.
bool HasDummyCommands(AnnotationCommandList& list);
// An OPEN entry on the domain "WOA", letter case aside.
bool HasWoaOpen(AnnotationCommandList& list);
// The add-in's name for the same test.
inline bool HasWOADomainCommands(AnnotationCommandList& list) { return HasWoaOpen(list); }
