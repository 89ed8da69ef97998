// CGeneralization: a generalization of the modelling tool: the element it leads
// from and the one it leads to, its visibility and whether it requires
// friendship.
#pragma once

#include "rtdomain/CRelationship.h"

namespace vorm::rt {

class CGeneralization : public CRelationship {
  VORM_RT_CLASS_UNIT(CGeneralization)

 public:
  CGeneralization() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The relationship of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(own_); }

  const ToolObject& OwnObject() const { return own_; }

 private:
  ToolObject own_;
};

}  // namespace vorm::rt
