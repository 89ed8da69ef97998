/*
 * Wraps command elements of a Word document in three concrete classes, for nodes, fields and
 * connectors, and puts one copyable handle, VormElement, on top of them. A Word object enters
 * through setFromWordElement: ClassIdForWordElement picks the concrete class, and that class's
 * constructor checks the object again before keeping a copy. Navigation comes back the same way,
 * since walk asks the concrete element for a neighbour and feeds the result into a handle, which
 * may then hold a different class. Failures are reported through the VormStatus argument, and an
 * empty element or handle is an ordinary state that callers must expect.
 */
#include "document/elementhandle.h"

#include <iostream>
#include <memory>
#include <utility>

#include "base/messageids.h"
#include "base/status.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/gendoc.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"

namespace {


// The object as a command element, or null.
const VorWordGenericVormElement* AsCommand(const VormWordObject* object) {
  // The class id must match exactly before the cast below; an object with another id is treated
  // like null, so callers need only one test for both cases.
  if (object == nullptr || object->classId() != VorWordGenericVormElement::staticClassId()) return nullptr;
  return static_cast<const VorWordGenericVormElement*>(object);
}

// Translates the marker kind read from the document into the kind a node element stores. A marker
// outside the four listed gives NoNode, which the kind checks further down treat as matching
// neither Repeat, Limit nor Master.
int NodeKindOf(const VorWordGenericVormElement& element) {
  switch (element.kind()) {
    case MarkerRepeat: return VormNodeElement::Repeat;
    case MarkerLimit: return VormNodeElement::Limit;
    case MarkerLink: return VormNodeElement::Link;
    case MarkerMaster: return VormNodeElement::Master;
    default: return VormNodeElement::NoNode;
  }
}

// A copy of the command element moved by a sibling step; null when that
// leaves it empty.
// Without a command element the field and the connector classes refuse
// with codes of their own (`code`, `wrongClass`).
std::unique_ptr<VorWordGenericVormElement> Sibling(const VorWordGenericVormElement* element, VormStatus& status,
                                                   int code, unsigned wrongClass,
                                                   void (VorWordGenericVormElement::*step)(VormStatus&)) {
  // Only the two arguments tell a field's refusal from a connector's: fields pass
  // kStatusNotAvailable, connectors kStatusNothingFound, each with its own message.
  if (element == nullptr) {
    status = VormStatus(code, wrongClass);
    return nullptr;
  }
  // The step moves an element in place, so it runs on a copy and the caller's element keeps its
  // position.
  auto copy = std::make_unique<VorWordGenericVormElement>(*element);
  ((*copy).*step)(status);
  // Running out of siblings shows as an empty copy. The status is whatever the step left there, so
  // a null result does not by itself mean an error was reported.
  if (copy->isNull()) return nullptr;
  return copy;
}

using Step = void (VorWordGenericVormElement::*)(VormStatus&);

}  // namespace

// ---- VormAbstractVormElement ----

VormAbstractVormElement::VormAbstractVormElement() = default;

VormAbstractVormElement::VormAbstractVormElement(VormStatus& status, const VormWordObject* wordObject) {
  setWordElement(status, wordObject);
}

VormAbstractVormElement::~VormAbstractVormElement() = default;

// Replaces the held command with a copy of the given one. Because release() comes first, a refused
// object leaves this element empty instead of still holding the old command. For the same reason
// wordObject must not point at the command already held here, which is gone before it would be
// read.
void VormAbstractVormElement::setWordElement(VormStatus& status, const VormWordObject* wordObject) {
  release();
  const VorWordGenericVormElement* element = AsCommand(wordObject);
  if (element == nullptr) {
    status = VormStatus(kStatusWordProcessorError, kMsgWrongClass);
    return;
  }
  wordElement_ = *element;
}

void VormAbstractVormElement::release() { wordElement_.reset(); }

// The common guard in front of each use of the held command. It writes status only when the
// command is missing, so an earlier error in status survives a successful check. The message id
// lets each concrete class name its own kind of missing element.
bool VormAbstractVormElement::present(VormStatus& status, unsigned missing) const {
  if (wordElement_) return true;
  status = VormStatus(kStatusNothingFound, missing);
  return false;
}

VormString VormAbstractVormElement::writeImage(VormStatus& status) {
  return present(status, kMsgNoElement) ? wordElement_->doWriteImage(status) : VormString();
}

VormString VormAbstractVormElement::paraNumber(VormStatus& status) {
  return present(status, kMsgNoElement) ? wordElement_->doParaNumber(status) : VormString();
}

VormString VormAbstractVormElement::heading(VormStatus& status) {
  return present(status, kMsgNoElement) ? wordElement_->doHeading(status) : VormString();
}

void VormAbstractVormElement::select(VormStatus& status, bool flag) {
  if (present(status, kMsgNoElement)) wordElement_->select(status, flag);
}

void VormAbstractVormElement::erase(VormStatus& status) {
  if (present(status, kMsgNoElement)) wordElement_->erase(status);
}

void VormAbstractVormElement::removeCommand(VormStatus& status, bool wholeSpan) {
  if (present(status, kMsgNoElement)) wordElement_->removeCommand(status, wholeSpan);
}

// Finds the document through the id stored in the command. Without a command the caller gets a
// default VormGenDoc, so status has to be looked at before the document is used.
VormGenDoc VormAbstractVormElement::getGenDoc(VormStatus& status) const {
  VormGenDoc document;
  if (present(status, kMsgNoElement)) GenDocById(document, status, wordElement_->documentId());
  return document;
}

VormString VormAbstractVormElement::getDocumentFilename(VormStatus& status) const {
  // The lookup gets a fresh status, because the caller's may already hold an error from earlier
  // and the isOk() test below must judge this lookup alone.
  VormStatus lookup;
  VormGenDoc document = getGenDoc(lookup);
  if (!lookup.isOk()) {
    status = lookup;
    return VormString();
  }
  return document.getDocumentFilename(status);
}

void VormAbstractVormElement::dumpAbstractImage() {
  std::cout << "VormAbstractVormElement::dumpAbstractImage not implemented yet..." << std::endl;
}

// ---- VormNodeElement ----

VormNodeElement::VormNodeElement() = default;

// Accepts a command element that calls itself a node. Either refusal returns before anything is
// stored, leaving an empty element and the reason in status: nothing to hold for null or a foreign
// class, not a node for a field or connector.
VormNodeElement::VormNodeElement(VormStatus& status, const VormWordObject* wordObject) {
  const VorWordGenericVormElement* element = AsCommand(wordObject);
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (!element->isNode()) {
    status = VormStatus(kStatusNothingFound, kMsgNotANode);
    return;
  }
  setWordElement(status, element);
  // The kind is taken once here and kept beside the command. Later checks read kind_ and do not
  // ask the element again.
  kind_ = NodeKindOf(*element);
}

// Copies another node element, including its kind. The check is on the class alone, so an empty
// node element is accepted and gives an empty copy without an error.
VormNodeElement::VormNodeElement(VormStatus& status, const VormAbstractVormElement* element) {
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (element->classId() != staticClassId()) {
    status = VormStatus(kStatusNothingFound, kMsgNotANode);
    return;
  }
  *this = *static_cast<const VormNodeElement*>(element);
}

VormNodeElement::~VormNodeElement() = default;

// The id is created on the first call and the same object serves afterwards. The class tests and
// downcasts in the handle depend on comparing against this one value.
UniqueId VormNodeElement::staticClassId() {
  static const UniqueId id;
  return id;
}

void VormNodeElement::dumpImage() { std::cout << "VormNodeElement::dumpImage() not yet implemented" << std::endl; }

std::unique_ptr<VorWordGenericVormElement> VormNodeElement::firstChild(VormStatus& status) {
  return present(status, kMsgNoNodeElement) ? std::as_const(*wordElement_).toFirstChild(status) : nullptr;
}
std::unique_ptr<VorWordGenericVormElement> VormNodeElement::lastChild(VormStatus& status) {
  return present(status, kMsgNoNodeElement) ? std::as_const(*wordElement_).toLastChild(status) : nullptr;
}
// std::as_const selects the const overload, which returns a new element and leaves the held one
// where it is. The non-const overload of the same name returns nothing and moves the element
// itself.
std::unique_ptr<VorWordGenericVormElement> VormNodeElement::nextSibling(VormStatus& status) {
  return present(status, kMsgNoNodeElement) ? std::as_const(*wordElement_).toNextSibling(status) : nullptr;
}
std::unique_ptr<VorWordGenericVormElement> VormNodeElement::previousSibling(VormStatus& status) {
  return present(status, kMsgNoNodeElement) ? std::as_const(*wordElement_).toPreviousSibling(status) : nullptr;
}
std::unique_ptr<VorWordGenericVormElement> VormNodeElement::parent(VormStatus& status) {
  return present(status, kMsgNoNodeElement) ? std::as_const(*wordElement_).toParent(status) : nullptr;
}

VormString VormNodeElement::getCommandText(VormStatus& status) const {
  return present(status, kMsgNoNodeElement) ? wordElement_->annotationText() : VormString();
}

// Separates two empty results: a missing command is an error in status, while a command of another
// kind gives empty text and leaves status alone. For example, replicatorText on a Limit node
// returns an empty string with no error.
VormString VormNodeElement::commandTextOfKind(VormStatus& status, int kind) const {
  if (!present(status, kMsgNoNodeElement)) return VormString();
  return kind_ == kind ? wordElement_->annotationText() : VormString();
}

VormString VormNodeElement::replicatorText(VormStatus& status) const { return commandTextOfKind(status, Repeat); }

// Changes the marker type and text of the held command. commandType is 0 for repeat, 1 for limit
// and 2 for link.
void VormNodeElement::rewriteCommand(VormStatus& status, const VormString& text, int commandType, bool flag) {
  if (!present(status, kMsgNoNodeElement)) return;
  // A Master node takes its repeat text through the table command, whatever flag says, so it is
  // not retagged as an ordinary repeat. Types 1 and 2 on a Master node go on to the general path.
  if (commandType == 0 && kind_ == Master) {
    wordElement_->setTableCommandText(status, text);
    return;
  }
  // setStipulatorText passes 1, for example, which becomes MarkerLimit here. A number outside 0 to
  // 2 is not rejected; it becomes MarkerNone and is passed on to the retag call.
  const int type = commandType == 0 ? MarkerRepeat : commandType == 1 ? MarkerLimit : commandType == 2 ? MarkerLink
                                                                                                         : MarkerNone;
  // Of the three setters below only setLinkText can arrive here with flag false, since the other
  // two wrap the node in a new command in that case.
  if (flag) {
    wordElement_->retag(status, type, text);
  } else {
    wordElement_->retagBeforeEnd(status, type, text);
  }
}

// With flag true the existing command is rewritten as a repeat. With flag false the node's own
// command is not retagged; wrapWithRepeat is called on it instead.
void VormNodeElement::setReplicatorText(VormStatus& status, const VormString& text, bool flag) {
  if (flag) {
    rewriteCommand(status, text, 0, flag);
  } else if (present(status, kMsgNoNodeElement)) {
    wordElement_->wrapWithRepeat(status, text);
  }
}

// Follows the same split as setReplicatorText, with type 1 for rewriting and wrapWithLimit for the
// other case.
void VormNodeElement::setStipulatorText(VormStatus& status, const VormString& text, bool flag) {
  if (flag) {
    rewriteCommand(status, text, 1, flag);
  } else if (present(status, kMsgNoNodeElement)) {
    wordElement_->wrapWithLimit(status, text);
  }
}

// Has no wrapping variant, so both values of flag go to rewriteCommand and choose between its two
// retag calls.
void VormNodeElement::setLinkText(VormStatus& status, const VormString& text, bool flag) {
  rewriteCommand(status, text, 2, flag);
}

void VormNodeElement::removeAttachedQuery(VormStatus&) {
  std::cout << "### call to unverified routine, VNE::removeAttachedQuery" << std::endl;
}

void VormNodeElement::removeReplicatorQuery(VormStatus& status) {
  if (kind_ == Repeat) {
    removeAttachedQuery(status);
    return;
  }
  // Reached for each kind but Repeat, and so also for an empty element, whose kind is NoNode. The
  // status then carries two messages joined by a semicolon.
  status = VormStatus(kStatusElementNotChanged, kMsgQueryOfOtherKind);
  status.appendText("; ");
  status.appendText(kMsgOtherQueryKind);
}

void VormNodeElement::removeStipulatorQuery(VormStatus& status) {
  if (kind_ == Limit) {
    removeAttachedQuery(status);
    return;
  }
  status = VormStatus(kStatusElementNotChanged, kMsgQueryOfOtherKind);
  status.appendText("; ");
  status.appendText(kMsgOtherQueryKind);
}

void VormNodeElement::copyToClipboard(VormStatus& status) {
  if (present(status, kMsgNoNodeElement)) wordElement_->copyToClipboard(status, false);
}

// Works on an empty element too, by first creating a default command to carry the positions. Both
// numbers are stored as given, without the adjustment that VormElement::setEndPosition makes.
void VormNodeElement::setRange(int start, int end) {
  if (!wordElement_) wordElement_.emplace();
  wordElement_->setStartPosition(start);
  wordElement_->setEndPosition(end);
}

void VormNodeElement::unhide(VormStatus& status) {
  if (present(status, kMsgNoNodeElement)) wordElement_->unhide(status);
}

// The kind has to go together with the command, otherwise a check on kind_ alone would still
// answer for a command that is no longer held.
void VormNodeElement::release() {
  VormAbstractVormElement::release();
  kind_ = NoNode;
}

// ---- VormFieldElement ----

VormFieldElement::VormFieldElement() = default;

// Accepts only a command that calls itself a field, with the same two-step refusal as the node
// constructor. The kind is worked out from the stored copy, so determineKind must come after
// setWordElement.
VormFieldElement::VormFieldElement(VormStatus& status, const VormWordObject* wordObject) {
  const VorWordGenericVormElement* element = AsCommand(wordObject);
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (!element->isField()) {
    status = VormStatus(kStatusNothingFound, kMsgNotAField);
    return;
  }
  setWordElement(status, element);
  determineKind();
}

VormFieldElement::VormFieldElement(VormStatus& status, const VormAbstractVormElement* element) {
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (element->classId() != staticClassId()) {
    status = VormStatus(kStatusNothingFound, kMsgNotAField);
    return;
  }
  *this = *static_cast<const VormFieldElement*>(element);
}

// Creates a new text field from its command text and then fills in the value. Each step runs only
// if the one before left status ok, and kind_ becomes Text only when both have succeeded.
VormFieldElement::VormFieldElement(VormStatus& status, const VormString& commandText, const VormString& valueText) {
  // Stays alive until the constructor returns, so it spans the creation, the value, the cursor
  // move and the cleanup.
  WordOperation operation;
  wordElement_.emplace(status, commandText);
  if (status.isOk()) wordElement_->setValueText(status, valueText, false);
  if (status.isOk()) {
    kind_ = Text;
    // endPosition() is the place of the end mark itself, so one more is the first position behind
    // the field: an end of 120 puts the cursor at 121. A failure of this move is reported, but the
    // field is kept.
    MoveCursorTo(status, wordElement_->endPosition() + 1);
  } else {
    // The half-made command is taken out again. The erase gets its own status so that its outcome
    // cannot overwrite the error the caller needs to see.
    VormStatus cleanup;
    wordElement_->erase(cleanup);
  }
}

// Goes through the same stages as the text constructor, with a placeholder of the given size in
// place of the value. An error before the cursor move leads to the erase below.
VormFieldElement::VormFieldElement(VormStatus& status, const VormString& commandText, const GraphicSize& size) {
  WordOperation operation;
  wordElement_.emplace(status, commandText);
  if (status.isOk()) wordElement_->insertPlaceholder(status, size);
  if (status.isOk()) {
    kind_ = Graphic;
    // Right after the end mark, as for a text DISPLAY, not one character
    // further: the element is read again after the placeholder went in, so
    // its end is where the mark stands now, and one further would take the
    // character after it (in a line, its first letter) into the paragraph
    // that the add-in ends at the cursor (document/README.md).
    MoveCursorTo(status, wordElement_->endPosition() + 1);
  } else {
    VormStatus cleanup;
    wordElement_->erase(cleanup);
  }
}

VormFieldElement::~VormFieldElement() = default;

UniqueId VormFieldElement::staticClassId() {
  static const UniqueId id;
  return id;
}

void VormFieldElement::dumpImage() { std::cout << "VormFieldElement::dumpImage not yet implemented..." << std::endl; }

// Text is tested first, so a picture is looked for only in a field that is not a text field. A
// field that is neither stays usable but Undetermined, and setGraphicSize will not act on it.
void VormFieldElement::determineKind() {
  if (!wordElement_) {
    kind_ = Undetermined;
  } else if (wordElement_->isTextField()) {
    kind_ = Text;
  } else if (wordElement_->hasGraphic()) {
    kind_ = Graphic;
  } else {
    kind_ = Undetermined;
  }
}

// toNextSibling is overloaded, and the cast to Step picks the version that moves an element in
// place, which is the one Sibling applies to its copy.
std::unique_ptr<VorWordGenericVormElement> VormFieldElement::nextSibling(VormStatus& status) {
  return Sibling(wordElement(), status, kStatusNotAvailable, kMsgFieldSiblingOfOther,
                 static_cast<Step>(&VorWordGenericVormElement::toNextSibling));
}
std::unique_ptr<VorWordGenericVormElement> VormFieldElement::previousSibling(VormStatus& status) {
  return Sibling(wordElement(), status, kStatusNotAvailable, kMsgFieldSiblingOfOther,
                 static_cast<Step>(&VorWordGenericVormElement::toPreviousSibling));
}
// Uses present() and not Sibling, so an empty field element reports kStatusNothingFound here but
// kStatusNotAvailable when asked for a sibling.
std::unique_ptr<VorWordGenericVormElement> VormFieldElement::parent(VormStatus& status) {
  return present(status, kMsgNoFieldElement) ? std::as_const(*wordElement_).toParent(status) : nullptr;
}

VormString VormFieldElement::getCommandText(VormStatus& status) const {
  return present(status, kMsgNoFieldElement) ? wordElement_->annotationText() : VormString();
}

void VormFieldElement::setCommandText(VormStatus& status, const VormString& text) {
  if (present(status, kMsgNoFieldElement)) wordElement_->setCommandText(status, text);
}

void VormFieldElement::setValueText(VormStatus& status, const VormString& text, bool paste) {
  if (present(status, kMsgNoFieldElement)) wordElement_->setValueText(status, text, paste);
}

// There is no status to report through, so an empty element and a field with an empty value look
// the same to the caller.
VormString VormFieldElement::valueText() const { return wordElement_ ? wordElement_->valueText() : VormString(); }

// An empty element returns a default VormGraphic and leaves status unchanged, unlike the methods
// that go through present().
VormGraphic VormFieldElement::graphic(VormStatus& status) {
  return wordElement_ ? wordElement_->graphic(status) : VormGraphic();
}

// The kind is tested before the command, so a text, undetermined or empty element ends with the
// console line and never reaches present(). In that case status keeps the value it came in with.
void VormFieldElement::setGraphicSize(VormStatus& status, const GraphicSize& size) {
  if (kind_ != Graphic) {
    std::cout << "### attempt to change dimensions of a non-graphic DISPLAY command" << std::endl;
    return;
  }
  if (present(status, kMsgNoFieldElement)) wordElement_->setGraphicSize(status, size);
}

void VormFieldElement::release() {
  VormAbstractVormElement::release();
  kind_ = Undetermined;
}

// ---- VormConnectorElement ----

VormConnectorElement::VormConnectorElement() = default;

// Creates a new connector and leaves the cursor one position past its start, where the field
// constructors go past the end. A start of 80 gives a cursor at 81.
VormConnectorElement::VormConnectorElement(VormStatus& status, const VormString& commandText) {
  WordOperation operation;
  wordElement_.emplace(status, commandText);
  if (status.isOk()) MoveCursorTo(status, wordElement_->startPosition() + 1);
}

// Takes only a command that calls itself a connector. Connectors have no kind to record, so
// storing the copy is the last step.
VormConnectorElement::VormConnectorElement(VormStatus& status, const VormWordObject* wordObject) {
  const VorWordGenericVormElement* element = AsCommand(wordObject);
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (!element->isConnector()) {
    status = VormStatus(kStatusNothingFound, kMsgNotAConnector);
    return;
  }
  setWordElement(status, element);
}

// As with nodes and fields, the class id decides. It has to match before the downcast below, and
// an empty connector element passes and is copied as empty.
VormConnectorElement::VormConnectorElement(VormStatus& status, const VormAbstractVormElement* element) {
  if (element == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNothingToHold);
    return;
  }
  if (element->classId() != staticClassId()) {
    status = VormStatus(kStatusNothingFound, kMsgNotAConnector);
    return;
  }
  *this = *static_cast<const VormConnectorElement*>(element);
}

VormConnectorElement::~VormConnectorElement() = default;

UniqueId VormConnectorElement::staticClassId() {
  static const UniqueId id;
  return id;
}

std::unique_ptr<VorWordGenericVormElement> VormConnectorElement::nextSibling(VormStatus& status) {
  return Sibling(wordElement(), status, kStatusNothingFound, kMsgConnectorSiblingOfOther,
                 static_cast<Step>(&VorWordGenericVormElement::toNextSibling));
}
std::unique_ptr<VorWordGenericVormElement> VormConnectorElement::previousSibling(VormStatus& status) {
  return Sibling(wordElement(), status, kStatusNothingFound, kMsgConnectorSiblingOfOther,
                 static_cast<Step>(&VorWordGenericVormElement::toPreviousSibling));
}
std::unique_ptr<VorWordGenericVormElement> VormConnectorElement::parent(VormStatus& status) {
  return present(status, kMsgNoConnectorElement) ? std::as_const(*wordElement_).toParent(status) : nullptr;
}

VormString VormConnectorElement::getCommandText(VormStatus& status) const {
  return present(status, kMsgNoConnectorElement) ? wordElement_->annotationText() : VormString();
}

void VormConnectorElement::setCommandText(VormStatus& status, const VormString& text) {
  if (present(status, kMsgNoConnectorElement)) wordElement_->setCommandText(status, text);
}

// ---- VormElement ----

VormElement::VormElement() = default;

// Makes a separate concrete element for the new handle, because element_ is the sole owner of what
// it points to. There is no status argument, so a class that cannot be copied shows only as an
// empty handle.
VormElement::VormElement(const VormElement& other) {
  VormStatus ignored;
  setFromElement(ignored, other.element_.get());
}

VormElement::VormElement(VormStatus& status, const VormWordObject* wordElement) { setFromWordElement(status, wordElement); }

// Builds a temporary command from the reference and the values, then lets setFromWordElement store
// a copy of the fitting class. If the result is null while status is ok, the handle stays empty
// without an error.
VormElement::VormElement(VormStatus& status, const VormString& reference, int value1, int value2, int value3,
                         int value4, int value5, int value6) {
  VorWordGenericVormElement element(status, reference, value1, value2, value3, value4, value5, value6);
  if (!status.isOk() || element.isNull()) return;
  setFromWordElement(status, &element);
  // The concrete constructors refuse through status, by which time element_ already points to an
  // empty object. Clearing it makes a failed handle truly empty.
  if (!status.isOk()) clear();
}

VormElement& VormElement::operator=(const VormElement& other) {
  // Needed because setFromElement clears this handle before it reads the source; on
  // self-assignment the source would already be destroyed.
  if (this == &other) return *this;
  VormStatus ignored;
  setFromElement(ignored, other.element_.get());
  return *this;
}

VormElement::~VormElement() = default;

void VormElement::clear() { element_.reset(); }

bool VormElement::operator==(const VormElement& other) const {
  return (element_ == nullptr && other.element_ == nullptr) || this == &other;
}

// An empty handle answers with the default id, and the three tests below rule it out before they
// compare.
UniqueId VormElement::classId() const { return element_ != nullptr ? element_->classId() : DefaultUniqueId(); }
bool VormElement::isFieldElement() const { return element_ != nullptr && classId() == VormFieldElement::staticClassId(); }
bool VormElement::isNodeElement() const { return element_ != nullptr && classId() == VormNodeElement::staticClassId(); }
bool VormElement::isConnectorElement() const {
  return element_ != nullptr && classId() == VormConnectorElement::staticClassId();
}

// The class test must stay on the left: it guards the downcast, and it also makes an empty handle
// answer false.
bool VormElement::isNodeKind(int kind) const {
  return isNodeElement() && static_cast<const VormNodeElement&>(*element_).kind() == kind;
}

// A handle can be empty at two levels, with no concrete element or with one that holds no command.
// Both give the same error and a default element.
VorWordGenericVormElement VormElement::getWordElement(VormStatus& status) const {
  if (element_ == nullptr || element_->wordElement() == nullptr) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotACommandElement);
    return VorWordGenericVormElement();
  }
  return *element_->wordElement();
}

void VormElement::setEndPosition(VormStatus& status, int position) {
  if (element_ == nullptr || element_->wordElement() == nullptr) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotACommandElement);
    return;
  }
  VorWordGenericVormElement* element = element_->wordElement();
  // Callers pass the position just behind the range, while a command stores the place of its last
  // character. A position of 50 is stored as 49 for a command and as 50 for a selection.
  element->setEndPosition(element->isSelection() ? position : position - 1);
}

VormString VormElement::writeImage(VormStatus& status) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return VormString();
  }
  return element_->writeImage(status);
}

VormString VormElement::paraNumber(VormStatus& status) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return VormString();
  }
  return element_->paraNumber(status);
}

VormString VormElement::heading(VormStatus& status) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return VormString();
  }
  return element_->heading(status);
}

void VormElement::select(VormStatus& status, bool flag) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return;
  }
  element_->select(status, flag);
}

// Runs one navigation step and puts the result into out. Step here points to a member of
// VormAbstractVormElement, unlike the alias near the top of the file. The neighbour is fetched
// into its own object before out is changed, so out may be this same handle, which allows a loop
// to advance one handle in place.
void VormElement::walk(VormElement& out, VormStatus& status, Step step) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    out.clear();
    return;
  }
  const std::unique_ptr<VorWordGenericVormElement> found = ((*element_).*step)(status);
  // No neighbour empties out, so a caller cannot mistake its former content for the result.
  if (!found) {
    out.clear();
    return;
  }
  // The class is decided afresh from the command found, which is how the parent of a field can
  // arrive as a node element.
  out.setFromWordElement(status, found.get());
}

void VormElement::getFirstChild(VormElement& child, VormStatus& status) {
  walk(child, status, &VormAbstractVormElement::firstChild);
}
void VormElement::getLastChild(VormElement& child, VormStatus& status) {
  walk(child, status, &VormAbstractVormElement::lastChild);
}
void VormElement::getNextSibling(VormElement& sibling, VormStatus& status) {
  walk(sibling, status, &VormAbstractVormElement::nextSibling);
}
void VormElement::getPreviousSibling(VormElement& sibling, VormStatus& status) {
  walk(sibling, status, &VormAbstractVormElement::previousSibling);
}
void VormElement::getParent(VormElement& parent, VormStatus& status) {
  walk(parent, status, &VormAbstractVormElement::parent);
}

// The handle is emptied afterwards whether or not the removal succeeded, because it should not go
// on referring to a removed command. Anything still needed from it must be read beforehand.
void VormElement::removeCommand(VormStatus& status, bool wholeSpan) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return;
  }
  element_->removeCommand(status, wholeSpan);
  clear();
}

void VormElement::erase(VormStatus& status) {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return;
  }
  element_->erase(status);
  clear();
}

VormString VormElement::getDocumentFilename(VormStatus& status) const {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return VormString();
  }
  VormStatus lookup;
  VormString name = element_->getDocumentFilename(lookup);
  return lookup.isOk() ? name : VormString();
}

VormString VormElement::getName(VormStatus& status) const {
  if (element_ == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return VormString();
  }
  return element_->getDocumentName(status);
}

// Picks the concrete class by id and calls its own getCommandText, so a missing command is
// reported in the words of that class. An empty handle matches none of the three and gets the
// general message at the end.
VormString VormElement::getCommandText(VormStatus& status) const {
  if (isNodeElement()) return static_cast<const VormNodeElement&>(*element_).getCommandText(status);
  if (isFieldElement()) return static_cast<const VormFieldElement&>(*element_).getCommandText(status);
  if (isConnectorElement()) return static_cast<const VormConnectorElement&>(*element_).getCommandText(status);
  status = VormStatus(kStatusNothingFound, kMsgNoCommandText);
  return VormString();
}

// Returns a copy with the command and the kind, so releasing the result leaves this handle filled.
// A handle of another class gives an empty field element and an error.
VormFieldElement VormElement::asFieldElement(VormStatus& status) const {
  if (!isFieldElement()) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotAFieldHandle);
    return VormFieldElement();
  }
  return static_cast<const VormFieldElement&>(*element_);
}

VormNodeElement VormElement::asNodeElement(VormStatus& status) const {
  if (!isNodeElement()) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotANodeHandle);
    return VormNodeElement();
  }
  return static_cast<const VormNodeElement&>(*element_);
}

VormConnectorElement VormElement::asConnectorElement(VormStatus& status) const {
  if (!isConnectorElement()) {
    status = VormStatus(kStatusWordProcessorError, kMsgNotAConnectorHandle);
    return VormConnectorElement();
  }
  return static_cast<const VormConnectorElement&>(*element_);
}

// Fills the handle from a Word object, and null simply empties it without an error. The old
// content is destroyed first, so wordElement must not belong to this handle; walk meets this by
// passing an element it owns itself.
void VormElement::setFromWordElement(VormStatus& status, const VormWordObject* wordElement) {
  clear();
  if (wordElement == nullptr) return;
  // A separate status keeps an older error in the caller's status from being taken for a failed
  // classification.
  VormStatus classStatus;
  const UniqueId id = ClassIdForWordElement(classStatus, wordElement);
  if (!classStatus.isOk()) {
    status = classStatus;
    return;
  }
  if (id == VormNodeElement::staticClassId()) {
    element_ = std::make_unique<VormNodeElement>(status, wordElement);
  } else if (id == VormFieldElement::staticClassId()) {
    element_ = std::make_unique<VormFieldElement>(status, wordElement);
  } else if (id == VormConnectorElement::staticClassId()) {
    element_ = std::make_unique<VormConnectorElement>(status, wordElement);
  } else {
    status = VormStatus(kStatusWordProcessorError, kMsgWrongClass);
  }
}

// Copies a concrete element as it stands, keeping its kind, where setFromWordElement would examine
// the command again. The id check selects the right copy constructor, and the source must not be
// the element this handle owns, since clear() comes first.
void VormElement::setFromElement(VormStatus& status, const VormAbstractVormElement* element) {
  clear();
  if (element == nullptr) return;
  const UniqueId id = element->classId();
  if (id == VormNodeElement::staticClassId()) {
    element_ = std::make_unique<VormNodeElement>(static_cast<const VormNodeElement&>(*element));
  } else if (id == VormFieldElement::staticClassId()) {
    element_ = std::make_unique<VormFieldElement>(static_cast<const VormFieldElement&>(*element));
  } else if (id == VormConnectorElement::staticClassId()) {
    element_ = std::make_unique<VormConnectorElement>(static_cast<const VormConnectorElement&>(*element));
  } else {
    status = VormStatus(kStatusWordProcessorError, kMsgWrongClass);
  }
}

// ---- free functions ----

std::unique_ptr<VormElement> MakeVormElement(VormStatus& status, const VormAbstractVormElement* element) {
  // The handle is created before the checks, so the returned pointer is not null even on failure;
  // success has to be read from status. Null or empty input is an error here, while setFromElement
  // accepts a null pointer silently.
  auto handle = std::make_unique<VormElement>();
  if (element == nullptr || element->isNull()) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return handle;
  }
  handle->setFromElement(status, element);
  return handle;
}

UniqueId ClassIdForWordElement(VormStatus& status, const VormWordObject* wordElement) {
  if (wordElement == nullptr) {
    status = VormStatus(kStatusNothingFound, kMsgNoElement);
    return DefaultUniqueId();
  }
  const VorWordGenericVormElement* element = AsCommand(wordElement);
  // A Word object that is no command element (a document, a picture) keeps
  // its own class: the handle then refuses it as the wrong class (code 59)
  // and stays empty, rather than holding a node element with no command
  // behind it that isNull would report as a command.
  if (element == nullptr) return wordElement->classId();
  // The order settles the class if a command should answer yes to both questions: connector wins
  // over field.
  if (element->isConnector()) return VormConnectorElement::staticClassId();
  if (element->isField()) return VormFieldElement::staticClassId();
  // Whatever is neither connector nor field counts as a node at this point. The VormNodeElement
  // constructor still asks isNode() and refuses a command that is not one.
  return VormNodeElement::staticClassId();
}

VormElement& GetElementAtCursor(VormElement& element, VormStatus& status, int unused, bool bareCursorAllowed,
                                bool selectionAllowed, int& mode) {
  // The finder writes mode itself, and that value reaches the caller when a command is found.
  const std::unique_ptr<VorWordGenericVormElement> found =
      FindElementAtCursor(status, unused, bareCursorAllowed, selectionAllowed, mode);
  if (status.isOk() && found) {
    element.setFromWordElement(status, found.get());
    return element;
  }
  // Covers both a failed search and a search that ended ok with nothing found. The caller's handle
  // is emptied and mode is set to 2, replacing whatever the finder wrote.
  element = VormElement();
  mode = 2;
  return element;
}

// Refuses a single pairing, a field element with the node editor. The others pass, including an
// empty handle and a node element with the field editor.
bool CheckEditorElementClass(const VormElement& element, const UniqueId& editorClass) {
  return !(element.isFieldElement() && editorClass == VormNodeElement::staticClassId());
}
