// CTransition: see CTransition.h.
#include "rtdomain/CTransition.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The table order is the order the domain's description shows, so moving a row changes what users
// see. Source and Target name the same related class, the state vertex, whatever kind of vertex
// stands at either end.
constexpr AttributeRow kCTransitionRows[] = {
    {"Internal", k::transition::Internal, AnswerForm::Boolean},
    RelatedRow<related::kStateMachine, k::transition::ParentStateMachine>("ParentStateMachine"),
    RelatedRow<related::kCompositeState, k::transition::ParentState>("ParentState"),
    LiteralRow("SourceRegion", k::transition::SourceRegion),
    WrappedRow<k::transition::Action>("Action", related::kAction),
    ListRow<related::kEventGuard, k::transition::EventGuards>("EventGuards"),
    WrappedRow<k::transition::Source>("Source", related::kStateVertex),
    WrappedRow<k::transition::Target>("Target", related::kStateVertex),
};

}  // namespace

// These rows read the tool object through LevelOf<CTransition>, the level this class adds, so
// their members must belong to the transition's own interface.
VORM_RT_DEFINE_CLASS_UNIT(CTransition, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CTransition>, kCTransitionRows))

}  // namespace vorm::rt
