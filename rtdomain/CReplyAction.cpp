// CReplyAction: see CReplyAction.h.
#include "rtdomain/CReplyAction.h"

#include <string>

#include "rtdomain/modelmembers.h"

namespace vorm::rt {

namespace {

namespace k = rtkinds;

// Data: the texts of the data collection joined, with nothing between them
// (the reply's data as the tool sends it). Like Return and Request, it is
// not answered without a model.
void AnswerData(CDomainObject& element, const ToolObject& level, QueryResult& result) {
  if (RequireModel(element, result) == nullptr) return;
  const ToolObject data = level.Object(k::action::Arguments);
  if (!data) return;
  std::string joined;
  const short count = data.Short(k::texts::Count);
  for (short i = 1; i <= count; ++i) joined += data.Text(k::texts::GetAt, {_variant_t(i)});
  result.Write(kQuerySucceeded, joined);
}

constexpr AttributeRow kCReplyActionRows[] = {
    {"Signal", k::replyaction::Signal, AnswerForm::Text},
    Describe(CustomRow("Data", k::action::Arguments, &AnswerData), Described::Text),
};

}  // namespace

VORM_RT_DEFINE_CLASS_UNIT(CReplyAction, CreateElementInstance, &CResponseAction::ClassAttributes(),
                          MakeAttributeTable(&LevelOf<CReplyAction>, kCReplyActionRows))

}  // namespace vorm::rt
