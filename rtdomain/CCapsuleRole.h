// CCapsuleRole: a capsule role inside a capsule's structure. Besides what a
// classifier role answers, its capsule, its port roles, whether it is
// substitutable, its genericity and its cardinality.
#pragma once

#include "rtdomain/CClassifierRole.h"

namespace vorm::rt {

class CCapsuleRole : public CClassifierRole {
  VORM_RT_CLASS_UNIT(CCapsuleRole)

 public:
  CCapsuleRole() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(capsuleRole_); }

  const ToolObject& CapsuleRoleObject() const { return capsuleRole_; }

 private:
  ToolObject capsuleRole_;
};

}  // namespace vorm::rt
