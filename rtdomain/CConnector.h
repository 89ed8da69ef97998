// CConnector: a connector, the link that joins two ports inside a capsule's
// structure or a collaboration. It answers its delay and cardinality as
// the tool writes them and, for each of its two ends, the port and the
// port role found there.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CConnector : public CModelElement {
  VORM_RT_CLASS_UNIT(CConnector)

 public:
  CConnector() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(connector_); }

  const ToolObject& ConnectorObject() const { return connector_; }

 private:
  ToolObject connector_;
};

}  // namespace vorm::rt
