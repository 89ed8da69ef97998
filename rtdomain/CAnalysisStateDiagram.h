// CAnalysisStateDiagram: a state diagram of an analysis state machine: its unit and
// whether it is an activity diagram. Found by the diagram's key; its level
// holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CDiagram.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateDiagram : public BehaviourLevel<CDiagram, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateDiagram)
  VORM_RT_BEHAVIOUR_ATTACH

 public:
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
};

}  // namespace vorm::rt
