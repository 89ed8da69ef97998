// CStateMachine: see CStateMachine.h.
#include "rtdomain/CStateMachine.h"

#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Diagram: the machine's state diagram once it holds a model element; a
// diagram with none is not answered. A diagram that gives no collection of
// its model elements is a failed tool call.
void AnswerDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject diagram = level.Object(k::statemachine::Diagram);
  if (!diagram) return;
  const ToolObject items = diagram.Object(k::diagram::Items);
  if (!items) throw ToolError(E_POINTER, std::string());
  if (items.Short(k::collection::Count) > 0) EmitElement(related::kStateDiagram, model, diagram, 0, element, result);
}

constexpr AttributeRow kCStateMachineRows[] = {
    WrappedRow<k::statemachine::ParentClassifier>("ParentClassifier", related::kClassifier),
    RelatedRow<related::kCompositeState, k::statemachine::Top>("Top"),
    Describe(CustomRow("Diagram", k::statemachine::Diagram, &AnswerDiagram), Described::One, related::kStateDiagram),
    WrappedListRow<k::statemachine::GetAllStates>("AllStates", related::kStateVertex),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CStateMachine, CreateElementInstance, &CElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CStateMachine>, kCStateMachineRows))

void CStateMachine::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  try {
    const ToolObject owner = QueryDispatch(FindToolElement(request.Argument(1), result).get());
    if (!owner) return;
    const ToolObject machine = owner.Object(k::classifier::StateMachine);
    if (machine) Attach(model, machine.get(), result, GetIndex(), nullptr);
  } catch (const ToolError& error) {
    ReportToolError(*this, error, result);
  }
}

std::string CStateMachine::GetId(QueryResult& result) {
  if (!level_) throw ToolError(E_POINTER, std::string());
  // A machine is keyed by its state diagram's owner: without a diagram it
  // has no key, and the reply says why (6524) rather than failing as a tool
  // call (6106 without a description), which would say the tool broke where
  // the model merely has no diagram for the machine.
  const ToolObject diagram = level_.Object(k::statemachine::Diagram);
  if (!diagram) {
    ReportElementFailure(*this, kMsgStateMachineWithoutDiagram, result);
    return std::string();
  }
  const ToolObject owner = diagram.Object(k::diagram::Parent);
  if (!owner) throw ToolError(E_POINTER, std::string());
  const std::string id = owner.Text(k::element::GetUniqueID);
  // An owner without a unique id would give every such machine one key:
  // the machine's own identifier stands in for it.
  return id.empty() ? ReadElementId() : id;
}

void CStateMachine::ShowInTool(QueryResult& result) {
  if (!level_) {
    OnError(result);
    return ReportElementFailure(*this, kMsgNoToolObject, result);
  }
  if (GetModel(1) == nullptr) return ReportElementFailure(*this, kMsgNoModel, result);
  if (!ToolApplication()) throw ToolError(E_POINTER, std::string());
  ToolApplication().Put(k::application::Visible.id, _variant_t(true));
  const ToolObject diagram = level_.Object(k::statemachine::Diagram);
  if (!diagram) throw ToolError(E_POINTER, std::string());
  diagram.Put(k::diagram::Visible.id, _variant_t(true));
}

}  // namespace vorm::rt
