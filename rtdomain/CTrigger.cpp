// CTrigger: see CTrigger.h.
#include "rtdomain/CTrigger.h"

#include "rtdomain/modelmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Ports and Signals: the event's collections, whatever kind of event it is.
template <const char* Related, const rtkinds::Member& M>
void AnswerTriggerList(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  CDomainObject* model = RequireModel(element, result);
  if (model == nullptr) return;
  const ToolObject event = QueryDispatch(level.Object(k::eventguard::Event).get());
  if (event) EmitElementList(Related, model, event.Object(M), element, result);
}

constexpr AttributeRow kCTriggerGuardRows[] = {
    {"Guard", k::eventguard::Guard, AnswerForm::Text},
};
constexpr AttributeRow kCTriggerRows[] = {
    Describe(CustomRow("Ports", k::eventguard::Event, &AnswerTriggerList<related::kPort, k::portevent::Ports>),
             Described::Many, "CPort"),
    Describe(CustomRow("Signals", k::eventguard::Event, &AnswerTriggerList<related::kSignal, k::portevent::Signals>),
             Described::Many, "CSignal"),
};

}  // namespace

// In the order the description shows them: the element's names and
// documentation, its unique id, its transition, guard and event, and the
// event's ports and signals.
VORM_RT_DEFINE_CLASS_UNIT(CTrigger, CreateElementInstance, nullptr, ElementTableWithoutIdentityOrId(),
                          CTrigger::ModelElementAttributeTable(), UniqueIdTable(),
                          CTrigger::TransitionTableForTrigger(),
                          MakeAttributeTable(&LevelOf<CTrigger>, kCTriggerGuardRows), CTrigger::EventTableForTrigger(),
                          MakeAttributeTable(&LevelOf<CTrigger>, kCTriggerRows))

}  // namespace vorm::rt
