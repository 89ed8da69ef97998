// CChoicePoint: a branch on a condition: the condition, the transition that enters
// it and the ones taken when the condition holds and when it does not.
// Keyed and constructed from the model as every vertex is (CStateVertex.h says why).
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CChoicePoint : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CChoicePoint)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kChoicePointIid)
};

}  // namespace vorm::rt
