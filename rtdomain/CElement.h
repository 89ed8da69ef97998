// CElement: the level of every element the modelling tool can name. It
// answers Name, Model, UniqueID, ClassIdentity, Properties and
// AllProperties, gives the element identifier that ends a key, finds the
// tool element a construction names, and wraps a tool object of a kind
// known only from the tool into the element class that stands for it.
#pragma once

#include <string>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CElement : public CBase {
  VORM_RT_CLASS_UNIT(CElement)

 public:
  CElement() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  std::string GetId(QueryResult& result) override { return ReadElementId(); }
  bool GetToolProperty(const QueryRequest& request, QueryResult& result) override;  // schemarequest.cpp

  // The tool element's unique identifier; for one that has none, a
  // substitute "Key<n>" that stays the same for the same tool object.
  std::string ReadElementId() const;
  // The tool element a construction key names, through the tool model of
  // this element's model: ":text" searches and counts only one hit, any
  // other key is looked up directly. Null when there is none (a missing
  // model or tool model is written into `result`).
  ToolObject FindToolElement(const std::string& key, QueryResult& result);
  // The same for a diagram (direct lookup only).
  ToolObject FindToolDiagram(const std::string& key, QueryResult& result);
  // Answers the tool object as one element of the class its kind calls for
  // (only classes that stand for tool elements); nothing when there is none.
  // True unless the answer must stop (EmitElement's failure).
  bool WrapToolObject(CDomainObject* model, const ToolObject& tool, QueryResult& result, int index);

  const ToolObject& ElementObject() const { return element_; }

 protected:
  // The rows of this level, for classes that take over its attributes.
  static AttributeTable ElementAttributeTable();

 private:
  // The tool's model the lookups search, through this element's model;
  // null (with the failure written) without a model.
  const ToolObject* SearchedToolModel(QueryResult& result);

  ToolObject element_;
};

// The element class for a tool object's class identity and, for "Class",
// its class kind; empty when no element class stands for it. Only the
// classes that stand for tool elements can be chosen.
std::string ElementClassForTool(const std::string& identity, short classKind);

// Whether two tool objects name the same tool element: equal unique ids,
// else (either has none) equal qualified names, so that an element without
// unique id can still be found among views.
bool SameToolElement(const ToolObject& a, const ToolObject& b);
// The first view, depth first, whose element is `element`; null when none.
ToolObject FindViewOfElement(const ToolObject& views, const ToolObject& element);

// Forgets the substitute identifiers handed out and the tool objects they
// were made for ("#Clean#": the tool goes away).
void ForgetSubstituteIds();

}  // namespace vorm::rt
