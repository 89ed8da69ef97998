// CDevice: a device of the deployment view: a node other than a processor.
// It answers its characteristics as the tool holds them and the processors
// and devices the tool counts as connected to it. "#Connect#" finds it by
// name among the devices of the model's deployment diagram.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CDevice : public CModelElement {
  VORM_RT_CLASS_UNIT(CDevice)

 public:
  CDevice() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  // The device of the tool element that request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The first device named exactly by argument 1 that the model's
  // deployment diagram shows.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(device_); }

  const ToolObject& DeviceObject() const { return device_; }

 private:
  ToolObject device_;
};

}  // namespace vorm::rt
