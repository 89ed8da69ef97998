// CAnalysisStateMachine: see CAnalysisStateMachine.h.
#include "rtdomain/CAnalysisStateMachine.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// In the related rows the first template argument says which kind of element is answered and the
// second which tool member supplies it. A plain list and its "All" list call different members:
// "AnalysisStates" reads States and "AllAnalysisStates" reads GetAllStates, both giving
// kAnalysisState elements. No row here walks nested machines itself. The two groups do not mirror
// each other: objects and state diagrams have only an "All" row, and swimlanes only a plain one.
constexpr AttributeRow kCAnalysisStateMachineRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    OptionalRow<related::kClass, k::analysisstatemachine::ParentClass>("ParentClass"),
    OptionalRow<related::kUseCase, k::analysisstatemachine::GetParentUseCase>("ParentUseCase"),
    ListRow<related::kAnalysisAbstractState, k::analysisstatemachine::AbstractStates>("AnalysisAbstractStates"),
    ListRow<related::kAnalysisActivityState, k::analysisstatemachine::Activities>("AnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::analysisstatemachine::Decisions>("AnalysisDecisions"),
    ListRow<related::kAnalysisState, k::analysisstatemachine::States>("AnalysisStates"),
    ListRow<related::kAnalysisStateVertex, k::analysisstatemachine::StateVertices>("AnalysisStateVertex"),
    ListRow<related::kAnalysisSwimLane, k::analysisstatemachine::SwimLanes>("AnalysisSwimLanes"),
    ListRow<related::kAnalysisStateTransition, k::analysisstatemachine::GetTransitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisSynchronization, k::analysisstatemachine::Synchronizations>("AnalysisSynchronizations"),
    ListRow<related::kAnalysisAbstractState, k::analysisstatemachine::GetAllAbstractStates>(
        "AllAnalysisAbstractStates"),
    ListRow<related::kAnalysisActivityState, k::analysisstatemachine::GetAllActivities>("AllAnalysisActivities"),
    ListRow<related::kAnalysisDecision, k::analysisstatemachine::GetAllDecisions>("AllAnalysisDecisions"),
    ListRow<related::kAnalysisObject, k::analysisstatemachine::GetAllObjects>("AllAnalysisObjects"),
    ListRow<related::kAnalysisState, k::analysisstatemachine::GetAllStates>("AllAnalysisStates"),
    ListRow<related::kAnalysisStateVertex, k::analysisstatemachine::GetAllStateVertices>("AllAnalysisStateVertices"),
    ListRow<related::kAnalysisStateDiagram, k::analysisstatemachine::GetAllStateDiagrams>("AllAnalysisStateDiagrams"),
    ListRow<related::kAnalysisStateTransition, k::analysisstatemachine::GetAllTransitions>(
        "AllAnalysisStateTransitions"),
    ListRow<related::kAnalysisSynchronization, k::analysisstatemachine::GetAllSynchronizations>(
        "AllAnalysisSynchronizations"),
};

}  // namespace

// Queries depend on the exact row names, which are not uniform: the plain vertex list is
// "AnalysisStateVertex", in the singular, and the full one is "AllAnalysisStateVertices". LevelOf
// ties the rows to the tool object held at the CAnalysisStateMachine level.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateMachine, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateMachine>, kCAnalysisStateMachineRows))

}  // namespace vorm::rt
