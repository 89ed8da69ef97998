// CAnalysisAction: see CAnalysisAction.h.
#include "rtdomain/CAnalysisAction.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace analysisaction = rtkinds::analysisaction;

const AttributeRow kAnalysisActionRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"Arguments", analysisaction::Arguments, AnswerForm::Text},
    {"Target", analysisaction::Target, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisAction, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisActionRows))

CAnalysisAction::CAnalysisAction() : CAnalysisActivityElement(rtkinds::kAnalysisActionIid) {}

}  // namespace vorm::rt
