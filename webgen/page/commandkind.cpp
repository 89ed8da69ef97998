// Command classification by prefix and mark (see commandkind.h).
#include "webgen/page/commandkind.h"

namespace vorm::webgen {

namespace {

struct KindRule {
  const char* prefix1;
  const char* prefix2;  // null: one prefix only
  const char* startMark;
  CommandKind start;
  const char* endMark;  // null: the command has no end mark
  CommandKind end;
};

// The commands by prefix, tried from the top; the last rule takes every
// other text.
constexpr KindRule kRules[] = {
    {"C:", "N:", "[OPEN", CommandKind::Open, nullptr, CommandKind::None},
    {"F:", "X:", "[DISPLAY", CommandKind::Display, "[ENDDISP", CommandKind::EndDisplay},
    {"M:", nullptr, "[MASTER", CommandKind::Master, "[ENDMAST", CommandKind::EndMaster},
    {"R:", "Q:", "[REPEAT", CommandKind::Repeat, "[ENDREP", CommandKind::EndRepeat},
    {"S:", nullptr, "[LIMIT", CommandKind::Limit, "[ENDLIM", CommandKind::EndLimit},
};
constexpr KindRule kLinkRule = {nullptr, nullptr, "[LINK", CommandKind::Link, "[ENDLINK", CommandKind::EndLink};

const KindRule& RuleFor(const std::string& command) {
  for (const KindRule& rule : kRules)
    if (StartsWith(command, rule.prefix1) || (rule.prefix2 && StartsWith(command, rule.prefix2))) return rule;
  return kLinkRule;
}

}  // namespace

CommandKind ClassifyCommandComment(const std::string& command, const std::string& mark) {
  const KindRule& rule = RuleFor(command);
  if (mark.empty() || StartsWith(mark, rule.startMark)) return rule.start;
  if (rule.endMark && StartsWith(mark, rule.endMark)) return rule.end;
  return CommandKind::None;
}

bool CanMarkCommand(const std::string& mark) {
  if (mark.empty()) return true;
  const auto names = [&mark](const KindRule& rule) {
    return StartsWith(mark, rule.startMark) || (rule.endMark && StartsWith(mark, rule.endMark));
  };
  for (const KindRule& rule : kRules)
    if (names(rule)) return true;
  return names(kLinkRule);
}

}  // namespace vorm::webgen
