// CTrigger: a second view of an event guard's tool object: its transition,
// its guard and its event as an element, with the event's ports and
// signals, and the documentation of a model element. Its key ends with the
// tool element's own identifier, so every trigger has one of its own. Its
// level holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CEventGuard.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CTrigger : public BehaviourLevel<CEventGuard, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CTrigger)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kEventGuardIid)
};

}  // namespace vorm::rt
