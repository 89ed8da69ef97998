// CAnalysisState: see CAnalysisState.h.
#include "rtdomain/CAnalysisState.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisStateRows[] = {
    analysisrows::kLogicalName,
    {"History", k::analysisstate::History, AnswerForm::Boolean},
    analysisrows::kVersion,
    analysisrows::kParent,
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisState>, kCAnalysisStateRows),
                          analysisrows::Table<CAnalysisState>(analysisrows::kUnit),
                          analysisrows::Table<CAnalysisState>(analysisrows::kPlaced),
                          analysisrows::Table<CAnalysisState>(analysisrows::kContained))

}  // namespace vorm::rt
