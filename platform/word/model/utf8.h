// UTF-8 to and from code points, for the model and the libraries beside it.
// Appending is inline: the text walks call it per character.
#pragma once

#include <string>
#include <string_view>

namespace vorm::word::model {

// Malformed sequences become U+FFFD.
std::u32string Utf8ToU32(std::string_view s);
// The same into `out`, whose room is kept: for callers converting many texts.
void Utf8ToU32(std::string_view s, std::u32string& out);
std::string U32ToUtf8(const std::u32string& s);

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace vorm::word::model
