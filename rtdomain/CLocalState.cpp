// CLocalState: see CLocalState.h.
#include "rtdomain/CLocalState.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CLocalState, CreateElementInstance, &CAction::ClassAttributes())

}  // namespace vorm::rt
