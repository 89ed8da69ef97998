// VormFieldEditor and FieldTextStore; see fieldeditor.h.
#include "edit/display/fieldeditor.h"

#include <iostream>

#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/stringfunctions.h"
#include "commands/field.h"
#include "domains/domainhandle.h"
#include "document/checks.h"
#include "wordops/wordformat.h"

namespace {

// Shown in place of children when the class behind a branch can't be resolved.
constexpr const char* kInvalidItem = "Invalid";

// The format and page that fit an attribute type; no page for the types a
// DISPLAY has no format of (a file name among them).
struct TypeFormat {
  // Ties an attribute type to its page, to a maker of a default modifier and to the class id that
  // modifier must have. Types and pages each occur once in the table, so a lookup from either side
  // has one answer.
  int type;
  int page;
  std::unique_ptr<Modifier> (*make)();
  UniqueId (*classId)();
};
const TypeFormat kTypeFormats[] = {
    {VormValue::Boolean, kPageBoolean, [] { return std::unique_ptr<Modifier>(new BooleanModifier(0)); },
     BooleanModifier::classId},
    {VormValue::Number, kPageNumber, [] { return std::unique_ptr<Modifier>(new NumberModifier(1, 0)); },
     NumberModifier::classId},
    {VormValue::String, kPageString, [] { return std::unique_ptr<Modifier>(new StringModifier(0, 0, 1)); },
     StringModifier::classId},
    {VormValue::Graphic, kPageGraphic, [] { return std::unique_ptr<Modifier>(new GraphicModifier(0, 0)); },
     GraphicModifier::classId},
};

// Null means the type has no format here; selectAttribute() then leaves the page and the modifier
// alone.
const TypeFormat* FormatOfType(int type) {
  for (const TypeFormat& format : kTypeFormats)
    if (format.type == type) return &format;
  return nullptr;
}

const TypeFormat* FormatOfPage(int page) {
  for (const TypeFormat& format : kTypeFormats)
    if (format.page == page) return &format;
  return nullptr;
}

// The word processor's measurement unit as a picture-size unit: a size is
// typed, shown and stored in the unit the user measures in.
int UserSizeUnit() {
  struct UnitText {
    const char* text;
    int unit;
  };
  static const UnitText kUnits[] = {
      {"cm", Centimeters}, {"mm", Millimeters}, {"pt", Points}, {"pi", Picas}};
  const VormString unit = MeasurementUnitText();
  for (const UnitText& entry : kUnits)
    if (unit == entry.text) return entry.unit;
  // Any unit text not in the table counts as inches.
  return Inches;
}

bool IsEmptyAttribute(const VormAttribute& attribute) { return attribute.getName().isEmpty(); }

}  // namespace

// ---------------------------------------------------------------- store

FieldTextStore::FieldTextStore() = default;
FieldTextStore::~FieldTextStore() = default;

// Setting a size also marks the command as a picture, which decides what write() puts into the
// document; markText() is the counterpart for text.
void FieldTextStore::setGraphicSize(const GraphicSize& size) {
  size_ = size;
  kind_ = kFieldKindGraphic;
}

GraphicSize FieldTextStore::documentSize() const {
  // The document takes a picture's size in the user's measurement unit.
  return size_.convertTo(UserSizeUnit());
}

// Finds the field element at the cursor, hands out its command text and notes whether it holds a
// picture or text. If the cursor is on no field, text is left untouched and the status says that
// nothing was found.
void FieldTextStore::load(VormStatus& status, VormString& text) {
  working_ = OkStatus();
  GetElementAtCursor(element_, working_, 0, true, true, cursorSituation_);
  if (working_.isOk() && element_.isFieldElement()) {
    text = element_.getCommandText(working_);
    VormFieldElement field = element_.asFieldElement(working_);
    if (working_.isOk() && field.isGraphic()) {
      setGraphicSize(field.graphic(working_).getSize());
    } else {
      markText();
    }
  } else if (working_.isOk()) {
    working_ = VormStatus(kStatusNothingFound, kMsgNoCommandOfKindAtCursor);
  }
  status = working_;
}

void FieldTextStore::checkPlacement(VormStatus& status) {
  // A DISPLAY may stand wherever the add-in lets the user add one.
  status = OkStatus();
}

// Parses the text and builds its readable form before anything in the document is touched, so a
// command that can't be read changes nothing. The kind must be known by then: load() sets it, and
// so does getModifierValues() on each accepted OK.
void FieldTextStore::write(VormStatus& status, const VormString& text) {
  status = OkStatus();
  Field field(status, text);
  const VormString readable = status.isOk() ? field.writeText(status) : VormString();
  if (!status.isOk()) return;
  if (kind_ == kFieldKindUnknown) {
    status = VormStatus(kStatusNotAvailable, kMsgDisplayKindUnknown);
    return;
  }
  if (currentMode() == kStoreNewCommand) {
    checkPlacement(status);
    if (!status.isOk()) return;
    VormFieldElement created = kind_ == kFieldKindText ? VormFieldElement(status, text, readable)
                                                       : VormFieldElement(status, text, documentSize());
    if (status.isOk()) {
      // A status of its own: write() reports the creation of the element, not whether element_
      // could take it over.
      VormStatus held;
      element_.setFromElement(held, &created);
    }
    return;
  }
  VormFieldElement existing = element_.asFieldElement(status);
  // The command goes first and the shown value or size follows only if that succeeded.
  if (status.isOk()) existing.setCommandText(status, text);
  if (!status.isOk()) return;
  if (kind_ == kFieldKindText)
    existing.setValueText(status, readable, false);
  else
    existing.setGraphicSize(status, documentSize());
}

void FieldTextStore::removeFromDocument(VormStatus& status) {
  element_.removeCommand(status, false);
  // The element is let go only after a successful removal; after a failure it still refers to the
  // command.
  if (status.isOk()) element_ = VormElement();
}

// ---------------------------------------------------------------- editor

VormFieldEditor::VormFieldEditor(CWnd* parent)
    // A dashboard template (one of the alternative templates) gets the
    // dialog's full link options.
    : dialog_(std::make_unique<DisplayCommandDialog>(*this, AlternativeTemplateAttached(), parent)),
      context_(std::make_unique<EditorContext>()) {
  // The dialog received a reference to this editor before the constructor had finished. It only
  // stores it there, and its calls back begin when run() opens the window.
  dialog_->setTitle(kMsgDisplayEditorTitle);
}

VormFieldEditor::~VormFieldEditor() = default;

// All the work happens inside DoModal(): the dialog calls initDialog() when it opens, onExpand()
// and onSelect() from the tree, and apply() on OK.
int VormFieldEditor::run() { return dialog_->DoModal() == IDOK ? 1 : 0; }

void VormFieldEditor::showHelp() { ShowHelpTopic(kResTopicDisplayEditor); }

// Only asks the dialog to end; the calling method runs on, so initDialog() returns right after
// each call.
void VormFieldEditor::cancelDialog() { dialog_->endAsCancelled(); }

// Starts from an empty state and then either loads the command at the cursor or prepares a new
// one. If the stored command can't be loaded, the user may go on with a new one or cancel.
void VormFieldEditor::initDialog() {
  store_ = std::make_unique<FieldTextStore>();
  VormStatus status;
  const int mode = store_->mode(status);
  if (!context_->loadSchemasOnStart()) {
    cancelDialog();
    return;
  }
  if (!reset(status)) {
    status.show();
    cancelDialog();
    return;
  }
  if (mode == kStoreChangeCommand) {
    loadCommand(store_->text(), status);
    if (status.isOk()) return;
    status.show();
    if (!AskYesNo(kMsgDisplayContinueWithNew)) {
      cancelDialog();
      return;
    }
    // A second reset is needed because a failed load may already have changed the source, the
    // path, the attribute and the trailing text.
    if (!reset(status)) {
      status.show();
      cancelDialog();
      return;
    }
  }
  // The branch is filled before its first child is selected. That selection runs onSelect(), which
  // sets the attribute, the modifier and the page.
  fillChildren(nullptr);
  dialog_->selectFirstChildOf(sourceName_);
}

// Brings the context, the tree and the editor's own state back to a new text command. If the
// sources can't be filled it returns early, with the path, the attribute and the modifier still as
// they were.
bool VormFieldEditor::reset(VormStatus& status) {
  status = OkStatus();
  context_->truncatePath(0);
  fillSources(status);
  if (!status.isOk()) return false;
  path_.Clear();
  trailing_.reset();
  attribute_ = VormAttribute();
  replaceModifier(StringModifier(0, 0, 1));
  dialog_->setPage(kPageString);
  return true;
}

void VormFieldEditor::fillSources(VormStatus& status) {
  context_->resetObjects(true, status);
  if (!status.isOk()) return;
  VormPathTree& tree = dialog_->tree();
  tree.clear();
  const std::vector<SourceEntry> sources = context_->sources();
  if (sources.empty()) {
    status = VormStatus(kStatusSourceNotFound, kMsgNoFieldSource);
    return;
  }
  // The last argument separates branches from leaves: true for sources and relations, false for
  // attributes.
  for (const SourceEntry& source : sources) tree.insertItem(nullptr, source.name, true);
  setSource(sources.front().name, status);
}

// Sets the source name, its class and the context's class together or not at all. On failure all
// three are emptied, so later lookups can't run against the previous source, and the caller gets
// one error that names the source.
void VormFieldEditor::setSource(const VormString& name, VormStatus& status) {
  status = OkStatus();
  context_->resetObjects(false, status);
  // A name given twice stands for its innermost source.
  const SourceEntry* source = context_->findSource(name);
  const bool found = source != nullptr;
  VormClass cls;
  if (found) context_->setContextClass(source->domain, source->classAlias, status);
  if (found && status.isOk()) cls = context_->lookupClass(source->domain, source->classAlias, status, __LINE__);
  if (found && status.isOk()) {
    sourceName_ = name;
    class_ = cls;
    return;
  }
  status = VormStatus(kStatusEditorError, kMsgSourceNotInScope, name);
  sourceName_ = VormString();
  class_ = VormClass();
  // A failure while clearing must not replace the error already in status.
  VormStatus ignored;
  context_->setContextClass(VormString(), VormString(), ignored);
}

// Adds the attributes and relations of the class that the context's path now reaches, so the path
// has to match the item: onExpand() binds it first, and initDialog() relies on the empty path
// after reset(). A null item stands for the current source. Earlier children are not removed here.
void VormFieldEditor::fillChildren(HTREEITEM item) {
  VormPathTree& tree = dialog_->tree();
  if (!item) item = tree.findSibling(nullptr, sourceName_);
  if (!item) return;
  VormString domain, cls;
  bool many = false;
  RelationPath chain;
  if (!context_->resolvePath(kPathFromContext, domain, cls, many, chain, nullptr)) {
    tree.insertItem(item, VormString(kInvalidItem), false);
    return;
  }
  // Attributes first, so a new command starts on the first of them.
  VormStatus status;
  context_->startAttributes(domain, cls, status);
  VormString alias;
  int type = 0;
  while (status.isOk() && context_->nextAttribute(alias, type)) tree.insertItem(item, alias, false);
  if (!status.isOk()) return;
  // Only unary relations become branches, so every path picked in the tree consists of them.
  context_->startUnaryRelations(domain, cls, status);
  while (status.isOk() && context_->nextRelation(alias)) tree.insertItem(item, alias, true);
}

// Points the context at a tree item. For the names Order, Customer, Name the source becomes Order
// and the path Customer, Name. A source error is shown but doesn't stop the method, so callers
// notice it only when the path fails to resolve.
void VormFieldEditor::bindItem(HTREEITEM item) {
  VormStatus status;
  setSource(dialog_->rootText(item), status);
  if (!status.isOk()) status.show();
  std::vector<VormString> names;
  dialog_->tree().pathOf(item, names);
  // Below the source: any depth of relations, then the leaf.
  context_->truncatePath(0);
  for (size_t i = 1; i < names.size(); ++i) context_->addPathItem(names[i]);
}

void VormFieldEditor::onExpand(HTREEITEM item) {
  bindItem(item);
  fillChildren(item);
}

void VormFieldEditor::onSelect(HTREEITEM item) {
  bindItem(item);
  RelationPath chain;
  VormAttribute reached;
  // If the leaf doesn't resolve, the previous attribute, modifier and page stay; apply() resolves
  // the leaf again before it writes anything.
  if (!resolveLeaf(chain, reached)) return;
  attribute_ = reached;
  selectAttribute(true);
}

// Finds the attribute at the end of the context's path and the relations leading to it. If the
// direct walk fails, the last name is taken off, the rest is resolved to a class and the name is
// looked up there: for Customer, Photo it resolves Customer and searches its attributes for Photo.
bool VormFieldEditor::resolveLeaf(RelationPath& chain, VormAttribute& attribute) {
  VormString domain, type;
  bool many = false;
  if (context_->resolvePath(kPathFromContext, domain, type, many, chain, &attribute))
    return !IsEmptyAttribute(attribute);
  // The context's walk reaches only the attribute types a condition can
  // compare; a DISPLAY shows any, so the leaf is looked up in the class
  // its relations reach.
  std::vector<VormString> names = context_->pathItems();
  if (names.empty()) return false;
  const VormString leaf = names.back();
  names.pop_back();
  context_->setPath(names);
  VormString cls;
  const bool reached = context_->resolvePath(kPathFromContext, domain, cls, many, chain, nullptr);
  // The full path is put back before the result is tested, so the context is the same after
  // success and failure.
  names.push_back(leaf);
  context_->setPath(names);
  if (!reached) return false;
  VormStatus status;
  const VormClass found = context_->lookupClass(domain, cls, status, __LINE__);
  if (!status.isOk()) return false;
  const KQ_TCollection<VormAttribute>& attributes = found.getAttributes();
  for (std::uint32_t i = 0; i < attributes.Length(); ++i) {
    // Compared by alias, since the tree shows aliases and the path is built from them.
    if (attributes[i].getAlias().str() != leaf.str()) continue;
    attribute = attributes[i];
    return true;
  }
  return false;
}

void VormFieldEditor::replaceModifier(const Modifier& modifier) { modifier_.reset(modifier.clone()); }

bool VormFieldEditor::modifierIs(const UniqueId& classId) const { return modifier_ && modifier_->typeId() == classId; }

// Fits the modifier and the page to attribute_. With replace set, a modifier of the right class is
// kept and any other gives way to a default one; loadCommand() passes false because the stored
// modifier follows. The page is set in both cases, which resets its controls.
void VormFieldEditor::selectAttribute(bool replace) {
  const TypeFormat* format = FormatOfType(attribute_.getType());
  if (!format) {
    std::cout << "VormFieldEditor::selectAttribute: unknown type" << std::endl;
    return;
  }
  if (replace && !modifierIs(format->classId())) modifier_ = format->make();
  dialog_->setPage(format->page);
}

void VormFieldEditor::loadCommand(const VormString& text, VormStatus& status) {
  status = OkStatus();
  if (text.isEmpty()) {
    status = VormStatus(kStatusSourceNotFound, kMsgFieldTextEmpty);
    return;
  }
  Field field(status, text);
  if (!status.isOk()) {
    // Our own message for a DISPLAY: the one the OPEN editor gives of an
    // OPEN that does not read names the OPEN command.
    status = VormStatus(kStatusUnreadableForm, kMsgDisplayNotRead);
    return;
  }
  setSource(field.getSourceName(), status);
  if (!status.isOk()) return;
  // The source name alone is not enough: the same name in scope may now stand for another class,
  // and the stored path would then be read against the wrong one.
  if (field.getClass() != class_) {
    status = VormStatus(kStatusInvalidField, kMsgStoredClassDiffers, field.getClass().getName());
    status.appendText(kMsgOfSourceInScope, sourceName_);
    return;
  }
  attribute_ = field.getAttribute();
  if (IsEmptyAttribute(attribute_)) {
    status = VormStatus(kStatusUnknownAttribute, kMsgFieldHasNoAttribute);
    return;
  }
  path_ = field.getPath();
  // Not shown in the dialog, but kept so that apply() can write it back with the command.
  if (field.hasTrailingText()) trailing_ = field.getTrailingText();
  context_->truncatePath(0);
  // Relations of other kinds are left out, as the tree has no branches for them; showPath() skips
  // them in the same way.
  for (std::uint32_t i = 0; i < path_.Length(); ++i)
    if (path_.ItemAt(i).getKind() == VormRelation::Unary) context_->addPathItem(path_.ItemAt(i).getAlias());
  context_->addPathItem(attribute_.getAlias());
  RelationPath chain;
  VormAttribute reached;
  if (!resolveLeaf(chain, reached)) {
    status = VormStatus(kStatusSourceNotFound, kMsgFieldPathMissing);
    return;
  }
  // Selecting the leaf runs onSelect(), which may replace the modifier and resets the controls.
  // The stored modifier and its values must therefore come after this call, or they would be lost.
  showPath();
  selectAttribute(false);
  const GeneralModifier stored = field.getModifier();
  // Without a stored modifier, the one already in place stays.
  if (stored.held()) modifier_.reset(stored.held()->clone());
  setModifierValues();
}

// Walks down from the source one branch at a time, because a branch has no children to search
// until it has been opened. For the path Customer, Country and the attribute Name it opens the
// source, Customer and Country, then selects Name. A missing branch ends the walk with nothing
// selected.
void VormFieldEditor::showPath() {
  VormPathTree& tree = dialog_->tree();
  HTREEITEM item = tree.findSibling(nullptr, sourceName_);
  for (std::uint32_t i = 0; item && i < path_.Length(); ++i) {
    if (path_.ItemAt(i).getKind() != VormRelation::Unary) continue;
    // Opening the branch fills it (onExpand).
    tree.Expand(item, TVE_EXPAND);
    item = tree.findChild(item, path_.ItemAt(i).getAlias());
  }
  if (!item) return;
  tree.Expand(item, TVE_EXPAND);
  if (HTREEITEM leaf = tree.findChild(item, attribute_.getAlias())) {
    tree.EnsureVisible(leaf);
    tree.SelectItem(leaf);
  }
}

void VormFieldEditor::setModifierValues() {
  DisplayCommandDialog& dialog = *dialog_;
  // A string modifier has two settings of its own and then goes on to the common ones below. A
  // picture modifier has none of the common ones and returns early.
  if (modifierIs(StringModifier::classId())) {
    dialog.setPunctuation(modifier_->getPunctuation());
    dialog.setWhiteSpace(modifier_->getWhiteSpace());
  } else if (modifierIs(GraphicModifier::classId())) {
    dialog.setGraphicOption(modifier_->getSizeMode());
    // A size read in another unit is shown in the user's.
    if (store_->kind() == kFieldKindGraphic) {
      const GraphicSize size = store_->graphicSize().convertTo(UserSizeUnit());
      dialog.setWidthText(FloatToString(size.getWidth()));
      dialog.setHeightText(FloatToString(size.getHeight()));
    }
    return;
  } else if (!modifierIs(NumberModifier::classId()) && !modifierIs(BooleanModifier::classId())) {
    std::cout << "VormFieldEditor::setModifierValues: Unknown modifier found" << std::endl;
    return;
  }
  dialog.setCaseStyle(modifier_->getCase());
  dialog.setLinkKind(modifier_->getKind());
  dialog.setLinkText(modifier_->getText());
}

// Copies the controls into modifier_ and tells the store whether the command is a picture or text.
// Page and modifier must belong to the same type, or it stops with an error. A failure further on
// can leave the modifier partly updated; the next OK reads the controls again.
void VormFieldEditor::getModifierValues(VormStatus& status) {
  status = OkStatus();
  DisplayCommandDialog& dialog = *dialog_;
  const TypeFormat* format = FormatOfPage(dialog.page());
  if (!format || !modifierIs(format->classId())) {
    status = VormStatus(kStatusModifierMismatch, kMsgFormatNotForType);
    return;
  }
  if (format->page == kPageGraphic) {
    modifier_->setSizeMode(dialog.graphicOption());
    bool isNumber = false;
    const float width = ParseDecimal(dialog.widthText(), &isNumber);
    // Written as a negated comparison, so it refuses not-a-number as well as zero and negative
    // sizes. The size is checked whichever size option is chosen.
    if (!isNumber || !(width > 0)) {
      status = VormStatus(kStatusLineNotRead, kMsgPictureWidthInvalid);
      return;
    }
    const float height = ParseDecimal(dialog.heightText(), &isNumber);
    if (!isNumber || !(height > 0)) {
      status = VormStatus(kStatusLineNotRead, kMsgPictureHeightInvalid);
      return;
    }
    store_->setGraphicSize(GraphicSize(width, height, UserSizeUnit()));
    return;
  }
  if (format->page == kPageString) {
    modifier_->setPunctuation(dialog.punctuation());
    modifier_->setWhiteSpace(dialog.whiteSpace());
  }
  modifier_->setCase(dialog.caseStyle());
  modifier_->setKind(dialog.linkKind());
  // The source itself as the link text says nothing more than no text.
  VormString text = dialog.linkText();
  const std::string self = class_.getDomain().getName().str() + "/" + sourceName_.str();
  // With domain Shop and source Order, the text Shop/Order is stored as an empty text; the match
  // has to be exact.
  if (text.str() == self) text = VormString();
  modifier_->setText(text);
  store_->markText();
}

void VormFieldEditor::apply() {
  dialog_->setClosing(false);
  VormStatus status;
  HTREEITEM leaf = dialog_->tree().selectedLeaf();
  RelationPath chain;
  VormAttribute reached;
  // Bound again because opening another branch after the selection moves the context, and the
  // source with it, to that branch.
  if (leaf) bindItem(leaf);
  if (!leaf || !resolveLeaf(chain, reached)) status = VormStatus(kStatusEvaluationFailed, kMsgChosenAttributeMissing);
  if (status.isOk()) getModifierValues(status);
  VormString text;
  // Each step runs only if the one before succeeded. The modifier can be dereferenced here because
  // getModifierValues() has confirmed that there is one of the right class.
  if (status.isOk()) text = Field(sourceName_, class_, reached, chain, *modifier_, trailing_ ? &*trailing_ : nullptr).writeImage(status);
  if (status.isOk()) {
    if (store_->mode(status) == kStoreNewCommand)
      store_->insertText(text, status);
    else
      store_->replaceText(text, status);
  }
  if (!status.isOk()) {
    status.show();
    return;
  }
  // Reached only after the document was written without error, and it is what lets OnOK() close
  // the dialog.
  dialog_->setClosing(true);
}
