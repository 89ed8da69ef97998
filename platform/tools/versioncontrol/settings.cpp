// The version-control tool's settings (settings.h).
#include "platform/tools/versioncontrol/settings.h"

#include <cstring>
#include <vector>

#include "platform/tools/versioncontrol/kestrove_interfaces.h"
#include "platform/win/registry.h"

namespace vorm::kestrove {

// The value is read whole, at the size the registry gives for it: a
// buffer of a fixed size read a longer value (a store's path deep in a tree
// of folders) as none, and the tool then said no store was set up.
std::string ToolSetting(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Kestrove::kToolKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  DWORD type = 0;
  DWORD size = 0;
  LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
  std::vector<char> buffer;
  // The value may grow between the two calls: asked again at its new size.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    buffer.resize(size + 1);
    DWORD room = size;
    result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &room);
    if (result == ERROR_SUCCESS) {
      size = room;
      break;
    }
    if (result == ERROR_MORE_DATA) size = room;
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) return "";
  return std::string(buffer.data(), strnlen(buffer.data(), size));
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
