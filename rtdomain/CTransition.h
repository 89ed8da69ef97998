// CTransition: a transition of a state machine: whether it is internal, its state
// machine and state, its source region, its action, its event guards, and
// the vertices it leads from and to.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CTransition : public BehaviourLevel<CModelElement> {
  VORM_RT_CLASS_UNIT(CTransition)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kTransitionIid)
};

}  // namespace vorm::rt
