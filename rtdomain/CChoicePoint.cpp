// CChoicePoint: see CChoicePoint.h.
#include "rtdomain/CChoicePoint.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// The three transition rows share one related-element kind and differ only in the tool member they
// read. Their spelling, capitals included, is the attribute name a request uses.
constexpr AttributeRow kCChoicePointRows[] = {
    {"Condition", k::choicepoint::Condition, AnswerForm::Text},
    RelatedRow<related::kTransition, k::choicepoint::InTransition>("InTransition"),
    RelatedRow<related::kTransition, k::choicepoint::FalseTransition>("FALSETransition"),
    RelatedRow<related::kTransition, k::choicepoint::TrueTransition>("TRUETransition"),
};

}  // namespace

// The vertex table is linked as the base, so its attributes remain available here.
VORM_RT_DEFINE_CLASS_UNIT(CChoicePoint, CreateElementInstance, &CStateVertex::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CChoicePoint>, kCChoicePointRows))

}  // namespace vorm::rt
