// CAnalysisActivityState: an activity state of an analysis activity model:
// its state machine and owner, its parent vertex and transitions, the
// states, decisions, synchronizations and activity states below it, its
// actions, object flows, swimlanes and user-defined events.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisActivityState : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisActivityState)

 public:
  CAnalysisActivityState();
};

}  // namespace vorm::rt
