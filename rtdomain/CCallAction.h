// CCallAction: a request that calls an operation, named as text.
#pragma once

#include "rtdomain/CRequestAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CCallAction : public BehaviourLevel<CRequestAction> {
  VORM_RT_CLASS_UNIT(CCallAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kCallActionIid)
};

}  // namespace vorm::rt
