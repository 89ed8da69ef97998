// The registry reads of registryrows.h.
#include "adapters/testcore/registryrows.h"

namespace adaptertest {

std::string RegistryText(HKEY root, const std::string& key, const std::string& value) {
  std::string text;
  return vorm::win::ReadRegistryString(root, key, value, text) ? text : "<none>";
}

// Any failure to open counts as a missing key, not only absence.
bool KeyExists(HKEY root, const std::string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyA(root, key.c_str(), &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

}  // namespace adaptertest
