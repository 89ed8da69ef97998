// The attribute rows the analysis state-machine and activity classes share,
// each class reading them through its own level: the unit an element is
// stored in, where a state or vertex lies, and what a state holds. The tool
// answers them by the members of the analysis activity elements. Each class
// lists them in its own table, in its own order: the order is what the
// domain's description and the command editors show.
#pragma once

#include "rtdomain/behaviourunit.h"

namespace vorm::rt::analysisrows {

namespace k = rtkinds;

// The unit an element is stored in: its names, its file and version, and
// whether it and its folder are checked out.
inline constexpr AttributeRow kLogicalName{"LogicalName", k::activityelement::LogicalName, AnswerForm::Text};
inline constexpr AttributeRow kChildDirName{"ChildDirName", k::activityelement::GetChildDirName, AnswerForm::Text};
inline constexpr AttributeRow kFileName{"FileName", k::activityelement::GetFileName, AnswerForm::Text};
inline constexpr AttributeRow kVersion{"Version", k::activityelement::GetVersion, AnswerForm::Text};
inline constexpr AttributeRow kIsCheckedOut{"IsCheckedOut", k::activityelement::IsCheckedOut, AnswerForm::Boolean};
inline constexpr AttributeRow kIsChildDirCheckedOut{"IsChildDirCheckedOut", k::activityelement::IsChildDirCheckedOut,
                                                    AnswerForm::Boolean};

// The machine a state or vertex lies in, its owner, its parent vertex, its
// transitions and swimlanes.
inline constexpr AttributeRow kOwner =
    OptionalRow<related::kAnalysisStateMachineOwner, k::activityelement::StateMachineOwner>(
        "AnalysisStateMachineOwner");
inline constexpr AttributeRow kParentMachine =
    OptionalRow<related::kAnalysisStateMachine, k::activityvertex::ParentStateMachine>("ParentAnalysisStateMachine");
inline constexpr AttributeRow kParent = OptionalRow<related::kAnalysisStateVertex, k::activityvertex::Parent>("Parent");
inline constexpr AttributeRow kTransitions =
    ListRow<related::kAnalysisStateTransition, k::activityvertex::StateTransitions>("AnalysisStateTransitions");
inline constexpr AttributeRow kSwimLanes =
    ListRow<related::kAnalysisSwimLane, k::activityvertex::GetSwimLanes>("AnalysisSwimLanes");

// What an abstract state, a state or an activity state holds: the states
// and actions below it, then (after an activity state's object flows) its
// machines, swimlanes and events and the "All" lists.
inline constexpr AttributeRow kHeldStatesAndActions[] = {
    ListRow<related::kAnalysisActivityState, k::activitystate::Activities>("AnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::activitystate::Decisions>("AnalysisDecisions"),
    ListRow<related::kAnalysisState, k::activitystate::States>("AnalysisStates"),
    ListRow<related::kAnalysisSynchronization, k::activitystate::Synchronizations>("AnalysisSynchronizations"),
    ListRow<related::kAnalysisAction, k::activitystate::Actions>("AnalysisActions"),
    ListRow<related::kAnalysisAction, k::activitystate::DoActions>("AnalysisDoActions"),
    ListRow<related::kAnalysisAction, k::activitystate::EntryActions>("AnalysisEntryActions"),
    ListRow<related::kAnalysisAction, k::activitystate::ExitActions>("AnalysisExitActions"),
};
inline constexpr AttributeRow kHeldMachinesAndAll[] = {
    ListRow<related::kAnalysisStateMachine, k::activitystate::StateMachines>("AnalysisStateMachines"),
    kSwimLanes,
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
