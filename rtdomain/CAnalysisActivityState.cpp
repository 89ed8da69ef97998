// CAnalysisActivityState: see CAnalysisActivityState.h.
#include "rtdomain/CAnalysisActivityState.h"

#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actst = rtkinds::activitystate;
namespace actvx = rtkinds::activityvertex;

const AttributeRow kAnalysisActivityStateRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RelatedElementRow<actel::StateMachineOwner, kAnalysisStateMachineOwnerClass>("AnalysisStateMachineOwner"),
    RelatedElementRow<actvx::ParentStateMachine, kAnalysisStateMachineClass>("ParentAnalysisStateMachine"),
    RelatedElementRow<actvx::Parent, kAnalysisStateVertexClass>("Parent"),
    RelatedElementsRow<actvx::StateTransitions, kAnalysisStateTransitionClass>("AnalysisStateTransitions"),
    RelatedElementsRow<actst::Activities, kAnalysisActivityStateClass>("AnalysisActivities"),
    RelatedElementsRow<actst::Decisions, kAnalysisDecisionClass>("AnalysisDecisions"),
    RelatedElementsRow<actst::States, kAnalysisStateClass>("AnalysisStates"),
    RelatedElementsRow<actst::Synchronizations, kAnalysisSynchronizationClass>("AnalysisSynchronizations"),
    RelatedElementsRow<actst::Actions, kAnalysisActionClass>("AnalysisActions"),
    RelatedElementsRow<actst::DoActions, kAnalysisActionClass>("AnalysisDoActions"),
    RelatedElementsRow<actst::EntryActions, kAnalysisActionClass>("AnalysisEntryActions"),
    RelatedElementsRow<actst::ExitActions, kAnalysisActionClass>("AnalysisExitActions"),
    RelatedElementsRow<actst::ObjectFlows, kAnalysisObjectFlowClass>("AnalysisObjectFlows"),
    RelatedElementsRow<actst::StateMachines, kAnalysisStateMachineClass>("AnalysisStateMachines"),
    RelatedElementsRow<actvx::GetSwimLanes, kAnalysisSwimLaneClass>("AnalysisSwimLanes"),
    RelatedElementsRow<actst::UserDefinedEvents, kAnalysisEventClass>("AnalysisUserDefinedEvents"),
    RelatedElementsRow<actst::AllActivities, kAnalysisActivityStateClass>("AllAnalysisActivities"),
    RelatedElementsRow<actst::AllDecisions, kAnalysisDecisionClass>("AllAnalysisDecisions"),
    RelatedElementsRow<actst::AllStates, kAnalysisStateClass>("AllAnalysisStates"),
    RelatedElementsRow<actst::AllSynchronizations, kAnalysisSynchronizationClass>("AllAnalysisSynchronizations"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisActivityState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActivityStateRows))

CAnalysisActivityState::CAnalysisActivityState() : CAnalysisActivityElement(rtkinds::kAnalysisActivityStateIid) {}

}  // namespace vorm::rt
