// CJunctionPoint: see CJunctionPoint.h.
#include "rtdomain/CJunctionPoint.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Continuation is answered through LiteralRow, unlike the three flags. IsEntry and IsExit are read
// from separate tool properties, and neither is derived from the other.
constexpr AttributeRow kCJunctionPointRows[] = {
    LiteralRow("Continuation", k::junctionpoint::Continuation),
    {"ExternallyVisible", k::junctionpoint::ExternallyVisible, AnswerForm::Boolean},
    {"IsEntry", k::junctionpoint::IsEntry, AnswerForm::Boolean},
    {"IsExit", k::junctionpoint::IsExit, AnswerForm::Boolean},
};

}  // namespace

// These rows read the junction's own level; the attributes shared by vertices come from
// CStateVertex's list.
VORM_RT_DEFINE_CLASS_UNIT(CJunctionPoint, CreateElementInstance, &CStateVertex::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CJunctionPoint>, kCJunctionPointRows))

}  // namespace vorm::rt
