/*
 * Converts between UTF-8 and code points: decoding is one forward pass that replaces bad input and
 * carries on rather than failing, and encoding appends one code point at a time.
 */
#include "platform/word/model/utf8.h"

namespace vorm::word::model {

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  Utf8ToU32(s, out);
  return out;
}

void Utf8ToU32(std::string_view s, std::u32string& out) {
  // Never more code points than bytes: written in place, then cut to size.
  out.resize(s.size());
  // Stays valid through the loop because `out` is not resized again until the end.
  char32_t* to = out.data();
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    if (c < 0x80) {
      *to++ = c;
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      *to++ = 0xFFFD;
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= n) {
      *to++ = 0xFFFD;
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six low bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives
      // U+00E9.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      *to++ = 0xFFFD;
      // Only the lead byte is skipped, so E2 41 42 yields U+FFFD, then A and B.
      ++i;
      continue;
    }
    *to++ = cp;
    i += static_cast<size_t>(extra) + 1;
  }
  out.resize(static_cast<size_t>(to - out.data()));
}

std::string U32ToUtf8(const std::u32string& s) {
  std::string out;
  // A lower bound, exact for ASCII; other text grows the string.
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

}  // namespace vorm::word::model
