// CAnalysisDecision: see CAnalysisDecision.h.
#include "rtdomain/CAnalysisDecision.h"

#include "rtdomain/analysisrows.h"
#include "rtdomain/behaviourunit.h"
#include "rtdomain/classunit.h"

namespace vorm::rt {

namespace {

constexpr AttributeRow kAnalysisDecisionRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    analysisrows::kParentMachine,
    analysisrows::kParent,
    analysisrows::kTransitions,
    analysisrows::kSwimLanes,
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisDecision, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&ActivityLevel, kAnalysisDecisionRows))

CAnalysisDecision::CAnalysisDecision() : CAnalysisActivityElement(rtkinds::kAnalysisDecisionIid) {}

}  // namespace vorm::rt
