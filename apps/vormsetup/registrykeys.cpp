// Taking away the registry keys that unregistering leaves empty
// (registrykeys.h).
#include "apps/vormsetup/registrykeys.h"

namespace vorm::setup {
namespace {

// What RemoveEmptyKeys decides by: it passes over a missing key, deletes an empty one and stops at
// one in use.
enum class KeyState { kMissing, kEmpty, kInUse };

KeyState StateOf(HKEY root, const std::string& subKey) {
  HKEY key = nullptr;
  // Any failure to open counts as missing, not only an absent key.
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return KeyState::kMissing;
  DWORD subKeys = 0, values = 0;
  // A key whose counts cannot be read is taken as in use, so it is kept.
  const bool empty = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                                      nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                     subKeys == 0 && values == 0;
  RegCloseKey(key);
  return empty ? KeyState::kEmpty : KeyState::kInUse;
}

// "A\B" gives "A", and "A" gives an empty string, which ends the walk in RemoveEmptyKeys.
std::string ParentOf(const std::string& subKey) {
  const std::size_t cut = subKey.rfind('\\');
  return cut == std::string::npos ? std::string() : subKey.substr(0, cut);
}

}  // namespace

void RemoveEmptyKeys(HKEY root, std::string subKey) {
  for (; !subKey.empty(); subKey = ParentOf(subKey)) {
    const KeyState state = StateOf(root, subKey);
    if (state == KeyState::kInUse) return;
    // A key that cannot be deleted still stands in its parent, so going further up is pointless.
    if (state == KeyState::kEmpty && RegDeleteKeyA(root, subKey.c_str()) != ERROR_SUCCESS) return;
  }
}

void DeleteValueAndEmptyKeys(HKEY root, const std::string& subKey, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
  }
  // Runs even when the key could not be opened, since its parents may be empty.
  RemoveEmptyKeys(root, subKey);
}

}  // namespace vorm::setup
