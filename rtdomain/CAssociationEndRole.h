// CAssociationEndRole: one end of an association role. Besides what an
// association end answers, the end it is based on and its association
// role.
#pragma once

#include "rtdomain/CAssociationEnd.h"

namespace vorm::rt {

class CAssociationEndRole : public CAssociationEnd {
  VORM_RT_CLASS_UNIT(CAssociationEndRole)

 public:
  CAssociationEndRole() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(associationEndRole_); }

  const ToolObject& AssociationEndRoleObject() const { return associationEndRole_; }

 private:
  ToolObject associationEndRole_;
};

}  // namespace vorm::rt
