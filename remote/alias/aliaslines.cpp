// The line check of alias files; see aliaslines.h. Lines are counted as the
// profile functions split them (any of the three line ends, a UTF-8
// byte-order mark passed). Blank lines, comments (';' first), lines before
// the first section, section lines and key lines inside a section place;
// the checks below are what does not.
#include "remote/alias/aliaslines.h"

#include <map>
#include <string_view>

#include "platform/win/asciitext.h"
#include "platform/win/profile.h"

namespace vorm::remote {

namespace {

std::string_view Trim(std::string_view s) { return vorm::win::Trim(s, vorm::win::kProfileBlanks); }

std::string AtLine(size_t number, const std::string& why) { return "line " + std::to_string(number) + ": " + why; }

// The byte-order marks of text the profile functions read as bytes: every
// line would hold zero bytes, or the first would begin with the mark.
bool WideByteOrderMark(std::string_view text) {
  for (std::string_view mark : {std::string_view("\xFF\xFE", 2), std::string_view("\xFE\xFF", 2),
                                std::string_view("\0\0\xFE\xFF", 4)})
    if (text.starts_with(mark)) return true;
  return false;
}

class LineChecker {
 public:
  // Why one line does not place, or ""; a second section of a name goes
  // to `refusal`.
  std::string Check(std::string_view raw, size_t number, std::string& refusal) {
    // The profile functions hand lines over zero-ended: a zero byte would
    // cut the line where the file does not.
    if (raw.find('\0') != std::string_view::npos) return "a zero byte in the line";
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') return "";
    if (line.front() == '[') {
      const size_t close = line.find(']');
      if (close == std::string_view::npos) return "a section name without its closing ]";
      const std::string_view name = Trim(line.substr(1, close - 1));
      if (name.empty()) return "an empty section name";
      inSection_ = true;
      // Section names match in any letter case, as the reader matches them.
      const auto [first, added] = sections_.try_emplace(vorm::win::AsciiLower(std::string(name)), number);
      if (!added && refusal.empty())
        refusal = AtLine(number, "the section [" + std::string(name) + "] is given a second time (first at line " +
                                     std::to_string(first->second) + "), and only its first would be read");
      return "";
    }
    // Before the first section a line belongs to none: the profile
    // functions pass over it, and so does the check.
    if (!inSection_) return "";
    if (Trim(line.substr(0, line.find('='))).empty()) return "a line without a key before its =";
    return "";
  }

 private:
  bool inSection_ = false;
  std::map<std::string, size_t> sections_;  // lower-cased name to its first line
};

}  // namespace

AliasLineCheck CheckAliasLines(const std::string& text) {
  AliasLineCheck result;
  if (WideByteOrderMark(text)) {
    result.refusal = AtLine(1, "the file is UTF-16 or UTF-32 text, where alias files are 8-bit text");
    return result;
  }
  LineChecker checker;
  size_t number = 0;
  for (const vorm::win::ProfileLine& line : vorm::win::SplitProfileLines(text)) {
    const std::string why = checker.Check(line.text, ++number, result.refusal);
    if (!why.empty() && result.passedOver.empty()) result.passedOver = AtLine(number, why);
  }
  return result;
}

}  // namespace vorm::remote
