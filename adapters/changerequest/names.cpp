// The adapter's text rules (names.h).
#include "adapters/changerequest/names.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/com/comdef.h"
#include "platform/win/codepage.h"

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

namespace {

// The plain text of a run of a pattern (PatternPrefix says which runs are).
std::optional<std::string> PlainText(std::string_view run) {
  std::string text;
  for (std::size_t i = 0; i < run.size(); ++i) {
    char c = run[i];
    if (c == '\\') {
      if (i + 1 == run.size() || std::string_view(".[]*^$\\").find(run[i + 1]) == std::string_view::npos)
        return std::nullopt;
      c = run[++i];
    } else if (c == '\0' || std::string_view(".*^$[]()").find(c) != std::string_view::npos) {
      return std::nullopt;
    }
    text.push_back(c);
  }
  if (text.empty()) return std::nullopt;
  return text;
}

// A pattern without the anchors the core's whole-value match adds anyway.
std::string_view Unanchored(std::string_view pattern) {
  if (!pattern.empty() && pattern.front() == '^') pattern.remove_prefix(1);
  if (!pattern.empty() && pattern.back() == '$') pattern.remove_suffix(1);
  return pattern;
}

constexpr std::string_view kAnything = ".*";

// Drop every ".*" at the start, or at the end, of a text (".*.*" means
// what ".*" means); whether there was one. Where a "\" made the "." of an
// ".*" at the end plain, that "\" stays at the end of the rest, which
// PlainText refuses.
bool DropAnythingAtStart(std::string_view& text) {
  const std::size_t size = text.size();
  while (text.substr(0, kAnything.size()) == kAnything) text.remove_prefix(kAnything.size());
  return text.size() != size;
}

bool DropAnythingAtEnd(std::string_view& text) {
  const std::size_t size = text.size();
  while (text.size() >= kAnything.size() && text.substr(text.size() - kAnything.size()) == kAnything)
    text.remove_suffix(kAnything.size());
  return text.size() != size;
}

// Whether the tracker keeps the values of a field of this kind as their
// text and compares them byte by byte with a text: short and multi-line
// texts, dates, identifiers and states. It makes whole numbers given for
// integer and number fields numbers, and compares a reference by its
// record's display value.
bool KeptAsText(long fieldKind) {
  constexpr long kShortText = 1, kMultiLineText = 2, kDateTime = 4, kIdentifier = 8, kState = 9;
  return fieldKind == kShortText || fieldKind == kMultiLineText || fieldKind == kDateTime ||
         fieldKind == kIdentifier || fieldKind == kState;
}

// Whether a text reaches the tracker as it stands.
bool CrossesUnchanged(const std::string& text) { return vorm::com::NarrowAsThroughBstr(text) == text; }

// The least text above every text that starts with `prefix`, in the
// tracker's byte-wise order: the prefix with its last byte raised by one.
// None unless the texts are UTF-8 and both bounds reach the tracker as they
// stand (a raised last byte of 0x7F or 0xBF is no UTF-8). A prefix holding
// U+FFFD gets none: the tracker hands a value's bytes that are no UTF-8 on
// as that character, so a value could reach the core starting with the
// prefix whose bytes do not.
std::optional<std::string> PrefixEnd(const std::string& prefix) {
  if (GetACP() != CP_UTF8 || !CrossesUnchanged(prefix) || prefix.find("\xEF\xBF\xBD") != std::string::npos)
    return std::nullopt;
  std::string end = prefix;
  const auto last = static_cast<unsigned char>(end.back());
  if (last == 0xFF) return std::nullopt;
  end.back() = static_cast<char>(last + 1);
  if (!CrossesUnchanged(end)) return std::nullopt;
  return end;
}

TrackerTerm Condition(long code, std::string value) {
  TrackerTerm term;
  term.code = code;
  term.value = std::move(value);
  return term;
}

TrackerTerm Group(bool orGroup, std::vector<TrackerTerm> terms) {
  TrackerTerm term;
  term.orGroup = orGroup;
  term.terms = std::move(terms);
  return term;
}

// MATCHES with a prefix: the text values from the prefix up to its end.
// Any number the field holds is let through as well (numbers come before
// every text in the tracker's order), since the core reads it as its
// digits; the core decides on it.
TrackerTerm StartsWith(const std::string& prefix, const std::string& end) {
  return Group(true, {Group(false, {Condition(kTrackerGreaterOrEqual, prefix), Condition(kTrackerLess, end)}),
                      Condition(kTrackerLess, "")});
}

// NOT MATCHES with a prefix: the values before the prefix or from its end
// on, and those that are null or empty (which the core reads as empty).
TrackerTerm StartsOtherwise(const std::string& prefix, const std::string& end) {
  return Group(true, {Condition(kTrackerLess, prefix), Condition(kTrackerGreaterOrEqual, end),
                      Condition(kTrackerNullOrEmpty, "")});
}

bool HasAsciiLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::optional<TrackerTerm> PatternTerm(long code, const std::string& value, long fieldKind) {
  const bool matches = code == 6;
  if (std::optional<std::string> plain = SimplifyPattern(value)) {
    // The tracker's LIKE finds "Crash" for "crash", where the core's
    // pattern does not: what it leaves out for NOT MATCHES the core keeps.
    if (!matches && HasAsciiLetter(*plain)) return std::nullopt;
    return Condition(matches ? kTrackerContains : kTrackerLacks, *plain);
  }
  const std::optional<std::string> prefix = PatternPrefix(value);
  if (!prefix || !KeptAsText(fieldKind)) return std::nullopt;
  const std::optional<std::string> end = PrefixEnd(*prefix);
  if (!end) return std::nullopt;
  return matches ? StartsWith(*prefix, *end) : StartsOtherwise(*prefix, *end);
}

}  // namespace

std::optional<std::string> SimplifyPattern(const std::string& value) {
  std::string_view text = Unanchored(value);
  if (!DropAnythingAtStart(text) || !DropAnythingAtEnd(text)) return std::nullopt;
  return PlainText(text);
}

std::optional<std::string> PatternPrefix(const std::string& value) {
  std::string_view text = Unanchored(value);
  if (!DropAnythingAtEnd(text)) return std::nullopt;
  return PlainText(text);
}

std::optional<TrackerTerm> TrackerOperator(long code, const std::string& value, long fieldKind) {
  switch (code) {
    case 0:
      return Condition(value.empty() ? kTrackerNullOrEmpty : 1L, value);
    case 1:
      return Condition(value.empty() ? 12L : 2L, value);
    case 2:
    case 3:
    case 4:
    case 5:
      return Condition(code + 1, value);
    case 6:
    case 7:
      return PatternTerm(code, value, fieldKind);
    case 8:
      return Condition(9, value);
    case 9:
      return Condition(10, value);
    case 10:
      return Condition(13, value);
    case 11:
      return Condition(14, value);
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
