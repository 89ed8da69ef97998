// CAnalysisAbstractState: an abstract state of an analysis state machine: its unit, its
// owner and machine, and the analysis elements it holds. Its level holds
// the tool object's IDispatch.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisAbstractState : public BehaviourLevel<CModelElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisAbstractState)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisAbstractStateIid)
};

}  // namespace vorm::rt
