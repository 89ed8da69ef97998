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
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    analysisrows::kParentMachine,
    analysisrows::kParent,
    analysisrows::kTransitions,
};

constexpr AttributeRow kAnalysisActivityStateFlowRows[] = {
    ListRow<related::kAnalysisObjectFlow, actst::ObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisActivityState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActivityStateRows),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kHeldStatesAndActions),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActivityStateFlowRows),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kHeldMachinesAndAll))

CAnalysisActivityState::CAnalysisActivityState() : CAnalysisActivityElement(rtkinds::kAnalysisActivityStateIid) {}

}  // namespace vorm::rt
