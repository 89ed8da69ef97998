// CCreateAction: an action that creates an instance: the operation it calls, as text.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CCreateAction : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CCreateAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kCreateActionIid)
};

}  // namespace vorm::rt
