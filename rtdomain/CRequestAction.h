// CRequestAction: an action that starts a communication: its mode and the action
// that answers it.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CRequestAction : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CRequestAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kRequestActionIid)
};

}  // namespace vorm::rt
