// CAnalysisStateVertex: a vertex of an analysis state machine: its unit, its owner,
// machine and parent, its transitions and swimlanes. Its level holds the
// tool object's IDispatch.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateVertex : public BehaviourLevel<CModelElement, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateVertex)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kAnalysisStateVertexIid)
};

}  // namespace vorm::rt
