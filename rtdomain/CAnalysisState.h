// CAnalysisState: a state of an analysis state machine: its unit, its history flag, its
// owner, machine and vertex, and the analysis elements it holds. Its level
// holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisState : public BehaviourLevel<CModelElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisState)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisStateIid)
};

}  // namespace vorm::rt
