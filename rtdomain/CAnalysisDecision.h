// CAnalysisDecision: a decision of an analysis activity model: a vertex with
// transitions, a parent and swimlanes. It has no version of its own:
// "Version" is a tool property like any other.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisDecision : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisDecision)

 public:
  CAnalysisDecision();
};

}  // namespace vorm::rt
