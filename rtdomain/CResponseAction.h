// CResponseAction: an action that answers a request: the request it answers. Its level
// holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CResponseAction : public BehaviourLevel<CAction, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CResponseAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kResponseActionIid)
};

}  // namespace vorm::rt
