// CInteraction: an interaction of a collaboration or of a protocol, the content
// of a sequence diagram. It answers its owner, its instances, its messages,
// its sequence diagram, and that diagram's documentation as its own.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CInteraction : public CModelElement {
  VORM_RT_CLASS_UNIT(CInteraction)

 public:
  CInteraction() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(interaction_); }

  const ToolObject& InteractionObject() const { return interaction_; }

 private:
  ToolObject interaction_;
};

}  // namespace vorm::rt
