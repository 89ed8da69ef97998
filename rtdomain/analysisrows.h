// The attribute rows the analysis state-machine and activity classes share,
// each class reading them through its own level: the unit an element is stored in,
// where a state or vertex lies, and what a state holds. The tool answers
// them by the members of the analysis activity elements.
#pragma once

#include "rtdomain/behaviourunit.h"

namespace vorm::rt::analysisrows {

namespace k = rtkinds;

inline constexpr AttributeRow kLogicalName{"LogicalName", k::activityelement::LogicalName, AnswerForm::Text};
inline constexpr AttributeRow kChildDirName{"ChildDirName", k::activityelement::GetChildDirName, AnswerForm::Text};
inline constexpr AttributeRow kVersion{"Version", k::activityelement::GetVersion, AnswerForm::Text};

// The unit's file and whether it and its folder are checked out.
inline constexpr AttributeRow kUnit[] = {
    {"FileName", k::activityelement::GetFileName, AnswerForm::Text},
    {"IsCheckedOut", k::activityelement::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", k::activityelement::IsChildDirCheckedOut, AnswerForm::Boolean},
};

inline constexpr AttributeRow kOwner =
    OptionalRow<related::kAnalysisStateMachineOwner, k::activityelement::StateMachineOwner>(
        "AnalysisStateMachineOwner");
inline constexpr AttributeRow kParent = OptionalRow<related::kAnalysisStateVertex, k::activityvertex::Parent>("Parent");

// The machine a state or vertex lies in and its transitions.
inline constexpr AttributeRow kPlaced[] = {
    kOwner,
    OptionalRow<related::kAnalysisStateMachine, k::activityvertex::ParentStateMachine>("ParentAnalysisStateMachine"),
    ListRow<related::kAnalysisStateTransition, k::activityvertex::StateTransitions>("AnalysisStateTransitions"),
};

// What an abstract state or a state holds.
inline constexpr AttributeRow kContained[] = {
    ListRow<related::kAnalysisActivityState, k::activitystate::Activities>("AnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::activitystate::Decisions>("AnalysisDecisions"),
    ListRow<related::kAnalysisState, k::activitystate::States>("AnalysisStates"),
    ListRow<related::kAnalysisSynchronization, k::activitystate::Synchronizations>("AnalysisSynchronizations"),
    ListRow<related::kAnalysisAction, k::activitystate::Actions>("AnalysisActions"),
    ListRow<related::kAnalysisAction, k::activitystate::DoActions>("AnalysisDoActions"),
    ListRow<related::kAnalysisAction, k::activitystate::EntryActions>("AnalysisEntryActions"),
    ListRow<related::kAnalysisAction, k::activitystate::ExitActions>("AnalysisExitActions"),
    ListRow<related::kAnalysisStateMachine, k::activitystate::StateMachines>("AnalysisStateMachines"),
    ListRow<related::kAnalysisSwimLane, k::activityvertex::GetSwimLanes>("AnalysisSwimLanes"),
    ListRow<related::kAnalysisEvent, k::activitystate::UserDefinedEvents>("AnalysisUserDefinedEvents"),
    ListRow<related::kAnalysisActivityState, k::activitystate::AllActivities>("AllAnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::activitystate::AllDecisions>("AllAnalysisDecisions"),
    ListRow<related::kAnalysisState, k::activitystate::AllStates>("AllAnalysisStates"),
    ListRow<related::kAnalysisSynchronization, k::activitystate::AllSynchronizations>("AllAnalysisSynchronizations"),
};

// A shared table read through the level of class T.
template <class T, std::size_t N>
AttributeTable Table(const AttributeRow (&rows)[N]) {
  return MakeAttributeTable(&LevelOf<T>, rows);
}

}  // namespace vorm::rt::analysisrows
