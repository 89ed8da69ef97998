// CAnalysisStateMachineOwner: the tool element that owns analysis state machines: its
// machines. It cannot be shown in the tool. Its level holds the tool
// object's IDispatch.
#pragma once

#include "rtdomain/CElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateMachineOwner : public BehaviourLevel<CElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateMachineOwner)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisStateMachineOwnerIid)
};

}  // namespace vorm::rt
