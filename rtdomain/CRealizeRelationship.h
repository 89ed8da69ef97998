// CRealizeRelationship: a realization of the modelling tool: the class, capsule
// or protocol it leads from and the class or use case it leads to.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CRealizeRelationship : public CRelationship {
  VORM_RT_CLASS_UNIT(CRealizeRelationship)

 public:
  CRealizeRelationship() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The relationship of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(own_); }

  const ToolObject& OwnObject() const { return own_; }

 private:
  ToolObject own_;
};

}  // namespace vorm::rt
