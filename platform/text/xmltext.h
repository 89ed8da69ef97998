// The characters of XML text as every reader of XML in the tree decodes
// them: the characters XML allows in a document, their UTF-8 sequences, and
// the references that stand for characters (the five predefined entities
// and numeric references). One definition, so that two readers of the same
// markup (the quick reader of plain parts and the page's readers' comments)
// take the same text as libxml2 does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/text/utf8.h"

namespace vorm::text {

// Whether XML allows the character in a document.
constexpr bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence of a character XML allows at `at` of
// `text`; 0 when the bytes there are none.
inline std::size_t XmlCharLength(std::string_view text, std::size_t at) {
  char32_t c = 0;
  const std::size_t length = Utf8Sequence(text, at, c);
  return length > 0 && IsXmlChar(c) ? length : 0;
}

// The character one of the five entities XML predefines stands for, by its
// name ("lt" for "&lt;"); '\0' for any other name.
inline char PredefinedEntity(std::string_view name) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [entity, c] : kEntities)
    if (name == entity) return c;
  return '\0';
}

// The character a numeric reference names, given what stands between its
// "&" and ";" ("#65", "#x41"), when it is one XML allows; false when it is
// no such reference. Leading zeros are read as libxml2 reads them.
inline bool NumericReference(std::string_view name, char32_t& c) {
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  c = 0;
  for (const char d : digits) {
    int value = -1;
    if (d >= '0' && d <= '9') value = d - '0';
    else if (hex && d >= 'a' && d <= 'f') value = d - 'a' + 10;
    else if (hex && d >= 'A' && d <= 'F') value = d - 'A' + 10;
    // Past U+10FFFF nothing brings it back: stopped before it can overflow.
    if (value < 0 || c > 0x10FFFF) return false;
    c = c * (hex ? 16 : 10) + static_cast<char32_t>(value);
  }
  return IsXmlChar(c);
}

// Appends the character a reference stands for (given what stands between
// its "&" and ";") to `out` as UTF-8; false when it is neither a predefined
// entity nor a numeric reference to a character XML allows.
inline bool AppendReference(std::string_view name, std::string& out) {
  if (const char c = PredefinedEntity(name); c != '\0') {
    out += c;
    return true;
  }
  char32_t c = 0;
  if (!NumericReference(name, c)) return false;
  AppendUtf8(out, c);
  return true;
}

}  // namespace vorm::text
