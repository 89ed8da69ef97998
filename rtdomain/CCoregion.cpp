// CCoregion: see CCoregion.h.
#include "rtdomain/CCoregion.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// A list row: the messages are read from the coregion's own level, which LevelOf supplies.
constexpr AttributeRow kCCoregionRows[] = {
    ListRow<related::kMessage, k::coregion::Messages>("Messages"),
};

}  // namespace

// CAction's attributes stand behind the table.
VORM_RT_DEFINE_CLASS_UNIT(CCoregion, CreateElementInstance, &CAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CCoregion>, kCCoregionRows))

}  // namespace vorm::rt
