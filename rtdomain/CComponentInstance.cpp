// CComponentInstance: see CComponentInstance.h.
#include "rtdomain/CComponentInstance.h"

#include <string>

#include "rtdomain/componentmembers.h"
#include "rtdomain/protocol.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace ci = rtkinds::componentinstance;

// The cast is unchecked, so the element must be a CComponentInstance.
const ToolObject& InstanceLevel(const CDomainObject& element) {
  return static_cast<const CComponentInstance&>(element).InstanceObject();
}

// A port number as the tool holds it, whatever its width: a 32-bit port
// above 32767 is written whole, never cut to 16 bits.
template <const rtkinds::Member& Port>
void AnswerPort(CDomainObject&, const ToolObject& level, QueryResult& result) {
  // The value is taken as a long, which is 32 bits wide on Windows. Port 40000 is therefore
  // written as "40000", where a signed 16-bit value would give -25536.
  const long port = level.Invoke(Port);
  result.Write(kQuerySucceeded, std::to_string(port));
}

constexpr AnswerForm kText = AnswerForm::Text;
constexpr AnswerForm kInteger = AnswerForm::Integer;

// The three ports are custom rows so that AnswerPort writes them, not the Integer form that
// LoadDelay and LoadOrder use. The port's tool member is a template argument, so one function
// serves all three, and Describe states that the answer is text.
const AttributeRow kInstanceRows[] = {
    {"UserParameters", ci::UserParameters, kText},
    {"LoadDelay", ci::LoadDelay, kInteger},
    {"Component", ci::Component, AnswerForm::Element, "CComponent"},
    Describe(CustomRow("LogsPort", &AnswerPort<ci::LogsPort>), Described::Text),
    Describe(CustomRow("ConsolePort", &AnswerPort<ci::ConsolePort>), Described::Text),
    Describe(CustomRow("TOPort", &AnswerPort<ci::TOPort>), Described::Text),
    {"AttachTo", ci::AttachTo, AnswerForm::Boolean},
    {"OperationMode", ci::OperationMode, kText},
    {"LoadOrder", ci::LoadOrder, kInteger},
    {"Processor", ci::Processor, AnswerForm::Element, "CProcessor"},
};

}  // namespace

// The instance's rows extend those of CModelElement.
VORM_RT_DEFINE_CLASS_UNIT(CComponentInstance, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&InstanceLevel, kInstanceRows))

bool CComponentInstance::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index,
                                CDomainObject* parent) {
  // Null is refused first, so a failed call does not clear an instance already bound.
  if (tool == nullptr) return false;
  if (instance_.get() != tool) instance_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CComponentInstance::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, rtkinds::kComponentInstanceIid, false, result);
}

}  // namespace vorm::rt
