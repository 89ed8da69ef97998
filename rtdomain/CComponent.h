// CComponent: a component of the modelling tool's implementation view. It
// answers the build and target settings the tool keeps for it (texts, text
// lists and a flag, passed through as the tool holds them), the classes and
// logical packages assigned to it, its top capsule, the component package
// that holds it and its dependencies and realize relationships.
// "#Connect#" finds it by the name of a component package and its own name.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CComponent : public CModelElement {
  VORM_RT_CLASS_UNIT(CComponent)

 public:
  CComponent() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The component of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The first component named by argument 2 in a component package named
  // by argument 1 (a simple name, wherever the package sits; every package
  // of that name is searched, in the tool's order).
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(component_); }

  const ToolObject& ComponentObject() const { return component_; }

 private:
  ToolObject component_;
};

}  // namespace vorm::rt
