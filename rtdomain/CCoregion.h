// CCoregion: a coregion of an interaction, as an action: its messages.
#pragma once

#include "rtdomain/CAction.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CCoregion : public BehaviourLevel<CAction> {
  VORM_RT_CLASS_UNIT(CCoregion)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kCoregionIid)
};

}  // namespace vorm::rt
