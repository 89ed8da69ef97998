// VormStipulatorEditor; see stipulatoreditor.h.
#include "edit/limit/stipulatoreditor.h"

#include <iostream>

#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/status.h"
#include "commands/stipulator.h"
#include "domains/domainhandle.h"
#include "edit/condition/predicateeditor.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/limit/limitdialog.h"

namespace {

bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

}  // namespace

VormStipulatorEditor::VormStipulatorEditor(CWnd* parent)
    : dialog_(std::make_unique<LimitCommandDialog>(parent, this)) {
  attachDialog(*dialog_);
}

VormStipulatorEditor::~VormStipulatorEditor() = default;

int VormStipulatorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

void VormStipulatorEditor::initDialog() {
  if (startEditing(VormNodeElement::Limit, kMsgLimitContinueWithNew)) dialog_->showCondition(true);
}

void VormStipulatorEditor::reset(VormStatus& status) {
  dialog_->sourceTree().clear();
  fillSources(status);
  if (!status.isOk()) return;
  dialog_->openSource(VormString());
  dialog_->resetConditions();
  dialog_->initConditions();
  dialog_->autoSizeConditions();
  dialog_->selectCondition(0);
}

void VormStipulatorEditor::onExpand(HTREEITEM item) {
  VormStatus status;
  takeItemPath(item, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  fillChildren(item);
}

void VormStipulatorEditor::fillChildren(HTREEITEM item) {
  VormPathTree& tree = dialog_->sourceTree();
  VormString domain, alias;
  RelationPath chain;
  if (!resolveContextPath(domain, alias, chain)) {
    tree.insertItem(item, VormString(kInvalidItem), false);
    return;
  }
  VormStatus status;
  context_->startUnaryRelations(domain, alias, status);
  if (!status.isOk()) {
    std::cerr << "VormStipulatorEditor::buildSelectMenu: schema error status: " << status.getCodeMessage().str()
              << ": " << status.getText().str() << std::endl;
    tree.insertItem(item, VormString(kInvalidItem), false);
    return;
  }
  tree.insertItem(item, VormString(kSelfName), false);
  VormString relation;
  while (context_->nextRelation(relation)) tree.insertItem(item, relation, true);
}

void VormStipulatorEditor::onSelectLeaf(HTREEITEM item) {
  VormStatus status;
  takeItemPath(item, status);
  if (status.isOk()) fillClassChoices(status);
  if (!status.isOk()) status.show();
}

void VormStipulatorEditor::fillClassChoices(VormStatus& status) {
  dialog_->clearClasses();
  VormString domain, alias;
  RelationPath chain;
  if (!resolveContextPath(domain, alias, chain)) {
    classAlias_ = VormString();
    class_ = VormClass();
    VormStatus cleared;
    context_->setSelfClass(VormString(), VormString(), cleared);
    status = VormStatus(kStatusSourceNotFound, kMsgPathNotResolved);
    return;
  }
  context_->setSelfClass(domain, alias, status);
  if (!status.isOk()) return;
  class_ = context_->lookupClass(domain, alias, status, __LINE__);
  if (!status.isOk()) return;
  if (fillClasses(domain, alias)) {
    classAlias_ = alias;
    dialog_->setName(VormString());
  } else {
    classAlias_ = VormString();
  }
  path_ = chain;
  predicates_->refillTrees();
}

void VormStipulatorEditor::onClassChosen() {
  const VormString chosen = dialog_->chosenClass();
  // The reached class needs no name of its own; a subclass is named after itself.
  dialog_->setName(chosen.str() != classAlias_.str() ? chosen : VormString());
  VormString domain, alias;
  RelationPath chain;
  VormStatus status;
  if (resolveContextPath(domain, alias, chain))
    context_->setSelfClass(domain, chosen, status);
  else
    status = VormStatus(kStatusEditorError, kMsgClassNotOnPath);
  if (!status.isOk()) status.show();
}

void VormStipulatorEditor::loadCommand(const VormString& text, VormStatus& status) {
  VormStatus parsed;
  Stipulator limit(parsed, text);
  if (!parsed.isOk()) {
    status = VormStatus(kStatusEditorError, kMsgStoredRegionNotRead, limit.getClass().getName(),
                        dialog_->chosenClass());
    return;
  }
  // OMIT and OTHERWISE are written by the add-in for a REPEAT, not edited here.
  if (limit.isOmit() || limit.isOtherwise()) {
    status = VormStatus(kStatusEditorError, kMsgOmitNotEditable);
    return;
  }
  fillSources(status);
  if (status.isOk()) setSource(limit.getSourceName(), status);
  if (status.isOk()) checkStoredSource(limit.getStartClass(), status);
  if (!status.isOk()) return;
  path_ = limit.getPath();
  showPath(VormString(kSelfName), status);
  if (!status.isOk()) return;
  const VormString alias = limit.getClass().getAlias();
  dialog_->selectClass(alias);
  VormString domain, reached;
  RelationPath chain;
  if (resolveContextPath(domain, reached, chain))
    context_->setSelfClass(domain, alias, status);
  else
    status = VormStatus(kStatusEditorError, kMsgClassNotOnPath);
  if (!status.isOk()) return;
  class_ = limit.getClass();
  dialog_->setName(limit.getName());
  if (limit.hasCondition() && predicates_->showPredicate(limit.getCondition(), status)) dialog_->selectCondition(0);
}

void VormStipulatorEditor::apply() {
  dialog_->setCloseFlag(false);
  context_->truncatePath(0);
  name_ = dialog_->name();
  VormStatus status;
  if (name_.isEmpty())
    status = VormStatus(kStatusEditorError, kMsgLimitNameEmpty);
  else if (name_.indexOf(' ') >= 0)
    status = VormStatus(kStatusEditorError, kMsgLimitNameHasBlank);
  else if (sourceName_.isEmpty())
    status = VormStatus(kStatusEditorError, kMsgNoSourceChosen);
  else if (classAlias_.isEmpty() || !IsUsable(class_))
    status = VormStatus(kStatusEvaluationFailed, kMsgNoClassChosen);
  const VormString chosen = dialog_->chosenClass();
  if (status.isOk() && chosen.str() != class_.getAlias().str()) {
    const VormString domain = class_.getDomain().getName();
    context_->setSelfClass(domain, chosen, status);
    if (status.isOk()) class_ = context_->lookupClass(domain, chosen, status, __LINE__);
  }
  VormString domain, alias;
  RelationPath chain;
  if (status.isOk() && !resolveContextPath(domain, alias, chain))
    status = VormStatus(kStatusEvaluationFailed, kMsgNoClassChosen);
  std::unique_ptr<Predicate> condition;
  if (status.isOk() && dialog_->conditionShown()) condition = predicates_->makePredicate(status);
  VormString text;
  if (status.isOk())
    text = Stipulator(name_, class_, sourceName_, sourceClass_, path_, condition.get()).writeImage(status);
  if (status.isOk()) store_->storeText(text, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setCloseFlag(true);
}

void VormStipulatorEditor::showHelp() { ShowHelpTopic(kResTopicLimitCommand); }
