// CAnalysisObjectFlow: an analysis object flow: a flow with a client end and
// a supplier end, and the state it belongs to.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisObjectFlow : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisObjectFlow)

 public:
  CAnalysisObjectFlow();
};

}  // namespace vorm::rt
