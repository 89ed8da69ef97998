// CPort: see CPort.h.
#include "rtdomain/CPort.h"

#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Answers queries about a port by reading the tool object that Attach stores. A table maps
// attribute names to tool members, and PortLevel hands the table its object. Construct starts from
// a request key instead, and what CClassifierRole answers stays available beside the table.
const ToolObject& PortLevel(const CDomainObject& element) { return static_cast<const CPort&>(element).PortObject(); }

// EndPort: a port is an end port when the tool does not mark it as a
// relay port.
void AnswerEndPort(CDomainObject&, const ToolObject& level, QueryResult& result) {
  // The flag is inverted: a port with Relay true answers "False", one with Relay false answers
  // "True".
  result.Write(kQuerySucceeded, level.Boolean(k::port::Relay) ? "False" : "True");
}

// Rows that name no failure policy take the default of AttributeRow.
constexpr AttributeRow kPortRows[] = {
    // A failed read ends the request, as for the two literals below.
    Describe({"EndPort", k::port::Relay, AnswerForm::Custom, nullptr, ToolFailure::EndRequest, ElementModel::Own,
              &AnswerEndPort},
             Described::Text),
    {"Wired", k::port::Wired, AnswerForm::Boolean},
    {"Notification", k::port::Notification, AnswerForm::Boolean},
    {"Protocol", k::port::Protocol, AnswerForm::Element, "CProtocol"},
    {"Visibility", k::port::Visibility, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"RegistrationMode", k::port::RegistrationMode, AnswerForm::EnumLiteral, nullptr, ToolFailure::EndRequest},
    {"Cardinality", k::port::Cardinality, AnswerForm::Text},
    {"Conjugated", k::port::Conjugated, AnswerForm::Boolean},
    {"RegistrationString", k::port::RegistrationString, AnswerForm::Text},
    {"Published", k::port::Published, AnswerForm::Boolean},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CPort, CreateElementInstance, &CClassifierRole::ClassAttributes(),
                          MakeAttributeTable(&PortLevel, kPortRows))

bool CPort::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  // Both checks come before port_ changes, so a refused object leaves the earlier binding in
  // place.
  if (tool == nullptr || !BindsInterface(*this, tool, k::kPortIid, result)) return false;
  // Attaching the same pointer again keeps the existing wrapper.
  if (port_.get() != tool) port_ = ToolObject(tool);
  return CClassifierRole::Attach(model, tool, result, index, parent);
}

// Uses the same interface id that Attach checks.
void CPort::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kPortIid, false, result);
}

}  // namespace vorm::rt
