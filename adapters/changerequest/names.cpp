// The adapter's text rules (names.h).
#include "adapters/changerequest/names.h"

#include <cctype>
#include <string_view>

#include "platform/com/comdef.h"

namespace murrel {

std::string NormalizeName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (std::string_view("\\ /-&:'>").find(c) != std::string_view::npos) continue;
    const bool wordStart = i == 0 || name[i - 1] == '.';
    out.push_back(wordStart && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return out;
}

std::optional<std::string> SimplifyPattern(const std::string& value) {
  // The core's patterns match the whole value: only ".*text.*" (anchored
  // or not) means "contains text", for MATCHES and NOT MATCHES alike.
  std::string text = value;
  if (text.rfind("^", 0) == 0) text.erase(0, 1);
  if (!text.empty() && text.back() == '$') text.pop_back();
  if (text.size() < 4 || text.rfind(".*", 0) != 0 || text.compare(text.size() - 2, 2, ".*") != 0) return std::nullopt;
  text = text.substr(2, text.size() - 4);
  if (text.find_first_of(".*^$[]()\\") != std::string::npos) return std::nullopt;
  return text;
}

std::optional<TrackerCondition> TrackerOperator(long code, const std::string& value) {
  switch (code) {
    case 0:
      return TrackerCondition{value.empty() ? 11L : 1L, value};
    case 1:
      return TrackerCondition{value.empty() ? 12L : 2L, value};
    case 2:
    case 3:
    case 4:
    case 5:
      return TrackerCondition{code + 1, value};
    case 6:
    case 7: {
      std::optional<std::string> plain = SimplifyPattern(value);
      if (!plain) return std::nullopt;
      return TrackerCondition{code + 1, *plain};
    }
    case 8:
      return TrackerCondition{9, value};
    case 9:
      return TrackerCondition{10, value};
    case 10:
      return TrackerCondition{13, value};
    case 11:
      return TrackerCondition{14, value};
    default:
      return std::nullopt;
  }
}

std::int32_t LeadingNumber(const std::string& text) {
  std::int64_t number = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    number = number * 10 + (c - '0');
    if (number > INT32_MAX) return INT32_MAX;
  }
  return static_cast<std::int32_t>(number);
}

std::int32_t LatestHistoryDbid(const std::string& text) {
  std::int32_t latest = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t lineEnd = text.find('\n', from);
    const std::string rest = text.substr(from);
    const std::size_t tab = rest.find('\t');
    if (tab != std::string::npos) latest = LeadingNumber(rest.substr(0, tab));
    if (lineEnd == std::string::npos) break;
    from = lineEnd + 1;
  }
  return latest;
}

std::u16string Wide(const std::string& text) {
  _bstr_t wide(text.c_str());
  const OLECHAR* chars = static_cast<const OLECHAR*>(wide);
  return chars ? std::u16string(chars, wide.length()) : std::u16string();
}

std::string Narrow(const std::u16string& text) {
  _bstr_t wide(text.c_str());
  const char* chars = static_cast<const char*>(wide);
  return chars ? std::string(chars) : std::string();
}

}  // namespace murrel
