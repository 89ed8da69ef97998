// CSendAction: a request that sends a signal: its ports, priority, delivery time,
// signal, target and recurrence.
#pragma once

#include "rtdomain/CRequestAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CSendAction : public BehaviourLevel<CRequestAction> {
  VORM_RT_CLASS_UNIT(CSendAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kSendActionIid)
};

}  // namespace vorm::rt
