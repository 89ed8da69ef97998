// What the element classes of classes and relationships share: see
// classesmembers.h.
#include "rtdomain/classesmembers.h"

#include <memory>

#include "rtdomain/CElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/registry.h"
#include "rtdomain/request.h"

namespace vorm::rt {

// The model is required before the tool is asked, so an element without one reads nothing. No
// class name goes to EmitToolElement: the class follows from the tool object alone.
void AnswerRelatedByKind(CDomainObject& element, const ToolObject& level, ToolMember member, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject related = level.Object(member);
  if (related) EmitToolElement(model, related, 0, element, result);
}

ToolObject RequireToolModel(CDomainObject& element, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return ToolObject();
  ToolObject toolModel = ToolModelOf(model);
  if (!toolModel) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
  }
  return toolModel;
}

// Only a null collection fails here; one without items is returned like any other.
ToolObject ModelCollection(CDomainObject& element, const ToolObject& toolModel, ToolMember member,
                           QueryResult& result) {
  ToolObject collection = toolModel.Object(member);
  if (!collection) {
    element.OnError(result);
    ReportElementFailure(element, kMsgNoToolObject, result);
  }
  return collection;
}

// The returned pointer is not the caller's to delete: it belongs to the cache.
CDomainObject* CachedElement(std::string_view className, CDomainObject* model, const ToolObject& tool,
                             CDomainObject* parent, CDomainObject& failing, QueryResult& result) {
  std::unique_ptr<CDomainObject> element = CreateObjectByClassName(className, result);
  if (!element) {
    ReportElementFailure(failing, kMsgCannotWrapToolObject, result);
    return nullptr;
  }
  element->SetExtraText(std::string());
  element->Attach(model, tool.get(), result, 0, parent);
  // Attach's outcome is read from the shared result, so the caller passes one that is still Ok.
  if (!result.Ok()) return nullptr;
  if (!element->IsValid()) {
    ReportElementFailure(failing, kMsgCollectionMemberInvalid, result);
    return nullptr;
  }
  // The key is known only after attaching. A second request for one tool element therefore builds
  // a second object, finds the first under its key and drops the new one on return.
  if (CDomainObject* cached = ElementCache::Find(element->GetKey())) return cached;
  // Taken before Add, which may empty the unique_ptr.
  CDomainObject* made = element.get();
  return ElementCache::Add(element, result) && result.Ok() ? made : nullptr;
}

}  // namespace vorm::rt
