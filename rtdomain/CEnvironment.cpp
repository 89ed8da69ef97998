// CEnvironment: see CEnvironment.h.
#include "rtdomain/CEnvironment.h"

#include <string>

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

constexpr char kEnvironmentKind[] = "Environment";

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CEnvironment, CreateElementInstance, &CInteractionInstance::ClassAttributes())

bool CEnvironment::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                          CDomainObject* parent) {
  if (tool == nullptr) return false;
  if (environment_.get() != tool) environment_ = ToolObject(tool);
  return CInteractionInstance::Attach(model, tool, result, index, parent);
}

// The instance the key names, when the tool says it is an environment: so
// an environment's key builds it again once the cache has let it go
// ("#Clean#", "#Refresh#"), as every other element's key does; a report
// that kept the key would otherwise fail on it. Built from a request as
// every class is, its "#Connect#" and "#Construct2#" answer as those of
// any class without them.
void CEnvironment::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject found = FindToolElement(request.Argument(1), result);
    if (found && found.Text(k::object::IdentifyClass) == kEnvironmentKind)
      Attach(model, found.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

}  // namespace vorm::rt
