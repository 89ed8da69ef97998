// CInteractionInstance: an instance that takes part in an interaction. It answers its
// interaction, the messages at it, the classifier roles it plays (each as
// the element class its kind calls for) and the classifier it is an
// instance of (as a classifier, whatever its kind). It is the level the
// environment of an interaction stands on.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CInteractionInstance : public CModelElement {
  VORM_RT_CLASS_UNIT(CInteractionInstance)

 public:
  CInteractionInstance() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(interactionInstance_); }

  const ToolObject& InteractionInstanceObject() const { return interactionInstance_; }

 private:
  ToolObject interactionInstance_;
};

}  // namespace vorm::rt
