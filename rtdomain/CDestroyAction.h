// CDestroyAction: an action that destroys an instance; it answers what every action does.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CDestroyAction : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CDestroyAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kDestroyActionIid)
};

}  // namespace vorm::rt
