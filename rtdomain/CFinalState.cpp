// CFinalState: see CFinalState.h.
#include "rtdomain/CFinalState.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CFinalState, CreateElementInstance, &CStateVertex::ClassAttributes())

}  // namespace vorm::rt
