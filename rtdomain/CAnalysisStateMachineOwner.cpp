// CAnalysisStateMachineOwner: see CAnalysisStateMachineOwner.h.
#include "rtdomain/CAnalysisStateMachineOwner.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The machines are the only attribute this level adds; the rest is inherited.
constexpr AttributeRow kCAnalysisStateMachineOwnerRows[] = {
    ListRow<related::kAnalysisStateMachine, k::statemachineowner::StateMachines>("AnalysisStateMachines"),
};

}  // namespace

// The chain goes on to CElement, so this class does not take in the attribute table of
// CModelElement.
VORM_RT_DEFINE_CLASS_UNIT(CAnalysisStateMachineOwner, CreateElementInstance, &CElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAnalysisStateMachineOwner>, kCAnalysisStateMachineOwnerRows))

}  // namespace vorm::rt
