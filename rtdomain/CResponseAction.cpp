// CResponseAction: see CResponseAction.h.
#include "rtdomain/CResponseAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The counterpart of a request's Return: it leads back to the action being answered, wrapped under
// related::kAction.
constexpr AttributeRow kCResponseActionRows[] = {
    WrappedRow<k::responseaction::Request>("Request", related::kAction),
};

}  // namespace

// CReplyAction and CReturnAction take this table as their base.
VORM_RT_DEFINE_CLASS_UNIT(CResponseAction, CreateElementInstance, &CAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CResponseAction>, kCResponseActionRows))

}  // namespace vorm::rt
