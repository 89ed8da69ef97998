// CPortRole: a port as it appears on a capsule role inside a capsule's
// structure. It answers the capsule role that carries it and the port.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CPortRole : public CModelElement {
  VORM_RT_CLASS_UNIT(CPortRole)

 public:
  CPortRole() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(portRole_); }

  const ToolObject& PortRoleObject() const { return portRole_; }

 private:
  ToolObject portRole_;
};

}  // namespace vorm::rt
