// MASTER evaluation: a MASTER section's REPEAT is evaluated to an ordered
// object set, reconciled with the LINK regions the section already holds,
// so that afterwards every object has exactly one LINK region, in set order
// (a report section of values only keeps its objects instead, and the
// expansion makes their regions as it writes them: pendingblocks.cpp).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/timers.h"
#include "domains/domainhandle.h"
#include "generator/core/generator.h"

namespace vorm::generator {

namespace {

bool IsLinkStart(const AnnotationCommand& entry) { return entry.isLink() && !entry.isEnd; }

}  // namespace

AnnotationCommand* VormDocumentGenerator::repeatOfMaster(AnnotationCommand* master) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* keep = &list.current();
  const bool had = list.hasCurrent();
  list.setCurrent(master);
  AnnotationCommand* found = nullptr;
  for (AnnotationCommand* entry = &list.next(); !entry->isEmpty() && !entry->equals(*master);) {
    if (entry->isLink() && !entry->isEnd) {
      if (!list.skipRegion(false)) break;
      entry = &list.current();
      continue;
    }
    if (entry->isRepeat()) found = entry;
    break;
  }
  if (had) list.setCurrent(keep);
  else list.clearCurrent();
  return found;
}

AnnotationCommand& VormDocumentGenerator::matchingEnd(AnnotationCommand* start) {
  // Regions of one text nest when a block holds a section over the objects
  // of its own section (the same object's LINK inside its outer LINK): an
  // end closes the innermost start open before it. Taking the first equal
  // end would close the outer region at the inner one's end, cutting its
  // block in two.
  int inner = 0;
  for (AnnotationCommand* entry = start->next; entry; entry = entry->next) {
    if (!entry->equals(*start)) continue;
    if (!entry->isEnd) ++inner;
    else if (inner-- == 0) return *entry;
  }
  return AnnotationCommandList::emptyEntry();
}

AnnotationCommand& VormDocumentGenerator::entryAfterRegion(AnnotationCommand* start) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* keep = &list.current();
  const bool had = list.hasCurrent();
  list.setCurrent(start);
  AnnotationCommand* after = list.skipRegion(true) ? &list.current() : &AnnotationCommandList::emptyEntry();
  if (had) list.setCurrent(keep);
  else list.clearCurrent();
  return *after;
}

bool VormDocumentGenerator::isCancelled() {
  if (!cancelled_ && progress_ && progress_->cancelRequested()) noteCancel();
  return cancelled_;
}

// A MASTER section while it is evaluated: its entries, its REPEAT read, the
// objects of the REPEAT and the LINK regions the section already holds.
struct VormDocumentGenerator::MasterEvaluation {
  // Objects to the LINK start that holds them, hashed so the per-object
  // loop makes one lookup instead of walking the section.
  class LinkTable {
   public:
    // Report sections hold no LINK regions: no hash is made for them.
    AnnotationCommand* find(const VormObject& object) const {
      return buckets_.empty() ? nullptr : find(object, HashObject(object));
    }
    // The first region of an object is the one it keeps.
    void bind(const VormObject& object, AnnotationCommand* start) {
      const unsigned hash = HashObject(object);
      if (!find(object, hash)) buckets_.emplace(hash, std::make_pair(object, start));
    }

   private:
    AnnotationCommand* find(const VormObject& object, unsigned hash) const {
      auto range = buckets_.equal_range(hash);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second.first == object) return it->second.second;
      return nullptr;
    }
    std::unordered_multimap<unsigned, std::pair<VormObject, AnnotationCommand*>> buckets_;
  };

  explicit MasterEvaluation(AnnotationCommand* start)
      : master(start), first(start->next), hasLinks(first && IsLinkStart(*first)) {}

  AnnotationCommand* master;
  // The entry after the MASTER start: the first LINK region's, if any.
  AnnotationCommand* first;
  const bool hasLinks;
  AnnotationCommand* repeat = nullptr;
  std::optional<Replicator> command;
  // The REPEAT's relation and its path's first, as progress and messages
  // name it.
  VormString relation;
  // The keys were unique: the regions the section holds keep their objects
  // among equal ones.
  bool uniqueKeys = false;
  VormObjectSet objects;
  LinkTable links;
};

void VormDocumentGenerator::evaluateMaster() {
  MasterEvaluation section(&commandList_->current());
  if (!reconcileMasterLinks(section) || !makeObjectRegions(section)) return;
  closeMasterSection(section);
}

// The REPEAT is evaluated and the regions the section holds are bound to
// its objects, under a timer account of their own.
bool VormDocumentGenerator::reconcileMasterLinks(MasterEvaluation& section) {
  const ScopedAccount account("RepeatEvaluation");
  if (!readMasterRepeat(section)) return false;
  reportRepeatProgress(section);
  return evaluateMasterObjects(section) && keepUniqueLinks(section) && bindMasterLinks(section);
}

bool VormDocumentGenerator::readMasterRepeat(MasterEvaluation& section) {
  section.repeat = repeatOfMaster(section.master);
  if (!section.repeat || section.repeat->isEnd) {
    failAt(kStatusInvalidMasterSection, kMsgMasterWithoutRepeat, *section.master);
    return false;
  }
  status_ = OkStatus();
  section.command.emplace(status_, section.repeat->textString());
  if (!status_.isOk()) {
    mark(kMsgRepeatNotRead, section.repeat->position);
    return false;
  }
  if (matchingEnd(section.repeat).isEmpty()) {
    failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *section.repeat);
    return false;
  }
  return true;
}

void VormDocumentGenerator::reportRepeatProgress(MasterEvaluation& section) {
  section.relation = section.command->getSourceName();
  section.relation.append(".");
  RelationPath path = section.command->getPath();
  if (!path.IsEmpty()) section.relation.append(path.Head().getName());
  if (progress_)
    progress_->report(VormString(LoadResourceString(kMsgEvaluatingRepeat).str() + section.relation.str()), 10);
}

// LINK regions are reconciled only within the document: a report section
// holds none. Unique keys are set aside while the REPEAT is evaluated, so
// that the regions the section holds can keep their objects afterwards. A
// region the data cannot give now is no failure: the section is passed.
bool VormDocumentGenerator::evaluateMasterObjects(MasterEvaluation& section) {
  if (reportMode_ && section.hasLinks) {
    fail(kStatusDocumentNotGenerated, kMsgLinksInReportMaster, section.first->position);
    return false;
  }
  Replicator& command = *section.command;
  if (section.hasLinks && command.hasKeys()) {
    KeyList keys = command.getKeys();
    if (keys.isUnique()) {
      keys.setUnique(false);
      command.setKeys(&keys);
      section.uniqueKeys = true;
    }
  }
  VormStatus evaluation;
  section.objects = command.evaluate(evaluation, bindings_.bindings(), true);
  if (evaluation.isOk()) return true;
  if (evaluation.getCode() != kStatusRegionUnavailable) {
    status_ = evaluation;
    markText(VormString(LoadResourceString(kMsgRepeatNotEvaluated).str() + " " + section.relation.str()),
             section.repeat->position);
  }
  commandList_->setCurrent(section.master);
  commandList_->skipRegion(true);
  return false;
}

bool VormDocumentGenerator::walkMasterLinks(const MasterEvaluation& section, const LinkVisit& visit) {
  for (AnnotationCommand* link = section.first; link && IsLinkStart(*link);) {
    if (isCancelled()) return false;
    VormStatus read;
    const VormObject object(link->textString(), read);
    AnnotationCommand& end = matchingEnd(link);
    if (end.isEmpty()) {
      fail(kStatusDocumentNotGenerated, kMsgRepeatInsideLink, link->position);
      return false;
    }
    visit(*link, end, object);
    AnnotationCommand& after = entryAfterRegion(link);
    if (after.isEmpty()) {
      failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *link);
      return false;
    }
    link = &after;
  }
  return true;
}

// Unique keys: among equal objects, one a region of the section holds is
// the one kept.
bool VormDocumentGenerator::keepUniqueLinks(MasterEvaluation& section) {
  if (!section.uniqueKeys) return true;
  VormObjectSet kept;
  const VormObjectIndex evaluated(section.objects);
  const bool walked = walkMasterLinks(section, [&](AnnotationCommand&, AnnotationCommand&, const VormObject& object) {
    if (!object.isUndefined() && evaluated.contains(object)) kept.Append(object);
  });
  if (!walked) return false;
  KeyList keys = section.command->getKeys();
  keys.setUnique(true);
  section.command->setKeys(&keys);
  VormStatus merge;
  section.objects = keys.uniquePreferring(section.objects, kept, merge);
  return true;
}

// The section is announced, and each region it holds is bound to its object
// (the first region of an object wins) or marked unmatched when its object
// is gone from the set.
bool VormDocumentGenerator::bindMasterLinks(MasterEvaluation& section) {
  if (isCancelled()) return false;
  setCurrentSource(section.master, section.repeat, *section.command);
  section.master->objectCount = static_cast<int>(section.objects.Length());
  const VormObjectIndex evaluated(section.objects);
  const bool walked =
      walkMasterLinks(section, [&](AnnotationCommand& link, AnnotationCommand& end, const VormObject& object) {
        if (object.isUndefined() || !evaluated.contains(object)) {
          markUnmatched(&link, &end);
          return;
        }
        section.links.bind(object, &link);
        link.matched = true;
        end.matched = true;
      });
  if (!walked) return false;
  commandList_->setCurrent(section.master);
  commandList_->next(true);
  return !isCancelled();
}

// One LINK region per object, in the set's order (unless the expansion
// makes a report section's regions as it writes them). A cancel ends the
// loop; a region that cannot be made or evaluated ends the evaluation. A
// region whose evaluation failed the run ends it too, rather than going on
// with the other objects: the run is failing and keeps nothing it makes,
// so regions made and evaluated for the objects after it would be work for
// nothing, and each of them would mark the same failure again.
bool VormDocumentGenerator::makeObjectRegions(MasterEvaluation& section) {
  const GeneralSource source(*section.command);
  if (!section.hasLinks && deferBlocks(section.master, section.repeat, section.objects)) return true;
  for (std::uint32_t i = 0; i < section.objects.Length(); ++i) {
    if (isCancelled()) break;
    if (!makeObjectRegion(section, source, section.objects[i])) return false;
  }
  return true;
}

// An object the section holds a region for keeps it, and new regions go
// after it; an object of the remote data bridge always gets a new one.
bool VormDocumentGenerator::makeObjectRegion(MasterEvaluation& section, const GeneralSource& source,
                                             const VormObject& object) {
  VormStatus classStatus;
  const bool bridge = object.getClass(classStatus).getDomain().isDaskinDomain();
  AnnotationCommand* start = bridge ? nullptr : section.links.find(object);
  if (start) {
    AnnotationCommand& end = matchingEnd(start);
    setInsertionPoint(end.isEmpty() ? start : &end);
  } else if (!addElement(object, section.master, section.repeat, start) || !start) {
    return false;
  }
  if (start->isLeaf) return true;
  bindings_.push(SourceBinding(source, object, 0));
  commandList_->setCurrent(start);
  evaluateLinkRegion();
  bindings_.pop(1);
  return status_.isOk();
}

// The section ends with its MASTER's end right after the REPEAT region.
void VormDocumentGenerator::closeMasterSection(const MasterEvaluation& section) {
  endSource();
  AnnotationCommandList& list = *commandList_;
  list.setCurrent(section.repeat);
  list.skipRegion(true);
  AnnotationCommand& after = list.current();
  if (after.equals(*section.master)) {
    list.next(true);
    return;
  }
  failAt(kStatusDocumentNotGenerated, after.isMaster() ? kMsgMasterBeforeMasterEnd : kMsgMasterEndMissing,
         *section.master);
}

}  // namespace vorm::generator
