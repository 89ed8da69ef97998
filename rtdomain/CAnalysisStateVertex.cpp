// CAnalysisStateVertex: see CAnalysisStateVertex.h.
#include "rtdomain/CAnalysisStateVertex.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisStateVertexRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kVersion,
    analysisrows::kParent,
    ListRow<related::kAnalysisSwimLane, k::activityvertex::GetSwimLanes>("AnalysisSwimLanes"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateVertex, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateVertex>, kCAnalysisStateVertexRows),
                          analysisrows::Table<CAnalysisStateVertex>(analysisrows::kUnit),
                          analysisrows::Table<CAnalysisStateVertex>(analysisrows::kPlaced))

}  // namespace vorm::rt
