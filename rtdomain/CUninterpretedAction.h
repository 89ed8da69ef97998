// CUninterpretedAction: an action whose body the tool keeps as text: "Body" and
// "Effect" both answer it.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CUninterpretedAction : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CUninterpretedAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kUninterpretedActionIid)
};

}  // namespace vorm::rt
