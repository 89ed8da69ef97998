// What the element classes of classes and relationships share: see
// classesmembers.h.
#include "rtdomain/classesmembers.h"

#include "rtdomain/CElement.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/request.h"

namespace vorm::rt {

void ConstructFromKey(CElement& element, CDomainObject* model, const QueryRequest& request, REFIID iid,
                      QueryResult& result) {
  try {
    const ToolObject found = QueryToolInterface(element.FindToolElement(request.Argument(1), result), iid);
    if (found) element.Attach(model, found.get(), result, element.GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(element, error, result);
  }
}

void AnswerRelatedByKind(CDomainObject& element, const ToolObject& level, ToolMember member, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject related = level.Object(member);
  if (related) EmitToolElement(model, related, 0, element, result);
}

}  // namespace vorm::rt
