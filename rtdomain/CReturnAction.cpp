// CReturnAction: see CReturnAction.h.
#include "rtdomain/CReturnAction.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CReturnAction, CreateElementInstance, &CResponseAction::ClassAttributes())

}  // namespace vorm::rt
