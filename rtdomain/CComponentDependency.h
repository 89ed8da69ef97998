// CComponentDependency: a dependency of one component on another. Besides
// what every relationship answers it gives, for each of its two ends, the
// component there, the component package there and the tool element there
// as the element class of its own kind. It cannot be found by name.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CComponentDependency : public CRelationship {
  VORM_RT_CLASS_UNIT(CComponentDependency)

 public:
  CComponentDependency() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The dependency of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(dependency_); }

  const ToolObject& DependencyObject() const { return dependency_; }

 private:
  ToolObject dependency_;
};

}  // namespace vorm::rt
