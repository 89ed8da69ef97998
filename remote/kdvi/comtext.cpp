// Shared helpers of the data-services operations (comtext.h).
#include "remote/kdvi/comtext.h"

#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "platform/win/codepage.h"

namespace vorm::kdvi {

namespace {

// The longest text PlainText copies on the stack; longer ones go the round.
constexpr std::size_t kPlainTextLength = 512;

// Replaces each "%s" in turn by the next argument; other text is copied.
std::string Fill(const char* format, const std::vector<const VormString*>& arguments) {
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < arguments.size()) {
      out += arguments[next++]->str();
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

VormString PlainText(const _bstr_t& text) {
  const OLECHAR* wide = text;
  const std::size_t length = text.length();
  char plain[kPlainTextLength];
  if (wide == nullptr || length > sizeof plain || GetACP() != CP_UTF8) return Text(text);
  // Copied whole and checked after, which the compiler does many units at a time.
  char16_t bits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    bits |= wide[i];
    plain[i] = static_cast<char>(wide[i]);
  }
  if (bits >= 0x80) return Text(text);
  // Both end a text at its first zero.
  return VormString(std::string_view(plain, strnlen(plain, length)));
}

VormString Description(const _com_error& error) {
  VormString text = Text(error.Description());
  if (text.isEmpty()) text = VormString(error.ErrorMessage());
  return text;
}

void Log(const std::string& text) { std::cerr << text << std::flush; }

std::string Format(const char* format, const VormString& a) { return Fill(format, {&a}); }
std::string Format(const char* format, const VormString& a, const VormString& b) { return Fill(format, {&a, &b}); }
std::string Format(const char* format, const VormString& a, const VormString& b, const VormString& c) {
  return Fill(format, {&a, &b, &c});
}
std::string Format(const char* format, const VormString& a, const VormString& b, const VormString& c,
                   const VormString& d) {
  return Fill(format, {&a, &b, &c, &d});
}

}  // namespace vorm::kdvi
