// File plumbing of the file units: see fileio.h.
#include "rtdomain/files/fileio.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/win/files.h"
#include "platform/win/filecontent.h"

namespace vorm::rt {

// Small helpers over the platform's file calls that reduce their outcome to true or false, or to a
// path, for the units that write files.
bool ReplaceFile(const std::string& path, std::string_view content) {
  return vorm::win::ReplaceFileContent(path, std::string(content), nullptr) == 0;
}

bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // Another process may make the folder between the first stat and mkdir; the second stat accepts
  // that, yet still refuses a plain file of that name.
  return ::mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && ::stat(folder.c_str(), &info) == 0 &&
                                                 S_ISDIR(info.st_mode));
}

std::string SubfolderPath(const std::string& parent, const std::string& name) {
  const std::string found = vorm::win::FindEntryIgnoringCase(parent, name);
  return parent + "/" + (found.empty() ? name : found);
}

std::string_view LastName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  // A path ending in a slash gives an empty name.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace vorm::rt
