// The adapter's settings (settings.h), read from its registry key.
#include "adapters/modelserver/settings.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/win/registry.h"

namespace zeltpask {
namespace {

// Reads the StartTool setting from the registry afresh on each call. A missing key or value,
// another type or a failed read counts as off.
bool IsOnText(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text == "1" || text == "TRUE";
}

}  // namespace

bool StartToolSetting() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE, size = 0;
  // The buffer bounds the text: a value over 64 bytes fails the query and reads as off.
  std::string data(64, '\0');
  size = static_cast<DWORD>(data.size());
  const LONG result =
      RegQueryValueExA(key, kStartToolValue, nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  if (type == REG_DWORD && size == sizeof(DWORD)) {
    DWORD value = 0;
    std::copy_n(data.data(), sizeof value, reinterpret_cast<char*>(&value));
    return value != 0;
  }
  if (type != REG_SZ) return false;
  data.resize(size);
  // A stored string need not end in a NUL, so the text stops at the first one or at the stored
  // size: the two bytes "1", NUL give "1".
  return IsOnText(data.substr(0, data.find('\0')));
}

}  // namespace zeltpask
