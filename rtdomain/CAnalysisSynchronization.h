// CAnalysisSynchronization: a synchronization of an analysis activity: its
// parent state machine and vertex, its transitions and swimlanes. Its owner
// is the one element attribute that answers nothing, rather than a failure,
// when the tool gives none.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisSynchronization : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisSynchronization)

 public:
  CAnalysisSynchronization();
};

}  // namespace vorm::rt
