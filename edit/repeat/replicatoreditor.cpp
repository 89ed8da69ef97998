// VormReplicatorEditor; see replicatoreditor.h.
#include "edit/repeat/replicatoreditor.h"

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

bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

// "Repeat a <class> recursively, using <source>.<relation>...".
VormString RecursionSummary(const Replicator& step) {
  VormString text("Repeat a ");
  text.append(step.getClass().getAlias());
  text.append(" recursively, using ");
  text.append(step.getSourceName());
  const RelationPath path = step.getPath();
  for (std::uint32_t i = 0; i < path.Length(); ++i) {
    text.append(".");
    text.append(path.ItemAt(i).getAlias());
  }
  return text;
}

}  // namespace

VormReplicatorEditor::VormReplicatorEditor(CWnd* parent)
    : dialog_(std::make_unique<VormReplicatorDialog>(parent, this, this)) {
  dialog_->setTitle(kMsgRepeatEditorTitle);
  attachDialog(*dialog_);
}

VormReplicatorEditor::~VormReplicatorEditor() = default;

int VormReplicatorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

void VormReplicatorEditor::initDialog() { startEditing(VormNodeElement::Repeat, kMsgRepeatContinueWithNew); }

void VormReplicatorEditor::reset(VormStatus& status) {
  stored_.reset();
  dialog_->sourceTree().clear();
  fillSources(status);
  if (!status.isOk()) return;
  dialog_->openSource(VormString());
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
    while (context_->nextRelationTo(relation, VormString(), VormString())) tree.insertItem(item, relation, false);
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
  relationName_ = names.empty() ? VormString() : names.back();
  RelationPath chain;
  if (!bindReachedClass(chain, status)) return;
  // A class without a subclass list is still offered alone.
  if (classAlias_.isEmpty()) {
    classAlias_ = class_.getAlias();
    dialog_->addClass(classAlias_);
    dialog_->selectClass(classAlias_);
  }
  dialog_->setName(makeRepeatName());
  path_ = chain;
  predicates_->refillTrees();
  refillSortTree();
}

bool VormReplicatorEditor::isSourceName(const VormString& name) const {
  for (const SourceEntry& entry : context_->sources())
    if (entry.name.str() == name.str()) return true;
  return false;
}

VormString VormReplicatorEditor::makeRepeatName() const {
  if (!isSourceName(classAlias_)) return classAlias_;
  if (!isSourceName(relationName_)) return relationName_;
  return VormString();
}

void VormReplicatorEditor::onClassChosen() {
  classAlias_ = dialog_->chosenClass();
  VormStatus status;
  bindSelfClass(classAlias_, status);
  if (!status.isOk()) status.show();
  dialog_->setName(makeRepeatName());
}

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
  if (dialog_->conditionShown()) {
    condition = predicates_->makePredicate(status);
    if (!status.isOk()) return nullptr;
    keys = readKeys(status);
    if (!status.isOk()) return nullptr;
  }
  return std::make_unique<Replicator>(name, dialog_->nested(), class_, sourceName_, sourceClass_, path_, false,
                                      condition.get(), keys ? &*keys : nullptr, 0);
}

void VormReplicatorEditor::apply() {
  dialog_->setCloseFlag(false);
  context_->truncatePath(0);
  const bool shown = dialog_->conditionShown();
  // What is folded away is dropped; the user says so first.
  if (!shown && stored_ && (stored_->hasCondition() || stored_->hasKeys() || stored_->isChained()) &&
      !AskYesNo(kMsgDropHiddenParts))
    return;
  VormStatus status;
  std::unique_ptr<Replicator> repeat = buildReplicator(status);
  VormString text;
  if (repeat) {
    const Replicator* step = shown && stored_ && stored_->isChained() ? stored_->getNext() : nullptr;
    if (step) {
      repeat->setNext(*step);
      text = repeat->writeChainImage(status);
    } else {
      text = repeat->writeImage(status);
    }
  }
  if (status.isOk()) store_->storeText(text, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setCloseFlag(true);
}

void VormReplicatorEditor::loadCommand(const VormString& text, VormStatus& status) {
  VormStatus parsed;
  auto repeat = std::make_unique<Replicator>(parsed, text);
  if (!parsed.isOk()) {
    status = VormStatus(kStatusEditorError, kMsgStoredRegionNotRead, repeat->getClass().getName(),
                        dialog_->chosenClass());
    return;
  }
  fillSources(status);
  if (status.isOk()) setSource(repeat->getSourceName(), status);
  if (status.isOk()) checkStoredSource(repeat->getStartClass(), status);
  if (!status.isOk()) return;
  path_ = repeat->getPath();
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
  class_ = repeat->getClass();
  dialog_->setName(repeat->getName());
  dialog_->setNested(repeat->isKindQ());
  if (repeat->hasCondition()) {
    if (!predicates_->showPredicate(repeat->getCondition(), status)) return;
    dialog_->selectCondition(0);
  }
  if (repeat->hasKeys()) loadKeys(repeat->getKeys());
  const Replicator* step = repeat->isChained() ? repeat->getNext() : nullptr;
  dialog_->setRecursionSummary(step ? RecursionSummary(*step) : VormString());
  if (repeat->hasCondition() || repeat->hasKeys() || step) dialog_->showSections(true);
  stored_ = std::move(repeat);
}

void VormReplicatorEditor::showHelp() { ShowHelpTopic(kResTopicRepeatCommand); }

// ---------------------------------------------------------------- ordering

void VormReplicatorEditor::refillSortTree() {
  VormPathTree* tree = dialog_->sortGrid().tree();
  if (!tree) return;
  tree->clear();
  context_->truncatePath(0);
  buildSortMenu(nullptr);
}

void VormReplicatorEditor::onSortTreeExpanding(HTREEITEM item) {
  std::vector<VormString> names;
  VormPathTree* tree = dialog_->sortGrid().tree();
  if (!tree || !tree->pathOf(item, names)) return;
  context_->setPath(names);
  buildSortMenu(item);
}

void VormReplicatorEditor::buildSortMenu(HTREEITEM parent) {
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
  VormString relation;
  while (context_->nextRelation(relation)) tree->insertItem(parent, relation, true);
}

std::optional<KeyList> VormReplicatorEditor::readKeys(VormStatus& status) {
  status = OkStatus();
  VormOrderingGrid& grid = dialog_->sortGrid();
  KeyPath keys;
  VormString text;
  bool textOrder = true, reverse = false, foldCase = true;
  for (int i = 0; grid.getKey(i, text, textOrder, reverse, foldCase) >= 0; ++i) {
    if (text.str() == kClickHereToAdd) continue;
    context_->setPath(SplitPathText(text));
    VormString domain, type;
    bool many = false;
    RelationPath chain;
    VormAttribute attribute;
    if (!context_->resolvePath(kPathFromSelf, domain, type, many, chain, &attribute) || !domain.isEmpty()) {
      status = VormStatus(kStatusInvalidKey, kMsgSortKeyNotResolved);
      continue;
    }
    keys.Append(Key(attribute, chain, foldCase, !textOrder, reverse));
  }
  if (!status.isOk()) return std::nullopt;
  // A unique list stays unique even before it has keys.
  if (keys.Length() > 0 || dialog_->unique()) return KeyList(keys, dialog_->unique());
  return std::nullopt;
}

void VormReplicatorEditor::loadKeys(const KeyList& keys) {
  refillSortTree();
  dialog_->setUnique(keys.isUnique());
  const KeyPath list = keys.getHead();
  for (std::uint32_t i = 0; i < list.Length(); ++i) {
    const Key& key = list.ItemAt(i);
    dialog_->sortGrid().setKey(static_cast<int>(i), ReferencePathText(VormString(), key.getPath(), key.getAttribute()),
                               !key.isNumeric(), key.isReverse(), key.foldsCase());
  }
}
