// CCompositeState: a state: its entry and exit actions, its transitions, the vertices
// it holds and the diagram that shows its inside. Its key ends with the
// tool element's own identifier, as every vertex's does.
// Keyed and constructed from the model as every vertex is (CStateVertex.h says why).
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CCompositeState : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CCompositeState)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kCompositeStateIid)
};

}  // namespace vorm::rt
