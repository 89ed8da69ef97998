// CAnalysisActivityState: see CAnalysisActivityState.h.
#include "rtdomain/CAnalysisActivityState.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actst = rtkinds::activitystate;

constexpr AttributeRow kAnalysisActivityStateRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kParent,
    ListRow<related::kAnalysisObjectFlow, actst::ObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisActivityState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActivityStateRows),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kUnit),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kPlaced),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kContained))

CAnalysisActivityState::CAnalysisActivityState() : CAnalysisActivityElement(rtkinds::kAnalysisActivityStateIid) {}

}  // namespace vorm::rt
