// CCompositeState: see CCompositeState.h.
#include "rtdomain/CCompositeState.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The diagram that shows the inside of the state: its state machine's
// diagram for a state that no other state holds, else the sub-diagram of
// the state's view found in that diagram. Null when there is none.
ToolObject InsideDiagram(const ToolObject& state) {
  const ToolObject machine = state.Object(k::statevertex::ParentStateMachine);
  if (!machine) return ToolObject();
  const ToolObject diagram = machine.Object(k::statemachine::Diagram);
  if (!diagram) return ToolObject();
  const ToolObject parent = state.Object(k::statevertex::ParentCompositeState);
  if (!parent || parent.Identity() == state.Identity()) return diagram;
  const ToolObject view = QueryDispatch(FindStateView(diagram.Object(k::diagram::ItemViews), state).get());
  return view ? view.Object(k::compositestateview::StateDiagram) : ToolObject();
}

// SubDiagram: the model is needed only once there is a diagram to answer.
void AnswerSubDiagram(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  const ToolObject diagram = InsideDiagram(level);
  if (!diagram) return;
  if (CDomainObject* model = RequireModel(element, result))
    EmitElement(related::kStateDiagram, model, diagram, 0, element, result);
}

void AnswerHasSubDiagram(CDomainObject&, const ToolObject& level, QueryResult& result) {
  result.Write(kQuerySucceeded, InsideDiagram(level) ? "True" : "False");
}

constexpr AttributeRow kCCompositeStateRows[] = {
    WrappedRow<k::compositestate::EntryAction>("EntryAction", related::kAction),
    WrappedRow<k::compositestate::ExitAction>("ExitAction", related::kAction),
    ListRow<related::kTransition, k::compositestate::Transitions>("Transitions"),
    WrappedListRow<k::compositestate::States>("States", related::kStateVertex),
    Describe(CustomRow("SubDiagram", k::statevertex::ParentStateMachine, &AnswerSubDiagram), Described::One,
             "CStateDiagram"),
    Describe(CustomRow("HasSubDiagram", k::statevertex::ParentStateMachine, &AnswerHasSubDiagram), Described::Text),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCompositeState, CreateElementInstance, &CStateVertex::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CCompositeState>, kCCompositeStateRows))

}  // namespace vorm::rt
