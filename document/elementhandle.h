// Element handles: what the generator, the editors and the command-builder
// window hold for one template command. A VormElement owns one element
// object: a VormNodeElement (REPEAT, LIMIT, LINK, MASTER and plain
// selections), a VormFieldElement (DISPLAY) or a VormConnectorElement (OPEN);
// each of those holds a copy of the command's VorWordGenericVormElement.
// Handles copy deeply. Every operation reports through its status (set only
// on failure) and raises nothing of its own; a handle without element
// answers kStatusNothingFound (kMsgNoElement) unless an operation says
// otherwise.
#pragma once

#include <memory>
#include <optional>

#include "base/system/graphic.h"
#include "base/system/uniqueid.h"
#include "base/vormstring.h"
#include "document/wordelement.h"

class VormGenDoc;
class VormStatus;
class VormWordObject;
class VormNodeElement;
class VormFieldElement;
class VormConnectorElement;

// The base of the element objects.
class VormAbstractVormElement {
 public:
  VormAbstractVormElement();
  // Holds a copy of the object when it is a command element.
  VormAbstractVormElement(VormStatus& status, const VormWordObject* wordObject);
  virtual ~VormAbstractVormElement();

  virtual UniqueId classId() const = 0;
  virtual void dumpImage() = 0;
  // The tree walk; each returns the element it reaches, or null.
  virtual std::unique_ptr<VorWordGenericVormElement> firstChild(VormStatus& status) = 0;
  virtual std::unique_ptr<VorWordGenericVormElement> lastChild(VormStatus& status) = 0;
  virtual std::unique_ptr<VorWordGenericVormElement> nextSibling(VormStatus& status) = 0;
  virtual std::unique_ptr<VorWordGenericVormElement> previousSibling(VormStatus& status) = 0;
  virtual std::unique_ptr<VorWordGenericVormElement> parent(VormStatus& status) = 0;

  // Lets go of what it held, then holds a copy of the object when it is a
  // command element; another object: kStatusWordProcessorError
  // (kMsgWrongClass), nothing held.
  void setWordElement(VormStatus& status, const VormWordObject* wordObject);
  // Lets go of the command element.
  void release();
  bool isNull() const { return !wordElement_; }
  // The command element held, or null.
  const VorWordGenericVormElement* wordElement() const { return wordElement_ ? &*wordElement_ : nullptr; }
  VorWordGenericVormElement* wordElement() { return wordElement_ ? &*wordElement_ : nullptr; }

  VormString writeImage(VormStatus& status);
  VormString paraNumber(VormStatus& status);
  VormString heading(VormStatus& status);
  void select(VormStatus& status, bool flag);
  void erase(VormStatus& status);
  void removeCommand(VormStatus& status, bool wholeSpan);
  VormGenDoc getGenDoc(VormStatus& status) const;
  VormString getDocumentFilename(VormStatus& status) const;
  bool isDocument() const { return false; }
  // Only a document element would have a name, and none is.
  VormString getDocumentName(VormStatus&) const { return VormString(); }
  void dumpAbstractImage();

 protected:
  // False (kStatusNothingFound with `missing`) without a command element.
  bool present(VormStatus& status, unsigned missing) const;

  std::optional<VorWordGenericVormElement> wordElement_;
};

// REPEAT, LIMIT, LINK, MASTER and plain selections.
class VormNodeElement : public VormAbstractVormElement {
 public:
  enum NodeKind { Repeat = 0, Limit = 1, Link = 2, Master = 3, NoNode = 4 };

  VormNodeElement();
  // No element: kStatusNothingFound (kMsgNothingToHold); an OPEN or DISPLAY:
  // kStatusNothingFound (kMsgNotANode).
  VormNodeElement(VormStatus& status, const VormWordObject* wordObject);
  VormNodeElement(VormStatus& status, const VormAbstractVormElement* element);
  VormNodeElement(const VormNodeElement&) = default;
  VormNodeElement& operator=(const VormNodeElement&) = default;
  ~VormNodeElement() override;

  static UniqueId staticClassId();
  UniqueId classId() const override { return staticClassId(); }
  void dumpImage() override;
  std::unique_ptr<VorWordGenericVormElement> firstChild(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> lastChild(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> nextSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> previousSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> parent(VormStatus& status) override;

  int kind() const { return kind_; }
  bool isKind(int kind) const { return wordElement_ && kind_ == kind; }
  bool isKindOf(int kind) const { return kind_ == kind; }
  VormString getCommandText(VormStatus& status) const;
  VormString commandTextOfKind(VormStatus& status, int kind) const;
  VormString replicatorText(VormStatus& status) const;
  // Command type 0 REPEAT, 1 LIMIT, 2 LINK. A REPEAT on a MASTER (a table
  // REPEAT) rewrites MASTER and REPEAT; otherwise the comments are re-tagged
  // (`flag`) or re-tagged before the end.
  void rewriteCommand(VormStatus& status, const VormString& text, int commandType, bool flag);
  // With the flag the command is rewritten; without, the selection is wrapped.
  void setReplicatorText(VormStatus& status, const VormString& text, bool flag);
  void setStipulatorText(VormStatus& status, const VormString& text, bool flag);
  void setLinkText(VormStatus& status, const VormString& text, bool flag);
  void removeAttachedQuery(VormStatus& status);
  // Another kind of node: kStatusElementNotChanged (kMsgQueryOfOtherKind, then
  // "; " and kMsgOtherQueryKind).
  void removeReplicatorQuery(VormStatus& status);
  void removeStipulatorQuery(VormStatus& status);
  void copyToClipboard(VormStatus& status);
  void setRange(int start, int end);
  void unhide(VormStatus& status);
  bool isDocument() const { return false; }
  void release();

 private:
  int kind_ = NoNode;
};

// DISPLAY commands.
class VormFieldElement : public VormAbstractVormElement {
 public:
  enum FieldKind { Text = 0, Graphic = 1, Undetermined = 2 };

  VormFieldElement();
  // No element: kStatusNothingFound (kMsgNothingToHold); not a DISPLAY:
  // kStatusNothingFound (kMsgNotAField).
  VormFieldElement(VormStatus& status, const VormWordObject* wordObject);
  VormFieldElement(VormStatus& status, const VormAbstractVormElement* element);
  // A new text DISPLAY at the cursor showing `valueText`; the cursor ends
  // after it. When writing the value fails, what was inserted goes again.
  VormFieldElement(VormStatus& status, const VormString& commandText, const VormString& valueText);
  // A new picture DISPLAY at the cursor holding the placeholder picture.
  VormFieldElement(VormStatus& status, const VormString& commandText, const GraphicSize& size);
  VormFieldElement(const VormFieldElement&) = default;
  VormFieldElement& operator=(const VormFieldElement&) = default;
  ~VormFieldElement() override;

  static UniqueId staticClassId();
  UniqueId classId() const override { return staticClassId(); }
  void dumpImage() override;
  std::unique_ptr<VorWordGenericVormElement> firstChild(VormStatus&) override { return nullptr; }
  std::unique_ptr<VorWordGenericVormElement> lastChild(VormStatus&) override { return nullptr; }
  std::unique_ptr<VorWordGenericVormElement> nextSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> previousSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> parent(VormStatus& status) override;

  int kind() const { return kind_; }
  VormString getCommandText(VormStatus& status) const;
  void setCommandText(VormStatus& status, const VormString& text);
  void setValueText(VormStatus& status, const VormString& text, bool paste);
  VormString valueText() const;
  VormGraphic graphic(VormStatus& status);
  bool isGraphic() const { return kind_ == Graphic; }
  // Only a picture DISPLAY is resized; another is logged and left alone.
  void setGraphicSize(VormStatus& status, const GraphicSize& size);
  void release();

 private:
  void determineKind();

  int kind_ = Undetermined;
};

// OPEN commands.
class VormConnectorElement : public VormAbstractVormElement {
 public:
  VormConnectorElement();
  // A new OPEN at the cursor; the cursor ends after its mark.
  VormConnectorElement(VormStatus& status, const VormString& commandText);
  // No element: kStatusNothingFound (kMsgNothingToHold); not an OPEN:
  // kStatusNothingFound (kMsgNotAConnector).
  VormConnectorElement(VormStatus& status, const VormWordObject* wordObject);
  VormConnectorElement(VormStatus& status, const VormAbstractVormElement* element);
  VormConnectorElement(const VormConnectorElement&) = default;
  VormConnectorElement& operator=(const VormConnectorElement&) = default;
  ~VormConnectorElement() override;

  static UniqueId staticClassId();
  UniqueId classId() const override { return staticClassId(); }
  void dumpImage() override { dumpAbstractImage(); }
  std::unique_ptr<VorWordGenericVormElement> firstChild(VormStatus&) override { return nullptr; }
  std::unique_ptr<VorWordGenericVormElement> lastChild(VormStatus&) override { return nullptr; }
  std::unique_ptr<VorWordGenericVormElement> nextSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> previousSibling(VormStatus& status) override;
  std::unique_ptr<VorWordGenericVormElement> parent(VormStatus& status) override;

  VormString getCommandText(VormStatus& status) const;
  void setCommandText(VormStatus& status, const VormString& text);
};

class VormElement {
 public:
  VormElement();
  // Copies the element held (deeply).
  VormElement(const VormElement& other);
  VormElement(VormStatus& status, const VormWordObject* wordElement);
  // Rebuilds the command whose start mark stands at the position the
  // reference names; the six values are not used. A failure leaves it empty.
  VormElement(VormStatus& status, const VormString& reference, int value1, int value2, int value3, int value4,
              int value5, int value6);
  VormElement& operator=(const VormElement& other);
  virtual ~VormElement();

  // Both empty, or the same handle.
  bool operator==(const VormElement& other) const;
  bool operator!=(const VormElement& other) const { return !(*this == other); }

  bool isNull() const { return element_ == nullptr; }
  UniqueId classId() const;
  bool isFieldElement() const;
  bool isNodeElement() const;
  bool isConnectorElement() const;
  bool isReplicator() const { return isNodeKind(VormNodeElement::Repeat); }
  bool isStipulator() const { return isNodeKind(VormNodeElement::Limit); }
  bool isLink() const { return isNodeKind(VormNodeElement::Link); }
  bool isReplicatorNode() const { return isReplicator(); }
  bool isStipulatorNode() const { return isStipulator(); }
  bool isLinkNode() const { return isLink(); }
  bool isDocumentElement() const { return false; }

  // A copy of the command element; none: kStatusWordProcessorError
  // (kMsgNotACommandElement), an empty one.
  VorWordGenericVormElement getWordElement(VormStatus& status) const;
  // The end position - 1 (a plain selection: the position itself).
  void setEndPosition(VormStatus& status, int position);
  VormString writeImage(VormStatus& status);
  VormString paraNumber(VormStatus& status);
  VormString heading(VormStatus& status);
  void select(VormStatus& status, bool flag);
  void getFirstChild(VormElement& child, VormStatus& status);
  void getLastChild(VormElement& child, VormStatus& status);
  void getNextSibling(VormElement& sibling, VormStatus& status);
  void getPreviousSibling(VormElement& sibling, VormStatus& status);
  void getParent(VormElement& parent, VormStatus& status);
  // The command goes from the document and the handle is emptied.
  void removeCommand(VormStatus& status, bool wholeSpan);
  void erase(VormStatus& status);
  VormString getDocumentFilename(VormStatus& status) const;
  VormString getName(VormStatus& status) const;
  // Another class: kStatusNothingFound (kMsgNoCommandText).
  VormString getCommandText(VormStatus& status) const;
  // Class mismatch: kStatusWordProcessorError (kMsgNotAFieldHandle,
  // kMsgNotANodeHandle, kMsgNotAConnectorHandle) and an empty element.
  VormFieldElement asFieldElement(VormStatus& status) const;
  VormNodeElement asNodeElement(VormStatus& status) const;
  VormConnectorElement asConnectorElement(VormStatus& status) const;

  void setFromWordElement(VormStatus& status, const VormWordObject* wordElement);
  void setFromElement(VormStatus& status, const VormAbstractVormElement* element);
  VormAbstractVormElement* element() const { return element_.get(); }

 private:
  using Step = std::unique_ptr<VorWordGenericVormElement> (VormAbstractVormElement::*)(VormStatus&);

  bool isNodeKind(int kind) const;
  void clear();
  void walk(VormElement& out, VormStatus& status, Step step);

  std::unique_ptr<VormAbstractVormElement> element_;
};

// A new handle holding a copy of the element; an empty element:
// kStatusNothingFound (kMsgNoElement) and an empty handle.
std::unique_ptr<VormElement> MakeVormElement(VormStatus& status, const VormAbstractVormElement* element);
// The element class for a command element: OPEN connector, DISPLAY field,
// anything else node; null: kStatusNothingFound (kMsgNoElement) and
// DefaultUniqueId.
UniqueId ClassIdForWordElement(VormStatus& status, const VormWordObject* wordElement);
// The element at the cursor (FindElementAtCursor) in a handle.
VormElement& GetElementAtCursor(VormElement& element, VormStatus& status, int unused, bool bareCursorAllowed,
                                bool selectionAllowed, int& mode);
// False when an editor of the class would put its command on a DISPLAY (a
// REPEAT, LIMIT or LINK cannot go there).
bool CheckEditorElementClass(const VormElement& element, const UniqueId& editorClass);
