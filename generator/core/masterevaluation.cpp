// MASTER evaluation: a MASTER section's REPEAT is evaluated to an ordered
// object set, reconciled with the LINK regions the section already holds,
// so that afterwards every object has exactly one LINK region, in set order
// (a report section of values only keeps its objects instead, and the
// expansion makes their regions as it writes them: pendingblocks.cpp).
#include <unordered_map>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "base/system/timers.h"
#include "domains/domainhandle.h"
#include "generator/core/generator.h"

namespace vorm::generator {

namespace {

// Objects to the LINK start that holds them, hashed on the image text so
// the per-object loop makes one lookup instead of walking the section.
class LinkTable {
 public:
  // Report sections hold no LINK regions: no image is made for them.
  AnnotationCommand* find(const VormObject& object) const {
    if (buckets_.empty()) return nullptr;
    auto range = buckets_.equal_range(hash(object));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second.first == object) return it->second.second;
    return nullptr;
  }
  void bind(const VormObject& object, AnnotationCommand* start) {
    if (!find(object)) buckets_.emplace(hash(object), std::make_pair(object, start));
  }

 private:
  static std::uint32_t hash(const VormObject& object) {
    VormStatus status;
    return HashString(object.writeImage(status)) % 1023;
  }
  std::unordered_multimap<std::uint32_t, std::pair<VormObject, AnnotationCommand*>> buckets_;
};

bool Contains(const VormObjectSet& set, const VormObject& object) {
  for (std::uint32_t i = 0; i < set.Length(); ++i)
    if (set[i] == object) return true;
  return false;
}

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
  // end closes the innermost start open before it.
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

void VormDocumentGenerator::evaluateMaster() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* master = &list.current();
  pushAccount("RepeatEvaluation");
  bool accountOpen = true;
  auto closeAccount = [&] {
    if (accountOpen) popAccount();
    accountOpen = false;
  };
  AnnotationCommand* repeat = repeatOfMaster(master);
  if (!repeat || repeat->isEnd) {
    failAt(kStatusInvalidMasterSection, kMsgMasterWithoutRepeat, *master);
    return closeAccount();
  }
  status_ = OkStatus();
  Replicator repeatCommand(status_, repeat->textString());
  if (!status_.isOk()) {
    mark(kMsgRepeatNotRead, repeat->position);
    return closeAccount();
  }
  if (matchingEnd(repeat).isEmpty()) {
    failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *repeat);
    return closeAccount();
  }
  const VormString relationText = [&] {
    VormString text = repeatCommand.getSourceName();
    RelationPath path = repeatCommand.getPath();
    text.append(".");
    if (!path.IsEmpty()) text.append(path.Head().getName());
    return text;
  }();
  if (progress_) progress_->report(VormString(LoadResourceString(kMsgEvaluatingRepeat).str() + relationText.str()), 10);
  AnnotationCommand* first = master->next;
  const bool hasLinks = first && IsLinkStart(*first);
  if (reportMode_ && hasLinks) {
    fail(kStatusDocumentNotGenerated, kMsgLinksInReportMaster, first->position);
    return closeAccount();
  }
  bool uniqueKeys = false;
  if (hasLinks && repeatCommand.hasKeys()) {
    KeyList keys = repeatCommand.getKeys();
    if (keys.isUnique()) {
      keys.setUnique(false);
      repeatCommand.setKeys(&keys);
      uniqueKeys = true;
    }
  }
  VormStatus evaluation;
  VormObjectSet objects = repeatCommand.evaluate(evaluation, bindings_.bindings(), true);
  if (!evaluation.isOk()) {
    if (evaluation.getCode() != kStatusRegionUnavailable) {
      status_ = evaluation;
      markText(VormString(LoadResourceString(kMsgRepeatNotEvaluated).str() + " " + relationText.str()), repeat->position);
    }
    list.setCurrent(master);
    list.skipRegion(true);
    return closeAccount();
  }
  if (uniqueKeys) {
    VormObjectSet kept;
    for (AnnotationCommand* link = first; link && IsLinkStart(*link);) {
      if (isCancelled()) return closeAccount();
      VormStatus read;
      VormObject object(link->textString(), read);
      if (matchingEnd(link).isEmpty()) {
        fail(kStatusDocumentNotGenerated, kMsgRepeatInsideLink, link->position);
        return closeAccount();
      }
      if (!object.isUndefined() && Contains(objects, object)) kept.Append(object);
      AnnotationCommand& after = entryAfterRegion(link);
      if (after.isEmpty()) {
        failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *link);
        return closeAccount();
      }
      link = &after;
    }
    KeyList keys = repeatCommand.getKeys();
    keys.setUnique(true);
    repeatCommand.setKeys(&keys);
    VormStatus merge;
    objects = keys.uniquePreferring(objects, kept, merge);
  }
  if (isCancelled()) return closeAccount();
  LinkTable table;
  setCurrentSource(master, repeat, repeatCommand);
  master->objectCount = static_cast<int>(objects.Length());
  for (AnnotationCommand* link = first; link && IsLinkStart(*link);) {
    if (isCancelled()) return closeAccount();
    VormStatus read;
    VormObject object(link->textString(), read);
    AnnotationCommand& end = matchingEnd(link);
    if (end.isEmpty()) {
      fail(kStatusDocumentNotGenerated, kMsgRepeatInsideLink, link->position);
      return closeAccount();
    }
    if (object.isUndefined() || !Contains(objects, object)) {
      markUnmatched(link, &end);
    } else {
      table.bind(object, link);
      link->matched = true;
      end.matched = true;
    }
    AnnotationCommand& after = entryAfterRegion(link);
    if (after.isEmpty()) {
      failAt(kStatusDocumentNotGenerated, kMsgRegionEndMissing, *link);
      return closeAccount();
    }
    link = &after;
  }
  list.setCurrent(master);
  list.next(true);
  if (isCancelled()) return closeAccount();
  closeAccount();

  const GeneralSource section(repeatCommand);
  const bool deferred = !hasLinks && deferBlocks(master, repeat, objects);
  for (std::uint32_t i = 0; !deferred && i < objects.Length(); ++i) {
    if (isCancelled()) break;
    const VormObject& object = objects[i];
    VormStatus classStatus;
    const bool bridge = object.getClass(classStatus).getDomain().isDaskinDomain();
    AnnotationCommand* start = bridge ? nullptr : table.find(object);
    if (start) {
      AnnotationCommand& end = matchingEnd(start);
      setInsertionPoint(end.isEmpty() ? start : &end);
    } else if (!addElement(object, master, repeat, start) || !start) {
      return;
    }
    if (!start->isLeaf) {
      bindings_.push(SourceBinding(section, object, 0));
      list.setCurrent(start);
      evaluateLinkRegion();
      bindings_.pop(1);
      if (!status_.isOk()) return;
    }
  }
  endSource();
  list.setCurrent(repeat);
  list.skipRegion(true);
  AnnotationCommand& after = list.current();
  if (after.equals(*master)) {
    list.next(true);
    return;
  }
  failAt(kStatusDocumentNotGenerated, after.isMaster() ? kMsgMasterBeforeMasterEnd : kMsgMasterEndMissing, *master);
}

}  // namespace vorm::generator
