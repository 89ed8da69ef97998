// CFinalState: the final state of a state machine; it answers what every vertex does.
// Keyed and constructed from the model as every vertex is (CStateVertex.h says why).
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CFinalState : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CFinalState)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kFinalStateIid)
};

}  // namespace vorm::rt
