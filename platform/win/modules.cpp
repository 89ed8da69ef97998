#include "platform/win/modules.h"

#include <dlfcn.h>

#include <filesystem>

namespace vorm::win {

std::string PlatformLibraryFolder() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&PlatformLibraryFolder), &info) && info.dli_fname)
    return std::filesystem::absolute(info.dli_fname).parent_path().string();
  return {};
}

}  // namespace vorm::win
