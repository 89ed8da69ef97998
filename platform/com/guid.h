// GUIDs: interface, class and other identifiers, with their text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <string>
#include <string_view>

#include "platform/win/wintypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPGUID = GUID*;
using LPIID = IID*;
using LPCLSID = CLSID*;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
  return false;
}
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline BOOL IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr IID IID_NULL = GUID_NULL;
inline constexpr CLSID CLSID_NULL = GUID_NULL;

namespace vorm::com {

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the braces may be left out;
// hex digits in either case. False (and `out` untouched) for anything else.
bool ParseGuid(std::string_view text, GUID& out);

// A GUID literal in code: VORM_GUID("{...}") fails to compile-time-evaluate
// a malformed text.
constexpr int HexDigit(char c) {
  return (c >= '0' && c <= '9') ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : throw "bad hex digit in GUID literal";
}
constexpr GUID GuidLiteral(std::string_view s) {
  if (!s.empty() && s.front() == '{') s = s.substr(1, s.size() - 2);
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
    throw "bad GUID literal";
  auto hex = [&](std::size_t pos, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v = (v << 4) | static_cast<std::uint64_t>(HexDigit(s[pos + i]));
    return v;
  };
  GUID g{};
  g.Data1 = static_cast<DWORD>(hex(0, 8));
  g.Data2 = static_cast<WORD>(hex(9, 4));
  g.Data3 = static_cast<WORD>(hex(14, 4));
  g.Data4[0] = static_cast<BYTE>(hex(19, 2));
  g.Data4[1] = static_cast<BYTE>(hex(21, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(hex(24 + 2 * static_cast<std::size_t>(i), 2));
  return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry keeps it.
std::string FormatGuid(const GUID& g);

// A new random (version 4) GUID.
GUID NewGuid();

}  // namespace vorm::com

#define VORM_GUID(text) (::vorm::com::GuidLiteral(text))

// The COM functions on GUIDs (implemented in the COM runtime).
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);  // CoTaskMemAlloc'ed
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
HRESULT CoCreateGuid(GUID* guid);
