// CAnalysisActivityState: see CAnalysisActivityState.h.
#include "rtdomain/CAnalysisActivityState.h"

#include "rtdomain/behaviourunit.h"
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
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisStateMachine, actvx::ParentStateMachine>("ParentAnalysisStateMachine"),
    RequiredRow<related::kAnalysisStateVertex, actvx::Parent>("Parent"),
    ListRow<related::kAnalysisStateTransition, actvx::StateTransitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisActivityState, actst::Activities>("AnalysisActivities"),
    ListRow<related::kAnalysisDecision, actst::Decisions>("AnalysisDecisions"),
    ListRow<related::kAnalysisState, actst::States>("AnalysisStates"),
    ListRow<related::kAnalysisSynchronization, actst::Synchronizations>("AnalysisSynchronizations"),
    ListRow<related::kAnalysisAction, actst::Actions>("AnalysisActions"),
    ListRow<related::kAnalysisAction, actst::DoActions>("AnalysisDoActions"),
    ListRow<related::kAnalysisAction, actst::EntryActions>("AnalysisEntryActions"),
    ListRow<related::kAnalysisAction, actst::ExitActions>("AnalysisExitActions"),
    ListRow<related::kAnalysisObjectFlow, actst::ObjectFlows>("AnalysisObjectFlows"),
    ListRow<related::kAnalysisStateMachine, actst::StateMachines>("AnalysisStateMachines"),
    ListRow<related::kAnalysisSwimLane, actvx::GetSwimLanes>("AnalysisSwimLanes"),
    ListRow<related::kAnalysisEvent, actst::UserDefinedEvents>("AnalysisUserDefinedEvents"),
    ListRow<related::kAnalysisActivityState, actst::AllActivities>("AllAnalysisActivities"),
    ListRow<related::kAnalysisDecision, actst::AllDecisions>("AllAnalysisDecisions"),
    ListRow<related::kAnalysisState, actst::AllStates>("AllAnalysisStates"),
    ListRow<related::kAnalysisSynchronization, actst::AllSynchronizations>("AllAnalysisSynchronizations"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisActivityState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActivityStateRows))

CAnalysisActivityState::CAnalysisActivityState() : CAnalysisActivityElement(rtkinds::kAnalysisActivityStateIid) {}

}  // namespace vorm::rt
