// CDestroyAction: see CDestroyAction.h.
#include "rtdomain/CDestroyAction.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CDestroyAction, CreateElementInstance, &CAction::ClassAttributes())

}  // namespace vorm::rt
