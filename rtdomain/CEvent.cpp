// CEvent: see CEvent.h.
#include "rtdomain/CEvent.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The row's template arguments pair the related class with the tool property that leads to it, so
// both must change together.
constexpr AttributeRow kCEventRows[] = {
    RelatedRow<related::kEventGuard, k::event::ParentEventGuard>("ParentEventGuard"),
};

}  // namespace

// No inherited attribute list is passed (nullptr): CElement's rows come in as a table of their
// own, without the class identity.
VORM_RT_DEFINE_CLASS_UNIT(CEvent, CreateElementInstance, nullptr, ElementTableWithoutIdentity(),
                          MakeAttributeTable(&LevelOf<CEvent>, kCEventRows))

}  // namespace vorm::rt
