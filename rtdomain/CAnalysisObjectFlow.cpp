// CAnalysisObjectFlow: see CAnalysisObjectFlow.h.
#include "rtdomain/CAnalysisObjectFlow.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace objectflow = rtkinds::objectflow;

const AttributeRow kAnalysisObjectFlowRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"SupplierName", objectflow::SupplierName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    {"HasClient", objectflow::HasClient, AnswerForm::Boolean},
    {"HasSupplier", objectflow::HasSupplier, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisState, objectflow::GetState>("AnalysisState"),
    RequiredRow<related::kModelElement, objectflow::GetClient>("Client"),
    RequiredRow<related::kModelElement, objectflow::GetSupplier>("Supplier"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisObjectFlow, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisObjectFlowRows))

CAnalysisObjectFlow::CAnalysisObjectFlow() : CAnalysisActivityElement(rtkinds::kAnalysisObjectFlowIid) {}

}  // namespace vorm::rt
