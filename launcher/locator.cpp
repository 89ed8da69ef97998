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

// 'value', with \' and \\ inside.
std::string Quoted(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

// The value as an item of the locator: as it is, or quoted when it could
// end its item or the object, or holds a quote (a reader takes "='" for
// the start of a quoted value wherever it stands).
std::string ItemValue(const std::string& value) {
  return value.find_first_of(",|'") != std::string::npos ? Quoted(value) : value;
}

// The password as the last item: as it is, since it runs to the end of the
// text, unless its first character would make it read as a quoted value.
std::string PasswordValue(const std::string& password) {
  return !password.empty() && password[0] == '\'' ? Quoted(password) : password;
}

void SetField(ReportFields& fields, size_t index, const std::string& value) {
  std::string* const slots[] = {&fields.record, &fields.recordPath, &fields.user, &fields.password,
                                &fields.pathPrefix};
  if (index < std::size(slots)) *slots[index] = value;
}

bool IsName(const std::string& text) { return !text.empty() && text.find_first_of(":,|='\" ") == std::string::npos; }

// "<class>:<item>,<item>...", each item "name=value" with a name.
bool IsLocatorObject(const std::string& object) {
  const size_t colon = object.find(':');
  if (colon == std::string::npos || !IsName(object.substr(0, colon))) return false;
  const std::string items = object.substr(colon + 1);
  for (size_t from = 0; from <= items.size();) {
    const size_t comma = items.find(',', from);
    const std::string item = items.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (item.find('=') == 0 || item.find('=') == std::string::npos) return false;
    from = comma == std::string::npos ? items.size() + 1 : comma + 1;
  }
  return true;
}

// Quotes as the readers of a locator take them: a quote right after an
// item's "=" opens a quoted value (a backslash in it keeps the next
// character), which ends at its closing quote before a ",", a "|" or the
// end. True when every quote of the text belongs to such a value and each
// is closed, so that a login put after the locator stays outside them.
bool QuotesClosed(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    if (i == 0 || text[i - 1] != '=') return false;
    for (++i; i < text.size() && text[i] != '\''; ++i)
      if (text[i] == '\\') ++i;
    if (i >= text.size()) return false;
    if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '|') return false;
  }
  return true;
}

}  // namespace

bool IsReportLocator(const std::string& locator) {
  const size_t colon = locator.find(':');
  if (colon == std::string::npos || !IsName(locator.substr(0, colon)) || !QuotesClosed(locator)) return false;
  if (locator.find(",UserName") != std::string::npos || locator.find(",Password") != std::string::npos) return false;
  const std::string objects = locator.substr(colon + 1);
  for (size_t from = 0; from <= objects.size();) {
    const size_t bar = objects.find('|', from);
    if (!IsLocatorObject(objects.substr(from, bar == std::string::npos ? std::string::npos : bar - from))) return false;
    from = bar == std::string::npos ? objects.size() + 1 : bar + 1;
  }
  return true;
}

std::string ReportLocator::text() const {
  return login ? objects + ",UserName=" + user + ",Password=" + password : objects;
}

ReportLocator GivenLocator(const std::string& locator, const std::string& user, const std::string& password) {
  if (user.empty()) return {locator};
  return {locator, true, ItemValue(user), PasswordValue(password)};
}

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

std::optional<ReportLocator> TrackerLocator(const ReportFields& fields) {
  if (fields.record.find_first_of(":,|=") != std::string::npos) return std::nullopt;
  std::string path = TrimmedRight(fields.recordPath.substr(0, fields.recordPath.find(':')));
  if (!fields.pathPrefix.empty()) path = fields.pathPrefix + "::" + path;
  return ReportLocator{std::string(kTrackerDomain) + ":" + fields.record + ":Path=" + ItemValue(path), true,
                       ItemValue(fields.user), PasswordValue(fields.password)};
}

std::optional<std::string> BuildLocatorString(const ReportFields& fields) {
  const std::optional<ReportLocator> locator = TrackerLocator(fields);
  if (!locator) return std::nullopt;
  return locator->text();
}

}  // namespace vorm::launcher
