// CStateVertex: see CStateVertex.h.
#include "rtdomain/CStateVertex.h"

#include <set>
#include <string>
#include <utility>
#include <vector>
#include "rtdomain/messages.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// FullName: the names of the enclosing states, outermost first, and the
// vertex's own, joined by ":". A state that is its own enclosing state ends
// the walk; tool data that leads back to a state on the way is refused
// (6508) instead of walked for ever, and so is a nesting deeper than any
// model has (6527, naming the bound): that one leads back nowhere, and the
// words of a circle would send its user looking for one.
void AnswerFullName(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  std::vector<ToolObject> way{level};
  std::set<IUnknown*> seen{level.Identity()};
  for (;;) {
    ToolObject parent = way.back().Object(k::statevertex::ParentCompositeState);
    if (!parent || parent.Identity() == way.back().Identity()) break;
    if (!seen.insert(parent.Identity()).second) return ReportElementFailure(element, kMsgToolDataLoops, result);
    if (way.size() > kMaxNesting) {
      result.WriteLine(kQueryFailed,
                       FormatDomainMessage(kMsgStatesNestedTooDeep, element.GetClassName(), std::to_string(kMaxNesting)));
      return;
    }
    way.push_back(std::move(parent));
  }
  std::string name;
  for (auto it = way.rbegin(); it != way.rend(); ++it) {
    if (it != way.rbegin()) name += ':';
    name += it->Text(k::element::Name);
  }
  result.Write(kQuerySucceeded, name);
}

constexpr AttributeRow kCStateVertexRows[] = {
    RelatedRow<related::kStateMachine, k::statevertex::ParentStateMachine>("ParentStateMachine"),
    ListRow<related::kTransition, k::statevertex::GetIncomingTransitions>("IncomingTransitions"),
    {"StateKind", k::object::IdentifyClass, AnswerForm::Text, nullptr, ToolFailure::EndRequest},
    ListRow<related::kTransition, k::statevertex::GetOutgoingTransitions>("OutgoingTransitions"),
    RelatedRow<related::kCompositeState, k::statevertex::ParentCompositeState>("ParentCompositeState"),
    Describe(CustomRow("FullName", k::statevertex::ParentCompositeState, &AnswerFullName, ToolFailure::EndRequest),
             Described::Text),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CStateVertex, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CStateVertex>, kCStateVertexRows))

}  // namespace vorm::rt
