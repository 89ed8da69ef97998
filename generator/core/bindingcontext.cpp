// The generator's binding context: establishing the enclosing commands and
// the walk that finds them in the command list.
#include "generator/core/bindingcontext.h"

#include <iostream>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/connector.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "generator/core/activesections.h"
#include "generator/core/commandlookups.h"
#include "generator/core/dynamicschemas.h"
#include "wordops/wordcursor.h"

namespace vorm::generator {

namespace {

// Where the markers of an element go: its start, 0 without a range.
int ElementPosition(const VormElement& element) {
  if (element.isNull()) return 0;
  VormStatus status;
  const int start = element.getWordElement(status).startPosition();
  // A start that cannot be read, or that is negative, also becomes 0, so markError gets a position
  // of at least 0 in every case.
  return status.isOk() && start > 0 ? start : 0;
}

// The element's start put at a command's position, on a copy.
VormElement ElementAt(const VormElement& element, int position) {
  VormElement copy(element);
  if (!copy.isNull() && copy.element()->wordElement()) copy.element()->wordElement()->setStartPosition(position);
  return copy;
}

// The commands of the list that enclose the point after its last entry,
// outermost first: the OPENs, and the LIMITs, MASTERs and LINKs whose
// regions are still open there. False when the point cannot be bound
// (it lies inside a REPEAT, or a LINK stands outside its MASTER); `failure`
// is then the message that says why.
bool CollectEnclosing(AnnotationCommandList& list, std::vector<AnnotationCommand*>& open, unsigned& failure) {
  // The walk needs the list from its front, because a region counts as open only when no partner
  // follows its entry. An empty entry marks the end of the list.
  list.reset();
  for (AnnotationCommand* entry = &list.current(); !entry->isEmpty(); entry = &list.next()) {
    if (entry->isOpen()) {
      open.push_back(entry);
    } else if (entry->isLimit() || entry->isMaster()) {
      // When the region closes before the point, the seek leaves the list on the closing partner
      // and next() goes on behind it, so nothing inside a closed region is collected. Without a
      // partner the seek puts the list back on this entry, and the walk goes on inside the open
      // region.
      if (!SeekPartnerForward(list)) open.push_back(entry);
    } else if (entry->isRepeat()) {
      // A REPEAT with a partner is skipped whole; one without still encloses the point, which
      // cannot be bound there.
      if (!SeekPartnerForward(list)) failure = kMsgElementInsideRepeat;
    } else if (entry->isLink()) {
      // The check comes before the partner seek, so even a LINK that is closed before the point
      // fails unless the innermost command collected so far is a MASTER. bindEnclosingCommands
      // relies on this when it pairs a LINK with the MASTER text it saved last.
      if (open.empty() || !open.back()->isMaster()) failure = kMsgLinkOutsideMaster;
      else if (!SeekPartnerForward(list)) open.push_back(entry);
    }
    if (failure != 0) return false;
  }
  return true;
}

}  // namespace

void VormContext::reportContextError(const VormStatus& status, const VormElement& element) {
  // The observer is optional; the log line below is written with or without one.
  if (observer_) observer_->writeElementStatus(status, LoadResourceString(kMsgContextNotEstablished), element);
  std::cerr << "Error encountered establishing context. " << status.getCodeMessage().str() << ": "
            << status.getText().str() << std::endl;
}

int BindingContext::push(const SourceBinding& binding) {
  bindings_.Push(binding);
  return 1;
}

// A count larger than the depth empties the stack and stops there; zero or a negative count
// removes nothing.
void BindingContext::pop(int count) {
  for (int i = 0; i < count && !bindings_.IsEmpty(); ++i) bindings_.Pop();
}

void BindingContext::mark(const VormStatus& status, const VormString& text, const VormElement& element) {
  if (observer_) observer_->markError(status, text, ElementPosition(element), false);
}

// Two kinds of failure are kept apart. For kinds 1 to 3, a command that does not read or evaluate
// leaves its error in `local`, gets a marker and answers false, so binding goes on without it.
// Only a REPEAT without link text and a LIMIT that selects nothing write status_ and answer true.
bool BindingContext::establish(int kind, const VormString& commandText, const VormString& linkText,
                               const VormElement& element) {
  VormStatus local;
  switch (kind) {
    case 0:
      bindConnector(commandText, element, local);
      return false;
    case 1: {
      if (linkText.isEmpty()) {
        status_ = VormStatus(kStatusNotAvailable, kMsgRepeatWithoutLink);
        status_.appendText(" - ");
        status_.appendText(kMsgLinkTextMissing);
        return true;
      }
      VormObject object(linkText, local);
      // A link text that reads without error but yields an undefined object is turned down too, so
      // no REPEAT is pushed without an object.
      if (!local.isOk() || object.isUndefined()) {
        mark(local, "Invalid primary link", element);
        return false;
      }
      Replicator repeat(local, commandText);
      if (!local.isOk()) {
        mark(local, "Invalid replicator data", element);
        return false;
      }
      push(SourceBinding(repeat, object, 0));
      return false;
    }
    case 2: {
      // This kind adds nothing to bindings_: the replicator is handed over to the active sections,
      // ownership included, and depth() stays as it was.
      auto repeat = std::make_unique<Replicator>(local, commandText);
      if (!local.isOk()) {
        mark(local, "Invalid replicator data", element);
        return false;
      }
      PushActiveSection(std::move(repeat));
      return false;
    }
    case 3: {
      Stipulator limit(local, commandText);
      // OMIT and OTHERWISE bind no object of their own, so they leave the stack alone. They are
      // asked about only after a successful parse.
      if (local.isOk() && (limit.isOmit() || limit.isOtherwise())) return false;
      if (!local.isOk()) {
        mark(local, "Invalid stipulator data", element);
        return false;
      }
      // The LIMIT is evaluated against the bindings pushed so far, so the commands around it must
      // have been established first.
      VormObjectSet selected = limit.evaluate(local, bindings_, false);
      if (!local.isOk()) {
        mark(local, LoadResourceString(kMsgLimitNotEvaluated), element);
        return false;
      }
      if (selected.Length() == 0) {
        status_ = VormStatus(kStatusValueNotBound, kMsgLimitExcludesElement);
        return true;
      }
      // Only the first selected object is bound: if the LIMIT selects three, the other two play no
      // part here.
      push(SourceBinding(limit, selected[0], 0));
      return false;
    }
    default:
      return false;
  }
}

// An OPEN that evaluates to no object still pushes a binding, with the undefined object, and
// answers 1, so the stack keeps a level for it. An answer of 0 means that nothing was pushed.
int BindingContext::bindConnector(const VormString& text, const VormElement&, VormStatus& status) {
  Connector open(status, text);
  if (!status.isOk()) return 0;
  VormObjectSet opened = open.evaluate(status, bindings_, false);
  if (!status.isOk()) return 0;
  push(SourceBinding(open, opened.Length() > 0 ? opened[0] : VormObject::undefinedObject(), 0));
  return 1;
}

bool BindingContext::bindConnectorForCommand(const VormString& text, AnnotationCommand& entry, bool reuse,
                                             VormStatus& status) {
  Connector open(status, text);
  if (!status.isOk()) return false;
  if (reuse) {
    // Reuse evaluates nothing and needs an object kept by an earlier call. Without one the answer
    // is false although `status` is still good, so callers must look at the answer and not only at
    // the status.
    if (entry.boundObject().isUndefined()) return false;
    push(SourceBinding(open, entry.boundObject(), 0));
    return true;
  }
  // Cleared before evaluating, so that a failed evaluation does not leave an earlier object in the
  // entry for a later reuse to pick up.
  entry.setObject(VormObject::undefinedObject());
  VormObjectSet opened = open.evaluate(status, bindings_, false);
  if (!status.isOk()) return false;
  const VormObject first = opened.Length() > 0 ? opened[0] : VormObject::undefinedObject();
  push(SourceBinding(open, first, 0));
  entry.setObject(first);
  return true;
}

VormStatus BindingContext::bindEnclosingCommands(VormStatus& status, const VormElement& element,
                                                 AnnotationCommandList& list) {
  std::vector<AnnotationCommand*> open;  // innermost last
  unsigned failure = 0;
  if (!CollectEnclosing(list, open, failure)) {
    status = VormStatus(kStatusInvalidCommandContext, failure);
    reportContextError(status, element);
    return status;
  }
  // Decides how a MASTER is treated below. With OPEN, MASTER, LINK open, the MASTER only saves its
  // REPEAT text and the LINK binds it to an object. With OPEN, MASTER open there is no LINK to do
  // so, and the text goes to the active sections as kind 2.
  const bool innermostIsMaster = !open.empty() && open.back()->isMaster();
  VormString savedRepeat;
  // Outermost first, since each command is evaluated on the bindings of those before it. A refusal
  // by establish does not end the loop; it stays in status_, which is answered at the end.
  for (AnnotationCommand* entry : open) {
    const VormElement at = ElementAt(element, entry->position);
    const VormString text = entry->textString();
    if (entry->isLink()) {
      establish(1, savedRepeat, text, at);
      // The saved text serves one LINK only; clearing it here and after an OPEN or LIMIT keeps it
      // from reaching a later command.
      savedRepeat = VormString();
    } else if (entry->isMaster()) {
      savedRepeat = MasterAsRepeatText(text);
      if (innermostIsMaster) establish(2, savedRepeat, "", at);
    } else if (entry->isOpen()) {
      establish(0, text, "", at);
      savedRepeat = VormString();
    } else if (entry->isLimit()) {
      establish(3, text, "", at);
      savedRepeat = VormString();
    }
  }
  return status_;
}

VormStatus BindingContext::bindAtCursor(const VormElement& element) {
  // The order matters: the comments are gathered by cursor position, so the cursor is put back and
  // moved before they are remembered, and the list is built from them last.
  RestoreOperationCursor();
  MoveSelectionRight(1, false);
  RememberCommentsBeforeCursor();
  AnnotationCommandList list(RememberedComments(), false);
  VormStatus result;
  // Without an entry here nothing is bound and the default status is answered. Moving the list
  // does not disturb the binding, because CollectEnclosing resets it.
  if (!list.previous().isEmpty()) {
    VormStatus schemas;
    LoadDynamicSchemas(list, schemas, true);
    VormStatus walk;
    result = bindEnclosingCommands(walk, element, list);
  }
  return result;
}

}  // namespace vorm::generator
