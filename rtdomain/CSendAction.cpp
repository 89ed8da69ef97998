// CSendAction: see CSendAction.h.
#include "rtdomain/CSendAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Only Priority goes through a literal row; the other rows are plain texts, so ports, signal and
// target are answered as text, not as elements.
constexpr AttributeRow kCSendActionRows[] = {
    {"SenderPort", k::sendaction::SenderPort, AnswerForm::Text},
    {"ReceiverPort", k::sendaction::ReceiverPort, AnswerForm::Text},
    LiteralRow("Priority", k::sendaction::Priority),
    {"DeliveryTime", k::sendaction::DeliveryTime, AnswerForm::Text},
    {"Signal", k::sendaction::Signal, AnswerForm::Text},
    {"Target", k::sendaction::Target, AnswerForm::Text},
    {"Recurrence", k::sendaction::Recurrence, AnswerForm::Text},
};

}  // namespace

// Mode and Return are not repeated above, since they come with the CRequestAction table.
VORM_RT_DEFINE_CLASS_UNIT(CSendAction, CreateElementInstance, &CRequestAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CSendAction>, kCSendActionRows))

}  // namespace vorm::rt
