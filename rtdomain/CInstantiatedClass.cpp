// CInstantiatedClass: see CInstantiatedClass.h.
#include "rtdomain/CInstantiatedClass.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CInstantiatedClass, CreateElementInstance, &CClass::ClassAttributes())

}  // namespace vorm::rt
