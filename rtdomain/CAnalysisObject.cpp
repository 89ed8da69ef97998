// CAnalysisObject: see CAnalysisObject.h.
#include "rtdomain/CAnalysisObject.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actob = rtkinds::analysisobject;

const AttributeRow kAnalysisObjectRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"MultipleInstances", actob::MultipleInstances, AnswerForm::Boolean},
    {"Persistence", actob::Persistence, AnswerForm::Integer},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    {"IsClass", actob::IsClassObject, AnswerForm::Boolean},
    ListRow<related::kAnalysisObjectFlow, actob::GetObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisObject, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisObjectRows))

CAnalysisObject::CAnalysisObject() : CAnalysisActivityElement(rtkinds::kAnalysisObjectIid) {}

}  // namespace vorm::rt
