// CPort: a port as its capsule declares it. Besides what a classifier role
// answers, its protocol, its flags (end port, wired, notification,
// conjugated, published), its visibility, cardinality and registration.
#pragma once

#include "rtdomain/CClassifierRole.h"

namespace vorm::rt {

class CPort : public CClassifierRole {
  VORM_RT_CLASS_UNIT(CPort)

 public:
  CPort() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(port_); }

  const ToolObject& PortObject() const { return port_; }

 private:
  ToolObject port_;
};

}  // namespace vorm::rt
