// Report sections whose LINK regions are made as their blocks are written.
// MASTER evaluation keeps such a section's objects; the expansion makes a
// run of LINK regions in front of the section's REPEAT, writes their blocks
// (which let the regions go), and makes the next run. The command list
// counts the regions from the start, as if they had been made then.
#include <malloc.h>

#include <algorithm>
#include <utility>

#include "base/messageids.h"
#include "domains/domainhandle.h"
#include "generator/core/generator.h"
#include "generator/output/reportdocument.h"

namespace vorm::generator {

namespace {

// The LINK regions made at a time when the section's blocks are not pasted
// in runs of MaxNumRepeatBlocks.
constexpr int kRegionsPerRun = 256;
// The most made at a time whatever MaxNumRepeatBlocks says.
constexpr int kMostRegionsPerRun = 1024;
// How many blocks are made between two hand-backs of freed memory: each
// walks the heap, a millisecond or more on a large report.
constexpr int kBlocksBetweenReturns = 4096;

// The LINK text of an object whose image cannot be written: its domain
// and class, which name no object.
VormString UnnamedLinkText(const VormObject& object) {
  VormStatus status;
  const VormClass cls = object.getClass(status);
  VormString text = cls.getDomain().getName();
  text.append(":");
  text.append(cls.getName());
  text.append(":");
  return text;
}

bool HoldsBridgeObject(const VormObjectSet& objects) {
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    VormStatus status;
    if (objects[i].getClass(status).getDomain().isDaskinDomain()) return true;
  }
  return false;
}

}  // namespace

void ReturnFreedMemory() { malloc_trim(0); }

bool VormDocumentGenerator::deferBlocks(AnnotationCommand* master, AnnotationCommand* repeat, VormObjectSet& objects) {
  // A region that is not values only, or that recurses, is evaluated per
  // block: those keep their regions made here. So do bridge objects, whose
  // regions carry no image. A section inside another's block (evaluated
  // once for each of them, with a copy of its commands) waits as a section
  // of its own would, keyed by its copy's MASTER.
  if (!reportMode_ || objects.Length() == 0 || repeatRecurses(*repeat) ||
      !(repeat->isLeaf || walksWithConditions(*repeat)) || HoldsBridgeObject(objects))
    return false;
  leaveOutUndefined(*repeat, objects);
  if (objects.Length() == 0) return false;
  int entries = 0;
  int displays = 0;
  for (const AnnotationCommand* entry = repeat->next; entry && !entry->equals(*repeat); entry = entry->next) {
    ++entries;
    if (entry->isDisplay()) ++displays;
  }
  const int count = static_cast<int>(objects.Length());
  // Each region's start and end, and the REPEAT region its block walks.
  commandList_->countWalkedRegion(count * (entries + 2), count * displays);
  PendingSection& pending = pendingSections_[master];
  pending.repeat = repeat;
  pending.objects = std::move(objects);
  pending.made = 0;
  pending.regionEntries = entries + 2;
  pending.regionDisplays = displays;
  pending.pastedAhead = false;
  return true;
}

// An object that is not defined has no image and so no block: it is marked
// at the REPEAT now, as its region would have been, and left out, so that
// the blocks counted (and pasted) ahead are the blocks written.
void VormDocumentGenerator::leaveOutUndefined(const AnnotationCommand& repeat, VormObjectSet& objects) {
  std::uint32_t defined = 0;
  while (defined < objects.Length() && !objects[defined].isUndefined()) ++defined;
  if (defined == objects.Length()) return;
  VormObjectSet kept;
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    if (objects[i].isUndefined()) mark(kMsgLinkImageNotWritten, repeat.position);
    else kept.Append(objects[i]);
  }
  objects = kept;
}

bool VormDocumentGenerator::walksWithConditions(const AnnotationCommand& repeat) const {
  bool any = false;
  for (const AnnotationCommand* entry = repeat.next; entry && !entry->equals(repeat); entry = entry->next) {
    if (entry->isDisplay() || (entry->isLimit() && entry->isEnd)) continue;
    if (!entry->isLimit() || !entry->isLeaf) return false;
    // An omit or otherwise form looks for its MASTER from where it stands
    // in the list: a copy of the region is evaluated for it.
    if (entry->isOmit() || entry->isOtherwise()) return false;
    any = true;
  }
  return any;
}

int VormDocumentGenerator::pendingBlockCount(const AnnotationCommand& master) const {
  const auto found = pendingSections_.find(&master);
  if (found == pendingSections_.end()) return 0;
  return static_cast<int>(found->second.objects.Length() - found->second.made);
}

int VormDocumentGenerator::makePendingBlocks(AnnotationCommand& master) {
  const auto found = pendingSections_.find(&master);
  if (found == pendingSections_.end()) return 0;
  PendingSection& pending = found->second;
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* repeat = pending.repeat;
  // The regions stand between the MASTER (or the regions kept before) and
  // the REPEAT, as MASTER evaluation would have put them.
  if (&list.current() != repeat) return 0;
  const int wanted = maxNumRepeatBlocks_ > 0 ? std::min(maxNumRepeatBlocks_, kMostRegionsPerRun) : kRegionsPerRun;
  const std::uint32_t last = std::min<std::uint32_t>(pending.objects.Length(), pending.made + wanted);
  if (blocksSinceReturn_ >= kBlocksBetweenReturns) {
    // The objects of the blocks written since the last time are gone.
    ReturnFreedMemory();
    blocksSinceReturn_ = 0;
  }
  AnnotationCommand* after = repeat->previous;
  AnnotationCommand* first = nullptr;
  int made = 0;
  for (; pending.made < last; ++pending.made) {
    VormObject& object = pending.objects[pending.made];
    auxStatus_ = OkStatus();
    const VormString text = object.writeImage(auxStatus_);
    const AnnotationCommand named(text.c_str());
    const bool nameless = !auxStatus_.isOk() || text.isEmpty() || named.isEmpty();
    if (nameless) {
      // An object that cannot be named is marked at the REPEAT, as a
      // section of regions made ahead marks it, and the section goes on:
      // each object's name is its own, so one unreadable artifact costs a
      // marker, as one unreadable value does, not the whole run.
      mark(kMsgLinkImageNotWritten, repeat->position);
      if (!pending.pastedAhead) {
        // No block of it: the list does not walk the region it counted.
        commandList_->countWalkedRegion(-pending.regionEntries, -pending.regionDisplays);
        continue;
      }
    }
    // A nameless object's block stands in the report already, pasted with
    // the others: it is written under its class alone (the LINK names no
    // object), so that the blocks after it keep their places.
    AnnotationCommand* start = insertWalkingRegion(
        after, nameless ? AnnotationCommand(UnnamedLinkText(object).c_str()) : named, false);
    AnnotationCommand* end = start->next;
    start->setObject(std::move(object));
    start->partner = end;
    end->partner = start;
    after = end;
    if (!first) first = start;
    ++made;
  }
  blocksSinceReturn_ += made;
  if (pending.made == pending.objects.Length()) pendingSections_.erase(found);
  list.setCurrent(first ? first : repeat);
  return made;
}

bool VormDocumentGenerator::pastesRunByRun(const AnnotationCommand& master, bool rows) const {
  if (!pastesBlocks() || rows || pendingBlockCount(master) == 0) return false;
  // A section of a deeper recursion level is pasted behind the block that
  // holds it, all at once.
  const PendingSection& pending = pendingSections_.at(&master);
  return !master.insideMaster || pending.repeat->recursionLevel == 0;
}

void VormDocumentGenerator::pasteBlockRun(AnnotationCommand& master, int count, bool first) {
  const int length = master.repeatEnd - master.repeatStart;
  if (first) writeTextBeforeBlocks(master);
  report_->enterNamedReport();
  if (count > 0)
    blockCache().pasteBlocks(count, master.repeatStart, length, false, master.inTableMaster != 0,
                             gapsOf(master, master.repeatStart, false));
  if (first) {
    const int pasted = count > 0 ? count * blockCache().findBlocks(master.repeatStart)->length : 0;
    dropSectionTemplateBehind(master, pasted);
  }
  report_->switchToTemplate();
}

}  // namespace vorm::generator
