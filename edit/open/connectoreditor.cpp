// VormConnectorEditor and ConnectorTextStore; see connectoreditor.h.
#include "edit/open/connectoreditor.h"

#include <cstddef>
#include <string>

#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "commands/primary.h"
#include "domains/domainhandle.h"
#include "domains/value.h"
#include "edit/controls/pathtree.h"

namespace {

constexpr const char* kEditorTitle = "OPEN Command";
// The leaf put under a tree item whose path or relations cannot be resolved, so that the branch
// does not just open empty.
constexpr const char* kInvalidPath = "Invalid";

bool IsUsable(const VormClass& cls) { return !cls.isNull() && cls != VormClass::undefinedClass(); }

// One domain's first argument takes the form "A::B": its editor shows A in
// a row of its own (named by kMsgExtraArgumentRow) before the argument's
// row, which shows B. The domain and its first argument are named by
// messages, so that an installation names the domain it serves.
bool HasExtraArgumentRow(const VormString& domain) {
  // An empty message means that no domain has the extra row.
  const VormString named = LoadResourceString(kMsgExtraRowDomain);
  return !named.isEmpty() && domain.str() == named.str();
}

// Written between the two rows' values when they are joined. Reading also accepts a single colon,
// so a stored "A:B" comes back as "A::B" once the command is saved.
constexpr const char* kExtraSeparator = "::";

// A stored "A::B" (a ":" with text after it) as its two rows' values; any
// other value stays whole in the argument's row.
void SplitExtraValue(const VormString& stored, VormString& extra, VormString& own) {
  // For "A::B" the colons are at 1 and 2, so the argument's own text starts at 3 and the rows get
  // "A" and "B". For "A:B" there is no second colon and it starts at 2. "A::" has nothing from 3
  // on and stays whole.
  const std::string& text = stored.str();
  const std::size_t colon = text.find(':');
  const std::size_t next = colon == std::string::npos ? std::string::npos : text.find(':', colon + 1);
  const std::size_t ownFrom = next == std::string::npos ? colon + 1 : next + 1;
  // The test for no colon must come first: without one, ownFrom has wrapped round to 0 and means
  // nothing.
  if (colon == std::string::npos || ownFrom >= text.size()) {
    extra = VormString();
    own = stored;
    return;
  }
  extra = VormString(text.substr(0, colon));
  own = VormString(text.substr(ownFrom));
}

}  // namespace

// ---------------------------------------------------------------- store

ConnectorTextStore::ConnectorTextStore() = default;
ConnectorTextStore::~ConnectorTextStore() = default;

// Keeps the element at the cursor in element_, which checkPlacement, write and removeFromDocument
// work on later. noOpen_ is set only when an element was found that is not an OPEN; a failure to
// find the element returns before that and leaves `text` as it was.
void ConnectorTextStore::load(VormStatus& status, VormString& text) {
  GetElementAtCursor(element_, status, 0, true, true, selectionKind_);
  if (!status.isOk()) return;
  if (element_.isConnectorElement()) {
    text = element_.getCommandText(status);
  } else {
    noOpen_ = true;
    status = VormStatus(kStatusNothingFound, kMsgNoCommandOfKindAtCursor);
  }
}

void ConnectorTextStore::checkPlacement(VormStatus& status) {
  status = OkStatus();
  if (!CheckEditorElementClass(element_, VormConnectorElement::staticClassId()))
    status = VormStatus(kStatusSelectionNotAllowed, kMsgOpenNotAllowedHere);
}

// A new command is placed only where checkPlacement allows it; a changed one replaces the text of
// the element that load found.
void ConnectorTextStore::write(VormStatus& status, const VormString& text) {
  if (currentMode() == kStoreNewCommand) {
    checkPlacement(status);
    if (!status.isOk()) return;
    // Constructing the element is what puts the command into the document; the local handle is not
    // needed afterwards, and a failure reaches the caller through the status.
    VormConnectorElement created(status, text);
    return;
  }
  VormConnectorElement open = element_.asConnectorElement(status);
  if (status.isOk()) open.setCommandText(status, text);
}

// The handle is dropped only after a successful removal, so it does not go on naming a command
// that is gone, while a failed removal keeps it usable.
void ConnectorTextStore::removeFromDocument(VormStatus& status) {
  element_.removeCommand(status, false);
  if (status.isOk()) element_ = VormElement();
}

// ---------------------------------------------------------------- editor

VormConnectorEditor::VormConnectorEditor(int promptMode, CWnd* parent)
    : dialog_(std::make_unique<OpenCommandDialog>(promptMode, parent, this)),
      context_(std::make_unique<EditorContext>()),
      promptMode_(dialog_->promptMode()) {
  dialog_->setTitle(VormString(kEditorTitle));
}

VormConnectorEditor::~VormConnectorEditor() = default;

int VormConnectorEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

// Must be called before run(): the flag makes initialize() show this text instead of asking the
// store, and makes accept() leave the result in commandText_ instead of the document.
void VormConnectorEditor::setCommandText(const VormString& text) {
  commandText_ = text;
  useCommandText_ = true;
}

void VormConnectorEditor::cancelDialog() { dialog_->endAsCancelled(); }

void VormConnectorEditor::initialize() {
  store_ = std::make_unique<ConnectorTextStore>();
  VormStatus status;
  // A text handed in is always an OPEN being changed, whatever the editing
  // mode: the add-in's generator sets the changing mode before it asks, but
  // the web-page generator sets none (it has no document), and read as a
  // new command the text would show no arguments to fill in. Nor is there
  // a command at the cursor for the store to read then.
  const int mode = useCommandText_ ? kStoreChangeCommand : store_->mode(status);
  // fillDomainTree has already shown its failure, so the dialog is just cancelled here and after
  // the second call below.
  if (!fillDomainTree(status)) {
    cancelDialog();
    return;
  }
  if (mode != kStoreChangeCommand) return;
  const VormString text = useCommandText_ ? commandText_ : store_->text();
  // This first reading only finds out whether there is anything to prompt for: an OPEN without
  // arguments ends the dialog as cancelled when prompting. A text that cannot be read passes
  // through, and showConnector reports it.
  VormStatus parsed;
  Connector open(parsed, text);
  if (promptMode_ != kPromptNone && parsed.isOk() && open.getAssignments().Length() == 0) {
    cancelDialog();
    return;
  }
  showConnector(text, status);
  if (status.isOk()) return;
  status.show();
  if (!AskYesNo(kMsgContinueWithNewCommand)) {
    cancelDialog();
    return;
  }
  // A new command takes the place of the one that could not be shown.
  status = OkStatus();
  name_ = VormString();
  class_ = VormClass();
  assignments_.Clear();
  if (!fillDomainTree(status)) {
    cancelDialog();
    return;
  }
  dialog_->selectClass(VormString(), VormString());
}

// Rebuilds the tree of domains and their classes and clears the command name. It shows its own
// failure and answers false, so callers must not show the status again.
bool VormConnectorEditor::fillDomainTree(VormStatus& status) {
  name_ = VormString();
  dialog_->setCommandName(VormString());
  context_->resetObjects(true, status);
  if (!status.isOk()) {
    status.show();
    dialog_->setAccepted(false);
    return false;
  }
  VormPathTree& tree = dialog_->classTree();
  tree.clear();
  context_->startDomains();
  VormString domainName;
  while (context_->nextDomain(domainName)) {
    VormStatus found;
    VormDomainHandle domain(domainName, found);
    // A domain that cannot be opened is left out of the tree, and the others are still listed.
    if (!found.isOk()) continue;
    HTREEITEM branch = tree.insertItem(nullptr, domain.getAlias(), true);
    context_->startClasses(domainName, found);
    VormString alias;
    // Only classes that have a connector can be opened, so the others are not offered. A domain
    // with none still shows as a branch.
    while (context_->nextClass(alias))
      if (context_->currentClass().hasConnector()) tree.insertItem(branch, alias, false);
  }
  return true;
}

// Takes the stored command apart into the members, then shows it. onClassSelected compares a
// selection with name_ and class_, so these must hold the command before the class is selected.
void VormConnectorEditor::showConnector(const VormString& text, VormStatus& status) {
  VormStatus parsed;
  Connector open(parsed, text);
  if (!parsed.isOk()) {
    status = VormStatus(kStatusUnreadableForm, kMsgOpenNotRead);
    return;
  }
  name_ = open.getName();
  class_ = open.getClass();
  nested_ = open.isNested();
  assignments_ = open.getAssignments();
  dialog_->setCommandName(name_);
  dialog_->selectClass(class_.getDomain().getAlias(), class_.getAlias());
  showConnectorArguments(status);
  dialog_->setCommandName(name_);
}

void VormConnectorEditor::onClassSelected(HTREEITEM item) {
  selectedItem_ = item;
  const VormString domainAlias = dialog_->domainOf(item);
  const VormString classAlias = dialog_->textOf(item);
  VormStatus status;
  // The domain is compared as well as the class, because two domains may have classes of the same
  // alias.
  const bool ownClass = !name_.isEmpty() && IsUsable(class_) &&
                        domainAlias.str() == class_.getDomain().getAlias().str() &&
                        classAlias.str() == class_.getAlias().str();
  // Returning to the command's own class shows the arguments held in assignments_, not what was
  // typed in the rows meanwhile, since selecting a class rebuilds them. Any other class starts
  // with empty values.
  if (ownClass)
    showConnectorArguments(status);
  else
    showClassArguments(domainAlias, classAlias, status);
  if (!status.isOk()) status.show();
  refreshSourceTree();
}

void VormConnectorEditor::showClassArguments(const VormString& domainAlias, const VormString& classAlias,
                                             VormStatus& status) {
  dialog_->clearRows();
  context_->startConnectorArguments(domainAlias, classAlias, status);
  if (!status.isOk()) return;
  VormString className, name, alias;
  int valueKind = 0, row = 0;
  while (context_->nextConnectorArgument(className, name, alias, valueKind)) {
    // The extra row takes number 0 and moves the class's first argument to 1. After that `row` is
    // no longer 0, so it is added once, and not at all for a class without arguments.
    if (row == 0 && HasExtraArgumentRow(domainAlias))
      dialog_->addArgumentRow(row++, LoadResourceString(kMsgExtraArgumentRow), VormString(), valueKind);
    dialog_->addArgumentRow(row++, alias, VormString(), valueKind);
  }
  dialog_->sizeColumns();
}

// Shows each constant as its text and each reference as a path. With an extra row, a first
// constant "A::B" gives "A" in row 0 and "B" in row 1, and the next argument goes to row 2,
// because `row` advances both here and in the loop.
void VormConnectorEditor::showConnectorArguments(VormStatus& status) {
  dialog_->clearRows();
  const bool extraRow = HasExtraArgumentRow(class_.getDomain().getAlias());
  bool firstConstant = true;
  int row = 0;
  for (std::uint32_t i = 0; i < assignments_.Length() && status.isOk(); ++i, ++row) {
    const Assignment& assignment = assignments_[i];
    const VormAttribute attribute = assignment.getAttribute();
    const GeneralPrimary value = assignment.getValue();
    if (value.isConstant()) {
      VormString own = value.getValue().toString();
      // The split is for the first constant only, and only when it belongs to the argument the
      // message names.
      if (firstConstant && extraRow && attribute.getAlias().str() == LoadResourceString(kMsgExtraRowArgument).str()) {
        VormString extra;
        // The value is copied before the call because `own` is also an output: SplitExtraValue
        // reads the stored text by reference and would otherwise overwrite it while working.
        SplitExtraValue(VormString(own), extra, own);
        dialog_->addArgumentRow(row++, LoadResourceString(kMsgExtraArgumentRow), extra, attribute.getValueKind());
      }
      firstConstant = false;
      dialog_->addArgumentRow(row, attribute.getAlias(), own, attribute.getValueKind());
      continue;
    }
    // A reference needs its source, path and attribute to be written as a path; if one is absent
    // the loop stops with a failure, and the rows added so far stay.
    if (!value.hasSourceName() || !value.hasPath() || !value.hasAttribute()) {
      status = VormStatus(kStatusUnusableArgument, kMsgArgumentNotInClass);
      break;
    }
    const VormString text = ReferencePathText(value.getSourceName(), value.getPath(), value.getAttribute());
    dialog_->addArgumentRow(row, attribute.getAlias(), text, kReferenceValueKind);
  }
  dialog_->sizeColumns();
}

void VormConnectorEditor::refreshSourceTree() {
  VormPathTree* tree = dialog_->pathTree();
  // Not every dialog has a path tree; without one there are no sources to show.
  if (!tree) return;
  tree->clear();
  context_->truncatePath(0);
  VormStatus status;
  context_->resetObjects(false, status);
  if (!status.isOk()) {
    status.show();
    return;
  }
  int kind = 0;
  VormString name, domain, alias;
  // The command's own name is left out, so its arguments cannot be picked from the command itself.
  while (context_->nextSource(kind, name, domain, alias))
    if (name.str() != name_.str()) tree->insertItem(nullptr, name, true);
}

void VormConnectorEditor::onPathExpanding(HTREEITEM item, const std::vector<VormString>& names) {
  // The path must be set first, as expandPathBranch takes it from the context and not from the
  // item.
  context_->setPath(names);
  expandPathBranch(item);
}

// Adds what can follow the current path: String attributes as leaves, which end a reference, and
// unary relations as branches, which are resolved in turn when they are expanded.
void VormConnectorEditor::expandPathBranch(HTREEITEM item) {
  VormPathTree* tree = dialog_->pathTree();
  VormString domain, cls;
  bool many = false;
  RelationPath chain;
  VormStatus status;
  if (!context_->resolvePath(kPathFromSource, domain, cls, many, chain, nullptr)) {
    tree->insertItem(item, VormString(kInvalidPath), false);
    return;
  }
  context_->startAttributes(domain, cls, status);
  VormString alias;
  int type = 0;
  while (status.isOk() && context_->nextAttribute(alias, type))
    if (type == VormValue::String) tree->insertItem(item, alias, false);
  context_->startUnaryRelations(domain, cls, status);
  if (!status.isOk()) {
    tree->insertItem(item, VormString(kInvalidPath), false);
    return;
  }
  while (context_->nextRelation(alias)) tree->insertItem(item, alias, true);
}

// Turns a row's path text back into an attribute reached from a source. The path must resolve as
// far as an attribute, and both the source and its class must be found; otherwise the status says
// why and `assignment` is untouched.
bool VormConnectorEditor::makeReference(const VormString& value, const VormAttribute& argument,
                                        Assignment& assignment, VormStatus& status) {
  const std::vector<VormString> names = SplitPathText(value);
  context_->setPath(names);
  VormString domain, type;
  bool many = false;
  RelationPath chain;
  VormAttribute reached;
  // The empty test comes first; it also protects names.front() below.
  if (names.empty() || !context_->resolvePath(kPathFromSource, domain, type, many, chain, &reached)) {
    status = VormStatus(kStatusUnusableArgument, kMsgArgumentNotInClass);
    return false;
  }
  // The source the path started from: the innermost of that name.
  const SourceEntry* source = context_->findSource(names.front());
  if (!source) {
    status = VormStatus(kStatusUnusableArgument, kMsgArgumentNotInClass);
    return false;
  }
  const VormClass sourceClass = context_->lookupClass(source->domain, source->classAlias, status, __LINE__);
  if (!status.isOk()) return false;
  assignment = Assignment(argument, AttributePrimary(reached, chain, sourceClass, &source->name));
  return true;
}

// Called with the extra row as the current one. It moves on to the argument's row and joins the
// two: "A" and "B" become "A::B", which SplitExtraValue takes apart again on showing. An empty
// extra row leaves "B" as it is. On return the row name, value and reference are those of the
// argument's row.
bool VormConnectorEditor::takeExtraRow(VormString& rowName, VormString& value, int& reference, bool& more,
                                       VormStatus& status) {
  if (reference) {
    status = VormStatus(kStatusInvalidRequest, kMsgExtraRowTakesNoReference);
    return false;
  }
  const VormString extra = value;
  more = dialog_->nextArgumentRow(rowName, value, reference);
  if (!more || extra.isEmpty()) return true;  // the class's rows are checked next
  // A reference cannot carry the extra text in front of it, so it is refused here; with an empty
  // extra row it was let through above.
  if (reference) {
    status = VormStatus(kStatusInvalidRequest, kMsgExtraRowNeedsLiteralArgument);
    return false;
  }
  value = VormString(extra.str() + kExtraSeparator + value.str());
  return true;
}

// Walks the class's arguments and the dialog's rows side by side; they must agree in name and
// order and end together. With arguments X and Y, a lone row X fails at Y, and rows X, Y and Z
// fail after the loop.
bool VormConnectorEditor::readAssignments(const VormClass& cls, const VormDomainHandle& domain,
                                          KQ_TUnboundedCollection<Assignment>& assignments, VormStatus& status) {
  context_->startConnectorArguments(domain.getName(), cls.getName(), status);
  if (!status.isOk()) return false;
  const bool remote = domain.isKdviDomain() || domain.isDaskinDomain();
  VormString rowName, value;
  int reference = 0;
  bool more = dialog_->firstArgumentRow(rowName, value, reference);
  // The extra row belongs to no argument of the class, so it must be consumed before the loop
  // compares names.
  if (more && HasExtraArgumentRow(domain.getName()) &&
      rowName.str() == LoadResourceString(kMsgExtraArgumentRow).str() &&
      !takeExtraRow(rowName, value, reference, more, status))
    return false;
  VormString className, name, alias;
  int valueKind = 0;
  while (context_->nextConnectorArgument(className, name, alias, valueKind)) {
    // Every argument of the class needs its row, shown under its name
    // without the browse prefix.
    if (!more || StripBrowsePrefix(alias).str() != rowName.str()) {
      status = VormStatus(kStatusItemNotRead, kMsgArgumentNotInClass);
      return false;
    }
    VormClass argumentClass = cls;
    // In these domains an argument comes with the name of its own class, and the command is
    // refused if that class cannot be found.
    if (remote) {
      argumentClass = VormClass(domain, className, status);
      if (!status.isOk()) {
        status = VormStatus(kStatusItemNotRead, kMsgChosenClassMissing);
        return false;
      }
    }
    // The class's own argument, so the stored text reads back against it.
    VormAttribute argument = context_->currentConnectorArgument();
    Assignment assignment;
    if (reference) {
      if (!makeReference(value, argument, assignment, status)) return false;
    } else {
      assignment = Assignment(argument, ConstantPrimary(VormValue(value, false)));
    }
    // An assignment that is not valid is left out, yet its row is still passed, so rows and
    // arguments stay in step.
    if (assignment.isValid()) assignments.Append(assignment);
    // The command is nested when the row read last refers to another source.
    nested_ = reference != 0;
    more = dialog_->nextArgumentRow(rowName, value, reference);
  }
  if (more) {
    // A row the class no longer has.
    status = VormStatus(kStatusItemNotRead, kMsgArgumentNotInClass);
    return false;
  }
  return true;
}

// Each step runs only while the status is good, so the first failure skips the rest and is shown
// once near the end, with the dialog still not accepted.
void VormConnectorEditor::accept() {
  VormStatus status;
  dialog_->setAccepted(false);
  const VormString name = dialog_->commandName();
  if (name.isEmpty() || name.indexOf(' ') >= 0) {
    VormStatus(kStatusEditorError, name.isEmpty() ? kMsgCommandNameEmpty : kMsgCommandNameHasBlank).show();
    return;
  }
  HTREEITEM item = selectedItem_;
  VormDomainHandle domain(dialog_->domainOf(item), status);
  if (!status.isOk()) status = VormStatus(kStatusItemNotRead, kMsgChosenDomainMissing);
  VormClass cls;
  if (status.isOk()) {
    cls = VormClass(domain, dialog_->textOf(item), status);
    if (!status.isOk()) status = VormStatus(kStatusItemNotRead, kMsgChosenClassMissing);
  }
  KQ_TUnboundedCollection<Assignment> assignments;
  if (status.isOk()) {
    class_ = cls;
    readAssignments(cls, domain, assignments, status);
  }
  VormString text;
  // Must come after readAssignments, which fills the assignments and sets nested_ from the rows.
  if (status.isOk()) text = Connector(name, cls, assignments, nested_).writeImage(status);
  if (status.isOk()) {
    if (useCommandText_)
      commandText_ = text;
    else
      store_->storeText(text, status);
  }
  if (!status.isOk()) {
    status.show();
    return;
  }
  dialog_->setAccepted(true);
  // A text edited outside the document is the generator's, which loads the
  // schemas of the commands it runs itself: loading them here, in the middle
  // of its run, would resolve every OPEN's arguments of the template again.
  if (useCommandText_) return;
  // By now the command is stored and accepted, so the schema has a status of its own: a failure is
  // shown but takes nothing back. Two codes, a remote report not prepared and nothing found, pass
  // without a message.
  VormStatus schema;
  context_->getDynamicSchema(schema);
  if (!schema.isOk() && schema.getCode() != kStatusRemoteReportNotPrepared && schema.getCode() != kStatusNothingFound)
    schema.show();
}

// `commandText` changes only when the dialog ends with OK. False covers a cancel, a failure while
// opening and, when prompting, an OPEN that has no arguments to ask for.
bool PromptOpenArguments(VormString& commandText, int promptMode, CWnd* parent) {
  VormConnectorEditor editor(promptMode, parent);
  editor.setCommandText(commandText);
  if (editor.run() != 1) return false;
  commandText = editor.getCommandText();
  return true;
}
