// Partner seeks and MASTER lookups over the command list.
#include "generator/core/commandlookups.h"

#include <cstring>

#include "base/messageids.h"
#include "commands/replicator.h"
#include "commands/tableinfotext.h"

namespace vorm::generator {

namespace {

template <typename Step>
bool SeekPartner(AnnotationCommandList& list, Step step) {
  AnnotationCommand* start = &list.current();
  if (start->isEmpty()) return false;
  // Equality alone makes a partner; whether an entry is a start or an end is not asked. The caller
  // therefore chooses the direction: forward from a start, backward from an end.
  for (AnnotationCommand* entry = &step(); !entry->isEmpty(); entry = &step())
    if (entry->equals(*start)) return true;
  // The steps have run off the list by now. Callers such as CollectEnclosing carry on from the
  // entry they asked about, so it is made current again.
  list.setCurrent(start);
  return false;
}

// The name of the REPEAT a MASTER text stands for; false with the parse
// status when it does not read.
bool MasterRepeatName(const AnnotationCommand& master, VormString& name, VormStatus& status) {
  Replicator repeat(status, MasterAsRepeatText(master.textString()));
  if (!status.isOk()) return false;
  name = repeat.getName();
  return true;
}

}  // namespace

bool SeekPartnerForward(AnnotationCommandList& list) {
  return SeekPartner(list, [&]() -> AnnotationCommand& { return list.next(true); });
}

bool SeekPartnerBackward(AnnotationCommandList& list) {
  return SeekPartner(list, [&]() -> AnnotationCommand& { return list.previous(); });
}

bool IsRepeatOfMaster(AnnotationCommandList& list) {
  AnnotationCommand* repeat = &list.current();
  // The first character is left out on both sides, so only the bodies are compared. The REPEAT's
  // text must hold at least one character, as substr(1) throws on an empty string.
  const std::string body = repeat->textString().str().substr(1);
  for (AnnotationCommand* entry = &list.previous(); !entry->isEmpty(); entry = &list.previous()) {
    if (entry->isMaster()) {
      const std::string master = entry->textString().str();
      // A prefix test: body "abc" matches a MASTER text "Mabcd" but not "Mab". The nearest MASTER
      // decides, whether it matches or not.
      return master.size() >= 1 && master.compare(1, body.size(), body) == 0;
    }
    // Going backward, a LINK region is met at its end; the seek jumps to its start and previous()
    // goes on before it. A false answer from inside this loop leaves the list where the walk
    // stopped, not on the REPEAT.
    if (!entry->isLink() || !SeekPartnerBackward(list)) return false;
  }
  list.setCurrent(repeat);
  return false;
}

bool FindMasterInside(AnnotationCommandList& list, AnnotationCommand*& out, VormStatus& status,
                      const VormString& name) {
  AnnotationCommand* start = &list.current();
  status = OkStatus();
  bool found = false;
  // The entry equal to the start closes the region, so the search does not run past it.
  for (AnnotationCommand* entry = &list.next(); !entry->isEmpty() && !entry->equals(*start); entry = &list.next()) {
    if (!entry->isMaster()) continue;
    VormString masterName;
    if (!MasterRepeatName(*entry, masterName, status)) break;
    if (masterName == name) {
      out = entry;
      found = true;
    }
    // Only the first MASTER is considered; one with another name ends the search as not found.
    break;
  }
  // A parse failure has already set the status and is kept; only a plain miss is reported as a
  // missing source.
  if (!found && status.isOk()) status = VormStatus(kStatusSourceNotFound, name);
  list.setCurrent(start);
  return found;
}

bool FindMasterBefore(AnnotationCommandList& list, AnnotationCommand*& out, VormStatus& status,
                      const VormString& name) {
  AnnotationCommand* start = &list.current();
  status = OkStatus();
  bool found = false;
  AnnotationCommand* before = &list.previous();
  for (AnnotationCommand* entry = before; !entry->isEmpty(); entry = &list.previous()) {
    if (!entry->isMaster()) {
      // If the entry just before closes a region, meeting its equal means the region's start is
      // reached. The search then ends, so a MASTER further back is not taken.
      if (entry != before && entry->equals(*before)) break;
      continue;
    }
    VormString masterName;
    if (!MasterRepeatName(*entry, masterName, status)) break;
    // Only a closed MASTER region before the entry counts: from its end the
    // partner seek finds its start. A MASTER start met first means the entry
    // lies inside that region, where its REPEAT has not been decided yet.
    if (masterName == name && entry->isEnd && SeekPartnerBackward(list)) {
      out = &list.current();
      found = true;
    }
    break;
  }
  if (!found && status.isOk()) status = VormStatus(kStatusSourceNotFound, name);
  list.setCurrent(start);
  return found;
}

bool FindMasterOfLimit(AnnotationCommandList& list, const Stipulator& limit, AnnotationCommand*& out,
                       VormStatus& status) {
  const auto find = [&](const VormString& name, VormStatus& found) {
    return limit.isOmit() ? FindMasterInside(list, out, found, name) : FindMasterBefore(list, out, found, name);
  };
  if (find(limit.getSourceName(), status)) return true;
  VormStatus byOwnName;
  // The second search is worth making only under a different name; with equal names it would
  // repeat the one that just failed.
  return limit.getName() != limit.getSourceName() && find(limit.getName(), byOwnName);
}

}  // namespace vorm::generator
