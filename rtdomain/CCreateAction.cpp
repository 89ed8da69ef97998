// CCreateAction: see CCreateAction.h.
#include "rtdomain/CCreateAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The operation is answered as plain text, not as an element, so the row names no class.
constexpr AttributeRow kCCreateActionRows[] = {
    {"Operation", k::createaction::Operation, AnswerForm::Text},
};

}  // namespace

// CAction's attributes stand behind this one row.
VORM_RT_DEFINE_CLASS_UNIT(CCreateAction, CreateElementInstance, &CAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CCreateAction>, kCCreateActionRows))

}  // namespace vorm::rt
