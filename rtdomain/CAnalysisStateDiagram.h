// CAnalysisStateDiagram: a state diagram of an analysis state machine: its unit and
// whether it is an activity diagram. Found by the diagram's key; its level
// holds the tool object's IDispatch.
#pragma once

#include "rtdomain/CDiagram.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CAnalysisStateDiagram : public BehaviourLevel<CDiagram, LevelTakes::Dispatch> {
  VORM_RT_CLASS_UNIT(CAnalysisStateDiagram)

 public:
  bool Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) override {
    return AttachLevel(model, tool, result, index, parent);
  }
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;

 private:
};

}  // namespace vorm::rt
