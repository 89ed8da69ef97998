// CAnalysisEvent: an analysis event: its arguments, guard condition and the
// action it starts.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisEvent : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisEvent)

 public:
  CAnalysisEvent();
};

}  // namespace vorm::rt
