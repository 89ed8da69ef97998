// CAnalysisObject: an analysis object, with its object flows.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisObject : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisObject)

 public:
  CAnalysisObject();
};

}  // namespace vorm::rt
