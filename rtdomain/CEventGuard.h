// CEventGuard: one event guard of a transition, the tool object that joins
// an event and a guard condition: its transition, its guard, and its
// event's name, ports and signals as the event's kind has them. It answers
// CElement's attributes, not those a model element adds.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CEventGuard : public BehaviourLevel<CModelElement> {
  VORM_RT_CLASS_UNIT(CEventGuard)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kEventGuardIid)

 protected:
  // The rows a trigger reads through this level: its transition, and its
  // event (a trigger lists its guard between them).
  static AttributeTable TransitionTableForTrigger();
  static AttributeTable EventTableForTrigger();
};

}  // namespace vorm::rt
