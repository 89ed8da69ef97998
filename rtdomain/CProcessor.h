// CProcessor: a processor of the deployment view: a node that holds
// component instances. It answers its instances, its addresses and
// settings as the tool holds them, and the processors and devices the tool
// counts as connected to it. It cannot be found by name.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CProcessor : public CModelElement {
  VORM_RT_CLASS_UNIT(CProcessor)

 public:
  CProcessor() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The processor of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(processor_); }

  const ToolObject& ProcessorObject() const { return processor_; }

 private:
  ToolObject processor_;
};

}  // namespace vorm::rt
