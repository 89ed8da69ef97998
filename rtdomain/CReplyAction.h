// CReplyAction: a response that replies with a signal: the signal and its data, the
// data's texts joined into one. Its level holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CResponseAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CReplyAction : public BehaviourLevel<CResponseAction, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CReplyAction)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kReplyActionIid)
};

}  // namespace vorm::rt
