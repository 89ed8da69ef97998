// The adapter's settings (settings.h), read from its registry key.
#include "adapters/files/settings.h"

#include "platform/win/registry.h"

namespace folvan {

std::string DocumentViewer() {
  std::string viewer;
  if (!vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, kDocumentViewerValue, viewer) || viewer.empty())
    return kDefaultDocumentViewer;
  return viewer;
}

std::uint32_t TextLimit() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAdapterKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return kDefaultTextLimit;
  DWORD type = REG_NONE, value = 0, size = sizeof value;
  const LONG result = RegQueryValueExA(key, kTextLimitValue, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value || value == 0) return kDefaultTextLimit;
  return value;
}

}  // namespace folvan
