// CAssociation: an association of the modelling tool: whether it is
// derived, its association class and its two ends. The association roles
// of collaborations stand on it.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CAssociation : public CModelElement {
  VORM_RT_CLASS_UNIT(CAssociation)

 public:
  CAssociation() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The association of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(association_); }

  const ToolObject& AssociationObject() const { return association_; }

 private:
  ToolObject association_;
};

}  // namespace vorm::rt
