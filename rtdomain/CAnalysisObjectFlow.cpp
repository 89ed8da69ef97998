// CAnalysisObjectFlow: see CAnalysisObjectFlow.h.
#include "rtdomain/CAnalysisObjectFlow.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace objectflow = rtkinds::objectflow;

// HasClient and HasSupplier ask the tool through members of their own; they are not worked out
// from the Client and Supplier rows. Both ends are typed as plain model elements, so a query must
// not count on a narrower class.
constexpr AttributeRow kAnalysisObjectFlowRows[] = {
    analysisrows::kLogicalName,
    {"SupplierName", objectflow::SupplierName, AnswerForm::Text},
    analysisrows::kFileName,
    analysisrows::kChildDirName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    {"HasClient", objectflow::HasClient, AnswerForm::Boolean},
    {"HasSupplier", objectflow::HasSupplier, AnswerForm::Boolean},
    analysisrows::kOwner,
    OptionalRow<related::kAnalysisState, objectflow::GetState>("AnalysisState"),
    OptionalRow<related::kModelElement, objectflow::GetClient>("Client"),
    OptionalRow<related::kModelElement, objectflow::GetSupplier>("Supplier"),
};

}  // namespace

// ActivityLevel is the accessor CAnalysisObject uses too. What sets this class apart is its rows
// and the interface id its constructor hands to the shared base.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisObjectFlow, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisObjectFlowRows))

CAnalysisObjectFlow::CAnalysisObjectFlow() : CAnalysisActivityElement(rtkinds::kAnalysisObjectFlowIid) {}

}  // namespace vorm::rt
