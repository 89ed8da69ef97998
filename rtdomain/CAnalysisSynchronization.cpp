// CAnalysisSynchronization: see CAnalysisSynchronization.h.
#include "rtdomain/CAnalysisSynchronization.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actvx = rtkinds::activityvertex;

const AttributeRow kAnalysisSynchronizationRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RelatedRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisStateMachine, actvx::ParentStateMachine>("ParentAnalysisStateMachine"),
    RequiredRow<related::kAnalysisStateVertex, actvx::Parent>("Parent"),
    ListRow<related::kAnalysisStateTransition, actvx::StateTransitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisSwimLane, actvx::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSynchronization, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSynchronizationRows))

CAnalysisSynchronization::CAnalysisSynchronization() : CAnalysisActivityElement(rtkinds::kAnalysisSynchronizationIid) {}

}  // namespace vorm::rt
