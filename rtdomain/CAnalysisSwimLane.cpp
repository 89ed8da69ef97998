// CAnalysisSwimLane: see CAnalysisSwimLane.h.
#include "rtdomain/CAnalysisSwimLane.h"

#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;
namespace actob = rtkinds::analysisobject;
namespace swimlane = rtkinds::swimlane;

const AttributeRow kAnalysisSwimLaneRows[] = {
    {"LogicalName", actel::LogicalName, AnswerForm::Text},
    {"MultipleInstances", actob::MultipleInstances, AnswerForm::Boolean},
    {"Persistence", actob::Persistence, AnswerForm::Integer},
    {"ChildDirName", actel::GetChildDirName, AnswerForm::Text},
    {"FileName", actel::GetFileName, AnswerForm::Text},
    {"Version", actel::GetVersion, AnswerForm::Text},
    {"IsCheckedOut", actel::IsCheckedOut, AnswerForm::Boolean},
    {"IsChildDirCheckedOut", actel::IsChildDirCheckedOut, AnswerForm::Boolean},
    RequiredRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    ListRow<related::kAnalysisStateVertex, swimlane::GetStateVertices>("AnalysisStateVertices"),
    ListRow<related::kAnalysisStateVertex, swimlane::GetAllStateVertices>("AllAnalysisStateVertices"),
    ListRow<related::kAnalysisObjectFlow, actob::GetObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSwimLane, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSwimLaneRows))

CAnalysisSwimLane::CAnalysisSwimLane() : CAnalysisActivityElement(rtkinds::kAnalysisSwimLaneIid) {}

}  // namespace vorm::rt
