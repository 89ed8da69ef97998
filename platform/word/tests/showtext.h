// Story text with its control characters made readable, for test
// expectations: {P} picture, {C} comment mark, { | } field begin, separator
// and end, {L} line break, # end of cell or row, / paragraph mark.
#pragma once

#include <string>

namespace vorm::word::testing {

inline std::string ShowText(const std::string& s) {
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

}  // namespace vorm::word::testing
