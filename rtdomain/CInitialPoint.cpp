// CInitialPoint: see CInitialPoint.h.
#include "rtdomain/CInitialPoint.h"

namespace vorm::rt {

VORM_RT_DEFINE_CLASS_UNIT(CInitialPoint, CreateElementInstance, &CStateVertex::ClassAttributes())

void CInitialPoint::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject found = FindConstructed(*this, request, rtkinds::kChoicePointIid, result);
    // The interface asked for above is shared with choice points, so only the kind text tells them
    // apart. Any other kind leaves this element unattached, and nothing is written here.
    if (found && found.Text(rtkinds::object::IdentifyClass) == "InitialPoint")
      Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
