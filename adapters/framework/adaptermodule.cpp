// The adapter key of an adapter library (adaptermodule.h).
#include "adapters/framework/adaptermodule.h"

#include <string>

#include "platform/win/registry.h"

namespace {

constexpr const char* kNameValue = "Name";
constexpr const char* kConnectDataValue = "ConnectData";
// The parents of every adapter key, innermost first.
constexpr const char* kParentKeys[] = {kFRWAdaptersKey, "SOFTWARE\\Halvern Software\\KDVI",
                                       "SOFTWARE\\Halvern Software"};

// Whether a key holds neither subkeys nor values (a missing key is not empty:
// there is nothing to remove).
bool IsEmptyKey(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyA(HKEY_LOCAL_MACHINE, path, &key) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  const LONG result = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                       nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

}  // namespace

std::string FRWAdapterKey(const char* key) { return std::string(kFRWAdaptersKey) + "\\" + key; }

HRESULT WriteAdapterKey(const char* key, const char* name, const char* connectData) {
  const std::string path = FRWAdapterKey(key);
  LONG result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, path, kNameValue, name);
  if (result == ERROR_SUCCESS)
    result = vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, path, kConnectDataValue, connectData);
  return HRESULT_FROM_WIN32(result);
}

HRESULT WriteProgrammableKey(const char* classId) {
  HKEY programmable = nullptr;
  const std::string path = std::string("CLSID\\") + classId + "\\Programmable";
  const LONG result = RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &programmable);
  if (result != ERROR_SUCCESS) return HRESULT_FROM_WIN32(result);
  RegCloseKey(programmable);
  return S_OK;
}

HRESULT RemoveAdapterKey(const char* key) {
  const LONG result = RegDeleteTreeA(HKEY_LOCAL_MACHINE, FRWAdapterKey(key).c_str());
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) return HRESULT_FROM_WIN32(result);
  // A parent that still holds another adapter or a setting of the core stays,
  // and so do the keys above it.
  for (const char* parent : kParentKeys)
    if (!IsEmptyKey(parent) || RegDeleteKeyA(HKEY_LOCAL_MACHINE, parent) != ERROR_SUCCESS) break;
  return S_OK;
}
