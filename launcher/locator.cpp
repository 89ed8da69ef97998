#include "launcher/locator.h"

#include <iterator>

namespace vorm::launcher {
namespace {

constexpr const char* kTrackerDomain = "Murrel";

std::string TrimmedRight(std::string text) {
  const size_t end = text.find_last_not_of(" \t");
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

// The value as an item of the locator: as it is, or quoted when it could
// end its item or the object.
std::string ItemValue(const std::string& value) {
  const bool quote = value.find_first_of(",|") != std::string::npos || (!value.empty() && value[0] == '\'');
  if (!quote) return value;
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

void SetField(ReportFields& fields, size_t index, const std::string& value) {
  std::string* const slots[] = {&fields.record, &fields.recordPath, &fields.user, &fields.password,
                                &fields.pathPrefix};
  if (index < std::size(slots)) *slots[index] = value;
}

}  // namespace

ReportFields FieldsFromQuotedText(const std::string& text) {
  ReportFields fields;
  size_t from = 0;
  for (size_t k = 0; k < 5; ++k) {
    const size_t open = text.find('"', from);
    if (open == std::string::npos) break;
    const size_t close = text.find('"', open + 1);
    if (close == std::string::npos) break;
    SetField(fields, k, text.substr(open + 1, close - open - 1));
    from = close + 1;
  }
  return fields;
}

ReportFields FieldsFromArguments(const std::vector<std::string>& arguments) {
  ReportFields fields;
  for (size_t k = 0; k < arguments.size(); ++k) SetField(fields, k, arguments[k]);
  return fields;
}

std::optional<std::string> BuildLocatorString(const ReportFields& fields) {
  if (fields.record.find_first_of(":,|=") != std::string::npos) return std::nullopt;
  std::string path = TrimmedRight(fields.recordPath.substr(0, fields.recordPath.find(':')));
  if (!fields.pathPrefix.empty()) path = fields.pathPrefix + "::" + path;
  return std::string(kTrackerDomain) + ":" + fields.record + ":Path=" + ItemValue(path) +
         ",UserName=" + ItemValue(fields.user) + ",Password=" + fields.password;
}

}  // namespace vorm::launcher
