// CComponentInstance: an instance of a component, placed on a processor of
// the deployment view. It answers the component it instantiates, the
// processor it runs on and the settings under which it is loaded and run.
// It cannot be found by name.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CComponentInstance : public CModelElement {
  VORM_RT_CLASS_UNIT(CComponentInstance)

 public:
  CComponentInstance() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The instance of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(instance_); }

  const ToolObject& InstanceObject() const { return instance_; }

 private:
  ToolObject instance_;
};

}  // namespace vorm::rt
