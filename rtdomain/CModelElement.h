// CModelElement: the level of every element the modelling tool keeps as a
// model element (classes, packages, use cases, ...). It adds the element's
// documentation, stereotype and external documents to CElement's answers
// and shows the element in the tool. It is a class of its own too: answers
// that name a tool element of any kind give a CModelElement for it.
//
// Also here, the two things the element classes around the model elements
// share: finding a model element by its unique id through the model, and
// keys whose identifier is made of several parts.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/CElement.h"

namespace vorm::rt {

class CModelElement : public CElement {
  VORM_RT_CLASS_UNIT(CModelElement)

 public:
  CModelElement() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // Opens the element in the tool and brings the tool up.
  void ShowInTool(QueryResult& result) override;

  const ToolObject& ModelElementObject() const { return modelElement_; }

 protected:
  // The rows of this level, for the element kinds that take them over.
  static AttributeTable ModelElementAttributeTable();

 private:
  ToolObject modelElement_;
};

// "No element of class %1 is found at %2": a construction whose position
// lies outside the collection it names.
inline constexpr unsigned kMsgNoElementAtPosition = 6503;

// The tool model of `model` (CModel's), or null when it has none.
const ToolObject& ToolModelOf(const CDomainObject* model);
// The tool's model element with that unique id, through the tool model of
// `model`; null when the tool finds none or what it finds is no model
// element. Throws ToolError when the model has no tool model.
ToolObject FindToolModelElement(const CDomainObject* model, const std::string& uniqueId);
// The same tool object asked for another of its interfaces; null when it
// has not that one.
ToolObject QueryToolInterface(const ToolObject& object, REFIID iid);

// A position argument of a construction, read as a decimal number: leading
// blanks skipped, an optional sign, the digits up to the first other
// character; 0 when there are none.
long ReadPosition(const std::string& text);

// An element key whose identifier has several parts: the class name, the
// model's part (for an element of a model), then each part escaped on its
// own, so that the key splits into exactly these parts again.
std::string ComposeElementKey(const std::string& className, const CDomainObject* model,
                              const std::vector<std::string>& idParts);

}  // namespace vorm::rt
