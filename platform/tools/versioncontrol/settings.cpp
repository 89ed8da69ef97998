// The version-control tool's settings (settings.h).
#include "platform/tools/versioncontrol/settings.h"

#include <cstring>

#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::kestrove {

std::string ToolSetting(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char buffer[4096];
  DWORD size = sizeof buffer;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) return "";
  return std::string(buffer, strnlen(buffer, size));
}

HRESULT WriteToolSetting(const char* name, const std::string& value) {
  return HRESULT_FROM_WIN32(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, name, value));
}

std::shared_ptr<Store> OpenConfiguredStore() {
  const std::string path = ToolSetting(Kestrove::kStoreValue);
  if (path.empty())
    throw StoreError(std::string("No store of the version-control tool is set up (HKEY_LOCAL_MACHINE\\") +
                     Kestrove::kToolKey + ", value " + Kestrove::kStoreValue + ")");
  return std::shared_ptr<Store>(Store::Open(path));
}

}  // namespace vorm::kestrove
