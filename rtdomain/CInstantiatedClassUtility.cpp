// CInstantiatedClassUtility: see CInstantiatedClassUtility.h.
#include "rtdomain/CInstantiatedClassUtility.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CInstantiatedClassUtility, CreateElementInstance, &CClass::ClassAttributes())

}  // namespace vorm::rt
