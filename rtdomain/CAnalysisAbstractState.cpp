// CAnalysisAbstractState: see CAnalysisAbstractState.h.
#include "rtdomain/CAnalysisAbstractState.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr AttributeRow kCAnalysisAbstractStateRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kChildDirName,
    analysisrows::kFileName,
    {"QualifiedName", k::element::GetQualifiedName, AnswerForm::Text},
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    analysisrows::kParentMachine,
    analysisrows::kTransitions,
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAnalysisAbstractState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisAbstractState>, kCAnalysisAbstractStateRows),
                          analysisrows::Table<CAnalysisAbstractState>(analysisrows::kHeldStatesAndActions),
                          analysisrows::Table<CAnalysisAbstractState>(analysisrows::kHeldMachinesAndAll))

}  // namespace vorm::rt
