// CAction: an action of the modelling tool (on a transition, in a state, for a
// message): the state, transition or message that holds it, its kind, its
// arguments and its time. The base of every kind of action.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAction : public BehaviourLevel<CModelElement> {
  VORM_RT_CLASS_UNIT(CAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kActionIid)
};

}  // namespace vorm::rt
