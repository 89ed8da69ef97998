// VormStipulatorEditor; see stipulatoreditor.h.
#include "edit/limit/stipulatoreditor.h"


#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/status.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "domains/domainhandle.h"
#include "edit/condition/predicateeditor.h"
#include "edit/condition/regiontextstore.h"
#include "edit/context/editorcontext.h"
#include "edit/limit/limitdialog.h"

namespace {

// A class can be missing in two ways, as a null handle or as the undefined class; both count as no
// class chosen.
bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

// The node test comes first, so only node elements are converted. An element whose conversion
// fails counts as no MASTER, and the search simply goes on.
bool IsMaster(const VormElement& element) {
  if (!element.isNodeElement()) return false;
  VormStatus status;
  const VormNodeElement node = element.asNodeElement(status);
  return status.isOk() && node.isKindOf(VormNodeElement::Master);
}

// The first REPEAT among the element's children. A REPEAT stands in its
// MASTER (the REPEAT editor writes both), so a MASTER child is looked into:
// looking at the children alone, an OMIT would find no REPEAT that this
// system's editor wrote.
bool FindRepeatAmongChildren(VormElement& element, VormElement& found) {
  // Searches in document order and goes deeper only through MASTER children, so a REPEAT inside
  // another kind of child is not found. A read error ends the walk like the end of the children
  // does, with false.
  VormStatus status;
  VormElement child;
  element.getFirstChild(child, status);
  while (status.isOk() && !child.isNull()) {
    if (child.isReplicator()) {
      found = child;
      return true;
    }
    if (IsMaster(child) && FindRepeatAmongChildren(child, found)) return true;
    VormElement next;
    child.getNextSibling(next, status);
    child = next;
  }
  return false;
}

// The nearest REPEAT at or before the element: itself, else within its
// last child (a LINK is not looked into), else before it.
bool FindPrecedingRepeat(VormElement element, VormElement& found) {
  // Walks backwards, so the first hit is the nearest. Given a REPEAT followed by a MASTER that
  // holds another, a search from the MASTER finds the inner one through its last child before the
  // earlier sibling is reached. A REPEAT is returned without looking inside it, so one nested in
  // it is passed over.
  VormStatus status;
  while (status.isOk() && !element.isNull()) {
    if (element.isReplicator()) {
      found = element;
      return true;
    }
    if (element.isNodeElement() && !element.isLink()) {
      // Has its own status so that an element whose children cannot be read is skipped, while the
      // walk over the siblings continues.
      VormStatus inner;
      VormElement last;
      element.getLastChild(last, inner);
      if (inner.isOk() && !last.isNull() && FindPrecedingRepeat(last, found)) return true;
    }
    VormElement previous;
    element.getPreviousSibling(previous, status);
    element = previous;
  }
  return false;
}

}  // namespace

VormStipulatorEditor::VormStipulatorEditor(CWnd* parent)
    : dialog_(std::make_unique<LimitCommandDialog>(parent, this)) {
  // The base class works on the same dialog through this reference; ownership stays with dialog_.
  attachDialog(*dialog_);
}

VormStipulatorEditor::~VormStipulatorEditor() = default;

// The work happens in the dialog's callbacks: initDialog when the window opens and apply on OK.
// IDOK comes back only after apply has set the close flag.
int VormStipulatorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

// The dialog folds its condition part just before this call, so it opens unfolded only when
// startEditing answers true.
void VormStipulatorEditor::initDialog() {
  if (startEditing(VormNodeElement::Limit, kMsgLimitContinueWithNew)) dialog_->showCondition(true);
}

// The tree is emptied before it is filled, so that sources from an earlier attempt do not appear
// twice. If filling fails, the condition rows are left untouched.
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

// The relations are listed through state kept in context_: startUnaryRelations begins the list and
// nextRelation draws from it until it answers false. The Self leaf is added after a successful
// start, so a branch marked invalid gets no children from here.
void VormStipulatorEditor::fillBranch(HTREEITEM item, const VormString& domain, const VormString& alias) {
  VormPathTree& tree = dialog_->sourceTree();
  VormStatus status;
  context_->startUnaryRelations(domain, alias, status);
  if (!status.isOk()) {
    markInvalid(item, "VormStipulatorEditor::buildSelectMenu", status);
    return;
  }
  tree.insertItem(item, VormString(kSelfName), false);
  VormString relation;
  while (context_->nextRelation(relation)) tree.insertItem(item, relation, true);
}

void VormStipulatorEditor::onPathChosen(VormStatus& status) {
  RelationPath chain;
  if (!bindReachedClass(chain, status)) return;
  if (!classAlias_.isEmpty()) dialog_->setName(VormString());
  // Replaced only once the class at the end of the chain is bound; after a failure the previous
  // path stays. The condition trees are refilled last, when class and path agree.
  path_ = chain;
  predicates_->refillTrees();
}

// Choosing a class overwrites the name field, including a typed name. If the path reaches Person,
// choosing Employee sets the name to Employee, while choosing Person empties it, and apply refuses
// an empty name until one is entered.
void VormStipulatorEditor::onClassChosen() {
  const VormString chosen = dialog_->chosenClass();
  // The reached class needs no name of its own; a subclass is named after itself.
  dialog_->setName(chosen.str() != classAlias_.str() ? chosen : VormString());
  VormStatus status;
  bindSelfClass(chosen, status);
  if (!status.isOk()) status.show();
}

// Restores the dialog from a stored LIMIT in order of dependence: sources, the chosen source, its
// start class, the path, the class, the name and last the condition. Each step needs the one
// before, so the first failure ends the loading and is left in status for the caller.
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
  bindSelfClass(alias, status);
  if (!status.isOk()) return;
  // Assigned after bindSelfClass has succeeded, so that class_ ends up as the stored command's own
  // class. The name follows the class for the same reason: the stored one is what remains in the
  // field.
  class_ = limit.getClass();
  dialog_->setName(limit.getName());
  if (limit.hasCondition() && predicates_->showPredicate(limit.getCondition(), status)) dialog_->selectCondition(0);
}

// Validates, builds the text and stores it, with one status running through all steps so that the
// first failure skips the rest. The close flag is cleared first and set only at the very end,
// which keeps the dialog open after any failure.
void VormStipulatorEditor::apply() {
  dialog_->setCloseFlag(false);
  context_->truncatePath(0);
  // The checks run in a fixed order and only the first failure is reported. A name such as "Big
  // Client" is refused for its blank even if no source is chosen either.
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
  if (status.isOk()) takeChosenClass(status);
  // Stays null when the condition part is folded away, so the command is then written without a
  // condition, whatever the grid holds. It is declared out here because the Stipulator is handed a
  // plain pointer that must stay valid while the text is written.
  std::unique_ptr<Predicate> condition;
  if (status.isOk() && dialog_->conditionShown()) condition = predicates_->makePredicate(status);
  VormString text;
  if (status.isOk())
    text = Stipulator(name_, class_, sourceName_, sourceClass_, path_, condition.get()).writeImage(status);
  // The document is touched only when the complete text could be built.
  if (status.isOk()) store_->storeText(text, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setCloseFlag(true);
}

// Writes an OMIT or OTHERWISE without opening the dialog. An OMIT belongs to a REPEAT inside the
// cursor's element, so the search goes down into the children; an OTHERWISE belongs to one before
// it, so the search goes backwards.
bool VormStipulatorEditor::buildSpecial(bool omit) {
  VormStatus status;
  int situation = 0;
  VormElement element;
  GetElementAtCursor(element, status, 0, true, true, situation);
  VormElement repeat;
  bool found = false;
  if (status.isOk() && omit) {
    found = FindRepeatAmongChildren(element, repeat);
  } else if (status.isOk()) {
    VormStatus walked;
    VormElement previous;
    // Starting at the previous sibling keeps the cursor's own element out of the search.
    element.getPreviousSibling(previous, walked);
    found = walked.isOk() && FindPrecedingRepeat(previous, repeat);
  }
  // A failed lookup of the cursor's element or its sibling also ends here, with the same message
  // as a search that found nothing.
  if (!found) {
    VormStatus(kStatusSourceNotFound, omit ? kMsgOmitWithoutRepeat : kMsgOtherwiseWithoutRepeat).show();
    return false;
  }
  const VormString text = repeat.getCommandText(status);
  if (!status.isOk()) {
    // Only the message is replaced, by one that says which step failed, before the status is
    // shown.
    status.setText(kMsgRepeatTextNotRead);
    status.show();
    return false;
  }
  Replicator named(status, text);
  if (!status.isOk()) {
    status.setText(kMsgRepeatTextNotParsed);
    status.show();
    return false;
  }
  // The LIMIT names the REPEAT as its source and class, twice.
  VormString part = named.getName();
  part.append(":");
  part.append(named.getClass().getDomain().getName());
  part.append(":");
  part.append(named.getClass().getName());
  // For a REPEAT named C over class Person of domain Staff, part is "C:Staff:Person" and an OMIT
  // becomes "S:Omit_C:Staff:Person:C:Staff:Person:..OMIT".
  VormString limit(omit ? "S:Omit_" : "S:Otherwise_");
  limit.append(part);
  limit.append(":");
  limit.append(part);
  limit.append(omit ? ":..OMIT" : ":..OTHERWISE");
  // The text goes to the element at the cursor, not to the REPEAT that was found; an element that
  // is no node fails in this conversion, and nothing is written.
  VormNodeElement node = element.asNodeElement(status);
  if (status.isOk()) node.setStipulatorText(status, limit, false);
  if (status.isOk()) return true;
  status.show();
  return false;
}

void VormStipulatorEditor::showHelp() { ShowHelpTopic(kResTopicLimitEditor); }
