// CAssociationRole: an association as it plays a role in a collaboration. Besides
// what an association answers, the association it is based on, its
// collaboration, its base's name and its multiplicity; its two ends are
// end roles.
#pragma once

#include "rtdomain/CAssociation.h"

namespace vorm::rt {

class CAssociationRole : public CAssociation {
  VORM_RT_CLASS_UNIT(CAssociationRole)

 public:
  CAssociationRole() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(associationRole_); }

  const ToolObject& AssociationRoleObject() const { return associationRole_; }

 private:
  ToolObject associationRole_;
};

}  // namespace vorm::rt
