// CClassUtility: see CClassUtility.h.
#include "rtdomain/CClassUtility.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CClassUtility, CreateElementInstance, &CClass::ClassAttributes())

}  // namespace vorm::rt
