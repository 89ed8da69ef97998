// The analysis activity elements' shared level and answers: see
// analysisactivity.h.
#include "rtdomain/analysisactivity.h"

#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

bool CAnalysisActivityElement::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                      CDomainObject* parent) {
  if (tool == nullptr) return false;
  // An object without the dispatch interface leaves this level empty: its
  // own attributes then say that it has no tool object.
  activity_ = QueryToolInterface(ToolObject(tool), uuidof<IDispatch>());
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CAnalysisActivityElement::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, toolInterface_, false, result);
}

const ToolObject& ActivityLevel(const CDomainObject& element) {
  return static_cast<const CAnalysisActivityElement&>(element).ActivityObject();
}

}  // namespace vorm::rt
