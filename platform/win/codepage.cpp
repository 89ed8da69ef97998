#include "platform/win/codepage.h"

#include <iconv.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win/lasterror.h"

namespace {

std::atomic<UINT> g_processCodePage{CP_UTF8};

constexpr char16_t kReplacement = 0xFFFD;

UINT Resolve(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
      return GetACP();
    default:
      return codePage;
  }
}

// The iconv name of a Windows code page. Most are known to iconv as "CPnnn";
// the rest are listed here.
std::string IconvName(UINT codePage) {
  switch (codePage) {
    case CP_UTF7:
      return "UTF-7";
    case 20127:
      return "ASCII";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 20932:
    case 51932:
      return "EUC-JP";
    case 50220:
    case 50221:
    case 50222:
      return "ISO-2022-JP";
    case 51936:
      return "EUC-CN";
    case 51949:
      return "EUC-KR";
    case 54936:
      return "GB18030";
    default:
      break;
  }
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

const char* Utf16Name() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

class Iconv {
 public:
  Iconv(const std::string& to, const std::string& from) : cd_(iconv_open(to.c_str(), from.c_str())) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// --- UTF-8 by hand -------------------------------------------------------

// Decodes one character at `p` (with `n` bytes left). Answers the number of
// bytes it takes, with the code point in `cp`, or the length of the
// ill-formed part (at least 1) with `cp` = -1: each maximal ill-formed part
// becomes one U+FFFD.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t n, char32_t& cp) {
  unsigned char b = p[0];
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  std::size_t len;
  char32_t value;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    value = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    value = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    value = b & 0x07;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    cp = static_cast<char32_t>(-1);
    return 1;
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= n) {
      cp = static_cast<char32_t>(-1);
      return i;
    }
    unsigned char c = p[i];
    if (c < lo || c > hi) {
      cp = static_cast<char32_t>(-1);
      return i;
    }
    lo = 0x80;
    hi = 0xBF;
    value = (value << 6) | (c & 0x3F);
  }
  cp = value;
  return len;
}

constexpr std::size_t kAsciiBlock = 16;

// Whether a block of bytes is all ASCII, tested without a branch a byte.
bool IsAscii(const unsigned char* p) {
  unsigned char bits = 0;
  for (std::size_t k = 0; k < kAsciiBlock; ++k) bits |= p[k];
  return bits < 0x80;
}

// Appends to `out`; false, with `out` as it was, on an ill-formed sequence
// when `strict`. No byte gives more than one unit (a four-byte sequence
// gives two, an ill-formed byte one U+FFFD), so `out` grows once by
// `length` and is cut back to what was written.
bool Utf8ToUtf16(const char* text, std::size_t length, bool strict, std::u16string& out) {
  auto* p = reinterpret_cast<const unsigned char*>(text);
  const std::size_t start = out.size();
  out.resize(start + length);
  char16_t* o = out.data() + start;
  std::size_t i = 0;
  while (i < length) {
    if (p[i] < 0x80) {  // runs of ASCII, sixteen bytes at a time while they last
      while (i + kAsciiBlock <= length && IsAscii(p + i)) {
        for (std::size_t k = 0; k < kAsciiBlock; ++k) o[k] = p[i + k];
        o += kAsciiBlock;
        i += kAsciiBlock;
      }
      while (i < length && p[i] < 0x80) *o++ = p[i++];
      continue;
    }
    char32_t cp;
    i += DecodeUtf8(p + i, length - i, cp);
    if (cp == static_cast<char32_t>(-1)) {
      if (strict) {
        out.resize(start);
        return false;
      }
      *o++ = kReplacement;
    } else if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

// Whether every unit is ASCII, tested without a branch a unit.
bool IsAscii(const char16_t* text, std::size_t length) {
  char16_t bits = 0;
  for (std::size_t k = 0; k < length; ++k) bits |= text[k];
  return bits < 0x80;
}

// Lone surrogates become U+FFFD, or fail when `strict`. A text all of
// ASCII, the usual one, is copied unit for byte in one go.
bool Utf16ToUtf8(const char16_t* text, std::size_t length, bool strict, std::string& out) {
  if (IsAscii(text, length)) {
    const std::size_t at = out.size();
    out.resize(at + length);
    for (std::size_t k = 0; k < length; ++k) out[at + k] = static_cast<char>(text[k]);
    return true;
  }
  out.reserve(out.size() + length);
  for (std::size_t i = 0; i < length; ++i) {
    // Runs of ASCII are copied a run at a time.
    std::size_t run = 0;
    while (i + run < length && text[i + run] < 0x80) ++run;
    if (run > 0) {
      const std::size_t at = out.size();
      out.resize(at + run);
      for (std::size_t k = 0; k < run; ++k) out[at + k] = static_cast<char>(text[i + k]);
      i += run;
      if (i == length) break;
    }
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        if (strict) return false;
        cp = kReplacement;
      }
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

// --- Other code pages through iconv --------------------------------------

enum class Result { kOk, kInvalid, kUnknownCodePage };

// Bytes that are not a character of the code page become U+FFFD, or fail
// when `strict`.
Result BytesToUtf16(UINT codePage, const char* text, std::size_t length, bool strict, std::u16string& out) {
  Iconv cd(Utf16Name(), IconvName(codePage));
  if (!cd.ok()) return Result::kUnknownCodePage;
  char* in = const_cast<char*>(text);
  std::size_t inLeft = length;
  char16_t buffer[256];
  while (inLeft > 0) {
    char* dst = reinterpret_cast<char*>(buffer);
    std::size_t dstLeft = sizeof buffer;
    std::size_t rc = iconv(cd.get(), &in, &inLeft, &dst, &dstLeft);
    int err = errno;
    out.append(buffer, (sizeof buffer - dstLeft) / sizeof(char16_t));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (err == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end): skip one byte.
    if (strict) return Result::kInvalid;
    out.push_back(kReplacement);
    ++in;
    --inLeft;
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // Some converters (CP1258) hold the last character back until they know
  // that no combining mark follows: it is only written when they are flushed.
  char* dst = reinterpret_cast<char*>(buffer);
  std::size_t dstLeft = sizeof buffer;
  iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, (sizeof buffer - dstLeft) / sizeof(char16_t));
  return Result::kOk;
}

// Characters the code page lacks (and lone surrogates) become `defaultChar`
// ("?" when null), noted in `usedDefault`.
Result Utf16ToBytes(UINT codePage, const char16_t* text, std::size_t length, const char* defaultChar,
                    bool& usedDefault, std::string& out) {
  Iconv cd(IconvName(codePage), Utf16Name());
  if (!cd.ok()) return Result::kUnknownCodePage;
  const std::string fallback = defaultChar ? std::string(defaultChar, std::strlen(defaultChar) ? 1 : 0) : "?";
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text));
  std::size_t inLeft = length * sizeof(char16_t);
  char buffer[512];
  while (inLeft > 0) {
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t rc = iconv(cd.get(), &in, &inLeft, &dst, &dstLeft);
    int err = errno;
    out.append(buffer, sizeof buffer - dstLeft);
    if (rc != static_cast<std::size_t>(-1)) {
      // Some iconv modules count characters they replaced by themselves.
      if (rc > 0) usedDefault = true;
      continue;
    }
    if (err == E2BIG) continue;
    usedDefault = true;
    out += fallback;
    auto* at = reinterpret_cast<const char16_t*>(in);
    std::size_t skip = 1;
    if (*at >= 0xD800 && *at <= 0xDBFF && inLeft >= 4 && at[1] >= 0xDC00 && at[1] <= 0xDFFF) skip = 2;
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
  }
  // Return to the initial shift state (stateful code pages such as ISO-2022-JP).
  char* dst = buffer;
  std::size_t dstLeft = sizeof buffer;
  iconv(cd.get(), nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, sizeof buffer - dstLeft);
  return Result::kOk;
}

}  // namespace

UINT GetACP() { return g_processCodePage.load(std::memory_order_relaxed); }

// Our console and our files use the same code page as everything else.
UINT GetOEMCP() { return GetACP(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR out, int outSize) {
  if (!text || length == 0 || length < -1 || outSize < 0 || (outSize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Callers written for legacy code pages pass MB_PRECOMPOSED with CP_ACP;
  // only an explicit UTF-8 or UTF-7 request is held to that code page's
  // flag rules.
  constexpr DWORD kKnown = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  if ((flags & ~kKnown) || (codePage == CP_UTF8 && (flags & ~MB_ERR_INVALID_CHARS)) ||
      (codePage == CP_UTF7 && flags != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::size_t bytes = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string result;
  const UINT cp = Resolve(codePage);
  if (cp == CP_UTF8) {
    if (!Utf8ToUtf16(text, bytes, strict, result)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    switch (BytesToUtf16(cp, text, bytes, strict, result)) {
      case Result::kOk:
        break;
      case Result::kInvalid:
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      case Result::kUnknownCodePage:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
  }
  if (result.size() > static_cast<std::size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(result.size());
  if (outSize == 0) return needed;
  if (needed > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, result.data(), result.size() * sizeof(char16_t));
  return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int length, LPSTR out, int outSize,
                        LPCSTR defaultChar, LPBOOL usedDefault) {
  if (!text || length == 0 || length < -1 || outSize < 0 || (outSize > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const UINT cp = Resolve(codePage);
  constexpr DWORD kErrInvalidChars = WC_ERR_INVALID_CHARS;
  constexpr DWORD kKnown = WC_NO_BEST_FIT_CHARS | 0x200 /*WC_COMPOSITECHECK*/ | 0x10 /*WC_DISCARDNS*/ |
                           0x20 /*WC_SEPCHARS*/ | 0x40 /*WC_DEFAULTCHAR*/ | kErrInvalidChars;
  if ((flags & ~kKnown) || (codePage == CP_UTF8 && (flags & ~kErrInvalidChars)) ||
      (codePage == CP_UTF7 && flags != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // UTF-8 and UTF-7 represent every character: asked for by name, they take
  // no default character. Through CP_ACP (legacy callers) it is never used.
  if ((codePage == CP_UTF8 || codePage == CP_UTF7) && (defaultChar || usedDefault)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t units = 0;
  if (length == -1) {
    while (text[units]) ++units;
    ++units;
  } else {
    units = static_cast<std::size_t>(length);
  }
  std::string result;
  bool defaulted = false;
  if (cp == CP_UTF8) {
    if (!Utf16ToUtf8(text, units, (flags & kErrInvalidChars) != 0, result)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else if (Utf16ToBytes(cp, text, units, defaultChar, defaulted, result) == Result::kUnknownCodePage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (usedDefault) *usedDefault = defaulted ? TRUE : FALSE;
  if (result.size() > static_cast<std::size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(result.size());
  if (outSize == 0) return needed;
  if (needed > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, result.data(), result.size());
  return needed;
}

namespace vorm::win {

void SetProcessCodePage(UINT codePage) {
  g_processCodePage.store(codePage == CP_ACP ? CP_UTF8 : codePage, std::memory_order_relaxed);
}

std::u16string ToUtf16(std::string_view text) { return ToUtf16(text, CP_ACP); }

std::string FromUtf16(std::u16string_view text) { return FromUtf16(text, CP_ACP); }

std::u16string ToUtf16(std::string_view text, UINT codePage) {
  std::u16string result;
  const UINT cp = Resolve(codePage);
  if (cp == CP_UTF8) {
    Utf8ToUtf16(text.data(), text.size(), false, result);
  } else if (BytesToUtf16(cp, text.data(), text.size(), false, result) == Result::kUnknownCodePage) {
    // A code page iconv lacks: keep what is plain ASCII rather than lose the text.
    result.clear();
    for (unsigned char c : text) result.push_back(c < 0x80 ? c : kReplacement);
  }
  return result;
}

std::string ShownWithByteEscapes(std::string_view text) {
  std::string shown;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp;
    const std::size_t length = DecodeUtf8(p + i, text.size() - i, cp);
    if (cp != static_cast<char32_t>(-1)) {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    for (std::size_t k = 0; k < length; ++k) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", p[i + k]);
      shown += hex;
    }
    i += length;
  }
  return shown;
}

bool IsUtf8(std::string_view text) {
  std::u16string ignored;
  return Utf8ToUtf16(text.data(), text.size(), true, ignored);
}

std::string FromUtf16(std::u16string_view text, UINT codePage) {
  std::string result;
  const UINT cp = Resolve(codePage);
  bool defaulted = false;
  if (cp == CP_UTF8) {
    Utf16ToUtf8(text.data(), text.size(), false, result);
  } else if (Utf16ToBytes(cp, text.data(), text.size(), nullptr, defaulted, result) == Result::kUnknownCodePage) {
    result.clear();
    for (char16_t c : text) result.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return result;
}

}  // namespace vorm::win
