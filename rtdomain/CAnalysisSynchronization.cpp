// CAnalysisSynchronization: see CAnalysisSynchronization.h.
#include "rtdomain/CAnalysisSynchronization.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

namespace actel = rtkinds::activityelement;

// The owner has a RelatedRow of its own instead of the shared kOwner row that the state and vertex
// tables use. Putting kOwner here would also change how a missing owner is answered.
constexpr AttributeRow kAnalysisSynchronizationRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    RelatedRow<related::kAnalysisStateMachineOwner, actel::StateMachineOwner>("AnalysisStateMachineOwner"),
    analysisrows::kParentMachine,
    analysisrows::kParent,
    analysisrows::kTransitions,
    analysisrows::kSwimLanes,
};

}  // namespace

// The rows are read through ActivityLevel, so they apply to the object bound under the interface
// id that the constructor gives the base.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisSynchronization, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisSynchronizationRows))

CAnalysisSynchronization::CAnalysisSynchronization() : CAnalysisActivityElement(rtkinds::kAnalysisSynchronizationIid) {}

}  // namespace vorm::rt
