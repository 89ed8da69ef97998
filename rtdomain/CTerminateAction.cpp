// CTerminateAction: see CTerminateAction.h.
#include "rtdomain/CTerminateAction.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CTerminateAction, CreateElementInstance, &CAction::ClassAttributes())

}  // namespace vorm::rt
