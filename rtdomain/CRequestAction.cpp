// CRequestAction: see CRequestAction.h.
#include "rtdomain/CRequestAction.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Mode is answered through a literal row; Return leads to another action, wrapped as an element of
// the kind related::kAction.
constexpr AttributeRow kCRequestActionRows[] = {
    LiteralRow("Mode", k::requestaction::Mode),
    WrappedRow<k::requestaction::Return>("Return", related::kAction),
};

}  // namespace

// CSendAction names this table as its base and so answers these rows too.
VORM_RT_DEFINE_CLASS_UNIT(CRequestAction, CreateElementInstance, &CAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CRequestAction>, kCRequestActionRows))

}  // namespace vorm::rt
