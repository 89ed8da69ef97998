// CModelElement: the level of every element the modelling tool keeps as a
// model element (classes, packages, use cases, ...). It adds the element's
// documentation, stereotype and external documents to CElement's answers
// and shows the element in the tool. It is a class of its own too: answers
// that name a tool element of any kind give a CModelElement for it.
//
// Also here, what the element classes around the model elements share: the
// position argument of their constructions and keys whose identifier is
// made of several parts.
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
// lies outside the collection it names. It names the owner and the position
// asked for, rather than asking the tool for an item that is not there (a
// failed call) or answering nothing.
inline constexpr unsigned kMsgNoElementAtPosition = 6503;

// A position argument of a construction, read as a decimal number: leading
// blanks skipped, an optional sign, the digits up to the first other
// character; 0 when there are none.
long ReadPosition(const std::string& text);

// The item of a construction: the one at `positionText` (ReadPosition) of
// the owner's collection, counted from 1. Without a collection, or for a
// position outside it, `element` writes why; a null item writes nothing.
// `position` receives the position read. Null when there is no item.
ToolObject ItemAtPosition(CDomainObject& element, const ToolObject& collection, const std::string& ownerId,
                          const std::string& positionText, int& position, QueryResult& result);

// An element key whose identifier has several parts: the class name, the
// model's part (for an element of a model), then each part escaped on its
// own, so that the key splits into exactly these parts again.
std::string ComposeElementKey(const std::string& className, const CDomainObject* model,
                              const std::vector<std::string>& idParts);

}  // namespace vorm::rt
