// CInitialPoint: the initial point of a state machine; it answers what every vertex
// does. The tool gives it the choice point's interface, so its
// construction checks the element's kind as well: else a choice point's key
// would make an initial point of a choice point, whose key and attributes
// then say the wrong kind.
// Keyed and constructed from the model as every vertex is (CStateVertex.h says why).
#pragma once

#include "rtdomain/CStateVertex.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CInitialPoint : public BehaviourLevel<CStateVertex> {
  VORM_RT_CLASS_UNIT(CInitialPoint)
  VORM_RT_BEHAVIOUR_ATTACH

 public:
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
};

}  // namespace vorm::rt
