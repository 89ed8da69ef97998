// The adapter's text rules (names.h).
#include "adapters/changerequest/names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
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
  return fieldKind == kFieldShortText || fieldKind == kFieldMultiLineText || fieldKind == kFieldDateTime ||
         fieldKind == kFieldIdentifier || fieldKind == kFieldState;
}

// Whether the tracker keeps the values of a field of this kind as numbers:
// integer fields whole numbers, number fields reals too.
bool KeptAsNumber(long fieldKind) { return fieldKind == kFieldInteger || fieldKind == kFieldNumber; }

// Whether the core reads the value of a field of this kind that the
// tracker compares: a reference is a relationship, no property, to the
// core, which reads every record's as the empty text.
bool ComparedAlike(long fieldKind) { return KeptAsText(fieldKind) || KeptAsNumber(fieldKind); }
constexpr const char* kNoValueCompared = "the core reads no value of this field that the tracker compares";

// Whether a text reaches the tracker as it stands.
bool CrossesUnchanged(const std::string& text) { return vorm::com::NarrowAsThroughBstr(text) == text; }

// Whether the tracker compares a text as the core reads it: the texts are
// UTF-8 on both sides, the text reaches the tracker as it stands, and it
// holds no U+FFFD (the tracker hands a value's bytes that are no UTF-8 on
// as that character, so a value the core reads as holding the text need
// not hold its bytes).
bool ReadAlike(const std::string& text) {
  return GetACP() == CP_UTF8 && CrossesUnchanged(text) && text.find("\xEF\xBF\xBD") == std::string::npos;
}

// The least text above every text that starts with `prefix`, in the
// tracker's byte-wise order: the prefix with its last byte raised by one.
// None unless the prefix reads alike on both sides and so does the raised
// one (a raised last byte of 0x7F or 0xBF is no UTF-8).
std::optional<std::string> PrefixEnd(const std::string& prefix) {
  if (!ReadAlike(prefix)) return std::nullopt;
  std::string end = prefix;
  const auto last = static_cast<unsigned char>(end.back());
  if (last == 0xFF) return std::nullopt;
  end.back() = static_cast<char>(last + 1);
  if (!CrossesUnchanged(end)) return std::nullopt;
  return end;
}

// No term, and why (when the caller asks).
std::optional<TrackerTerm> Refused(std::string* why, const std::string& reason) {
  if (why) *why = reason;
  return std::nullopt;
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

// The plain text a pattern holds between an optional ".*" at its start and
// one at its end (anchors aside); none when what is left is not plain.
std::optional<std::string> TextWithin(const std::string& value) {
  std::string_view text = Unanchored(value);
  DropAnythingAtStart(text);
  DropAnythingAtEnd(text);
  return PlainText(text);
}

bool HasAsciiLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::optional<TrackerTerm> PatternTerm(long code, const std::string& value, long fieldKind, std::string* why) {
  const bool matches = code == kCoreMatches;
  if (std::optional<std::string> plain = SimplifyPattern(value)) {
    // The tracker's LIKE finds "Crash" for "crash", where the core's
    // pattern does not: what it leaves out for NOT MATCHES the core keeps.
    if (!matches && HasAsciiLetter(*plain))
      return Refused(why, "the tracker finds the letters of a text in either case");
    if (!matches && !ComparedAlike(fieldKind)) return Refused(why, kNoValueCompared);
    return Condition(matches ? kTrackerContains : kTrackerLacks, *plain);
  }
  const std::optional<std::string> prefix = PatternPrefix(value);
  if (!prefix) {
    // A plain text with ".*" at one end or none ("abc", "^.*abc"): the core
    // keeps only values that hold the text, all of which the tracker's LIKE
    // finds. Only for MATCHES, where more is harmless (the core filters
    // again), and on fields kept as text, whose stored text the tracker
    // matches as the core reads it.
    const std::optional<std::string> within = matches && KeptAsText(fieldKind) ? TextWithin(value) : std::nullopt;
    if (within) return Condition(kTrackerContains, *within);
    return Refused(why, "the tracker has no pattern of this kind");
  }
  if (!KeptAsText(fieldKind)) return Refused(why, "the tracker compares this field's values otherwise than as texts");
  const std::optional<std::string> end = PrefixEnd(*prefix);
  if (!end) return Refused(why, "the tracker does not read the pattern's text as the core does");
  return matches ? StartsWith(*prefix, *end) : StartsOtherwise(*prefix, *end);
}

// Whether the core's comparisons read a text as a number: the whole text,
// as strtod reads it (" 5", "1e1", "inf" and "0x10" too).
bool CoreReadsAsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

// The whole number a text writes, where the tracker is given it as an
// integer and the core reads it exactly: an optional "-", at most 15
// digits and a fraction of zeros only (templates write numbers as "6.000").
std::optional<long long> ExactWholeNumber(const std::string& text) {
  const std::size_t sign = text.rfind('-', 0) == 0 ? 1 : 0;
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::size_t digits = point - sign;
  auto all = [&](std::size_t from, std::size_t to, char low, char high) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                       [&](char c) { return c >= low && c <= high; });
  };
  if (digits < 1 || digits > 15 || !all(sign, point, '0', '9')) return std::nullopt;
  if (point < text.size() && !all(point + 1, text.size(), '0', '0')) return std::nullopt;
  return std::stoll(text.substr(0, point));
}

bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The tracker's operator of the core's =, <>, <, <=, > or >=.
long TrackerComparison(long code) { return code + 1; }

// A comparison with a whole number on a field kept as numbers. The core
// reads a missing value as the empty text, which comes before every number
// it compares with as text, so `<` and `<=` let those through. A number
// field's reals come to the core written with 15 digits (2.9999999999999996
// as "3"), which the core may find equal to the number: =, <= and >= take
// in what lies within one of it.
TrackerTerm NumberComparison(long code, long long number, long fieldKind) {
  const bool reals = fieldKind == kFieldNumber;
  const std::string value = std::to_string(number);
  const std::string below = std::to_string(number - 1), above = std::to_string(number + 1);
  switch (code) {
    case kCoreEqual:
      return reals ? Group(false, {Condition(kTrackerGreater, below), Condition(kTrackerLess, above)})
                   : Condition(kTrackerEqual, value);
    case kCoreLess:
      return Group(true, {Condition(kTrackerLess, value), Condition(kTrackerNullOrEmpty, "")});
    case kCoreLessOrEqual:
      return Group(true, {reals ? Condition(kTrackerLess, above) : Condition(kTrackerLessOrEqual, value),
                          Condition(kTrackerNullOrEmpty, "")});
    case kCoreGreaterOrEqual:
      return reals ? Condition(kTrackerGreater, below) : Condition(kTrackerGreaterOrEqual, value);
    default:
      return Condition(TrackerComparison(code), value);
  }
}

// A comparison of texts, byte-wise on both sides. The core reads a missing
// value as the empty text, which `<` and `<=` keep (and `>=` the empty
// text); the tracker puts numbers before every text, where the core
// compares their digits, which `>` and `>=` may keep. Ordering needs an
// ASCII value: the core reads the bytes of a stored text that are no UTF-8
// as U+FFFD, which sorts otherwise among other characters than the bytes.
std::optional<TrackerTerm> TextComparison(long code, const std::string& value, std::string* why) {
  if (code == kCoreEqual) return Condition(value.empty() ? kTrackerNullOrEmpty : kTrackerEqual, value);
  if (!IsAscii(value))
    return Refused(why, "the tracker orders texts that are no UTF-8 otherwise than the core, beyond ASCII");
  std::vector<TrackerTerm> terms{Condition(TrackerComparison(code), value)};
  if (code == kCoreGreater || code == kCoreGreaterOrEqual) terms.push_back(Condition(kTrackerLess, ""));
  if (code == kCoreLess || code == kCoreLessOrEqual || value.empty()) terms.push_back(Condition(kTrackerNullOrEmpty, ""));
  return Group(true, std::move(terms));
}

std::optional<TrackerTerm> ComparisonTerm(long code, const std::string& value, long fieldKind, std::string* why) {
  if (!ComparedAlike(fieldKind)) return Refused(why, kNoValueCompared);
  if (const std::optional<long long> number = ExactWholeNumber(value); number && KeptAsNumber(fieldKind))
    return NumberComparison(code, *number, fieldKind);
  if (code == kCoreNotEqual) {
    // The tracker leaves out only the values that are the text itself,
    // which the core leaves out as well.
    if (!CrossesUnchanged(value)) return Refused(why, "the value does not reach the tracker as it is written");
    return Condition(value.empty() ? kTrackerNotNullOrEmpty : kTrackerNotEqual, value);
  }
  if (CoreReadsAsNumber(value))
    return Refused(why, "the core compares '" + value + "' as a number, the tracker " +
                            (KeptAsText(fieldKind) ? "this field's texts as texts" : "it as a text"));
  // In any code page the core reads a stored text as an ASCII text without
  // "?" only where the tracker keeps that text ("?" stands for characters
  // the code page lacks).
  const bool plainEqual = code == kCoreEqual && IsAscii(value) && value.find('?') == std::string::npos;
  if (!plainEqual && !ReadAlike(value)) return Refused(why, "the tracker does not read the value as the core does");
  return TextComparison(code, value, why);
}

// IN: the tracker's own list of what = gives the tracker for each item,
// when that is its plain =; the tracker splits the list at its commas and
// leaves out empty items and the blanks at their ends.
std::optional<TrackerTerm> InTerm(const std::string& value, long fieldKind, std::string* why) {
  std::string list;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = value.find(',', from);
    const std::string item = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (item.empty() || item.front() == ' ' || item.back() == ' ')
      return Refused(why, "the tracker's IN leaves out an empty value and the blanks around one");
    const std::optional<TrackerTerm> equal = ComparisonTerm(kCoreEqual, item, fieldKind, why);
    if (!equal) return std::nullopt;
    if (equal->IsGroup()) return Refused(why, "the tracker's IN compares the field's reals with each value exactly");
    list += (list.empty() ? "" : ",") + equal->value;
    if (comma == std::string::npos) return Condition(kTrackerIn, list);
    from = comma + 1;
  }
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

std::optional<TrackerTerm> TrackerOperator(long code, const std::string& value, long fieldKind, std::string* why) {
  switch (code) {
    case kCoreEqual:
    case kCoreNotEqual:
    case kCoreLess:
    case kCoreLessOrEqual:
    case kCoreGreater:
    case kCoreGreaterOrEqual:
      return ComparisonTerm(code, value, fieldKind, why);
    case kCoreMatches:
    case kCoreNotMatches:
      return PatternTerm(code, value, fieldKind, why);
    case 8:
      return Condition(9, value);
    case 9:
      return Condition(10, value);
    case kCoreIn:
      return InTerm(value, fieldKind, why);
    case 11:
      return Condition(14, value);
    default:
      return Refused(why, "the tracker has no operator for it");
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
