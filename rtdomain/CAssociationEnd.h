// CAssociationEnd: one end of an association of the modelling tool: its
// navigability, aggregation, containment, multiplicity, visibility and
// keys, the element at this end, its association, and across the
// association the other end and the element there. The association end
// roles of collaborations stand on it.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CAssociationEnd : public CRelationship {
  VORM_RT_CLASS_UNIT(CAssociationEnd)

 public:
  CAssociationEnd() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The end of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(end_); }

  const ToolObject& EndObject() const { return end_; }

 private:
  ToolObject end_;
};

}  // namespace vorm::rt
