// The text protocol's escapes and header: see protocol.h.
#include "rtdomain/protocol.h"

#include <algorithm>
#include <cstdio>

namespace vorm::rt {

namespace {

void AppendHexEscape(std::string& out, unsigned char c) {
  static const char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[c >> 4];
  out += kDigits[c & 0x0f];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The simple escapes: the letter after the backslash and what it stands for.
struct SimpleEscape {
  char letter;
  char value;
};
constexpr SimpleEscape kSimpleEscapes[] = {
    {'"', '"'},  {'\'', '\''}, {'?', '?'},  {'\\', '\\'}, {'a', '\a'}, {'b', '\b'},
    {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},  {'v', '\v'},
};

// A number escape: up to `width` characters from `start` are consumed
// (fewer when the token ends), and the value is read from their leading
// valid digits; -1 when there is none (the escape then stands for nothing).
int NumberEscape(std::string_view token, std::size_t start, std::size_t width, int base, std::size_t& next) {
  const std::size_t end = std::min(token.size(), start + width);
  int value = 0;
  std::size_t digits = 0;
  for (std::size_t i = start; i < end; ++i) {
    const int digit = base == 16 ? HexValue(token[i]) : (token[i] >= '0' && token[i] <= '7' ? token[i] - '0' : -1);
    if (digit < 0) break;
    value = value * base + digit;
    ++digits;
  }
  next = end;
  return digits == 0 ? -1 : value & 0xff;
}

}  // namespace

std::string EscapeResultText(std::string_view text, bool escapeGreater) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == ' ' || c == ',' || c == '\\' || (c == '>' && escapeGreater)) {
      AppendHexEscape(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string UnescapeArgument(std::string_view token, bool& refused) {
  refused = false;
  std::string out;
  out.reserve(token.size());
  std::size_t i = 0;
  while (i < token.size()) {
    if (token[i] != '\\' || i + 1 == token.size()) {
      out += token[i++];
      continue;
    }
    const char letter = token[i + 1];
    int code = -1;
    if (letter == 'x') {
      code = NumberEscape(token, i + 2, 2, 16, i);
    } else if (letter >= '0' && letter <= '9') {
      code = NumberEscape(token, i + 1, 3, 8, i);
    } else {
      for (const SimpleEscape& simple : kSimpleEscapes)
        if (simple.letter == letter) code = static_cast<unsigned char>(simple.value);
      if (code < 0) {
        out += '\\';  // not an escape: the backslash stays with the character
        out += letter;
      }
      i += 2;
    }
    if (code == 0) {
      refused = true;
      return std::string();
    }
    if (code > 0) out += static_cast<char>(code);
  }
  return out;
}

std::string FormatResponseHeader(bool success, std::size_t length) {
  char header[32];
  std::snprintf(header, sizeof header, "%s %7zu\n", success ? "Success" : "Failure", length);
  return header;
}

std::string EscapeKeyPart(std::string_view identifier) {
  std::string out;
  out.reserve(identifier.size());
  for (char ch : identifier) {
    if (ch == '>' || ch == '\\') {
      AppendHexEscape(out, static_cast<unsigned char>(ch));
    } else {
      out += ch;
    }
  }
  return out;
}

std::string KeyPartText(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part.compare(i, 4, "\\x3e") == 0 || part.compare(i, 4, "\\x5c") == 0) {
      out += part[i + 3] == 'e' ? '>' : '\\';
      i += 3;
    } else {
      out += part[i];
    }
  }
  return out;
}

}  // namespace vorm::rt
