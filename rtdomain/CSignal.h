// CSignal: a signal of a protocol. It answers its direction, its data
// class (as the element class the data class's kind calls for) and that
// class's name, and its protocol.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CSignal : public CModelElement {
  VORM_RT_CLASS_UNIT(CSignal)

 public:
  CSignal() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(signal_); }

  const ToolObject& SignalObject() const { return signal_; }

 private:
  ToolObject signal_;
};

}  // namespace vorm::rt
