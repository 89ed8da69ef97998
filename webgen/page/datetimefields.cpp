// Date and time fields of the page (see pagewalk.h and datepicture.h).
#include <ctime>

#include "base/messageids.h"
#include "webgen/page/datepicture.h"
#include "webgen/page/pagewalk.h"

namespace vorm::webgen {

void PageWalk::ExpandDateTimeFields(const NodePtr& node) {
  try {
    for (const NodePtr& comment : Select(node, ".//comment()")) {
      const std::optional<std::string> picture = DateFieldPicture(NodeText(comment));
      // A comment without a readable field code leaves the result shown.
      if (!picture) continue;
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      const std::string text = FormatDatePicture(*picture, local);
      const NodePtr result = Next(comment);
      SetNodeText(IsTextNode(result) || IsElement(result) ? result : Parent(comment), text);
    }
  } catch (const _com_error&) {
    report_.addStatus(VormStatus(kStatusNotAvailable, kMsgDateFieldNotWritten), "");
  }
}

}  // namespace vorm::webgen
