// Until the registry joins the build, the Windows folder still needs the
// registry folder. Weak, so the registry's own definition replaces this one;
// remove the file once the registry has landed.
#include <cstdlib>
#include <string>

#include "platform/win/registry.h"

namespace vorm::win {

__attribute__((weak)) std::string RegistryFolder() {
  if (const char* folder = std::getenv("VORM_REGISTRY"); folder && *folder) return folder;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/vorm/registry";
}

}  // namespace vorm::win
