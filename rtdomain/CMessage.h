// CMessage: a message of an interaction. It answers the instances that send
// and receive it (as interaction instances, whatever their kind), the
// message that activated it, its action (as the element class the action's
// kind calls for), its interaction, the number the tool gives it, and a
// display text made of the number, the name and the action's texts.
#pragma once

#include "rtdomain/CModelElement.h"

namespace vorm::rt {

class CMessage : public CModelElement {
  VORM_RT_CLASS_UNIT(CMessage)

 public:
  CMessage() = default;

  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override;
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  bool IsBound() const override { return static_cast<bool>(message_); }

  const ToolObject& MessageObject() const { return message_; }

 private:
  ToolObject message_;
};

}  // namespace vorm::rt
