// CParameterizedClass: see CParameterizedClass.h.
#include "rtdomain/CParameterizedClass.h"

namespace vorm::rt {

// Joins the attributes of CClass to the formal parameters table from CClassVariant, adding no
// behaviour.
VORM_RT_DEFINE_CLASS_UNIT(CParameterizedClass, CreateElementInstance, &CClass::ClassAttributes(),
                          CClassVariant::ParametersTable())

}  // namespace vorm::rt
