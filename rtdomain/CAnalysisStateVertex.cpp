// CAnalysisStateVertex: see CAnalysisStateVertex.h.
#include "rtdomain/CAnalysisStateVertex.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisStateVertexRows[] = {
    {"LogicalName", k::analysis::LogicalName, AnswerForm::Text},
    {"FileName", k::analysis::GetFileName, AnswerForm::Text},
    {"Version", k::analysis::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", k::analysis::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", k::analysis::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, k::analysis::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisStateMachine, k::analysisvertex::ParentStateMachine>("ParentAnalysisStateMachine"),
    RequiredRow<related::kAnalysisStateVertex, k::analysisvertex::Parent>("Parent"),
    ListRow<related::kAnalysisStateTransition, k::analysisvertex::Transitions>("AnalysisStateTransitions"),
    ListRow<related::kAnalysisSwimLane, k::analysisvertex::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateVertex, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateVertex>, kCAnalysisStateVertexRows))

}  // namespace vorm::rt
