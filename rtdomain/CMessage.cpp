// CMessage: see CMessage.h.
#include "rtdomain/CMessage.h"

#include <string>

#include "platform/win/asciitext.h"
#include "rtdomain/request.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

const ToolObject& MessageLevel(const CDomainObject& element) {
  return static_cast<const CMessage&>(element).MessageObject();
}

// The texts of an action that its kind adds to a message's display text.
struct ActionTexts {
  const char* kind;                 // the action's class identity
  const rtkinds::Member* ports[2];  // sender and receiver ports, each added when not empty
  const rtkinds::Member* kindPart;  // the text added after them
};
constexpr ActionTexts kActionTexts[] = {
    {"SendAction", {&k::sendaction::SenderPort, &k::sendaction::ReceiverPort}, &k::sendaction::Signal},
    {"ReplyAction", {nullptr, nullptr}, &k::replyaction::Signal},
    {"CallAction", {nullptr, nullptr}, &k::callaction::Operation},
    {"CreateAction", {nullptr, nullptr}, &k::createaction::Operation},
};

void AppendPart(std::string& text, const std::string& part) {
  if (!part.empty()) text += " : " + part;
}

// The action's arguments with ", " between them. An action the tool gives
// no collection of arguments has none: the display text is then the
// number, the name and the action's part without arguments, where failing
// the whole text ("the request failed unexpectedly") would lose the parts
// the message does have.
std::string ArgumentList(const ToolObject& action) {
  const ToolObject arguments = action.Object(k::action::Arguments);
  std::string list;
  if (!arguments) return list;
  for (short i = 1; i <= arguments.Short(k::texts::Count); ++i) {
    if (i > 1) list += ", ";
    list += arguments.Text(k::texts::GetAt, {_variant_t(i)});
  }
  return list;
}

std::string Trimmed(const std::string& text) { return std::string(vorm::win::Trim(text)); }

// DisplayText: "number : name : ports : kind part (arguments )", each part
// only when it is there.
void AnswerDisplayText(CDomainObject&, const ToolObject& message, QueryResult& result) {
  std::string text = message.Text(k::message::GetMsgNumber);
  AppendPart(text, message.Text(k::element::Name));
  if (const ToolObject action = message.Object(k::message::Action)) {
    const std::string kind = action.Text(k::object::IdentifyClass);
    for (const ActionTexts& texts : kActionTexts) {
      if (kind != texts.kind) continue;
      for (const rtkinds::Member* port : texts.ports)
        if (port) AppendPart(text, action.Text(*port));
      AppendPart(text, action.Text(*texts.kindPart));
    }
    const std::string arguments = ArgumentList(action);
    if (!arguments.empty()) text += " (" + Trimmed(arguments) + " )";
  }
  result.Write(kQuerySucceeded, text);
}

constexpr AttributeRow kMessageRows[] = {
    {"Activator", k::message::Activator, AnswerForm::Element, "CMessage"},
    Through(k::message::ReceivingEnd,
            {"Receiver", k::messageend::Instance, AnswerForm::Element, "CInteractionInstance"}),
    Through(k::message::SendingEnd, {"Sender", k::messageend::Instance, AnswerForm::Element, "CInteractionInstance"}),
    {"Action", k::message::Action, AnswerForm::MixedElement, "CAction"},
    {"ParentInteraction", k::message::ParentInteraction, AnswerForm::Element, "CInteraction"},
    {"MsgNumber", k::message::GetMsgNumber, AnswerForm::Text},
    // A failed read ends the request: no part of the text is written.
    Describe({"DisplayText", k::message::GetMsgNumber, AnswerForm::Custom, nullptr, ToolFailure::EndRequest,
              ElementModel::Own, &AnswerDisplayText},
             Described::Text),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CMessage, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&MessageLevel, kMessageRows))

bool CMessage::Attach(CDomainObject* model, IDispatch* tool, QueryResult& result, int index, CDomainObject* parent) {
  if (tool == nullptr || !BindsInterface(*this, tool, k::kMessageIid, result)) return false;
  if (message_.get() != tool) message_ = ToolObject(tool);
  return CModelElement::Attach(model, tool, result, index, parent);
}

void CMessage::Construct(CDomainObject* model, const QueryRequest& request, QueryResult& result) {
  ConstructFromKey(*this, model, request, k::kMessageIid, false, result);
}

}  // namespace vorm::rt
