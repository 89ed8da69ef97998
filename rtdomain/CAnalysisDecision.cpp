// CAnalysisDecision: see CAnalysisDecision.h.
#include "rtdomain/CAnalysisDecision.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actvx = rtkinds::activityvertex;

constexpr AttributeRow kAnalysisDecisionRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kParent,
    ListRow<related::kAnalysisSwimLane, actvx::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisDecision, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisDecisionRows),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kUnit),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kPlaced))

CAnalysisDecision::CAnalysisDecision() : CAnalysisActivityElement(rtkinds::kAnalysisDecisionIid) {}

}  // namespace vorm::rt
