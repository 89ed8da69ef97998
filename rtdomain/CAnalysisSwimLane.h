// CAnalysisSwimLane: a swimlane of an analysis activity: a lane that holds
// state vertices and object flows.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisSwimLane : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisSwimLane)

 public:
  CAnalysisSwimLane();
};

}  // namespace vorm::rt
