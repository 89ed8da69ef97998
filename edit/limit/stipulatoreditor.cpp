// VormStipulatorEditor; see stipulatoreditor.h.
#include "edit/limit/stipulatoreditor.h"

#include <iostream>

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/status.h"
#include "commands/stipulator.h"
#include "domains/domainhandle.h"
#include "document/elementhandle.h"
#include "edit/condition/predicateeditor.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/limit/limitdialog.h"

namespace {

constexpr const char* kInvalidItem = "Invalid";

bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

}  // namespace

VormStipulatorEditor::VormStipulatorEditor(CWnd* parent)
    : dialog_(std::make_unique<LimitCommandDialog>(parent, this)),
      context_(std::make_unique<EditorContext>()),
      predicates_(std::make_unique<VormPredicateEditor>(*dialog_, *context_)) {
  dialog_->setPredicateEditor(predicates_.get());
}

VormStipulatorEditor::~VormStipulatorEditor() = default;

int VormStipulatorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

void VormStipulatorEditor::initDialog() {
  store_ = std::make_unique<RegionTextStore>(VormNodeElement::Limit);
  VormStatus status;
  const int mode = store_->mode(status);
  context_->getDynamicSchema(status);
  if (status.getCode() == kStatusRemoteReportNotPrepared) status = OkStatus();
  if (status.isOk()) reset(status);
  if (status.isOk() && mode == kStoreChangeCommand) {
    loadCommand(store_->text(), status);
    if (!status.isOk()) {
      status.show();
      if (!AskYesNo(kMsgLimitContinueWithNew)) {
        dialog_->endAsCancelled();
        return;
      }
      // A new LIMIT takes the place of the one that could not be shown.
      status = OkStatus();
      reset(status);
    }
  }
  if (!status.isOk()) {
    status.show();
    dialog_->endAsCancelled();
    return;
  }
  dialog_->showCondition(true);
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

void VormStipulatorEditor::fillSources(VormStatus& status) {
  context_->resetObjects(true, status);
  if (!status.isOk()) return;
  VormPathTree& tree = dialog_->sourceTree();
  tree.clear();
  for (const SourceEntry& entry : context_->sources()) tree.insertItem(nullptr, entry.name, true);
  if (context_->sources().empty()) {
    status = VormStatus(kStatusSourceNotFound, kMsgNoSourceInScope);
    return;
  }
  setSource(context_->sources().front().name, status, false);
}

void VormStipulatorEditor::setSource(const VormString& name, VormStatus& status, bool quiet) {
  context_->resetObjects(false, status);
  const SourceEntry* found = nullptr;
  for (const SourceEntry& entry : context_->sources())
    if (!found && entry.name.str() == name.str()) found = &entry;
  if (found) {
    context_->setContextClass(found->domain, found->classAlias, status);
    if (status.isOk()) sourceClass_ = context_->lookupClass(found->domain, found->classAlias, status, __LINE__);
  }
  if (!found || !status.isOk()) status = VormStatus(kStatusEditorError, kMsgSourceNotInScope, name);
  // OMIT and OTHERWISE name no source of their own to edit.
  if (quiet) status = VormStatus(kStatusEditorError, kMsgOmitNotEditable);
  if (status.isOk()) {
    sourceName_ = name;
    return;
  }
  sourceName_ = VormString();
  sourceClass_ = VormClass();
  VormStatus cleared;
  context_->setContextClass(VormString(), VormString(), cleared);
}

bool VormStipulatorEditor::resolveContextPath(VormString& domain, VormString& alias, RelationPath& chain) {
  bool many = false;
  return context_->resolvePath(kPathFromContext, domain, alias, many, chain, nullptr);
}

void VormStipulatorEditor::onExpand(HTREEITEM item) {
  VormPathTree& tree = dialog_->sourceTree();
  VormStatus status;
  if (!tree.GetParentItem(item)) {
    setSource(VormString(tree.GetItemText(item)), status, false);
    context_->truncatePath(0);
    if (!status.isOk()) {
      status.show();
      return;
    }
    fillChildren(item);
    return;
  }
  setSource(dialog_->topText(item), status, false);
  if (!status.isOk()) status.show();
  context_->setPath(dialog_->namesBelowTop(item));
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
  setSource(dialog_->topText(item), status, false);
  std::vector<VormString> names = dialog_->namesBelowTop(item);
  if (!names.empty() && names.back().str() == kSelfName) names.pop_back();
  context_->setPath(names);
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
  VormStatus listed;
  context_->startSubclasses(domain, alias, listed);
  if (listed.isOk()) {
    dialog_->addClass(alias);
    VormString subclass;
    while (context_->nextRelation(subclass)) dialog_->addClass(subclass);
    dialog_->selectClass(alias);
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
  fillSources(status);
  if (!status.isOk()) return;
  setSource(limit.getSourceName(), status, limit.isOmit() || limit.isOtherwise());
  if (!status.isOk()) return;
  if (limit.getStartClass() != sourceClass_) {
    status = VormStatus(kStatusInvalidField, kMsgStoredClassDiffers, limit.getStartClass().getName());
    status.appendText(VormString(" "));
    status.appendText(kMsgOfSourceInScope, sourceName_);
    return;
  }
  path_ = limit.getPath();
  showPath(status);
  if (!status.isOk()) return;
  const VormString alias = limit.getClass().getAlias();
  dialog_->selectClass(alias);
  VormString domain, reached;
  RelationPath chain;
  if (resolveContextPath(domain, reached, chain)) context_->setSelfClass(domain, alias, status);
  else status = VormStatus(kStatusEditorError, kMsgClassNotOnPath);
  if (!status.isOk()) return;
  class_ = limit.getClass();
  dialog_->setName(limit.getName());
  if (!limit.hasCondition()) return;
  if (!predicates_->showPredicate(limit.getCondition(), status)) return;
  dialog_->selectCondition(0);
}

void VormStipulatorEditor::showPath(VormStatus& status) {
  VormPathTree& tree = dialog_->sourceTree();
  HTREEITEM item = tree.findSibling(nullptr, sourceName_);
  for (std::uint32_t i = 0; item && i < path_.Length(); ++i) {
    if (path_.ItemAt(i).getKind() != VormRelation::Unary) continue;
    tree.Expand(item, TVE_EXPAND);
    item = tree.findChild(item, path_.ItemAt(i).getAlias());
  }
  HTREEITEM self = nullptr;
  if (item) {
    tree.Expand(item, TVE_EXPAND);
    self = tree.findChild(item, VormString(kSelfName));
  }
  // A relation the domain no longer has cannot be shown, nor accepted.
  if (!self) {
    status = VormStatus(kStatusSourceNotFound, kMsgPathNotResolved);
    return;
  }
  tree.SelectItem(self);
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
  if (status.isOk()) text = Stipulator(name_, class_, sourceName_, sourceClass_, path_, condition.get()).writeImage(status);
  if (status.isOk()) store_->storeText(text, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setCloseFlag(true);
}

void VormStipulatorEditor::showHelp() { ShowHelpTopic(kResTopicLimitCommand); }
