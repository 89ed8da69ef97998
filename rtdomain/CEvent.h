// CEvent: the event of a trigger: its event guard. It answers CElement's
// attributes but its class identity, and cannot be shown in the tool. Its
// key ends with the tool element's own identifier.
#pragma once

#include "rtdomain/CElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CEvent : public BehaviourLevel<CElement> {
  VORM_RT_CLASS_UNIT(CEvent)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kEventIid)
};

}  // namespace vorm::rt
