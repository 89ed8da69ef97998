// The line check of alias files; see aliaslines.h. Blank lines, comments
// (';' first), lines before the first section, section lines and key lines
// inside a section place; the checks below are what does not.
#include "remote/alias/aliaslines.h"

#include <string_view>

#include "platform/win/asciitext.h"

namespace vorm::remote {

namespace {

std::string_view Trim(std::string_view s) { return vorm::win::Trim(s, vorm::win::kProfileBlanks); }

// Why one line does not place, or "". `inSection` follows the section lines.
std::string CheckLine(std::string_view raw, bool& inSection) {
  // The profile functions hand lines over zero-ended: a zero byte would cut
  // the line where the file does not.
  if (raw.find('\0') != std::string_view::npos) return "a zero byte in the line";
  const std::string_view line = Trim(raw);
  if (line.empty() || line.front() == ';') return "";
  if (line.front() == '[') {
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return "a section name without its closing ]";
    if (Trim(line.substr(1, close - 1)).empty()) return "an empty section name";
    inSection = true;
    return "";
  }
  // Before the first section a line belongs to none: the profile
  // functions pass over it, and so does the check.
  if (!inSection) return "";
  if (Trim(line.substr(0, line.find('='))).empty()) return "a line without a key before its =";
  return "";
}

}  // namespace

std::string CheckAliasLines(const std::string& text) {
  bool inSection = false;
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++number;
    const std::string why = CheckLine(std::string_view(text).substr(start, end - start), inSection);
    if (!why.empty()) return "line " + std::to_string(number) + ": " + why;
    start = end + 1;
  }
  return "";
}

}  // namespace vorm::remote
