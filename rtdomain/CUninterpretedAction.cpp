// CUninterpretedAction: see CUninterpretedAction.h.
#include "rtdomain/CUninterpretedAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Both rows read the one tool member, so the two names answer the same text. A change to one row's
// member or answer form would make them differ.
constexpr AttributeRow kCUninterpretedActionRows[] = {
    {"Body", k::uninterpretedaction::Body, AnswerForm::Text},
    {"Effect", k::uninterpretedaction::Body, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CUninterpretedAction, CreateElementInstance, &CAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CUninterpretedAction>, kCUninterpretedActionRows))

}  // namespace vorm::rt
