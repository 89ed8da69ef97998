// CJunctionPoint: a junction: its continuation kind, whether it is seen from outside
// and whether it is an entry or an exit.
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CJunctionPoint : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CJunctionPoint)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kJunctionPointIid)
};

}  // namespace vorm::rt
