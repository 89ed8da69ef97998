// CStateVertex: a vertex of a state machine: its state machine, its enclosing state,
// its incoming and outgoing transitions, its kind and its full name. The
// base of the states, choice, junction, initial and final points.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CStateVertex : public BehaviourLevel<CModelElement> {
  VORM_RT_CLASS_UNIT(CStateVertex)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kStateVertexIid)
};

}  // namespace vorm::rt
