// CJunctionPoint: a junction: its continuation kind, whether it is seen from outside
// and whether it is an entry or an exit.
// Keyed and constructed from the model as every vertex is (CStateVertex.h says why).
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CJunctionPoint : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CJunctionPoint)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kJunctionPointIid)
};

}  // namespace vorm::rt
