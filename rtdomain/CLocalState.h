// CLocalState: a local state, taken as one more kind of action; it answers what every
// action does.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CLocalState : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CLocalState)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kLocalStateIid)
};

}  // namespace vorm::rt
