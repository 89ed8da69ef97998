// Shared helpers of the data-services operations (comtext.h).
#include "remote/kdvi/comtext.h"

#include <iostream>
#include <vector>

namespace vorm::kdvi {

namespace {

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
