// CEventGuard: see CEventGuard.h.
#include "rtdomain/CEventGuard.h"

#include <string>

#include "rtdomain/modelmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// EventName: the name of an event that is a plain "Event"; nothing for the
// kinds of event that stand for ports and protocol roles.
void AnswerEventName(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (RequireModel(element, result) == nullptr) return;
  const ToolObject event = level.Object(k::eventguard::Event);
  if (!event || event.Text(k::object::IdentifyClass) != "Event") return;
  result.Write(kQuerySucceeded, event.Text(k::element::Name));
}

// The collection of the event that holds its ports (or signals): a port
// event has both, a protocol-role event signals only; null otherwise.
ToolObject EventCollection(const ToolObject& event, bool ports) {
  const std::string kind = event.Text(k::object::IdentifyClass);
  const ToolObject dispatch = QueryDispatch(event.get());
  if (!dispatch) return ToolObject();
  if (kind == "PortEvent") return dispatch.Object(ports ? k::portevent::Ports : k::portevent::Signals);
  if (!ports && kind == "ProtocolRoleEvent") return dispatch.Object(k::protocolroleevent::Signals);
  return ToolObject();
}

template <const char* Related, bool Ports>
void AnswerEventList(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject event = level.Object(k::eventguard::Event);
  if (event) EmitElementList(Related, model, EventCollection(event, Ports), element, result);
}

constexpr AttributeRow kCEventGuardRows[] = {
    RelatedRow<related::kTransition, k::eventguard::ParentTransition>("ParentTransition"),
    {"Guard", k::eventguard::Guard, AnswerForm::Text},
    Describe(CustomRow("EventName", k::eventguard::Event, &AnswerEventName), Described::Text),
    Describe(CustomRow("Ports", k::eventguard::Event, &AnswerEventList<related::kPort, true>), Described::Many,
             "CPort"),
    Describe(CustomRow("Signals", k::eventguard::Event, &AnswerEventList<related::kSignal, false>), Described::Many,
             "CSignal"),
};

constexpr AttributeRow kTransitionRowsForTrigger[] = {
    RelatedRow<related::kTransition, k::eventguard::ParentTransition>("ParentTransition"),
};
constexpr AttributeRow kEventRowsForTrigger[] = {
    RelatedRow<related::kEvent, k::eventguard::Event>("Event"),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CEventGuard, CreateElementInstance, &CElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CEventGuard>, kCEventGuardRows))

AttributeTable CEventGuard::TransitionTableForTrigger() {
  return MakeAttributeTable(&LevelOf<CEventGuard>, kTransitionRowsForTrigger);
}

AttributeTable CEventGuard::EventTableForTrigger() {
  return MakeAttributeTable(&LevelOf<CEventGuard>, kEventRowsForTrigger);
}

}  // namespace vorm::rt
