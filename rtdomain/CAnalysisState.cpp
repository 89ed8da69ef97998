// CAnalysisState: see CAnalysisState.h.
#include "rtdomain/CAnalysisState.h"

#include "rtdomain/analysisrows.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// History is the one row with an id named here. The others are shared constants, so an edit to one
// of them in analysisrows.h also changes the other analysis tables that list it.
constexpr AttributeRow kCAnalysisStateRows[] = {
    analysisrows::kLogicalName,
    analysisrows::kFileName,
    {"History", k::analysisstate::History, AnswerForm::Boolean},
    analysisrows::kVersion,
    analysisrows::kIsCheckedOut,
    analysisrows::kIsChildDirCheckedOut,
    analysisrows::kOwner,
    analysisrows::kParentMachine,
    analysisrows::kParent,
    analysisrows::kTransitions,
};

}  // namespace

// The held elements come from two shared row sets, instantiated for CAnalysisState and added after
// the class's own rows.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisState, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisState>, kCAnalysisStateRows),
                          analysisrows::Table<CAnalysisState>(analysisrows::kHeldStatesAndActions),
                          analysisrows::Table<CAnalysisState>(analysisrows::kHeldMachinesAndAll))

}  // namespace vorm::rt
