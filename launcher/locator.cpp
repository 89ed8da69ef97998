#include "launcher/locator.h"

#include <strings.h>

#include <algorithm>
#include <iterator>
#include <vector>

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

// Where the quoted value that opens at `quote` ends: its closing quote, or
// the end of the text when it is not closed.
size_t QuotedValueEnd(const std::string& text, size_t quote) {
  size_t i = quote + 1;
  for (; i < text.size() && text[i] != '\''; ++i)
    if (text[i] == '\\') ++i;
  return std::min(i, text.size());
}

bool OpensQuotedValue(const std::string& text, size_t at) { return text[at] == '\'' && at > 0 && text[at - 1] == '='; }

// The text's parts between the separators that stand outside its quoted
// values (a "," or "|" inside one is the value's own).
std::vector<std::string> PartsOutsideQuotes(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (OpensQuotedValue(text, i)) {
      const size_t end = QuotedValueEnd(text, i);
      parts.back().append(text, i, end - i + 1);
      i = end;
    } else if (text[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back().push_back(text[i]);
    }
  }
  return parts;
}

// An item that would read as a login: the readers take "UserName" and
// "Password" items off a locator wherever they stand, some in any case and
// after blanks.
bool IsLoginItem(const std::string& item) {
  const char* name = item.c_str() + std::min(item.find_first_not_of(" \t"), item.size());
  return strncasecmp(name, "UserName", 8) == 0 || strncasecmp(name, "Password", 8) == 0;
}

// "<class>:<item>,<item>...", each item "name=value" with a name.
bool IsLocatorObject(const std::string& object) {
  const size_t colon = object.find(':');
  if (colon == std::string::npos || !IsName(object.substr(0, colon))) return false;
  for (const std::string& item : PartsOutsideQuotes(object.substr(colon + 1), ',')) {
    const size_t equals = item.find('=');
    if (equals == 0 || equals == std::string::npos || IsLoginItem(item)) return false;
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
    if (!OpensQuotedValue(text, i)) return false;
    i = QuotedValueEnd(text, i);
    if (i >= text.size()) return false;
    if (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '|') return false;
  }
  return true;
}

}  // namespace

bool IsReportLocator(const std::string& locator) {
  const size_t colon = locator.find(':');
  if (colon == std::string::npos || !IsName(locator.substr(0, colon)) || !QuotesClosed(locator)) return false;
  for (const std::string& object : PartsOutsideQuotes(locator.substr(colon + 1), '|'))
    if (!IsLocatorObject(object)) return false;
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
