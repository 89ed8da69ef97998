// CAnalysisStateTransition: a transition of an analysis state machine: its unit, its
// client and supplier, its source and target as states and as vertices, what
// triggers it, what it sends and its effects. Its level holds the tool
// object's IDispatch.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateTransition : public BehaviourLevel<CModelElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateTransition)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisStateTransitionIid)
};

}  // namespace vorm::rt
