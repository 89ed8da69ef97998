// CReturnAction: a response that returns from a call; it answers what every response
// does.
#pragma once

#include "rtdomain/CResponseAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CReturnAction : public BehaviourLevel<CResponseAction> {
  VORM_RT_CLASS_UNIT(CReturnAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kReturnActionIid)
};

}  // namespace vorm::rt
