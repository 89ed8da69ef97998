// CAnalysisSynchronization: see CAnalysisSynchronization.h.
#include "rtdomain/CAnalysisSynchronization.h"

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
    RelatedElementRow<actel::StateMachineOwner, kAnalysisStateMachineOwnerClass, WhenAbsent::AnswerNothing>("AnalysisStateMachineOwner"),
    RelatedElementRow<actvx::ParentStateMachine, kAnalysisStateMachineClass>("ParentAnalysisStateMachine"),
    RelatedElementRow<actvx::Parent, kAnalysisStateVertexClass>("Parent"),
    RelatedElementsRow<actvx::StateTransitions, kAnalysisStateTransitionClass>("AnalysisStateTransitions"),
    RelatedElementsRow<actvx::GetSwimLanes, kAnalysisSwimLaneClass>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSynchronization, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSynchronizationRows))

CAnalysisSynchronization::CAnalysisSynchronization() : CAnalysisActivityElement(rtkinds::kAnalysisSynchronizationIid) {}

}  // namespace vorm::rt
