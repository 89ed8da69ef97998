// CStateVertex: a vertex of a state machine: its state machine, its enclosing state,
// its incoming and outgoing transitions, its kind and its full name. The
// base of the states, choice, junction, initial and final points.
//
// Every vertex class, the leaf classes derived from this one too, is
// keyed and constructed as every element is: "#Construct#" looks the
// element up in the model and links it to the model, and its key is the
// class name, the model's part and the element's identifier. The leaf
// classes make no state vertex of the same key to look the element up
// through and to put in front of their own identifier, as older versions
// did: the tool's element look-ups are the model's (asked of a vertex they
// find nothing), and a vertex that another element's answer gives (a
// transition's target) is keyed with the model, so a second form of key
// would make two elements of one vertex, and a key stored by one road would
// never meet the other's.
#pragma once

#include "rtdomain/CModelElement.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CStateVertex : public BehaviourLevel<CModelElement> {
  VORM_RT_CLASS_UNIT(CStateVertex)
  VORM_RT_BEHAVIOUR_LEVEL(rtkinds::kStateVertexIid)
};

}  // namespace vorm::rt
