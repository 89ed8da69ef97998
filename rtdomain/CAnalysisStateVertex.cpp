// CAnalysisStateVertex: see CAnalysisStateVertex.h.
#include "rtdomain/CAnalysisStateVertex.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

// Every row is a shared one, so how a vertex answers is settled in analysisrows.h. A row meant for
// vertices alone belongs in this table, not there.
constexpr AttributeRow kCAnalysisStateVertexRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kFileName,
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    analysisrows::kParentMachine,
    analysisrows::kParent,
    analysisrows::kTransitions,
    analysisrows::kSwimLanes,
};

}  // namespace

// The level named here must be that of CAnalysisStateVertex, the class the unit is defined for.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateVertex, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateVertex>, kCAnalysisStateVertexRows))

}  // namespace vorm::rt
