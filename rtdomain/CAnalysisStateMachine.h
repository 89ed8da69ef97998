// CAnalysisStateMachine: an analysis state machine: its unit, its owner, class and use
// case, and the analysis elements it holds (the "All" lists as the tool
// gives them). Its level holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateMachine : public BehaviourLevel<CModelElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateMachine)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisStateMachineIid)
};

}  // namespace vorm::rt
