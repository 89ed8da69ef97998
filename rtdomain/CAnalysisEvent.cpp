// CAnalysisEvent: see CAnalysisEvent.h.
#include "rtdomain/CAnalysisEvent.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace analysisevent = rtkinds::analysisevent;

const AttributeRow kAnalysisEventRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"Arguments", analysisevent::Arguments, AnswerForm::Text},
    {"GuardCondition", analysisevent::GuardCondition, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    RequiredRow<related::kAnalysisAction, analysisevent::GetAction>("AnalysisAction"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisEvent, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisEventRows))

CAnalysisEvent::CAnalysisEvent() : CAnalysisActivityElement(rtkinds::kAnalysisEventIid) {}

}  // namespace vorm::rt
