// CClassifierRole: a classifier as it takes part in a collaboration. It
// answers its collaboration, its classifier (as the element class the
// classifier's kind calls for), the classifier's name and its multiplicity.
// It is the level capsule roles and ports stand on.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CClassifierRole : public CModelElement {
  VORM_RT_CLASS_UNIT(CClassifierRole)

 public:
  CClassifierRole() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(classifierRole_); }

  const ToolObject& ClassifierRoleObject() const { return classifierRole_; }

 private:
  ToolObject classifierRole_;
};

}  // namespace vorm::rt
