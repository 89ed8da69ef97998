// CAttribute: an attribute (data member) of a class of the modelling tool:
// its type and initial value as the tool spells them, whether it is
// derived, its containment, scope and visibility, and its classifier.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CAttribute : public CModelElement {
  VORM_RT_CLASS_UNIT(CAttribute)

 public:
  CAttribute() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The attribute of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(attribute_); }

  const ToolObject& AttributeObject() const { return attribute_; }

 private:
  ToolObject attribute_;
};

}  // namespace vorm::rt
