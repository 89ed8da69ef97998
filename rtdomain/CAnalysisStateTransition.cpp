// CAnalysisStateTransition: see CAnalysisStateTransition.h.
#include "rtdomain/CAnalysisStateTransition.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisStateTransitionRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kOwner,
    {"SupplierName", k::analysistransition::SupplierName, AnswerForm::Text},
    {"HasClient", k::analysistransition::HasClient, AnswerForm::Boolean},
    {"HasSupplier", k::analysistransition::HasSupplier, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisAction, k::analysistransition::GetSendAction>("SendAnalysisAction"),
    RequiredRow<related::kAnalysisState, k::analysistransition::GetSourceState>("SourceAnalysisState"),
    RequiredRow<related::kAnalysisState, k::analysistransition::GetTargetState>("TargetAnalysisState"),
    RequiredRow<related::kAnalysisStateVertex, k::analysistransition::GetSourceVertex>("SourceAnalysisStateVertex"),
    RequiredRow<related::kAnalysisStateVertex, k::analysistransition::GetTargetVertex>("TargetAnalysisStateVertex"),
    RequiredRow<related::kAnalysisAction, k::analysistransition::GetTriggerAction>("TriggerAnalysisAction"),
    RequiredRow<related::kAnalysisEvent, k::analysistransition::GetTriggerEvent>("TriggerAnalysisEvent"),
    RequiredRow<related::kModelElement, k::analysistransition::GetClient>("Client"),
    RequiredRow<related::kModelElement, k::analysistransition::GetSupplier>("Supplier"),
    ListRow<related::kAnalysisAction, k::analysistransition::GetEffects>("Effects"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateTransition, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateTransition>, kCAnalysisStateTransitionRows),
                          analysisrows::Table<CAnalysisStateTransition>(analysisrows::kUnit))

}  // namespace vorm::rt
