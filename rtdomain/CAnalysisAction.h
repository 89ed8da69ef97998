// CAnalysisAction: an analysis action of the tool: the action an activity
// state runs or an event starts; its arguments and target are single texts.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisAction : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisAction)

 public:
  CAnalysisAction();
};

}  // namespace vorm::rt
