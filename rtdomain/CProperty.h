// CProperty: one tool property of an element as the modelling tool keeps
// it, a named value that belongs to one tool. It answers the property's
// tool, name, value, types and whether it is structured. Its identifier is
// the owner's id, the owner's class, the tool and the name: the arguments
// that construct it again from "#Construct#".
#pragma once

#include <string>
#include <vector>

#include "rtdomain/CBase.h"

namespace vorm::rt {

class CProperty : public CBase {
  VORM_RT_CLASS_UNIT(CProperty)

 public:
  CProperty() = default;

  // The parent, when given, is the element that owns the property.
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // Owner id, owner class, tool name and name joined by ">"; empty while
  // not attached to a property of an owner.
  std::string GetId(QueryResult& result) override;
  // The key's identifier is those four parts.
  void BuildKey(QueryResult& result, CDomainObject* model) override;
  bool IsBound() const override { return static_cast<bool>(property_); }
  // Arguments: the model, the owner's unique id, the owner's class name,
  // the property's tool name and its name.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;

  const ToolObject& PropertyObject() const { return property_; }

 private:
  std::vector<std::string> IdParts() const;
  // The owner's element, cached: found or made for the owner's tool
  // element. Null when it cannot be had (a failure was written).
  CDomainObject* OwnerElement(CDomainObject* model, const std::string& ownerClass, const ToolObject& owner,
                              QueryResult& result);

  ToolObject property_;
  // The parts of the identifier, read when it is attached.
  std::string ownerId_;
  std::string ownerClass_;
  std::string toolName_;
  std::string name_;
};

}  // namespace vorm::rt
