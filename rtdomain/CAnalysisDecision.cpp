// CAnalysisDecision: see CAnalysisDecision.h.
#include "rtdomain/CAnalysisDecision.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actvx = rtkinds::activityvertex;

const AttributeRow kAnalysisDecisionRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisStateMachine, actvx::ParentStateMachine>("ParentAnalysisStateMachine"),
    RequiredRow<related::kAnalysisStateVertex, actvx::Parent>("Parent"),
    ListRow<related::kAnalysisStateTransition, actvx::StateTransitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisSwimLane, actvx::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisDecision, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisDecisionRows))

CAnalysisDecision::CAnalysisDecision() : CAnalysisActivityElement(rtkinds::kAnalysisDecisionIid) {}

}  // namespace vorm::rt
