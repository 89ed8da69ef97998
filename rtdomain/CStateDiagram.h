// CStateDiagram: the state diagram of a classifier's state machine (or of a
// state inside it): what every diagram answers, and the state machine it
// belongs to. "#Connect#" finds it by package path and classifier name,
// "#Construct#" by its unique id, both among the model's classes, use
// cases, capsules and protocols, in that order.
#pragma once

#include "rtdomain/CDiagram.h"
#include "rtdomain/behaviourunit.h"

namespace vorm::rt {

class CStateDiagram : public BehaviourLevel<CDiagram> {
  VORM_RT_CLASS_UNIT(CStateDiagram)
  VORM_RT_BEHAVIOUR_ATTACH

 public:
  // Argument 1 the package path, argument 2 the classifier's name.
  void Connect(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;
  // Argument 1 the diagram's unique id.
  void Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) override;

 private:
  // The tool model of `model`; null after the "no tool object" failure.
  ToolObject SearchedModel(CDomainObject* model, QueryResult& result);
};

}  // namespace vorm::rt
