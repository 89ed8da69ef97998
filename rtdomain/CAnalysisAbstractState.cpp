// CAnalysisAbstractState: see CAnalysisAbstractState.h.
#include "rtdomain/CAnalysisAbstractState.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisAbstractStateRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    {"QualifiedName", k::element::GetQualifiedName, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisAbstractState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisAbstractState>, kCAnalysisAbstractStateRows),
                          analysisrows::Table<CAnalysisAbstractState>(analysisrows::kUnit),
                          analysisrows::Table<CAnalysisAbstractState>(analysisrows::kPlaced),
                          analysisrows::Table<CAnalysisAbstractState>(analysisrows::kContained))

}  // namespace vorm::rt
