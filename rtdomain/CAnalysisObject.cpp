// CAnalysisObject: see CAnalysisObject.h.
#include "rtdomain/CAnalysisObject.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actob = rtkinds::analysisobject;

// Each row pairs the attribute name a query uses with a member id of the tool object and the form
// of the answer. The two names need not match: "IsClass" reads the member IsClassObject.
constexpr AttributeRow kAnalysisObjectRows[] = {
    analysisrows::kLogicalName,
    {"MultipleInstances", actob::MultipleInstances, AnswerForm::Boolean},
    {"Persistence", actob::Persistence, AnswerForm::Integer},
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    {"IsClass", actob::IsClassObject, AnswerForm::Boolean},
    ListRow<related::kAnalysisObjectFlow, actob::GetObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

// The inherited attributes come straight from CModelElement, although the C++ base is
// CAnalysisActivityElement.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisObject, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisObjectRows))

CAnalysisObject::CAnalysisObject() : CAnalysisActivityElement(rtkinds::kAnalysisObjectIid) {}

}  // namespace vorm::rt
