// CTerminateAction: an action that ends a state machine; it answers what every action does.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CTerminateAction : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CTerminateAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kTerminateActionIid)
};

}  // namespace vorm::rt
