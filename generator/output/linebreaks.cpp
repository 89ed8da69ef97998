// Line breaks of value texts. The search goes forward only, so a replacement
// that itself holds a break cannot make it run for ever.
#include "generator/output/linebreaks.h"

#include <string>
#include <utility>

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

}  // namespace

bool FindLineBreak(const VormString& text, int& start, int& end, int from) {
  const std::string& s = text.str();
  // A plain loop: values are short, and find_first_of sets up a search for
  // a set of characters each time.
  size_t at = from < 0 ? 0 : static_cast<size_t>(from);
  while (at < s.size() && s[at] != kCarriageReturn && s[at] != kLineFeed) ++at;
  if (at >= s.size()) return false;
  start = static_cast<int>(at);
  end = start;
  if (s[at] == kLineFeed && at + 1 < s.size() && s[at + 1] == kCarriageReturn) end = start + 1;
  return true;
}

std::vector<VormString> SplitLines(const VormString& text) {
  std::vector<VormString> lines;
  int from = 0, start = 0, end = 0;
  while (FindLineBreak(text, start, end, from)) {
    lines.emplace_back(text.str().substr(static_cast<size_t>(from), static_cast<size_t>(start - from)));
    from = end + 1;
  }
  lines.emplace_back(text.str().substr(static_cast<size_t>(from)));
  return lines;
}

VormString ReplaceLineBreaks(const VormString& text, const VormString& replacement) {
  int start = 0, end = 0;
  if (!FindLineBreak(text, start, end, 0)) return text;
  const std::vector<VormString> lines = SplitLines(text);
  VormString result = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) {
    result.append(replacement);
    result.append(lines[i]);
  }
  return result;
}

VormString WithStandIns(const VormString& text, char separator, const VormString& replacement) {
  const std::string& s = text.str();
  const std::string& r = replacement.str();
  std::string out;
  out.reserve(s.size());
  for (size_t at = 0; at < s.size();) {
    if (!r.empty() && s.compare(at, r.size(), r) == 0) {
      out += kReplacementStandIn;
      at += r.size();
    } else if (separator != '\0' && s[at] == separator) {
      out += kSeparatorStandIn;
      ++at;
    } else {
      out += s[at++];
    }
  }
  return VormString(std::move(out));
}
