// CParameter: a parameter of an operation, or a formal parameter of a
// parameterized class or class utility. The tool gives parameters no id of
// their own: a parameter's identifier is its owner's id, its owner's class
// name and its own name, three key parts that "#Construct#" takes back to
// the same parameter. Its type, initial value and const flag are read from
// the tool; it is shown in the tool through its owner when the tool cannot
// show it.
#pragma once

#include <string>
#include <vector>

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CParameter : public CModelElement {
  VORM_RT_CLASS_UNIT(CParameter)

 public:
  CParameter() = default;

  // The parent is the owner's element: it gives the identifier's first parts.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // Owner id, owner class and name joined by ">"; empty without owner.
  std::string GetId(QueryResult& result) override;
  // The key's identifier is those three parts; no key without an owner.
  void BuildKey(QueryResult& result, CDomainObject* model) override;
  // Arguments: the model, the owner's id, the owner's class name
  // (COperation, CParameterizedClass or CParameterizedClassUtility) and
  // the parameter's name. Finds the first parameter of that name.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  void ShowInTool(QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(parameter_); }

  const ToolObject& ParameterObject() const { return parameter_; }

 private:
  std::vector<std::string> IdParts(QueryResult& result) const;
  // The owner's element, cached: found or made for the owner's tool object.
  // Null when it cannot be had (a failure was written).
  CDomainObject* OwnerElement(CDomainObject* model, const std::string& ownerClass, const ToolObject& owner,
                              QueryResult& result);
  void Fail(QueryResult& result);

  ToolObject parameter_;
};

}  // namespace vorm::rt
