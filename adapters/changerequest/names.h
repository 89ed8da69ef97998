// The adapter's text rules, free of any tool: how tracker names become the
// names of types, properties and relationships, how the core's filter
// operators become the tracker's, and how history texts are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace murrel {

// Drops the characters \ blank / - & : ' > and writes a lower-case letter
// that starts a word (the first character, or one after ".") in upper case.
std::string NormalizeName(const std::string& name);

// A regular-expression value as the plain text it looks for: "^.*abc.*$"
// and ".*abc.*" give "abc"; none for any other pattern, or when the text
// holds a character of ".*^$[]()\" (the core's patterns match the whole
// value, so only these mean "contains").
std::optional<std::string> SimplifyPattern(const std::string& value);

// The tracker's operator code of the core's operator `code` and value, the
// value changed where the tracker needs it; none when the tracker has no
// such operator.
struct TrackerCondition {
  long code;
  std::string value;
};
std::optional<TrackerCondition> TrackerOperator(long code, const std::string& value);

// The number at the start of the last line of a history text that holds a
// tab; 0 when there is none.
std::int32_t LatestHistoryDbid(const std::string& text);

// The integer of the leading decimal digits of a text (0 without any).
std::int32_t LeadingNumber(const std::string& text);

// Text in the process code page and as UTF-16.
std::u16string Wide(const std::string& text);
std::string Narrow(const std::u16string& text);

}  // namespace murrel
