// CMetaClass: see CMetaClass.h.
#include "rtdomain/CMetaClass.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CMetaClass, CreateElementInstance, &CClass::ClassAttributes())

}  // namespace vorm::rt
