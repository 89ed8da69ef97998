// CAction: see CAction.h.
#include "rtdomain/CAction.h"

#include <string>

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Kind: the tool's type name without the "Action" it ends with ("CallAction"
// gives Call); a name that begins with it or lacks it stays whole.
void AnswerKind(CDomainObject&, const ToolObject& level, QueryResult& result) {
  std::string kind = level.Text(k::object::IdentifyClass);
  const std::size_t at = kind.find("Action");
  if (at != std::string::npos && at > 0) kind.erase(at);
  result.Write(kQuerySucceeded, kind);
}

constexpr AttributeRow kCActionRows[] = {
    RelatedRow<related::kCompositeState, k::action::ParentState>("ParentState"),
    RelatedRow<related::kTransition, k::action::ParentTransition>("ParentTransition"),
    RelatedRow<related::kMessage, k::action::ParentMessage>("ParentMessage"),
    Describe(CustomRow("Kind", k::object::IdentifyClass, &AnswerKind), Described::Text),
    {"Arguments", k::action::Arguments, AnswerForm::Strings},
    {"Time", k::action::Time, AnswerForm::Text},
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CAction, CreateElementInstance, &CModelElement::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CAction>, kCActionRows))

}  // namespace vorm::rt
