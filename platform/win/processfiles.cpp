// Process-tagged files and folders, and the removal of those whose process
// has ended (processfiles.h). The folders searched may be shared with other
// users (the system's temporary folder): entries are looked at without
// following links, through descriptors of the folders that hold them, and
// only this user's are removed.
#include "platform/win/processfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace vorm::win {

namespace {

// The longest process number a name may carry.
constexpr size_t kLongestProcessNumber = 9;

// An entry of the folder `parent` that this user owns, not followed.
bool OwnEntry(int parent, const char* name, struct stat& status) {
  return ::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_uid == ::geteuid();
}

// Removes the files (and links) in the folder `name` of `parent`, then the
// folder; a folder inside it keeps it.
void RemoveFolderOfFiles(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
    ::close(fd);
    return;
  }
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    struct stat inner;
    if (::fstatat(fd, entry->d_name, &inner, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(inner.st_mode) || S_ISLNK(inner.st_mode)) ::unlinkat(fd, entry->d_name, 0);
  }
  ::closedir(listing);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

std::string ProcessTaggedName(const std::string& prefix) { return prefix + std::to_string(::getpid()) + "-"; }

pid_t TaggingProcess(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t end = prefix.size();
  while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0) ++end;
  const size_t digits = end - prefix.size();
  if (digits == 0 || digits > kLongestProcessNumber || end >= name.size() || name[end] != '-') return 0;
  return static_cast<pid_t>(std::atol(name.substr(prefix.size(), digits).c_str()));
}

bool ProcessEnded(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

void RemoveEntriesOfEndedProcesses(const std::string& folder, const std::string& prefix) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(listing)) {
    if (!ProcessEnded(TaggingProcess(entry->d_name, prefix))) continue;
    struct stat status;
    if (!OwnEntry(fd, entry->d_name, status)) continue;
    if (S_ISREG(status.st_mode)) ::unlinkat(fd, entry->d_name, 0);
    else if (S_ISDIR(status.st_mode)) RemoveFolderOfFiles(fd, entry->d_name);
  }
  ::closedir(listing);
}

}  // namespace vorm::win
