// CAnalysisSynchronization: see CAnalysisSynchronization.h.
#include "rtdomain/CAnalysisSynchronization.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actvx = rtkinds::activityvertex;

constexpr AttributeRow kAnalysisSynchronizationRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    RelatedRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    OptionalRow<related::kAnalysisStateMachine, actvx::ParentStateMachine>("ParentAnalysisStateMachine"),
    analysisrows::kParent,
    ListRow<related::kAnalysisStateTransition, actvx::StateTransitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisSwimLane, actvx::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSynchronization, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSynchronizationRows),
                          MakeAttributeTable(&ActivityLevel, analysisrows::kUnit))

CAnalysisSynchronization::CAnalysisSynchronization() : CAnalysisActivityElement(rtkinds::kAnalysisSynchronizationIid) {}

}  // namespace vorm::rt
