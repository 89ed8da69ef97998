// Letter case and blanks of ASCII text, for the platform layers that read
// names, keys and formats written in ASCII: only A-Z change case, every
// other byte keeps its value whatever the process's locale. Code above the
// platform has the base library's string functions for its own texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorm::win {

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// The blanks between the tokens of a text format: blank, tab, carriage
// return and line feed.
inline constexpr std::string_view kBlanks = " \t\r\n";

// White space as the "C" locale's isspace has it: the blanks and vertical
// tab and form feed.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The blanks the profile functions trim from a line's names and values.
inline constexpr std::string_view kProfileBlanks = " \t\r\v\f";

inline bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

// `text` without the characters of `blanks` at either end.
inline std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace vorm::win
