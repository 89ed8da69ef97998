/*
 * Turns a COM string into bytes, then replaces control characters byte by byte, so both ShowText
 * overloads yield the same marks.
 */
#include "platform/testsupport/test_text.h"

namespace vorm::testing {

std::string TextOf(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

std::string ShowText(const std::string& s) {
  std::string o;
  for (size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '\x01': o += "{P}"; break;
      case '\x05': o += "{C}"; break;
      case '\x13': o += "{"; break;
      case '\x14': o += "|"; break;
      case '\x15': o += "}"; break;
      case '\v': o += "{L}"; break;
      case '\r':
        // Looks one byte ahead: "a\r\a" becomes "a#", "a\r" becomes "a/". A lone \a passes through
        // unchanged.
        if (i + 1 < s.size() && s[i + 1] == '\a') {
          o += "#";
          ++i;
        } else {
          o += "/";
        }
        break;
      default: o += s[i];
    }
  }
  return o;
}

std::string ShowText(const _bstr_t& text) { return ShowText(TextOf(text)); }

}  // namespace vorm::testing
