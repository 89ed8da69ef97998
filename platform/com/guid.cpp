/*
 * Turns GUIDs into text and back, and makes random ones. Data1 to Data3 are written as whole
 * numbers and Data4 byte by byte, so the text doesn't depend on the machine's byte order. Parsing
 * checks the length and hyphens first, which keeps the later digit reads in bounds.
 */
#include "platform/com/guid.h"

#include <cstdio>
#include <random>

namespace vorm::com {

bool ParseGuid(std::string_view s, GUID& out) {
  if (s.size() == 38) {
    if (s.front() != '{' || s.back() != '}') return false;
    s = s.substr(1, 36);
  }
  if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;
  // Each digit shifts v by four bits: "1F" gives 1, then 16 + 15 = 31.
  auto hex = [&](std::size_t pos, std::size_t n, std::uint64_t& v) {
    v = 0;
    for (std::size_t i = 0; i < n; ++i) {
      char c = s[pos + i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return true;
  };
  GUID g{};
  std::uint64_t v = 0;
  if (!hex(0, 8, v)) return false;
  g.Data1 = static_cast<DWORD>(v);
  if (!hex(9, 4, v)) return false;
  g.Data2 = static_cast<WORD>(v);
  if (!hex(14, 4, v)) return false;
  g.Data3 = static_cast<WORD>(v);
  if (!hex(19, 2, v)) return false;
  g.Data4[0] = static_cast<BYTE>(v);
  if (!hex(21, 2, v)) return false;
  g.Data4[1] = static_cast<BYTE>(v);
  for (std::size_t i = 0; i < 6; ++i) {
    // The last group starts at 24, so i = 5 reads characters 34 and 35.
    if (!hex(24 + 2 * i, 2, v)) return false;
    g.Data4[2 + i] = static_cast<BYTE>(v);
  }
  out = g;
  return true;
}

std::string FormatGuid(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

GUID NewGuid() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uint64_t a = engine(), b = engine();
  GUID g{};
  g.Data1 = static_cast<DWORD>(a >> 32);
  g.Data2 = static_cast<WORD>(a >> 16);
  // The top hex digit becomes the version, 4: low bits 0xABC give 0x4ABC.
  g.Data3 = static_cast<WORD>((a & 0x0FFF) | 0x4000);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(b >> (8 * i));
  // The top two bits become 10, the variant: 0xFF turns into 0xBF.
  g.Data4[0] = static_cast<BYTE>((g.Data4[0] & 0x3F) | 0x80);
  return g;
}

}  // namespace vorm::com
