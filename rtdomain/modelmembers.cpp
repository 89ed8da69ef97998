// The shared members of the model layer's element classes: see modelmembers.h.
#include "rtdomain/modelmembers.h"

#include "rtdomain/CElement.h"
#include "rtdomain/domainobject.h"
#include "rtdomain/messages.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace k = rtkinds;

// The failure line is written here, so a caller that gets null only has to return.
CDomainObject* RequireModel(CDomainObject& element, QueryResult& result) {
  CDomainObject* model = element.GetModel(1);
  if (model == nullptr) ReportElementFailure(element, kMsgNoModel, result);
  return model;
}

// Each index is the item's position in the collection, so null items leave gaps: with item 2 of 3
// null, the elements get 1 and 3. A false from EmitElement ends the walk and becomes the result.
bool EmitElementList(std::string_view className, CDomainObject* model, const ToolObject& collection,
                     CDomainObject& parent, QueryResult& result) {
  return ForEachItem(collection, [&](const ToolObject& item, short index) {
    return EmitElement(className, model, item, index, parent, result);
  });
}

bool EmitToolElement(CDomainObject* model, const ToolObject& tool, int index, CDomainObject& parent,
                     QueryResult& result) {
  if (!tool) return true;  // no tool object: no element, and nothing written
  const std::string identity = tool.Text(k::object::IdentifyClass);
  short kind = 0;
  // Only a class needs its kind to pick the element class; without a kind object it stays 0.
  if (identity == "Class") {
    const ToolObject kindObject = tool.Object(k::cls::ClassKind);
    if (kindObject) kind = kindObject.Short(k::enumvalue::Value);
  }
  const std::string className = ElementClassForTool(identity, kind);
  // An empty class name counts as success, so a caller's walk goes on past tool objects that no
  // element class stands for.
  return className.empty() || EmitElement(className, model, tool, index, parent, result);
}

ToolObject FindItemByName(const ToolObject& collection, const std::string& name, short* index) {
  ToolObject found;
  // Returning false here means found, not failed, so the walk's own result is ignored. Without a
  // match, index keeps the caller's value.
  ForEachItem(collection, [&](const ToolObject& item, short i) {
    if (item.Text(k::element::Name) != name) return true;
    found = item;
    if (index) *index = i;
    return false;
  });
  return found;
}

void EmitOwnedStateMachines(CDomainObject& element, CDomainObject* model, const ToolObject& owner,
                            QueryResult& result) {
  if (!owner) return;
  EmitElementList("CAnalysisStateMachine", model, owner.Object(k::statemachineowner::StateMachines), element, result);
}

ToolObject ToolModelOf(CDomainObject* model) {
  // The cast gives null for a null model as well as for one not derived from CBase, so one test
  // covers both.
  auto* owner = dynamic_cast<CBase*>(model);
  return owner ? owner->ToolModel() : ToolObject();
}

ToolObject QueryToolInterface(const ToolObject& object, REFIID iid) {
  if (!object) return ToolObject();
  IDispatch* found = nullptr;
  // A successful call has already counted a reference for the caller, which the returned
  // ToolObject takes over.
  if (FAILED(object.get()->QueryInterface(iid, reinterpret_cast<void**>(&found))) || found == nullptr)
    return ToolObject();
  return ToolObject(found, false);
}

bool IsEmptyDiagram(const ToolObject& diagram) {
  // One item or note view is enough to make the diagram non-empty; the documentation is read only
  // when both counts are zero.
  if (diagram.Object(k::diagram::Items).Short(k::collection::Count) > 0) return false;
  if (diagram.Object(k::diagram::GetNoteViews).Short(k::collection::Count) > 0) return false;
  return diagram.Text(k::diagram::Documentation).empty();
}

bool IsUseCaseDiagram(const ToolObject& diagram) { return diagram.Boolean(k::classdiagram::IsUseCaseDiagram); }

}  // namespace vorm::rt
