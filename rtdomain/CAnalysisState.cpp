// CAnalysisState: see CAnalysisState.h.
#include "rtdomain/CAnalysisState.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisStateRows[] = {
    {"LogicalName", k::analysis::LogicalName, AnswerForm::Text},
    {"FileName", k::analysis::GetFileName, AnswerForm::Text},
    {"History", k::analysisstate::History, AnswerForm::Boolean},
    {"Version", k::analysis::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", k::analysis::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", k::analysis::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, k::analysis::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisStateMachine, k::analysisvertex::ParentStateMachine>("ParentAnalysisStateMachine"),
    RequiredRow<related::kAnalysisStateVertex, k::analysisvertex::Parent>("Parent"),
    ListRow<related::kAnalysisStateTransition, k::analysisvertex::Transitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisActivityState, k::analysisabstractstate::Activities>("AnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::analysisabstractstate::Decisions>("AnalysisDecisions"),
    ListRow<related::kAnalysisState, k::analysisabstractstate::States>("AnalysisStates"),
    ListRow<related::kAnalysisSynchronization, k::analysisabstractstate::Synchronizations>("AnalysisSynchronizations"),
    ListRow<related::kAnalysisAction, k::analysisabstractstate::GetActions>("AnalysisActions"),
    ListRow<related::kAnalysisAction, k::analysisabstractstate::GetDoActions>("AnalysisDoActions"),
    ListRow<related::kAnalysisAction, k::analysisabstractstate::GetEntryActions>("AnalysisEntryActions"),
    ListRow<related::kAnalysisAction, k::analysisabstractstate::GetExitActions>("AnalysisExitActions"),
    ListRow<related::kAnalysisStateMachine, k::analysisabstractstate::GetStateMachines>("AnalysisStateMachines"),
    ListRow<related::kAnalysisSwimLane, k::analysisvertex::GetSwimLanes>("AnalysisSwimLanes"),
    ListRow<related::kAnalysisEvent, k::analysisabstractstate::GetUserDefinedEvents>("AnalysisUserDefinedEvents"),
    ListRow<related::kAnalysisActivityState, k::analysisabstractstate::GetAllActivities>("AllAnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::analysisabstractstate::GetAllDecisions>("AllAnalysisDecisions"),
    ListRow<related::kAnalysisState, k::analysisabstractstate::GetAllStates>("AllAnalysisStates"),
    ListRow<related::kAnalysisSynchronization, k::analysisabstractstate::GetAllSynchronizations>("AllAnalysisSynchronizations"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisState>, kCAnalysisStateRows))

}  // namespace vorm::rt
