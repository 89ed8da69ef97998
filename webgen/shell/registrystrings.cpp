/*
 * Reads and writes single registry strings by root name and key path, and adds two entries under
 * the automation class key. A read or write goes through a short-lived access object: it turns the
 * root name into a hive handle, opens the key with just the right that call needs, does the one
 * operation and closes the key. No handle or other changing state outlives a call. The class
 * registration works apart from this path and, unlike it, creates a key and reports failure.
 */
#include "webgen/shell/registrystrings.h"

#include "base/lindelerate.h"
#include "platform/com/guid.h"

#include <cstring>
#include <vector>

namespace vorm::webgen {
namespace {

constexpr DWORD kFirstReadSize = 512;

// An open key for one call, closed when the call ends.
class RegistryValueAccess {
 public:
  RegistryValueAccess(const std::string& root, const std::string& keyPath, REGSAM access) {
    HKEY hive = RegistryRootByName(root);
    // An unknown root gives a null hive, and the && then skips the open, so read and write need to
    // test only open_.
    open_ = hive && RegOpenKeyExA(hive, keyPath.c_str(), 0, access, &key_) == ERROR_SUCCESS;
  }
  ~RegistryValueAccess() {
    if (open_) RegCloseKey(key_);
  }
  RegistryValueAccess(const RegistryValueAccess&) = delete;
  RegistryValueAccess& operator=(const RegistryValueAccess&) = delete;

  std::string read(const std::string& valueName) const {
    if (!open_) return {};
    std::vector<BYTE> data(kFirstReadSize);
    DWORD size = static_cast<DWORD>(data.size());
    LONG rc = RegQueryValueExA(key_, valueName.c_str(), nullptr, nullptr, data.data(), &size);
    // A value of 700 bytes does not fit the first 512: the call sets size to 700, the buffer grows
    // to that and the second call fetches it. Should the value grow again in between, that call
    // fails too and the result is "".
    if (rc == ERROR_MORE_DATA) {
      data.resize(size);
      rc = RegQueryValueExA(key_, valueName.c_str(), nullptr, nullptr, data.data(), &size);
    }
    if (rc != ERROR_SUCCESS) return {};
    const char* text = reinterpret_cast<const char*>(data.data());
    // Stored data need not end in a NUL, so the search for one stops at the size the registry
    // returned.
    return std::string(text, strnlen(text, size));
  }

  void write(const std::string& valueName, const std::string& text) const {
    if (!open_) return;
    RegSetValueExA(key_, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size()));
  }

 private:
  HKEY key_ = nullptr;
  bool open_ = false;
};

}  // namespace

HKEY RegistryRootByName(const std::string& root) {
  static const struct {
    const char* name;
    HKEY root;
  } kRoots[] = {
      {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},   {"HKCU", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKLM", HKEY_LOCAL_MACHINE},
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},   {"HKCR", HKEY_CLASSES_ROOT},
      {"HKEY_USERS", HKEY_USERS},                 {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
  };
  for (const auto& entry : kRoots)
    if (root == entry.name) return entry.root;
  return nullptr;
}

std::string ReadRegString(const std::string& root, const std::string& keyPath, const std::string& valueName) {
  return RegistryValueAccess(root, keyPath, KEY_QUERY_VALUE).read(valueName);
}

void WriteRegString(const std::string& root, const std::string& keyPath, const std::string& valueName,
                    const std::string& data) {
  RegistryValueAccess(root, keyPath, KEY_SET_VALUE).write(valueName, data);
}

HRESULT RegisterAutomationKeys() {
  const std::string classKey = "CLSID\\" + vorm::com::FormatGuid(CLSID_Lindelerate);
  HKEY programmable = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, (classKey + "\\Programmable").c_str(), &programmable) != ERROR_SUCCESS)
    return SELFREG_E_CLASS;
  RegCloseKey(programmable);
  // A failure here leaves the Programmable key in place.
  const LONG rc = vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, classKey + "\\TypeLib", "",
                                                 vorm::com::FormatGuid(LIBID_LINDELLib));
  return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

}  // namespace vorm::webgen
