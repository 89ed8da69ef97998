// The generator's walks before the expansion: the structure check, the
// leading LINK, the evaluation walk with its LINK and LIMIT regions, and the
// operations that add LINK regions and recursion levels to the command list.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/stringfunctions.h"
#include "base/system/timers.h"
#include "commands/connector.h"
#include "commands/field.h"
#include "commands/primary.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "domains/domainhandle.h"
#include "generator/core/activesections.h"
#include "generator/core/commandlookups.h"
#include "generator/core/commandwords.h"
#include "generator/core/generator.h"
#include "generator/reports/changereports.h"

namespace vorm::generator {

namespace {

// The rename pair is set only while one command is read again.
class SourceRename {
 public:
  SourceRename(const VormString& from, const VormString& to) {
    SourceRenameFrom() = from;
    SourceRenameTo() = to;
  }
  ~SourceRename() {
    SourceRenameFrom() = "";
    SourceRenameTo() = "";
  }
  SourceRename(const SourceRename&) = delete;
  SourceRename& operator=(const SourceRename&) = delete;
};

VormString WithLetter(const VormString& text, char letter) {
  std::string changed = text.str();
  if (!changed.empty()) changed[0] = letter;
  return VormString(changed);
}

bool IsBridgeObject(const VormObject& object) {
  VormStatus status;
  return !object.isUndefined() && object.getClass(status).getDomain().isDaskinDomain();
}

// What the structure check found wrong: the failure's code and message, and
// where it is marked; a fault `at` a command names the command as its
// writer sees it.
struct StructureFault {
  int code = 0;
  unsigned message = 0;
  int position = 0;
  const AnnotationCommand* at = nullptr;
};

bool IsRegionCommand(const AnnotationCommand& entry) { return entry.isMaster() || entry.isLink() || entry.isLimit(); }

StructureFault EndWithoutStart(const AnnotationCommand& end) {
  return {kStatusDocumentNotGenerated, end.isLink() ? kMsgEndLinkWithoutLink : kMsgEndLimitWithoutLimit, end.position};
}

// The command list ended at an END mark that closed no region of its own
// (AnnotationCommandList::strayEnd): the commands after it were never read,
// so the run would copy them as plain text and call that a success. Where
// the END ends a region around one still open, that region's end is what
// is missing: its start is marked, as a region without its end is marked.
// Otherwise the END has no start: it is marked with the message of an end
// mark of its kind that has none. Either is named as the template shows it.
StructureFault ListEndedEarly(const AnnotationCommandList& list) {
  if (const AnnotationCommand* open = list.unendedRegion()) {
    const unsigned message = open->isDisplay() ? kMsgDisplayWithoutEnd
                             : open->isLimit() ? kMsgLimitEndMissing
                                               : kMsgRegionEndMissing;
    return {kStatusDocumentNotGenerated, message, open->position, open};
  }
  const AnnotationCommand& end = *list.strayEnd();
  const unsigned message = end.isDisplay() ? kMsgStrayDisplayEnd
                           : end.isLink()  ? kMsgEndLinkWithoutLink
                           : end.isLimit() ? kMsgEndLimitWithoutLimit
                                           : kMsgMissingStart;
  return {kStatusDocumentNotGenerated, message, end.position, &end};
}

// A table section whose format is not captured yet: its description has
// no kind. The kind field is read, not the words "Table" or "Row" anywhere
// in the text, which a REPEAT's own source or class may hold (as the
// TABLEINFO converter reads it, tables/tableinfoconverter.cpp).
bool IsTableMaster(const AnnotationCommand& entry) {
  if (!entry.isMaster()) return false;
  const VormString text = entry.textString();
  const TableInfoPart info = TableInfoIn(text.str());
  return info.found() && info.kind != "Table" && info.kind != "Row";
}

// The structure check's walk: the region starts open, innermost last, and
// how deep LINK and LIMIT regions are open. Each entry opens or closes a
// region and gives its extent to the start that holds it.
class StructureCheck {
 public:
  explicit StructureCheck(bool reportMode) : reportMode_(reportMode) {}

  std::optional<StructureFault> step(AnnotationCommand& entry) {
    switch (kindOf(entry)) {
      case Kind::kRegionStart:
        openRegion(entry);
        return std::nullopt;
      case Kind::kRepeatStart:
        return openRepeat(entry);
      case Kind::kRepeatEnd:
        closeRepeat(entry);
        return std::nullopt;
      case Kind::kOpen:
        if (AnnotationCommand* start = top()) start->isLeaf = false;
        return std::nullopt;
      case Kind::kRegionEnd:
        return closeRegion(entry);
      case Kind::kStrayEnd:
        return EndWithoutStart(entry);
      case Kind::kOther:
        break;
    }
    return std::nullopt;
  }

 private:
  enum class Kind { kRegionStart, kRepeatStart, kRepeatEnd, kOpen, kRegionEnd, kStrayEnd, kOther };

  AnnotationCommand* top() const { return open_.empty() ? nullptr : open_.back(); }

  // An entry equal to the innermost open start closes it, whatever its end
  // flag says.
  Kind kindOf(const AnnotationCommand& entry) const {
    const bool starts = !entry.isEnd && !(top() && top()->equals(entry));
    if (IsRegionCommand(entry) && starts) return Kind::kRegionStart;
    if (entry.isRepeat()) return starts ? Kind::kRepeatStart : Kind::kRepeatEnd;
    if (entry.isOpen()) return Kind::kOpen;
    if (IsRegionCommand(entry) && top()) return Kind::kRegionEnd;
    if ((entry.isLink() || entry.isLimit()) && entry.isEnd) return Kind::kStrayEnd;
    return Kind::kOther;
  }

  void openRegion(AnnotationCommand& start) {
    if (AnnotationCommand* outer = top()) outer->isLeaf = false;
    if (start.isLink()) ++linkDepth_;
    if (start.isLimit()) ++limitDepth_;
    open_.push_back(&start);
  }

  // A REPEAT opens only directly inside a MASTER.
  std::optional<StructureFault> openRepeat(AnnotationCommand& repeat) {
    AnnotationCommand* master = top();
    if (master && master->isMaster()) {
      master->repeatStart = repeat.position;
      open_.push_back(&repeat);
      return std::nullopt;
    }
    if (master && master->isLink()) return StructureFault{kStatusDocumentNotGenerated, kMsgRepeatInsideLink, master->position};
    return StructureFault{kStatusInvalidRepeatedSection, kMsgRepeatOutsideMaster, repeat.position, &repeat};
  }

  // The MASTER around the REPEAT learns the REPEAT region's extent (up to
  // the entry after its end) and where it ends.
  void closeRepeat(const AnnotationCommand& end) {
    if (open_.empty()) return;
    const AnnotationCommand* after = end.next;
    const int afterPosition = !after || after->isEmpty() ? end.position + 1 : after->position;
    const int extent = afterPosition - open_.back()->position - (reportMode_ ? 1 : 0);
    open_.pop_back();
    if (AnnotationCommand* master = top()) {
      master->repeatExtent = extent;
      master->repeatEnd = end.position;
    }
  }

  // A MASTER end pairs with its start; a LINK or LIMIT end gives its start
  // the region's extent, and fails when no region of its kind is open.
  std::optional<StructureFault> closeRegion(AnnotationCommand& end) {
    AnnotationCommand* start = open_.back();
    if (end.isMaster()) {
      start->partner = &end;
    } else {
      start->repeatExtent = end.position + (reportMode_ ? 0 : 1) - start->position;
      int& depth = end.isLink() ? linkDepth_ : limitDepth_;
      if (depth < 1) return EndWithoutStart(end);
      --depth;
    }
    open_.pop_back();
    return std::nullopt;
  }

  const bool reportMode_;
  std::vector<AnnotationCommand*> open_;
  int linkDepth_ = 0;
  int limitDepth_ = 0;
};

}  // namespace

// Only the last character goes: "x10" at level 11 is "x111". So no level's
// name can come back as an earlier level's (a relation "Part2" gives
// SubPart21, then SubPart22, never SubPart21 again at level 21).
VormString RecursionName(const VormString& oldName, int level) {
  std::string name = oldName.str();
  if (!name.empty()) name.pop_back();
  return VormString(name + IntToString(level).str());
}

namespace {

// --- recursion levels ---

// The next recursion level of a REPEAT: its number, the source name its
// commands follow from and the one they follow at the new level, and the
// texts of its nested REPEAT and MASTER.
struct NextLevel {
  int level = 0;
  VormString oldName;
  VormString newName;
  VormString repeatText;
  VormString masterText;
};

// A level above 0 follows its REPEAT's relation again from the previous
// level's objects; level 0 goes on with its chained REPEAT. None when
// there is no chained REPEAT or the new image cannot be written.
std::optional<NextLevel> NextLevelOf(Replicator& repeat) {
  NextLevel next;
  next.level = repeat.getCount() + 1;
  next.oldName = repeat.getName();
  VormStatus status;
  if (repeat.getCount() > 0) {
    next.newName = RecursionName(next.oldName, next.level);
    repeat.setSourceName(next.oldName);
    repeat.setName(next.newName);
    repeat.setCount(next.level);
    next.repeatText = repeat.writeChainImage(status);
  } else {
    if (!repeat.getNext()) return std::nullopt;
    Replicator chained(*repeat.getNext());
    next.newName = VormString("Sub" + chained.getSourceName().str() + IntToString(next.level).str());
    chained.setName(next.newName);
    chained.setCount(next.level);
    next.repeatText = chained.writeChainImage(status);
  }
  if (!status.isOk()) return std::nullopt;
  next.masterText = WithLetter(next.repeatText, 'M');
  return next;
}

// The copy of a DISPLAY of the old source shows the new one.
void RenameInDisplay(const AnnotationCommand& inner, const NextLevel& next, AnnotationCommand& copy) {
  VormStatus read;
  Field field(read, inner.textString());
  if (!read.isOk() || field.getSourceName() != next.oldName) return;
  field.setSourceName(next.newName);
  copy.setText(field.writeImage(read));
}

// A REPEAT (or MASTER) named as the old source becomes the level's own; one
// that follows a relation from the old source follows it from the new one.
// A chained one starts its levels anew.
void RenameInSection(const AnnotationCommand& inner, const NextLevel& next, AnnotationCommand& copy) {
  VormStatus read;
  SourceRename rename(next.oldName, next.newName);
  Replicator command(read, WithLetter(inner.textString(), 'R'));
  if (!read.isOk()) return;
  if (command.getName() == next.oldName) {
    copy.setText(inner.isMaster() ? next.masterText : next.repeatText);
  } else if (command.getSourceName() == next.oldName) {
    command.setSourceName(next.newName);
    const VormString image = command.writeChainImage(read);
    copy.setText(inner.isMaster() ? WithLetter(image, 'M') : image);
  }
  if (read.isOk() && command.isChained()) copy.recursionLevel = 0;
}

// A LIMIT that selects from the old source selects from the new one.
void RenameInLimit(const AnnotationCommand& inner, const NextLevel& next, AnnotationCommand& copy) {
  VormStatus read;
  SourceRename rename(next.oldName, next.newName);
  Stipulator limit(read, inner.textString());
  if (!read.isOk() || limit.getSourceName() != next.oldName) return;
  limit.setSourceName(next.newName);
  copy.setText(limit.writeImage(read));
}

// The copy of an entry of the REPEAT region at the next level.
std::unique_ptr<AnnotationCommand> LevelCopy(const AnnotationCommand& inner, const NextLevel& next) {
  auto copy = std::make_unique<AnnotationCommand>(inner);
  copy->recursionLevel = next.level;
  if (inner.isDisplay()) RenameInDisplay(inner, next, *copy);
  else if (inner.isRepeat() || inner.isMaster()) RenameInSection(inner, next, *copy);
  else if (inner.isLimit() && !inner.isOmit() && !inner.isOtherwise()) RenameInLimit(inner, next, *copy);
  return copy;
}

std::unique_ptr<AnnotationCommand> NestedCopy(const AnnotationCommand& entry, const VormString& text) {
  auto copy = std::make_unique<AnnotationCommand>(entry);
  copy->setText(text);
  return copy;
}

// Inserts the next level after the current entry: the nested MASTER and
// REPEAT starts, the REPEAT region's inner entries and its end copied for
// the level, and the nested MASTER's end (a copy of the entry after the
// REPEAT's end), after which the walk goes on. The list may end first.
void InsertNextLevel(AnnotationCommandList& list, const AnnotationCommand& master, const AnnotationCommand& repeat,
                     const AnnotationCommand& repeatEnd, const NextLevel& next) {
  auto nestedMaster = NestedCopy(master, next.masterText);
  nestedMaster->insideMaster = true;
  list.insertAfterCurrent(nestedMaster.release());
  auto nestedRepeat = NestedCopy(repeat, next.repeatText);
  nestedRepeat->recursionLevel = next.level;
  list.insertAfterCurrent(nestedRepeat.release());
  for (const AnnotationCommand* inner = repeat.next; inner; inner = inner->next) {
    list.insertAfterCurrent(LevelCopy(*inner, next).release());
    if (inner == &repeatEnd) break;
  }
  const AnnotationCommand* masterEnd = repeatEnd.next;
  if (!masterEnd) return;
  list.insertAfterCurrent(NestedCopy(*masterEnd, next.masterText).release());
  list.next();
}

}  // namespace

void VormDocumentGenerator::mark(unsigned message, int position) {
  errorReport_.markError(status_, LoadResourceString(message), position, false);
}

void VormDocumentGenerator::failAt(int code, unsigned message, const AnnotationCommand& entry) {
  status_ = VormStatus(code, "");
  markText(WithCommandWordsAndPlace(LoadResourceString(message), entry), entry.position);
}

void VormDocumentGenerator::markText(const VormString& text, int position) {
  errorReport_.markError(status_, text, position, false);
}

void VormDocumentGenerator::fail(int code, unsigned message, int position) {
  status_ = VormStatus(code, "");
  mark(message, position);
}

void VormDocumentGenerator::failWith(const VormStatus& status, const VormString& text, int position) {
  status_ = status;
  markText(text, position);
}

// --- structure check ---

void VormDocumentGenerator::checkStructure() {
  status_ = OkStatus();
  AnnotationCommandList& list = *commandList_;
  list.reset();
  StructureCheck check(reportMode_);
  tableMasters_.clear();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next(true)) {
    if (isCancelled()) return;
    if (const std::optional<StructureFault> fault = check.step(*entry)) {
      if (fault->at) return failAt(fault->code, fault->message, *fault->at);
      return fail(fault->code, fault->message, fault->position);
    }
    if (IsTableMaster(*entry)) tableMasters_.push_back(entry);
  }
  // The list may have ended before the template's last command, at an END
  // that closed no region of its own. The walk above took it for the whole
  // list: the commands after that END would be copied as plain text by a
  // run that says it succeeded.
  if (list.strayEnd()) {
    const StructureFault fault = ListEndedEarly(list);
    failAt(fault.code, fault.message, *fault.at);
  }
}

// --- leading LINK ---

bool VormDocumentGenerator::anchorLeadingLink() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* first = list.head();
  if (!first || !first->isLink() || first->isEnd) return true;
  AnnotationCommand& end = matchingEnd(first);
  // An image that names no object any more is what this looks for, not a
  // failure of the run: the region is marked and left (leaveLeadingLink).
  VormStatus read;
  VormObject object(first->textString(), read);
  if (object.isUndefined()) {
    markUnmatched(first, end.isEmpty() ? nullptr : &end);
    logSourceLeft(first->textString(), first);
    return true;
  }
  first->matched = true;
  if (!end.isEmpty()) end.matched = true;
  if (const Replicator* section = InnermostActiveSection()) bindings_.push(SourceBinding(*section, object, 0));
  return true;
}

// --- evaluation walk ---

void VormDocumentGenerator::evaluateCommands() {
  AnnotationCommandList& list = *commandList_;
  list.reset();
  int count = 0;
  while (!list.current().isEmpty()) {
    if (isCancelled()) break;
    evaluateCommand(count);
    if (!status_.isOk()) break;
  }
  bindings_.pop(count);
}

void VormDocumentGenerator::evaluateCommand(int& count) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* entry = &list.current();
  if (entry->isMaster() && !entry->isEnd) {
    evaluateMaster();
  } else if (entry->isLink()) {
    evaluateLinkRegion();
  } else if (entry->isLimit()) {
    evaluateLimitRegion();
  } else if (entry->isDisplay()) {
    // A DISPLAY whose end mark is gone is passed over here: the expansion
    // marks it where it stands.
    if (!list.skipRegion(true)) {
      list.setCurrent(entry);
      list.next(true);
    }
  } else if (entry->isOpen()) {
    VormStatus local;
    const VormString text = entry->textString();
    Connector open(local, text);
    const bool bridge = local.isOk() && open.getClass().getDomain().isDaskinDomain();
    local = OkStatus();
    if (bridge) count += bindings_.bindConnectorForCommand(text, *entry, false, local) ? 1 : 0;
    else count += bindings_.bindConnector(text, VormElement(), local);
    if (!local.isOk()) errorReport_.markError(local, LoadResourceString(kMsgOpenNotEvaluated), entry->position, false);
    list.next(true);
  } else {
    status_ = VormStatus(kStatusInvalidDomainEntry, "");
    mark(kMsgCommandOutOfPlace, entry->position);
    list.next(true);
  }
}

int VormDocumentGenerator::evaluateInner(AnnotationCommand* start) {
  AnnotationCommandList& list = *commandList_;
  int count = 0;
  list.next(true);
  while (!list.current().isEmpty() && !list.current().equals(*start)) {
    if (isCancelled()) break;
    evaluateCommand(count);
    if (!status_.isOk()) break;
  }
  return count;
}

void VormDocumentGenerator::evaluateLinkRegion() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* start = &list.current();
  bindings_.pop(evaluateInner(start));
  if (list.current().isEmpty()) {
    if (status_.isOk() && !cancelled_) fail(kStatusDocumentNotGenerated, kMsgRepeatInsideLink, start->position);
    return;
  }
  if (status_.isOk()) list.next(true);
}

const Stipulator* VormDocumentGenerator::readLimit(VormStatus& status, const VormString& text) {
  if (const auto it = limits_.find(text.str()); it != limits_.end()) {
    status = OkStatus();
    return it->second.get();
  }
  auto limit = std::make_unique<const Stipulator>(status, text);
  if (!status.isOk()) return nullptr;
  return limits_.emplace(text.str(), std::move(limit)).first->second.get();
}

void VormDocumentGenerator::markLimitOnce(const VormStatus& status, const VormString& message, int position) {
  // Every block of a section meets its LIMIT again, at the same place in
  // the template: the error is told once there.
  const std::string key = std::to_string(position) + ":" + message.str() + ":" + status.getText().str();
  if (markedLimits_.insert(key).second) errorReport_.markError(status, message, position, false);
}

// Whether a LIMIT region is kept; `first` receives a plain LIMIT's object.
// A LIMIT that does not read or cannot be evaluated is an error of that
// command, not of the run: it is marked and its region left out, since
// nothing says its condition holds (and a plain LIMIT's region reads the
// object it would have chosen); the run goes on.
bool VormDocumentGenerator::limitKeepsRegion(AnnotationCommand* start, VormObject& first, bool& plain) {
  AnnotationCommandList& list = *commandList_;
  VormStatus read;
  const Stipulator* limit = readLimit(read, start->textString());
  if (!limit) {
    markLimitOnce(read, WithCommandWords(LoadResourceString(kMsgLimitNotRead), *start), start->position);
    return false;
  }
  plain = !limit->isOmit() && !limit->isOtherwise();
  if (!plain) {
    AnnotationCommand* master = nullptr;
    VormStatus search;
    if (!FindMasterOfLimit(list, *limit, master, search)) {
      markLimitOnce(search, LoadResourceString(kMsgOmitMasterNotFound), start->position);
      return false;
    }
    VormStatus local;
    Replicator repeat(local, MasterAsRepeatText(master->textString()));
    VormObjectSet objects;
    if (local.isOk()) objects = repeat.evaluate(local, bindings_.bindings(), true);
    if (!local.isOk()) {
      AnnotationCommand* repeatEntry = repeatOfMaster(master);
      markLimitOnce(local, LoadResourceString(kMsgOmitMasterNotFound),
                    repeatEntry ? repeatEntry->position : master->position);
      return false;
    }
    return limit->isOmit() ? objects.Length() > 0 : objects.Length() == 0;
  }
  VormStatus local;
  VormObjectSet selected = limit->evaluate(local, bindings_.bindings(), false);
  if (!local.isOk()) {
    if (local.getCode() != kStatusRegionUnavailable)
      markLimitOnce(local, WithCommandWords(LoadResourceString(kMsgLimitNotEvaluatedHere), *start), start->position);
    return false;
  }
  if (selected.Length() == 0) return false;
  first = selected[0];
  return true;
}

bool VormDocumentGenerator::settleLimit(AnnotationCommand& start, VormObject& first, bool& plain) {
  const bool kept = limitKeepsRegion(&start, first, plain);
  start.omitted = !kept;
  if (kept && plain && IsBridgeObject(first)) start.setObject(first);
  return kept;
}

bool VormDocumentGenerator::evaluateWalkedLimit(AnnotationCommand& start) {
  VormObject first;
  bool plain = false;
  settleLimit(start, first, plain);
  return status_.isOk();
}

void VormDocumentGenerator::evaluateLimitRegion() {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* start = &list.current();
  if (matchingEnd(start).isEmpty()) {
    Stipulator probe(auxStatus_, start->textString());
    return fail(kStatusDocumentNotGenerated, kMsgLimitEndMissing, start->position);
  }
  VormObject first;
  bool plain = false;
  // A LIMIT that does not read, or a failed evaluation, is marked and the
  // region left out; the walk goes on.
  if (!settleLimit(*start, first, plain)) {
    list.setCurrent(start);
    list.skipRegion(true);
    return;
  }
  if (start->isLeaf) {
    list.skipRegion(true);
    return;
  }
  VormStatus local;
  Stipulator limit(local, start->textString());
  if (plain) bindings_.push(SourceBinding(limit, first, 0));
  const int count = evaluateInner(start);
  if (!list.current().isEmpty() && status_.isOk()) list.next(true);
  bindings_.pop(count + (plain ? 1 : 0));
}

// --- operations on the command list ---

void VormDocumentGenerator::setCurrentSource(AnnotationCommand* master, AnnotationCommand* repeat,
                                             const Replicator& repeatCommand) {
  // The outer section goes on inserting where it stopped, after the LINK
  // region whose inner section starts here.
  currentSource_.insertionPoint = insertionPoint_;
  savedSources_.push_back(std::move(currentSource_));
  currentSource_ = SourceRecord{master, repeat, std::make_unique<Replicator>(repeatCommand)};
  insertionPoint_ = master;
}

void VormDocumentGenerator::endSource() {
  if (savedSources_.empty()) return;
  currentSource_ = std::move(savedSources_.back());
  savedSources_.pop_back();
  insertionPoint_ = currentSource_.insertionPoint;
}

void VormDocumentGenerator::setInsertionPoint(AnnotationCommand* entry) { insertionPoint_ = entry; }

void VormDocumentGenerator::markUnmatched(AnnotationCommand* start, AnnotationCommand* end) {
  for (AnnotationCommand* entry : {start, end}) {
    if (!entry) continue;
    if (unmatchedMode_ == 0) entry->unmatchedMark0 = true;
    else if (unmatchedMode_ == 1) entry->unmatchedMark1 = true;
  }
}

// A tracing run lists each source object it takes by its image; an object
// of the bridge's WOA domain, whose image names a session, as "<DUMMY>".
void VormDocumentGenerator::logSourceEntered(const VormObject& object, AnnotationCommand*) {
  if (!traceReport_) return;
  VormStatus status;
  const bool woa = !object.isUndefined() && ToUpper(object.getClass(status).getDomain().getName()) == "WOA";
  traceReport_->writeSourceEntered(woa ? VormString(kDummyLinkText) : object.writeImage(status));
}

void VormDocumentGenerator::logSourceLeft(const VormString& text, AnnotationCommand*) {
  if (traceReport_) traceReport_->writeSourceLeft(text);
}

bool VormDocumentGenerator::addElement(const VormObject& object, AnnotationCommand* master, AnnotationCommand* repeat,
                                       AnnotationCommand*& newLinkStart) {
  ScopedAccount account("VormDocumentGenerator::addElement");
  AnnotationCommandList& list = *commandList_;
  const bool bridge = IsBridgeObject(object);
  VormString text = kDummyLinkText;
  if (!bridge) {
    auxStatus_ = OkStatus();
    text = object.writeImage(auxStatus_);
    if (!auxStatus_.isOk() || text.isEmpty()) {
      mark(kMsgLinkImageNotWritten, repeat->position);
      return false;
    }
  }
  AnnotationCommand link(text.c_str());
  if (link.isEmpty()) {
    mark(kMsgLinkImageNotWritten, repeat->position);
    return false;
  }
  list.setCurrent(insertionPoint_);
  AnnotationCommand* point = insertionPoint_;
  const bool recurses = repeatRecurses(*repeat);
  if (!recurses && repeat->isLeaf) {
    // A region of values only reads the same for every object, and neither
    // evaluation nor expansion marks its entries per block: the block walks
    // the section's own region instead of a copy of it, which a long report
    // would hold once per object.
    AnnotationCommand* start = insertWalkingRegion(point, link, true);
    countRegionWalk(*repeat);
    return pairNewLinkRegion(object, start, newLinkStart);
  }
  if (recurses) {
    copyRecursiveRepeat(repeat, master);
    link.isLeaf = false;
  } else {
    copyRecursiveRepeat(repeat, nullptr);
    link.isLeaf = repeat->isLeaf;
  }
  // The end entry carries the end flag whatever the domain, so the region
  // pairs like a template region does.
  link.isEnd = true;
  list.replaceCurrent(link);
  AnnotationCommand* end = &list.current();
  link.isEnd = false;
  AnnotationCommand* start = point ? point->next : list.head();
  list.setCurrent(start);
  list.replaceCurrent(link);
  list.setCurrent(end);
  return pairNewLinkRegion(object, start, newLinkStart);
}

AnnotationCommand* VormDocumentGenerator::insertWalkingRegion(AnnotationCommand* after, const AnnotationCommand& link,
                                                              bool counted) {
  AnnotationCommandList& list = *commandList_;
  list.setCurrent(after);
  auto start = std::make_unique<AnnotationCommand>(link);
  start->walksRepeat = true;
  list.insertAfterCurrent(start.release(), !counted);
  AnnotationCommand* inserted = &list.current();
  auto end = std::make_unique<AnnotationCommand>(link);
  end->isEnd = true;
  list.insertAfterCurrent(end.release(), !counted);
  return inserted;
}

bool VormDocumentGenerator::pairNewLinkRegion(const VormObject& object, AnnotationCommand* start,
                                              AnnotationCommand*& newLinkStart) {
  AnnotationCommandList& list = *commandList_;
  AnnotationCommand* end = &list.current();
  // The block's object goes with its LINK start, so that writing the block
  // does not have to find it again from its image (which costs a look-up
  // in the domain per block). Only the start is read for it: one copy of
  // the object per block, not one per entry.
  start->setObject(object);
  start->partner = end;
  end->partner = start;
  newLinkStart = start;
  insertionPoint_ = end;
  return true;
}

void VormDocumentGenerator::countRegionWalk(const AnnotationCommand& repeat) {
  int entries = 0;
  int displays = 0;
  for (const AnnotationCommand* entry = repeat.next; entry && !entry->equals(repeat); entry = entry->next) {
    ++entries;
    if (entry->isDisplay()) ++displays;
  }
  commandList_->countWalkedRegion(entries, displays);
}

bool VormDocumentGenerator::repeatRecurses(const AnnotationCommand& repeat) const {
  // The section being evaluated already holds its REPEAT read; reading the
  // text again per object would give the same answer.
  if (currentSource_.repeat == &repeat && currentSource_.repeatCommand)
    return currentSource_.repeatCommand->isChained() || currentSource_.repeatCommand->getCount() > 0;
  VormStatus local;
  Replicator repeatCommand(local, repeat.textString());
  return local.isOk() && (repeatCommand.isChained() || repeatCommand.getCount() > 0);
}

void VormDocumentGenerator::copyRegionAfterCurrent(AnnotationCommand* repeat) {
  AnnotationCommandList& list = *commandList_;
  for (AnnotationCommand* entry = repeat; entry; entry = entry->next) {
    list.insertAfterCurrent(new AnnotationCommand(*entry));
    if (entry != repeat && entry->equals(*repeat)) return;
  }
}

void VormDocumentGenerator::copyRecursiveRepeat(AnnotationCommand* repeat, AnnotationCommand* master) {
  AnnotationCommandList& list = *commandList_;
  copyRegionAfterCurrent(repeat);
  const AnnotationCommand& repeatEnd = matchingEnd(repeat);
  if (repeatEnd.isEmpty() || !master) return;
  VormStatus local;
  Replicator level(local, repeat->textString());
  // Without a limit of its own, a relation that leads back to objects it
  // came from would add levels until memory ran out.
  const int limit = maxRecursionLevel_ > 0 ? maxRecursionLevel_ : kDefaultMaxRecursionLevel;
  if (!local.isOk() || level.getCount() >= limit) return;
  // The next level goes before the copy of the REPEAT's end.
  list.previous();
  const std::optional<NextLevel> next = NextLevelOf(level);
  if (!next) return;
  InsertNextLevel(list, *master, *repeat, repeatEnd, *next);
}

}  // namespace vorm::generator
