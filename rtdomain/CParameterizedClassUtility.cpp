// CParameterizedClassUtility: see CParameterizedClassUtility.h.
#include "rtdomain/CParameterizedClassUtility.h"

namespace vorm::rt {

// Combines the CClass attributes with the parameters table of CClassVariant, so this variant needs
// no code.
VORM_RT_DEFINE_CLASS_UNIT(CParameterizedClassUtility, CreateElementInstance, &CClass::ClassAttributes(),
                          CClassVariant::ParametersTable())

}  // namespace vorm::rt
