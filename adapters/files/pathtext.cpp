// Path texts (pathtext.h).
#include "adapters/files/pathtext.h"

#include <string_view>

#include "platform/win/codepage.h"

namespace folvan {
namespace {

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// U+DC80..U+DCFF: a byte of the name that was no UTF-8.
bool IsByteEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

}  // namespace

std::optional<std::string> PathBytes(const _bstr_t& path) {
  const std::u16string_view text(path.length() ? static_cast<const OLECHAR*>(path) : u"", path.length());
  std::string bytes;
  std::size_t run = 0;  // start of the text not converted yet
  const auto flush = [&](std::size_t end) { bytes += vorm::win::FromUtf16(text.substr(run, end - run), CP_UTF8); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == 0) return std::nullopt;
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;
    } else if (IsByteEscape(u)) {
      flush(i);
      bytes += static_cast<char>(u - 0xDC00);
      run = i + 1;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      return std::nullopt;
    }
  }
  flush(text.size());
  return bytes;
}

}  // namespace folvan
