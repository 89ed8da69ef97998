// VormReplicatorEditor; see replicatoreditor.h.
#include "edit/repeat/replicatoreditor.h"

#include <ctime>
#include <iostream>

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "domains/domainhandle.h"
#include "edit/condition/predicateeditor.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/controls/pathtree.h"

namespace {

// Turns the dialog's controls into a Replicator and its command text, and a stored text back into
// controls. apply builds the REPEAT with buildReplicator, writes it as text and hands that to
// store_; loadCommand goes the other way, choosing source, path and class before it fills the
// grids. stored_ holds the REPEAT last loaded or built, with its chained step. While
// recursionMode_ is set the same functions work on the step, and leaving it writes the REPEAT to
// text and loads it again through showRepeat. The path in context_ is shared, so it is set or cut
// back before something is resolved from it.
bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

// "Repeat a <class> recursively, using <source>.<relation>...".
VormString RecursionSummary(const Replicator& step) {
  VormString text("Repeat a ");
  text.append(step.getClass().getAlias());
  text.append(" recursively, using ");
  text.append(step.getSourceName());
  const RelationPath path = step.getPath();
  // The relations follow the source in path order: source x with the steps a and b gives "x.a.b".
  for (std::uint32_t i = 0; i < path.Length(); ++i) {
    text.append(".");
    text.append(path.ItemAt(i).getAlias());
  }
  return text;
}

}  // namespace

// The editor stands behind both owner interfaces and also holds the dialog, so the pointers passed
// here stay valid as long as the dialog exists.
VormReplicatorEditor::VormReplicatorEditor(CWnd* parent)
    : dialog_(std::make_unique<VormReplicatorDialog>(parent, this, this)) {
  dialog_->setTitle(kMsgRepeatEditorTitle);
  attachDialog(*dialog_);
}

VormReplicatorEditor::~VormReplicatorEditor() = default;

// Cancel gives 0, and so does a window that could not be created.
int VormReplicatorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

void VormReplicatorEditor::initDialog() { startEditing(VormNodeElement::Repeat, kMsgRepeatContinueWithNew); }

void VormReplicatorEditor::reset(VormStatus& status) {
  // A recursion step starts from the REPEAT alone, which stays as it is.
  VormString own;
  // Outside a step stored_ is dropped here. Whoever wants to show that REPEAT again must have
  // written it to text first, as cancelRecursion and removeRecursion do.
  if (recursionMode_ && stored_) own = stored_->getName();
  else stored_.reset();
  dialog_->sourceTree().clear();
  fillSources(status, recursionMode_ ? &own : nullptr);
  if (!status.isOk()) return;
  dialog_->openSource(own);
  // The part starts folded; loadCommand and enterRecursion unfold it again where there is
  // something to show.
  dialog_->showSections(false);
  dialog_->resetConditions();
  dialog_->initConditions();
  dialog_->autoSizeConditions();
  dialog_->resetSortKeys();
  dialog_->setUnique(false);
  dialog_->setNested(false);
  dialog_->setRecursionSummary(VormString());
}

void VormReplicatorEditor::fillBranch(HTREEITEM item, const VormString& domain, const VormString& alias) {
  VormPathTree& tree = dialog_->sourceTree();
  VormStatus status;
  context_->startNaryRelations(domain, alias, status);
  if (status.isOk()) {
    VormString relation;
    // A recursion step goes on only to objects of the REPEAT's class.
    const VormString target = recursionMode_ ? recursionClass_ : VormString();
    while (context_->nextRelationTo(relation, recursionMode_ ? domain : VormString(), target))
      tree.insertItem(item, relation, false);
    // Both listings report in the same status, so the one test below covers a failure of either.
    // To-many relations inserted before the second one fails stay in the tree.
    context_->startUnaryRelations(domain, alias, status);
  }
  if (!status.isOk()) {
    markInvalid(item, "VormReplicatorEditor::buildSelectMenu", status);
    return;
  }
  // Only to-one steps that lead on to a to-many relation.
  VormString relation;
  while (context_->nextRelation(relation, true)) tree.insertItem(item, relation, true);
}

void VormReplicatorEditor::onPathChosen(VormStatus& status) {
  const std::vector<VormString>& names = context_->pathItems();
  // The last name picked is kept because makeRepeatName falls back on it when the class name is
  // already taken.
  relationName_ = names.empty() ? VormString() : names.back();
  RelationPath chain;
  if (!bindReachedClass(chain, status)) return;
  // A class without a subclass list is still offered alone.
  if (classAlias_.isEmpty()) {
    classAlias_ = class_.getAlias();
    dialog_->addClass(classAlias_);
    dialog_->selectClass(classAlias_);
  }
  // This may replace classAlias_, from which makeRepeatName starts, so the name is made only
  // afterwards.
  if (recursionMode_) offerRecursionClasses(status);
  if (!status.isOk()) return;
  dialog_->setName(makeRepeatName());
  path_ = chain;
  // Conditions and sort keys start from the repeated object, so their trees are filled again once
  // its class and path are settled.
  predicates_->refillTrees();
  refillSortTree();
}

bool VormReplicatorEditor::isSourceName(const VormString& name) const {
  for (const SourceEntry& entry : context_->sources())
    if (entry.name.str() == name.str()) return true;
  return false;
}

void VormReplicatorEditor::offerRecursionClasses(VormStatus& status) {
  // Both values are copied first, because classAlias_ and class_ are replaced further down.
  const VormString reached = classAlias_;
  const VormString domain = class_.getDomain().getName();
  dialog_->clearClasses();
  dialog_->addClass(recursionClass_);
  // Subclasses are offered only when the path reaches the REPEAT's own class. If the REPEAT is
  // over Part and the path reaches Part, the list holds Part and its subclasses; if it reaches
  // another class, the list holds Part alone.
  if (reached.str() == recursionClass_.str()) {
    // A status of its own: if the subclasses cannot be listed, the step can still go on with the
    // one class.
    VormStatus listed;
    context_->startSubclasses(domain, reached, listed);
    VormString subclass;
    while (listed.isOk() && context_->nextRelation(subclass)) dialog_->addClass(subclass);
  }
  dialog_->selectClass(recursionClass_);
  classAlias_ = recursionClass_;
  bindSelfClass(recursionClass_, status);
  if (status.isOk()) class_ = context_->lookupClass(domain, recursionClass_, status, __LINE__);
}

VormString VormReplicatorEditor::makeRepeatName() const {
  if (recursionMode_) {
    // Steps are named apart by the time they were made.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Four digits for the year and five pairs make 14 characters, 15 with the closing zero, so the
    // stamp fits.
    char stamp[16] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    VormString name = classAlias_;
    name.append(stamp);
    return name;
  }
  // The class name is tried first, then the relation. For class Part reached by children this
  // gives "Part", or "children" when Part is already a source. When both are taken the name stays
  // empty, and buildReplicator refuses it until the user enters one.
  if (!isSourceName(classAlias_)) return classAlias_;
  if (!isSourceName(relationName_)) return relationName_;
  return VormString();
}

void VormReplicatorEditor::onClassChosen() {
  classAlias_ = dialog_->chosenClass();
  VormStatus status;
  bindSelfClass(classAlias_, status);
  // The error does not stop the rest: the name still follows the new class, and replaces one the
  // user has typed.
  if (!status.isOk()) status.show();
  dialog_->setName(makeRepeatName());
}

// The status must be OK on entry. The result is null exactly when the status has failed, so
// callers may test either. The first check that fails decides the message.
std::unique_ptr<Replicator> VormReplicatorEditor::buildReplicator(VormStatus& status) {
  const VormString name = dialog_->name();
  if (name.isEmpty())
    status = VormStatus(kStatusEditorError, kMsgRepeatNameEmpty);
  else if (name.indexOf(' ') >= 0)
    status = VormStatus(kStatusEditorError, kMsgRepeatNameHasBlank);
  else if (sourceName_.isEmpty())
    status = VormStatus(kStatusEditorError, kMsgNoSourceChosen);
  else if (classAlias_.isEmpty() || !IsUsable(class_))
    status = VormStatus(kStatusEvaluationFailed, kMsgNoClassChosen);
  if (status.isOk()) takeChosenClass(status);
  if (!status.isOk()) return nullptr;
  std::unique_ptr<Predicate> condition;
  std::optional<KeyList> keys;
  // A recursion step always has its condition and keys.
  if (dialog_->conditionShown() || recursionMode_) {
    condition = predicates_->makePredicate(status);
    // Tested before readKeys, which begins by setting the status to OK and would wipe out the
    // error of the condition.
    if (!status.isOk()) return nullptr;
    keys = readKeys(status);
    if (!status.isOk()) return nullptr;
  }
  // A null pointer stands for a part the REPEAT does not have, as when the lower part is folded.
  return std::make_unique<Replicator>(name, dialog_->nested(), class_, sourceName_, sourceClass_, path_, false,
                                      condition.get(), keys ? &*keys : nullptr, 0);
}

void VormReplicatorEditor::apply() {
  // Cleared first, so that every early return below keeps the dialog open.
  dialog_->setCloseFlag(false);
  context_->truncatePath(0);
  const bool shown = dialog_->conditionShown();
  // What is folded away is dropped; the user says so first. Folding is also
  // how the dialog hides its lower part, so a stored condition, keys or
  // recursion step the user no longer sees would otherwise go without a
  // word; No keeps the dialog open with nothing dropped.
  if (!shown && stored_ && (stored_->hasCondition() || stored_->hasKeys() || stored_->isChained()) &&
      !AskYesNo(kMsgDropHiddenParts))
    return;
  VormStatus status;
  std::unique_ptr<Replicator> repeat = buildReplicator(status);
  VormString text;
  if (repeat) {
    // The step is taken from stored_, since the controls show only the REPEAT. It is carried over
    // only while the lower part is shown; a folded part drops it, after the question above.
    const Replicator* step = shown && stored_ && stored_->isChained() ? stored_->getNext() : nullptr;
    if (step) {
      // The step starts from this REPEAT, under the name it has now: kept
      // under the old name, it would start from a source no longer in scope
      // once the REPEAT was renamed, and the generation would find none.
      Replicator next(*step);
      next.setSourceName(repeat->getName());
      repeat->setNext(next);
      text = repeat->writeChainImage(status);
    } else {
      text = repeat->writeImage(status);
    }
  }
  // A REPEAT that was not built has left a failed status, so the empty text is not stored.
  if (status.isOk()) store_->storeText(text, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setCloseFlag(true);
}

void VormReplicatorEditor::loadCommand(const VormString& text, VormStatus& status) {
  // The parser gets its own status, so that its error can be replaced by one that names the
  // classes involved.
  VormStatus parsed;
  auto repeat = std::make_unique<Replicator>(parsed, text);
  if (!parsed.isOk()) {
    status = VormStatus(kStatusEditorError, kMsgStoredRegionNotRead, repeat->getClass().getName(),
                        dialog_->chosenClass());
    return;
  }
  // A recursion step starts from the REPEAT, whatever it was called when stored.
  const VormString source = recursionMode_ && stored_ ? stored_->getName() : repeat->getSourceName();
  fillSources(status, recursionMode_ ? &source : nullptr);
  // The source can be chosen only after fillSources has listed what is in scope.
  if (status.isOk()) setSource(source, status);
  if (status.isOk()) checkStoredSource(repeat->getStartClass(), status);
  if (!status.isOk()) return;
  path_ = repeat->getPath();
  // The tree shows to-many relations as its leaves, so the last one in the path is the entry to
  // show: for a to-one step a followed by a to-many step b, that is b.
  VormString last;
  for (std::uint32_t i = 0; i < path_.Length(); ++i)
    if (path_.ItemAt(i).getKind() == VormRelation::Nary) last = path_.ItemAt(i).getAlias();
  showPath(last, status);
  if (!status.isOk()) return;
  const VormString alias = repeat->getClass().getAlias();
  dialog_->selectClass(alias);
  classAlias_ = alias;
  bindSelfClass(alias, status);
  if (!status.isOk()) return;
  // The class is taken from the stored command itself, once its alias has been bound.
  class_ = repeat->getClass();
  dialog_->setName(repeat->getName());
  dialog_->setNested(repeat->isKindQ());
  if (repeat->hasCondition()) {
    if (!predicates_->showPredicate(repeat->getCondition(), status)) return;
    dialog_->selectCondition(0);
  }
  if (repeat->hasKeys()) loadKeys(repeat->getKeys());
  // A step must not reach the last line: stored_ still holds the REPEAT it belongs to, which
  // acceptRecursion and cancelRecursion need.
  if (recursionMode_) {
    dialog_->showSections(true);
    return;
  }
  const Replicator* step = repeat->isChained() ? repeat->getNext() : nullptr;
  dialog_->setRecursionSummary(step ? RecursionSummary(*step) : VormString());
  // The part is opened whenever it holds something, because apply drops what is folded away.
  if (repeat->hasCondition() || repeat->hasKeys() || step) dialog_->showSections(true);
  stored_ = std::move(repeat);
}

// ---------------------------------------------------------------- recursion

bool VormReplicatorEditor::enterRecursion() {
  // Set before the REPEAT is built, because buildReplicator then reads the condition and keys even
  // when the lower part is folded.
  recursionMode_ = true;
  context_->truncatePath(0);
  VormStatus status;
  std::unique_ptr<Replicator> repeat = buildReplicator(status);
  if (!repeat) {
    // The dialog stays on the REPEAT: a REPEAT that does not build has no
    // name for its step to start from and no class for it to reach again,
    // so a step edited now could be neither offered nor chained.
    recursionMode_ = false;
    status.show();
    return false;
  }
  // The REPEAT was built from the controls, which do not hold its step, so the step it had is
  // chained on again.
  if (stored_ && stored_->isChained() && stored_->getNext()) repeat->setNext(*stored_->getNext());
  stored_ = std::move(repeat);
  recursionClass_ = stored_->getClass().getAlias();
  // This makes the REPEAT itself a source for its step. It has to come before reset, which lists
  // the sources, and is cleared again on every way out of the step.
  context_->setPendingSource(
      SourceEntry{kScopeRepeat, stored_->getName(), sourceClass_.getDomain().getName(), recursionClass_});
  reset(status);
  if (status.isOk() && stored_->getNext()) {
    // Only the step is written, without the REPEAT, and loaded into the same controls.
    const VormString stepText = stored_->getNext()->writeImage(status);
    if (status.isOk()) loadCommand(stepText, status);
    if (!status.isOk()) {
      // A step that no longer fits the REPEAT is made afresh.
      status.show();
      status = OkStatus();
      // The failed load may have filled some of the controls already, so they are emptied a second
      // time.
      reset(status);
    }
  }
  if (!status.isOk()) {
    status.show();
    cancelRecursion();
    return false;
  }
  // reset has folded the part, but a step is always built with its condition and keys, so they are
  // shown.
  dialog_->showSections(true);
  return true;
}

bool VormReplicatorEditor::acceptRecursion() {
  context_->truncatePath(0);
  VormStatus status;
  // recursionMode_ is still on here, so the condition and keys are read whether or not the part is
  // shown.
  std::unique_ptr<Replicator> step = buildReplicator(status);
  VormString text;
  if (step) {
    // The step is chained to a copy: if it cannot be written, stored_ is unchanged and Cancel can
    // still go back to it.
    Replicator chained(*stored_);
    chained.setNext(*step);
    text = chained.writeChainImage(status);
  }
  if (!status.isOk()) {
    status.show();
    return false;
  }
  // The mode must be off before showRepeat. Otherwise the text would be loaded as a step, and
  // stored_ would keep the REPEAT without the accepted one.
  recursionMode_ = false;
  context_->clearPendingSource();
  showRepeat(text);
  return true;
}

void VormReplicatorEditor::cancelRecursion() {
  recursionMode_ = false;
  context_->clearPendingSource();
  if (!stored_) return;
  VormStatus status;
  // What was entered for the step is dropped, but a step the REPEAT had before is still chained in
  // stored_ and is written with it.
  const VormString text = stored_->isChained() ? stored_->writeChainImage(status) : stored_->writeImage(status);
  if (status.isOk()) showRepeat(text);
  else status.show();
}

void VormReplicatorEditor::removeRecursion() {
  recursionMode_ = false;
  context_->clearPendingSource();
  if (!stored_) return;
  VormStatus status;
  // writeImage writes the REPEAT without its chain, so loading the text leaves stored_ with no
  // step and the summary empty. The stored command changes only when apply runs.
  const VormString text = stored_->writeImage(status);
  if (status.isOk()) showRepeat(text);
  else status.show();
}

void VormReplicatorEditor::showRepeat(const VormString& text) {
  VormStatus status;
  // Destroys stored_, so the text must not refer to anything inside it.
  reset(status);
  if (status.isOk()) loadCommand(text, status);
  if (!status.isOk()) status.show();
}

void VormReplicatorEditor::showHelp() { ShowHelpTopic(kResTopicRepeatEditor); }

// ---------------------------------------------------------------- ordering

void VormReplicatorEditor::refillSortTree() {
  VormPathTree* tree = dialog_->sortGrid().tree();
  if (!tree) return;
  tree->clear();
  // An empty path makes the menu start at the repeated object itself; with no parent item it fills
  // the top level.
  context_->truncatePath(0);
  buildSortMenu(nullptr);
}

void VormReplicatorEditor::onSortTreeExpanding(HTREEITEM item) {
  std::vector<VormString> names;
  VormPathTree* tree = dialog_->sortGrid().tree();
  if (!tree || !tree->pathOf(item, names)) return;
  // The names from the root down to the opened item become the path, so buildSortMenu lists what
  // lies one level below it.
  context_->setPath(names);
  buildSortMenu(item);
}

void VormReplicatorEditor::buildSortMenu(HTREEITEM parent) {
  // Both callers have tested the tree for null and set the path in context_ to match parent.
  VormPathTree* tree = dialog_->sortGrid().tree();
  VormString domain, alias;
  bool many = false;
  RelationPath chain;
  if (!context_->resolvePath(kPathFromSelf, domain, alias, many, chain, nullptr)) {
    std::cerr << "VormOrderingEditor::buildSelectMenu: getContext failed" << std::endl;
    tree->insertItem(nullptr, VormString(kInvalidItem), false);
    return;
  }
  VormStatus status;
  context_->startAttributes(domain, alias, status);
  if (status.isOk()) {
    VormString name;
    int type = 0;
    while (context_->nextAttribute(name, type)) tree->insertItem(parent, name, false);
    context_->startUnaryRelations(domain, alias, status);
  }
  if (!status.isOk()) {
    std::cerr << "VormOrderingEditor::buildSelectMenu: schema status:" << status.getCodeMessage().str() << ": "
              << status.getText().str() << std::endl;
    tree->insertItem(nullptr, VormString(kInvalidItem), false);
    return;
  }
  // Here every to-one relation is offered, unlike in fillBranch, since a sort key may end at an
  // attribute of each class on the way.
  VormString relation;
  while (context_->nextRelation(relation)) tree->insertItem(parent, relation, true);
}

std::optional<KeyList> VormReplicatorEditor::readKeys(VormStatus& status) {
  status = OkStatus();
  VormOrderingGrid& grid = dialog_->sortGrid();
  KeyPath keys;
  VormString text;
  bool textOrder = true, reverse = false, foldCase = true;
  // getKey answers a negative number after the last row, and at once if the first row is a
  // placeholder, which ends the loop with no keys.
  for (int i = 0; grid.getKey(i, text, textOrder, reverse, foldCase) >= 0; ++i) {
    if (text.str() == kClickHereToAdd) continue;
    context_->setPath(SplitPathText(text));
    VormString domain, type;
    bool many = false;
    RelationPath chain;
    VormAttribute attribute;
    // Resolving is not enough: a path that ends at a class still has its domain set and is
    // refused, because a key needs an attribute.
    if (!context_->resolvePath(kPathFromSelf, domain, type, many, chain, &attribute) || !domain.isEmpty()) {
      status = VormStatus(kStatusInvalidKey, kMsgSortKeyNotResolved);
      // The remaining rows are still read, but nothing sets the status back, so one bad row is
      // enough to refuse the whole list.
      continue;
    }
    // The grid asks for text order while the key stores numeric order, so the flag is turned round
    // here and back again in loadKeys: text order on gives a key that is not numeric.
    keys.Append(Key(attribute, chain, foldCase, !textOrder, reverse));
  }
  // No list is also the answer when there are simply no keys; only the status tells the two apart.
  if (!status.isOk()) return std::nullopt;
  // A unique list stays unique even before it has keys: a stored REPEAT
  // with the unique flag and no keys (which repeats its first object only)
  // would otherwise lose the flag when changed, and a change that touched
  // nothing would repeat every object.
  if (keys.Length() > 0 || dialog_->unique()) return KeyList(keys, dialog_->unique());
  return std::nullopt;
}

void VormReplicatorEditor::loadKeys(const KeyList& keys) {
  // The tree is filled first, for the class the REPEAT has just been given.
  refillSortTree();
  dialog_->setUnique(keys.isUnique());
  const KeyPath list = keys.getHead();
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const Key& key = list.ItemAt(i);
    dialog_->sortGrid().setKey(static_cast<int>(i), ReferencePathText(VormString(), key.getPath(), key.getAttribute()),
                               !key.isNumeric(), key.isReverse(), key.foldsCase());
  }
}
