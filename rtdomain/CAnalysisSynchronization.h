// CAnalysisSynchronization: a synchronization of an analysis activity: its
// parent state machine and vertex, its transitions and swimlanes. Its owner
// answers nothing when the tool gives none, under the legacy setting too.
#pragma once

#include "rtdomain/analysisactivity.h"

namespace vorm::rt {

class CAnalysisSynchronization : public CAnalysisActivityElement {
  VORM_RT_CLASS_UNIT(CAnalysisSynchronization)

 public:
  CAnalysisSynchronization();
};

}  // namespace vorm::rt
