// Entries of the file system (see entries.h).
#include "platform/tools/scripting/entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace vorm::scripting {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

EntryKind KindOf(const std::string& path, int& err) {
  err = 0;
  struct stat st {};
  if (path.empty()) {
    err = ENOENT;
    return EntryKind::kMissing;
  }
  if (::stat(path.c_str(), &st) != 0) {
    err = errno;
    return EntryKind::kMissing;
  }
  const EntryKind kind = KindOfMode(st.st_mode);
  if (kind == EntryKind::kOther) err = ENOENT;
  return kind;
}

bool ListFolder(const std::string& path, Listing& listing, int& err) {
  err = 0;
  listing = {};
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) {
    err = errno;
    return false;
  }
  const int fd = ::dirfd(dir.get());
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) {
        err = errno;
        return false;
      }
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The listing's own type spares a stat for plain files and folders; a
    // link (followed) and an entry of a file system that does not say are
    // asked for.
    EntryKind kind = entry->d_type == DT_REG ? EntryKind::kFile
                     : entry->d_type == DT_DIR ? EntryKind::kFolder
                                               : EntryKind::kOther;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(fd, name.c_str(), &st, 0) != 0) continue;  // vanished or a broken link
      kind = KindOfMode(st.st_mode);
    }
    switch (kind) {
      case EntryKind::kFolder:
        listing.folders.push_back(name);
        break;
      case EntryKind::kFile:
        listing.files.push_back(name);
        break;
      default:
        break;
    }
  }
  std::sort(listing.folders.begin(), listing.folders.end());
  std::sort(listing.files.begin(), listing.files.end());
  return true;
}

}  // namespace vorm::scripting
