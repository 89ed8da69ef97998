// CCallAction: see CCallAction.h.
#include "rtdomain/CCallAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// This level adds a single row; the remaining answers come from the CRequestAction table that the
// class unit below links to.
constexpr AttributeRow kCCallActionRows[] = {
    {"Operation", k::callaction::Operation, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CCallAction, CreateElementInstance, &CRequestAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CCallAction>, kCCallActionRows))

}  // namespace vorm::rt
