// CStateMachine: the state machine of a classifier: its classifier, its top
// state, its diagram and all its states. Its key ends with the unique id of
// the element that owns its diagram, and "#Construct#" names that
// classifier; "#Display#" opens its diagram in the tool.
#pragma once

#include <string>

#include "rtdomain/CElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CStateMachine : public BehaviourLevel<CElement> {
  VORM_RT_CLASS_UNIT(CStateMachine)
  VORM_RT_BEHAVIOUR_ATTACH

 public:
  // The state machine of the classifier request argument 1 names.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // The unique id of the diagram's owner; a machine without diagram or
  // owner has none (a tool error).
  std::string GetId(QueryResult& result) override;
  // Brings the tool forward and opens the diagram; a failure ends the request.
  void ShowInTool(QueryResult& result) override;
};

}  // namespace vorm::rt
