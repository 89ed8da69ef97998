// CAnalysisSwimLane: see CAnalysisSwimLane.h.
#include "rtdomain/CAnalysisSwimLane.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actob = rtkinds::analysisobject;
namespace swimlane = rtkinds::swimlane;

// MultipleInstances, Persistence and AnalysisObjectFlows use the ids of analysisobject, so a
// change to one of those ids alters both this table and that of CAnalysisObject. The two vertex
// lists come from different tool members, GetStateVertices and GetAllStateVertices; neither is
// filtered from the other here.
constexpr AttributeRow kAnalysisSwimLaneRows[] = {
    analysisrows::kLogicalName,
    {"MultipleInstances", actob::MultipleInstances, AnswerForm::Boolean},
    {"Persistence", actob::Persistence, AnswerForm::Integer},
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    ListRow<related::kAnalysisStateVertex, swimlane::GetStateVertices>("AnalysisStateVertices"),
    ListRow<related::kAnalysisStateVertex, swimlane::GetAllStateVertices>("AllAnalysisStateVertices"),
    ListRow<related::kAnalysisObjectFlow, actob::GetObjectFlows>("AnalysisObjectFlows"),
};

}  // namespace

// As with the other activity elements, the inherited attributes are taken from CModelElement and
// the tool object comes through ActivityLevel.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSwimLane, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSwimLaneRows))

CAnalysisSwimLane::CAnalysisSwimLane() : CAnalysisActivityElement(rtkinds::kAnalysisSwimLaneIid) {}

}  // namespace vorm::rt
