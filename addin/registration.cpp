/*
 * Writes and removes the registry entries that sit beside the COM class registration, turning each
 * registry result into an HRESULT. Registration runs as a chain that stops at the first failure
 * and leaves what was already written in place. Removal attempts both of its trees even if one
 * fails. Both directions build their paths from the same key functions, so a changed path stays in
 * step.
 */
#include "addin/registration.h"

#include "addin/vormwordaddin.h"
#include "platform/com/guid.h"
#include "platform/win/registry.h"
#include "platform/word/om/addins.h"

namespace vorm::addin {

namespace {

constexpr const char* kProgId = "VormWord.AddIn";

// Win32 codes are positive, so a raw 5 (access denied) would pass SUCCEEDED; converted, it is
// 0x80070005 and fails.
HRESULT FromResult(LONG rc) { return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc); }

// A null name writes the key's default value.
HRESULT SetText(HKEY root, const std::string& key, const char* name, const std::string& value) {
  return FromResult(vorm::win::WriteRegistryString(root, key, name ? name : "", value));
}

HRESULT SetNumber(HKEY root, const std::string& key, const char* name, DWORD value) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return FromResult(rc);
  rc = RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(k);
  return FromResult(rc);
}

// Missing parent keys are created too, and an existing key is simply opened, so registering again
// succeeds.
HRESULT MakeKey(HKEY root, const std::string& key) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &k, nullptr);
  if (rc == ERROR_SUCCESS) RegCloseKey(k);
  return FromResult(rc);
}

// A key already gone counts as removed, so unregistering twice succeeds.
HRESULT RemoveTree(HKEY root, const std::string& key) {
  const LONG rc = RegDeleteTreeA(root, key.c_str());
  return rc == ERROR_FILE_NOT_FOUND ? S_OK : FromResult(rc);
}

std::string ClassKey() { return "CLSID\\" + vorm::com::FormatGuid(CLSID_VormWordAddIn); }
std::string TypeLibKey() { return "TypeLib\\" + vorm::com::FormatGuid(LIBID_VORMWORDLib); }

}  // namespace

std::string AddInRegistryKey() { return std::string(vorm::word::om::kAddInsKey) + "\\" + kProgId; }

HRESULT RegisterAddInKeys(const std::string& libraryPath) {
  const std::string typeLib = TypeLibKey() + "\\1.0";
  const std::string addIn = AddInRegistryKey();
  HRESULT hr = MakeKey(HKEY_CLASSES_ROOT, ClassKey() + "\\Programmable");
  if (SUCCEEDED(hr)) hr = SetText(HKEY_CLASSES_ROOT, ClassKey() + "\\TypeLib", nullptr, vorm::com::FormatGuid(LIBID_VORMWORDLib));
  if (SUCCEEDED(hr)) hr = SetText(HKEY_CLASSES_ROOT, typeLib, nullptr, "VormWord 1.0 Type Library");
  if (SUCCEEDED(hr)) hr = SetText(HKEY_CLASSES_ROOT, typeLib + "\\0\\win32", nullptr, libraryPath);
  if (SUCCEEDED(hr)) hr = SetText(HKEY_CURRENT_USER, addIn, "FriendlyName", "VormWordAddin");
  if (SUCCEEDED(hr)) hr = SetText(HKEY_CURRENT_USER, addIn, "Description", "Vorm MS Word AddIn");
  // 3 is 1 (connected) plus 2 (load at start-up).
  if (SUCCEEDED(hr)) hr = SetNumber(HKEY_CURRENT_USER, addIn, "LoadBehavior", 3);
  if (SUCCEEDED(hr)) hr = SetNumber(HKEY_CURRENT_USER, addIn, "CommandLineSafe", 0);
  return hr;
}

HRESULT UnregisterAddInKeys() {
  HRESULT result = S_OK;
  // Both removals run while the list is built, before the first result is tested; the first
  // failure is the one returned.
  for (HRESULT hr : {RemoveTree(HKEY_CLASSES_ROOT, TypeLibKey()), RemoveTree(HKEY_CURRENT_USER, AddInRegistryKey())})
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  return result;
}

}  // namespace vorm::addin
