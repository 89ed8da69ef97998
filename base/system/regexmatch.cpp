#include "base/system/regexmatch.h"

#include <locale.h>
#include <regex.h>

#include <memory>
#include <string>
#include <string_view>

namespace {

// The pattern compiled last, kept for an empty pattern.
struct Compiled {
  regex_t regex;
  bool valid = false;
  ~Compiled() {
    if (valid) regfree(&regex);
  }
};
std::unique_ptr<Compiled>& LastCompiled() {
  static std::unique_ptr<Compiled> compiled;
  return compiled;
}

// Patterns and subjects are bytes: compile and match in the "C" locale
// whatever locale the host process has chosen.
class CLocale {
 public:
  CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    previous_ = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
  }
  ~CLocale() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }

 private:
  locale_t previous_;
};

// The language's limits, narrower than glibc's: counts of a repetition go up
// to 255, and a pattern has at most nine groups.
constexpr int kMaxRepeat = 255;
constexpr int kMaxGroups = 9;

// The pattern up to its end: its zero byte or its first line feed.
std::string PatternText(const std::string& pattern) { return pattern.substr(0, pattern.find('\n')); }

// Whether the counts of the repetition "\{m\}", "\{m,\}" or "\{m,n\}" that
// starts after `open` (the position of its '{') stay within the limit.
bool RepeatWithinLimit(const std::string& text, size_t open) {
  size_t close = text.find("\\}", open);
  if (close == std::string::npos) return true;  // glibc refuses it
  std::string counts = text.substr(open + 1, close - open - 1);
  size_t start = 0;
  while (start <= counts.size()) {
    size_t comma = counts.find(',', start);
    std::string number = counts.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (number.find_first_not_of("0123456789") != std::string::npos) return true;  // glibc refuses it
    if (number.size() > 3 || (!number.empty() && std::stoi(number) > kMaxRepeat)) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

// Rewrites our pattern language into a POSIX basic expression for glibc:
// glibc gives \+ \? \| \w \W \b \B \` \' meanings of their own, ours make
// them plain characters; \n is a line feed; ^ and $ anchor only at the ends.
bool Translate(const std::string& text, std::string& out) {
  int groups = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '[') {
      // Copy the bracket expression whole: inside it a backslash is plain.
      size_t j = i + 1;
      if (j < text.size() && text[j] == '^') ++j;
      if (j < text.size() && text[j] == ']') ++j;
      while (j < text.size() && text[j] != ']') ++j;
      if (j >= text.size()) return false;  // not closed
      out.append(text, i, j - i + 1);
      i = j;
    } else if (c == '\\') {
      if (i + 1 >= text.size()) return false;  // nothing to escape
      char next = text[++i];
      if (next == '(' && ++groups > kMaxGroups) return false;
      if (next == '{' && !RepeatWithinLimit(text, i)) return false;
      if (std::string_view("(){}<>123456789.*[\\^$").find(next) != std::string_view::npos) {
        out.push_back('\\');
        out.push_back(next);
      } else if (next == 'n') {
        out.push_back('\n');
      } else if (next == ']') {
        out.push_back(']');
      } else {
        out.push_back(next);
      }
    } else if (c == '^' && i > 0) {
      out.append("\\^");
    } else if (c == '$' && i + 1 < text.size()) {
      out.append("\\$");
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

// A pattern of any length is compiled, and its compiled form has no size
// limit: the 1024-byte areas of the old matcher refused a valid pattern of
// a few dozen bracket expressions for the size of their own encoding, which
// says nothing about the pattern, and overran on a text of 1024 bytes.
bool MatchRegularExpression(const VormString& subject, const VormString& pattern) {
  CLocale locale;
  // A pattern that begins with a line feed is the empty pattern.
  const std::string text = PatternText(pattern.str());
  if (!text.empty()) {
    std::string translated;
    if (!Translate(text, translated)) return false;
    auto compiled = std::make_unique<Compiled>();
    if (regcomp(&compiled->regex, translated.c_str(), REG_NOSUB) != 0) return false;
    compiled->valid = true;
    LastCompiled() = std::move(compiled);
  }
  if (!LastCompiled()) return false;
  return regexec(&LastCompiled()->regex, subject.c_str(), 0, nullptr, 0) == 0;
}

void vorm::base::ResetRegularExpression() { LastCompiled().reset(); }
