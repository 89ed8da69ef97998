// CAnalysisStateTransition: see CAnalysisStateTransition.h.
#include "rtdomain/CAnalysisStateTransition.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Source and target are each offered twice, through separate tool members: GetSourceState gives a
// state and GetSourceVertex gives a vertex. The vertex rows are the wider form, for ends that need
// not be states. SendAnalysisAction and TriggerAnalysisAction each answer at most one action,
// while Effects is a list. Client and Supplier are typed as plain model elements, and HasClient
// and HasSupplier are asked of the tool separately.
constexpr AttributeRow kCAnalysisStateTransitionRows[] = {
    analysisrows::kLogicalName,
    {"SupplierName", k::analysistransition::SupplierName, AnswerForm::Text},
    analysisrows::kFileName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    {"HasClient", k::analysistransition::HasClient, AnswerForm::Boolean},
    {"HasSupplier", k::analysistransition::HasSupplier, AnswerForm::Boolean},
    analysisrows::kOwner,
    OptionalRow<related::kAnalysisAction, k::analysistransition::GetSendAction>("SendAnalysisAction"),
    OptionalRow<related::kAnalysisState, k::analysistransition::GetSourceState>("SourceAnalysisState"),
    OptionalRow<related::kAnalysisState, k::analysistransition::GetTargetState>("TargetAnalysisState"),
    OptionalRow<related::kAnalysisStateVertex, k::analysistransition::GetSourceVertex>("SourceAnalysisStateVertex"),
    OptionalRow<related::kAnalysisStateVertex, k::analysistransition::GetTargetVertex>("TargetAnalysisStateVertex"),
    OptionalRow<related::kAnalysisAction, k::analysistransition::GetTriggerAction>("TriggerAnalysisAction"),
    OptionalRow<related::kAnalysisEvent, k::analysistransition::GetTriggerEvent>("TriggerAnalysisEvent"),
    OptionalRow<related::kModelElement, k::analysistransition::GetClient>("Client"),
    OptionalRow<related::kModelElement, k::analysistransition::GetSupplier>("Supplier"),
    ListRow<related::kAnalysisAction, k::analysistransition::GetEffects>("Effects"),
};

}  // namespace

// The class has no accessor of its own: LevelOf, instantiated for it, supplies the tool object
// that the ids above are used on.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateTransition, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateTransition>, kCAnalysisStateTransitionRows))

}  // namespace vorm::rt
