/*
 * Reads the user's start-up folder from the registry and lists the templates in it by sorted path,
 * taking a regular file when its first four bytes are a ZIP signature.
 */
#include "platform/word/host/startup.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/win/registry.h"

namespace vorm::word::host {

namespace {

bool IsPackage(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4] = {};
  in.read(magic, 4);
  // A file that is too short or cannot be opened gives fewer than 4 bytes and is no package.
  return in.gcount() == 4 && std::memcmp(magic, "PK\x03\x04", 4) == 0;
}

}  // namespace

std::string StartupFolder() {
  std::string folder;
  if (!vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kFileLocationsKey, kStartupPathValue, folder)) return {};
  return folder;
}

std::vector<std::string> StartupTemplates(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  // With an error code the walk does not throw: a missing folder gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A link whose file is gone is listed, so that loading it reports the fault.
    std::error_code probe;
    const fs::file_type type = fs::status(path, probe).type();
    // status follows the link, symlink_status looks at the link itself.
    const bool dangling = type == fs::file_type::not_found && fs::symlink_status(path, probe).type() == fs::file_type::symlink;
    if (dangling || (type == fs::file_type::regular && IsPackage(path))) found.push_back(path.string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace vorm::word::host
