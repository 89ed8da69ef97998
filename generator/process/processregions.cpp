// The region steps of the document process: a REPEAT compared with the LINK
// sections before it, and a LIMIT entered or passed over.
#include <unordered_map>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/timers.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/elementlookup.h"
#include "generator/process/documentprocess.h"
#include "generator/process/replicatorlookup.h"

namespace vorm::generator {

namespace {

// Where the REPEAT stands while its sections are compared, so that a kind
// of process that adds or removes sections finds it again.
const char kRepeatBookmark[] = "saveMasterLoc";

// The bookmark for the time of the comparison; it goes however the step ends.
class RepeatMark {
 public:
  explicit RepeatMark(int position) {
    BookmarkCommand152(position, kRepeatBookmark);
    set_ = true;
  }
  RepeatMark(const RepeatMark&) = delete;
  RepeatMark& operator=(const RepeatMark&) = delete;
  ~RepeatMark() {
    if (set_) BookmarkCommand11(kRepeatBookmark);
  }
  // The cursor to the mark, which goes.
  void relocate() {
    // The bookmark brings the cursor back to the REPEAT even when a hook has added or removed text
    // before it; evaluateReplicator reads the command at the cursor right after this.
    BookmarkCommand645(kRepeatBookmark);
    BookmarkCommand11(kRepeatBookmark);
    // Keeps the destructor from removing the bookmark a second time.
    set_ = false;
  }

 private:
  bool set_ = false;
};

// "<source>.<first relation>" of a REPEAT, for the line that says it failed.
VormString RelationText(const Replicator& replicator) {
  VormString text = replicator.getSourceName();
  text.append(".");
  const RelationPath path = replicator.getPath();
  // A REPEAT without relations keeps the bare dot: the source "shop" gives "shop.".
  if (!path.IsEmpty()) text.append(path.Head().getName());
  return text;
}

// A step that fails gives the null element, so the loops over siblings here end as they do at the
// first sibling, with no error line and without stopping the process.
VormElement PreviousOf(const VormElement& element) {
  VormStatus step;
  VormElement previous;
  VormElement(element).getPreviousSibling(previous, step);
  if (!step.isOk()) previous = VormElement();
  return previous;
}

// The REPEAT named `name` by which an OMIT (among its children) or an
// OTHERWISE (from its previous sibling back) decides.
bool FindNamedRepeat(const VormElement& limit, bool omit, const VormString& name, VormElement& repeat,
                     VormStatus& status) {
  if (omit) return FindReplicatorInside(limit, repeat, status, name);
  const VormElement previous = PreviousOf(limit);
  // With nothing before the LIMIT the answer is false and `status` stays as it was.
  return !previous.isNull() && FindReplicatorBefore(previous, repeat, status, name);
}

}  // namespace

// The LINK section that holds each object; the first one bound stays.
class SectionTable {
 public:
  void bind(const VormObject& object, const VormNodeElement& node) {
    if (find(object) != nullptr) return;
    // The index is that of the entry pushed next, so this has to come before the push_back.
    // Indexes stay right when the vector grows, where pointers to entries would not.
    buckets_.emplace(HashObject(object), entries_.size());
    entries_.push_back({object, node});
  }
  const VormNodeElement* find(const VormObject& object) const {
    const auto range = buckets_.equal_range(HashObject(object));
    // Different objects can share a hash, so each candidate is compared with the object itself.
    // The pointer returned lasts only until the next bind or clear.
    for (auto it = range.first; it != range.second; ++it)
      if (entries_[it->second].object == object) return &entries_[it->second].node;
    return nullptr;
  }
  void clear() {
    entries_.clear();
    buckets_.clear();
  }

 private:
  struct Entry {
    VormObject object;
    VormNodeElement node;
  };
  std::vector<Entry> entries_;
  std::unordered_multimap<unsigned, std::size_t> buckets_;
};

// Goes over the siblings before the REPEAT twice. The first pass matches the LINK sections with
// the evaluated objects, then the objects without a section are reported, and the second pass
// walks each section's content with its object bound. When the REPEAT cannot be read or evaluated,
// neither pass runs: walkChildren ends at a REPEAT, so the siblings before it are then left
// unchecked.
void VormAbstractDocumentProcess::evaluateReplicator(const VormElement& element) {
  VormNodeElement node = element.asNodeElement(work_);
  status_ = OkStatus();
  const VormString text = node.getCommandText(status_);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessRepeatTextNotRead, node);
  Replicator replicator(status_, text);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessRepeatNotRead, node);
  // Evaluated with the bindings around the REPEAT; no section's object is bound yet.
  const VormObjectSet objects = replicator.evaluate(status_, context_.bindings(), true);
  if (!status_.isOk()) {
    VormString line = LoadResourceString(kMsgProcessRepeatNotEvaluated);
    line.append(RelationText(replicator));
    return lines().reportError(status_, line, node);
  }
  lines().logMessage(kMsgProcessRepeatStarted, &node);
  SectionTable table;
  replicatorStarted(element, node, replicator);
  const int start = node.isNull() ? 0 : node.wordElement()->startPosition();
  // One character past the start: a REPEAT at 24 is marked at 25, and a null node gives 1.
  const int afterStart = start + 1;
  // The REPEAT region is not put on the clipboard: nothing here reads such
  // a copy, and the user's clipboard keeps what the user put there.
  RepeatMark saved(afterStart);
  {
    ScopedAccount account("ReplicatorEvaluation");
    compareSections(PreviousOf(element), objects, node, table);
  }
  // The comparison used work_ for its element conversions. reportSections reads work_ as the
  // result of writing an object's image, so a failure left there would be told as one of that
  // image.
  work_ = OkStatus();
  reportSections(objects, node, table);
  table.clear();
  saved.relocate();

  VormString sectionOpen;
  const VormString atCursor = AnnotationTextAtCursor();
  // Has to follow relocate, which sets the cursor. A text such as
  // "C:shop:Shop:Store:StoreName=^SMain" is kept and bound again for each section; one that begins
  // with "R:" leaves sectionOpen empty.
  if (atCursor.length() > 1 && atCursor.str()[0] == 'C') sectionOpen = atCursor;
  VormElement repeat;
  VormStatus lookup;
  int mode = 0;
  GetElementAtCursor(repeat, lookup, 0, true, true, mode);
  // Should the REPEAT not be found again, the element it was stays.
  if (!lookup.isOk() || !repeat.isReplicator()) repeat = element;
  VormNodeElement relocated = repeat.asNodeElement(work_);
  replicatorRelocated(relocated);
  walkSections(PreviousOf(repeat), replicator, sectionOpen);
}

VormObject VormAbstractDocumentProcess::sectionObject(VormNodeElement& link) {
  // Cleared so that a failure from an earlier element is not reported against this link.
  status_ = OkStatus();
  const VormString text = link.getCommandText(status_);
  if (!status_.isOk()) lines().reportError(status_, kMsgProcessLinkTextNotRead, link);
  // A text that names no object gives the undefined object.
  VormStatus made;
  return VormObject(text, made);
}

void VormAbstractDocumentProcess::compareSections(VormElement current, const VormObjectSet& objects,
                                                  VormNodeElement& repeatNode, SectionTable& table) {
  // Walks backwards from the REPEAT. If it yields B1 and B2 and the links before it name B2 and
  // B9, B2 is bound in the table, B9 goes to removeSection, and B1, found nowhere, is left for
  // reportSections to add.
  const VormObjectIndex index(objects);
  while (!current.isNull()) {
    if (checkStop()) return;
    if (current.isLink()) {
      VormNodeElement link = current.asNodeElement(work_);
      const VormObject object = sectionObject(link);
      if (!object.isUndefined() && index.contains(object)) {
        if (checkStop()) return;
        table.bind(object, link);
      } else {
        lines().logMessage(kMsgProcessSectionRemoved, &link);
        const VormElement removed(current);
        // The step back comes before the hook: a process that deletes the section could no longer
        // reach the sibling from it.
        current = PreviousOf(current);
        removeSection(removed, link);
        continue;
      }
    } else if (current.isFieldElement()) {
      VormFieldElement field = current.asFieldElement(work_);
      // Fields between the sections are checked here, with the outer bindings; walkSections looks
      // at links only.
      processField(field);
    } else if (!current.isNodeElement()) {
      lines().reportNote(kMsgProcessOpenBeforeRepeat, repeatNode);
      if (checkStop()) return;
    }
    current = PreviousOf(current);
  }
}

void VormAbstractDocumentProcess::reportSections(const VormObjectSet& objects, VormNodeElement& repeatNode,
                                                 SectionTable& table) {
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    // A stopped comparison leaves the table incomplete. Going on would report objects as added
    // whose sections were merely not reached.
    if (stop_ || checkStop()) return;
    const VormObject& object = objects[i];
    if (const VormNodeElement* bound = table.find(object)) {
      VormNodeElement section = *bound;
      sectionKept(section);
      continue;
    }
    VormNodeElement section;
    addSection(object, repeatNode, section);
    status_ = OkStatus();
    const VormString image = object.writeImage(work_);
    section.setLinkText(status_, image, true);
    // One error line at most for each object: a failure to set the link text is told before a
    // failure to write the image.
    if (!status_.isOk()) {
      lines().reportError(status_, kMsgLinkImageNotWritten, section);
    } else if (!work_.isOk()) {
      lines().reportError(work_, kMsgLinkImageNotWritten, section);
    }
    sectionAdded(object, section);
    VormString line = LoadResourceString(kMsgProcessObjectAdded);
    line.append(image);
    lines().logProgress(line, nullptr);
  }
}

void VormAbstractDocumentProcess::walkSections(VormElement current, const Replicator& replicator,
                                               const VormString& sectionOpen) {
  while (!current.isNull()) {
    if (checkStop()) return;
    if (current.isLink()) {
      VormNodeElement link = current.asNodeElement(work_);
      const VormObject object = sectionObject(link);
      // The fields, LIMITs and inner REPEATs of the section are evaluated against this binding, so
      // it has to be pushed before walkChildren.
      context_.push(SourceBinding(replicator, object, 0));
      lines().logMessage(kMsgEvaluatingRepeat, &link);
      const int bound = sectionOpen.isEmpty() ? 0 : context_.bindConnector(sectionOpen, current, work_);
      walkChildren(current);
      // Takes off what the connector bound and the section's own object: with 2 from the
      // connector, 3 go. A return between the push and this line would leave bindings for the next
      // section to read.
      context_.pop(bound + 1);
    }
    current = PreviousOf(current);
  }
}

void VormAbstractDocumentProcess::evaluateLimit(const VormElement& element, VormNodeElement& node) {
  status_ = OkStatus();
  const VormString text = node.getCommandText(status_);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessLimitTextNotRead, node);
  Stipulator limit(status_, text);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessLimitNotRead, node);
  // An OMIT or OTHERWISE selects no object of its own; whether another REPEAT has objects decides
  // it.
  if (limit.isOmit() || limit.isOtherwise()) return evaluateNamedLimit(limit, element, node);
  const VormObjectSet selected = limit.evaluate(status_, context_.bindings(), false);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessLimitNotEvaluated, node);
  // An omitted region is not walked, so its fields are not checked. The test also guards
  // selected[0] below.
  if (selected.Length() == 0) return limitOmitted(node);
  // Only the first selected object is bound, however many the LIMIT selects.
  context_.push(SourceBinding(limit, selected[0], 0));
  limitEntered(selected[0], node);
  walkChildren(element);
  context_.pop(1);
}

void VormAbstractDocumentProcess::evaluateNamedLimit(const Stipulator& limit, const VormElement& element,
                                                     VormNodeElement& node) {
  // The source names the REPEAT; a LIMIT named after the REPEAT itself, as
  // older documents may hold it, finds it by that name when the source names none.
  const VormString name = limit.getSourceName();
  VormElement repeat;
  VormStatus search;
  const bool found = FindNamedRepeat(element, limit.isOmit(), name, repeat, search) ||
                     (limit.getName() != name && FindNamedRepeat(element, limit.isOmit(), limit.getName(), repeat, search));
  if (!found) {
    // The message carries the source name, also when the search by the LIMIT's own name failed
    // too.
    status_ = VormStatus(kStatusSourceNotFound, name);
    return lines().reportError(status_, kMsgProcessNamedRepeatNotFound, node);
  }
  const VormString text = repeat.getCommandText(status_);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessNamedRepeatTextNotRead, node);
  Replicator replicator(status_, text);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessNamedRepeatNotRead, node);
  // The named REPEAT is evaluated afresh with the bindings in force at the LIMIT; nothing is kept
  // from its own turn in the walk.
  const VormObjectSet objects = replicator.evaluate(status_, context_.bindings(), true);
  if (!status_.isOk()) return lines().reportError(status_, kMsgProcessNamedRepeatNotEvaluated, node);
  const bool empty = objects.Length() == 0;
  // The two kinds decide in opposite ways. With 0 objects an OMIT is passed over and an OTHERWISE
  // entered; with 2 objects the OMIT is entered and the OTHERWISE passed over.
  if (limit.isOmit() ? empty : !empty) return limitOmitted(node);
  limitEntered(VormObject::undefinedObject(), node);
  // No binding is pushed, so there is none to pop: the region's fields read the sources bound
  // around it.
  walkChildren(element);
}

}  // namespace vorm::generator
