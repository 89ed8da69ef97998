// Paths and texts of the file-system object (see pathtext.h).
#include "platform/tools/scripting/pathtext.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/text/utf8.h"

namespace vorm::scripting {
namespace {

// A byte 0xE9 outside valid UTF-8 travels as U+DCE9 and comes back as 0xE9. Bytes below 0x80 are
// valid by themselves, so only U+DC80 to U+DCFF arise.
constexpr char16_t kEscapeBase = 0xDC00;  // lone surrogate U+DC00 + byte carries a raw byte

// U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D, its low ten bits 0x200 give
// 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// UTF-8 with every invalid byte handed to `invalid` for its replacement.
template <class Invalid>
std::u16string DecodeUtf8(std::string_view bytes, Invalid invalid) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    if (const std::size_t n = vorm::text::Utf8Sequence(bytes, i, cp)) {
      AppendUtf16(out, cp);
      i += n;
    } else {
      out += invalid(static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
  return out;
}

// Windows-1252 at 0x80..0x9F; its five unassigned bytes keep their value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsRoot(const std::string& path) { return path == "/"; }

}  // namespace

std::optional<std::string> PathFromBstr(BSTR path) {
  std::string out;
  if (!path) return out;
  // The length comes from the BSTR, so an embedded U+0000 is seen and refused below instead of
  // cutting the path short.
  const std::u16string_view text(path, SysStringLen(path));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit == 0) return std::nullopt;
    // 0xD83D 0xDC80 is U+1F480. Without the extra step of `i`, its second half would be read again
    // as the raw byte 0x80.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      vorm::text::AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      out += static_cast<char>(unit - kEscapeBase);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return std::nullopt;
    } else {
      vorm::text::AppendUtf8(out, unit);
    }
  }
  return out;
}

BSTR PathToBstr(std::string_view path) {
  const std::u16string text =
      DecodeUtf8(path, [](unsigned char b) { return static_cast<char16_t>(kEscapeBase + b); });
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string DecodeContent(std::string_view bytes) {
  return DecodeUtf8(bytes, [](unsigned char b) {
    // Bytes from 0xA0 up equal their code points: a stray 0xE9 becomes U+00E9. Unlike PathToBstr,
    // this cannot be reversed, as valid UTF-8 gives the same character.
    return b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
  });
}

std::string WithSeparators(const std::string& path) {
  if (path.find('\\') == std::string::npos) return path;
  struct stat st {};
  // lstat does not follow links, so a broken link whose name holds a backslash still counts as
  // existing. Otherwise `dir\a.txt` becomes "dir/a.txt".
  if (::lstat(path.c_str(), &st) == 0) return path;
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::string LastComponent(const std::string& path) {
  std::string p = WithSeparators(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (IsRoot(p)) return {};
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string BaseName(const std::string& name) {
  if (name == "." || name == "..") return name;
  // A leading dot counts too: ".profile" has an empty base name and the extension "profile".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionName(const std::string& name) {
  if (name == "." || name == "..") return {};
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::filesystem::path p(WithSeparators(path));
  if (p.is_relative()) {
    std::error_code ec;
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec) return {};
    p = current / p;
  }
  // `..` drops the component before it without asking the file system: "/a/link/../b" becomes
  // "/a/b" even when "link" points elsewhere.
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  // "//x" stays a path of the root, as Linux reads it.
  while (out.size() > 1 && out[0] == '/' && out[1] == '/') out.erase(0, 1);
  return out;
}

// Expects the output of AbsolutePath, as a trailing `/` would give the folder itself. The empty
// answer for "/" is what makes IsRootFolder true.
std::string ParentPath(const std::string& absolute) {
  if (IsRoot(absolute) || absolute.empty()) return {};
  const std::size_t slash = absolute.rfind('/');
  return slash == 0 ? std::string("/") : absolute.substr(0, slash);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // The root already ends in `/`; joining it like other folders would give "//x".
  return IsRoot(folder) ? "/" + name : folder + "/" + name;
}

}  // namespace vorm::scripting
