// CUseCaseDiagram: see CUseCaseDiagram.h.
#include "rtdomain/CUseCaseDiagram.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CUseCaseDiagram, CreateElementInstance, &CClassDiagram::ClassAttributes())

}  // namespace vorm::rt
