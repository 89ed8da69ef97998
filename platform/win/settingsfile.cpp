// Locks of settings files (settingsfile.h) and the whole-file reads and
// replacement every layer uses (filecontent.h).
#include "platform/win/settingsfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/filecontent.h"
#include "platform/win/processfiles.h"
#include "platform/win/webpagefiles.h"

namespace vorm::win {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::int64_t Nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

void FillStamp(const struct stat& st, FileStamp& stamp) {
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modifiedNs = Nanoseconds(st.st_mtim);
  stamp.changedNs = Nanoseconds(st.st_ctim);
}

constexpr char kSaveFileEnd[] = ".tmp";
constexpr size_t kSaveFileEndLength = sizeof kSaveFileEnd - 1;

// The process number in the name of one of the save files of the target
// `name`, or 0 when `entry` is not one. A save file of one of its save files
// (".." NAME "." PID "." TAG ".tmp." PID "." TAG ".tmp") is one of them too.
pid_t SaveFileOwner(const std::string& entry, const std::string& name) {
  const size_t dots = entry.compare(0, 2, "..") == 0 ? 2 : 1;
  const size_t from = dots + name.size() + 1;
  if (entry.size() <= from + kSaveFileEndLength || entry.compare(0, 1, ".") != 0 ||
      entry.compare(dots, name.size(), name) != 0 || entry[from - 1] != '.' ||
      entry.compare(entry.size() - kSaveFileEndLength, kSaveFileEndLength, kSaveFileEnd) != 0)
    return 0;
  const std::string rest = entry.substr(from, entry.size() - from - kSaveFileEndLength);
  const size_t dot = rest.find('.');
  if (dot == 0 || dot > 9 || dot == std::string::npos || dot + 1 == rest.size()) return 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const auto c = static_cast<unsigned char>(rest[i]);
    if (i < dot ? !std::isdigit(c) : !std::isalnum(c) && c != '.') return 0;
  }
  return static_cast<pid_t>(std::atol(rest.substr(0, dot).c_str()));
}

void SyncFolder(const std::string& folder) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// The file at `path`, written by the process `owner`, opened and locked
// when that process is gone and no other holds it (the lock tells whether a
// process of another machine still writes it); -1 otherwise. Closing the
// descriptor releases the lock.
int HoldIfLeft(const std::string& path, pid_t owner) {
  if (owner <= 0 || !ProcessEnded(owner)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  ::close(fd);
  return -1;
}

// Removes the save file `entry` of `folder` written by the process `owner`
// when that process is gone.
void RemoveIfStale(const std::string& folder, const std::string& entry, pid_t owner) {
  const std::string path = folder + "/" + entry;
  const int fd = HoldIfLeft(path, owner);
  if (fd < 0) return;
  ::unlink(path.c_str());
  ::close(fd);  // releases the lock
}

// The target's name in the save file `entry` whose TAG is `tag`
// (".NAME.PID.TAG.tmp"); empty when it is none.
std::string TargetOfTagged(const std::string& entry, const std::string& tag) {
  const std::string end = "." + tag + kSaveFileEnd;
  if (entry.size() <= end.size() + 1 || entry[0] != '.' ||
      entry.compare(entry.size() - end.size(), end.size(), end) != 0)
    return {};
  const size_t pidDot = entry.rfind('.', entry.size() - end.size() - 1);
  return pidDot == std::string::npos || pidDot < 2 ? std::string() : entry.substr(1, pidDot - 1);
}

}  // namespace

int WriteAll(int fd, const char* p, size_t left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= size_t(n);
  }
  return 0;
}

void RemoveStaleSaveFiles(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) RemoveIfStale(folder, entry->d_name, SaveFileOwner(entry->d_name, name));
  ::closedir(dir);
}

bool LeftByEndedProcess(const std::string& path, pid_t owner) {
  const int fd = HoldIfLeft(path, owner);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

// How the system's list of locks names a file: "MAJOR:MINOR:INODE"; "" when
// nothing is at `path`.
std::string LockedFileName(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::string();
  char file[64];
  std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return file;
}

}  // namespace

OtherLocks::OtherLocks() {
  // The system's list of locks: "N: KIND ADVISORY MODE PID MAJOR:MINOR:INODE START END",
  // a waiter's line with "->" after its number.
  std::ifstream locks("/proc/locks");
  std::string line;
  const int self = ::getpid();
  while (std::getline(locks, line)) {
    std::istringstream words(line);
    std::string number, kind, advisory, mode, pid, where;
    if (!(words >> number >> kind) || kind == "->") continue;
    if (!(words >> advisory >> mode >> pid >> where)) continue;
    const int holder = std::atoi(pid.c_str());
    if (holder == self) continue;
    holders_.try_emplace(where, holder > 0 ? holder : -1);  // an open file description's lock names no process
  }
}

int OtherLocks::HolderOf(const std::string& path) const {
  if (holders_.empty()) return 0;
  const std::string file = LockedFileName(path);
  if (file.empty()) return 0;
  const auto it = holders_.find(file);
  return it == holders_.end() ? 0 : it->second;
}

std::string OtherLocks::RefusalFor(const std::string& path) const {
  const int holder = HolderOf(path);
  if (holder == 0) return std::string();
  std::string by = "another program";
  if (holder > 0) {
    std::ifstream comm("/proc/" + std::to_string(holder) + "/comm");
    std::string name;
    std::getline(comm, name);
    by = "process " + std::to_string(holder) + (name.empty() ? "" : " (" + name + ")");
  }
  return "it is in use by " + by + "; it was not replaced";
}

int OtherLockHolder(const std::string& path) { return OtherLocks().HolderOf(path); }

std::string InUseRefusal(const std::string& path) { return OtherLocks().RefusalFor(path); }

int WriteRefusal(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  // A file whose owner may not write it is read-only (the platform's
  // read-only attribute) for every process, root included, which the
  // system would let write anything.
  if (!(st.st_mode & S_IWUSR)) return EACCES;
  return ::access(path.c_str(), W_OK) == 0 ? 0 : errno;
}

void RemoveStaleTaggedSaveFiles(const std::string& folder, const std::string& tag) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = TargetOfTagged(entry->d_name, tag);
    if (!name.empty()) RemoveIfStale(folder, entry->d_name, SaveFileOwner(entry->d_name, name));
  }
  ::closedir(dir);
}

SaveFile::SaveFile(const std::string& target) : target_(target) {
  RemoveStaleSaveFiles(target);
  const std::string pattern =
      FolderOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + ".XXXXXX" + kSaveFileEnd;
  // A cleaner on another machine could take the file in the moment before
  // it is locked: a file whose name no longer leads to it is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string path = pattern;
    fd_ = ::mkostemps(path.data(), static_cast<int>(kSaveFileEndLength), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    path_ = path;
    struct stat opened, named;
    if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
      return;
    discard();
  }
  error_ = EAGAIN;
}

SaveFile::~SaveFile() { discard(); }

void SaveFile::discard() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

int SaveFile::commit() {
  if (fd_ < 0) return error_ ? error_ : EBADF;
  struct stat old;
  const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  // A working page is seen by nobody until it is put in place or kept,
  // which flush it then (webpagefiles.h): its writes before need not each
  // wait for the disk; nor need those of a working copy, which is never
  // seen.
  const bool flush = PageOfWorkingPage(target_).empty() && !IsWorkingCopy(target_);
  int err = 0;
  if (::fchmod(fd_, mode) != 0 || (flush && ::fsync(fd_) != 0) || ::rename(path_.c_str(), target_.c_str()) != 0)
    err = errno;
  if (err != 0) {
    discard();
    return err;
  }
  // Renamed while locked: no cleaner took it on the way.
  ::close(fd_);
  fd_ = -1;
  if (flush) SyncFolder(FolderOf(target_));
  return 0;
}

int detail::StampFile(const std::string& path, FileStamp& stamp) {
  stamp = FileStamp{};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  FillStamp(st, stamp);
  return 0;
}

detail::FileLock::FileLock(const std::string& path, bool exclusive) {
  const std::string lockPath = FolderOf(path) + "/." + NameOf(path) + ".lock";
  fd_ = exclusive ? ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)
                  : ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

detail::FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

int ReadFileContent(const std::string& path, std::string& content, FileStamp* stamp) {
  content.clear();
  if (stamp) *stamp = FileStamp{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  if (stamp) FillStamp(st, *stamp);
  content.reserve(size_t(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return err;
    }
    if (n == 0) break;
    content.append(buffer, size_t(n));
  }
  ::close(fd);
  return 0;
}

int ReplaceFileContent(const std::string& path, const std::string& content, FileStamp* stamp) {
  return ReplaceFileContentWith(path, [&](const ContentSink& write) { return write(content.data(), content.size()); },
                                stamp);
}

int ReplaceFileContentWith(const std::string& path, const ContentWriter& writer, FileStamp* stamp) {
  if (const int refused = WriteRefusal(path); refused != 0) return refused;
  struct stat old;
  const bool existed = ::stat(path.c_str(), &old) == 0;

  SaveFile file(path);
  if (file.error() != 0) return file.error();
  int err = writer([&](const char* bytes, size_t size) { return WriteAll(file.fd(), bytes, size); });
  if (err == 0) {
    // Readers recognise a new version by its stamp; a strictly later
    // modification time keeps two quick writes apart even when the file
    // system's clock is coarse and the inode number is reused.
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (existed && Nanoseconds(now) <= Nanoseconds(old.st_mtim)) {
      const std::int64_t next = Nanoseconds(old.st_mtim) + 1;
      now.tv_sec = time_t(next / 1000000000);
      now.tv_nsec = long(next % 1000000000);
    }
    const timespec times[2] = {now, now};
    if (::futimens(file.fd(), times) != 0) err = errno;
  }
  if (err == 0) err = file.commit();
  if (err != 0) return err;
  if (stamp) detail::StampFile(path, *stamp);
  return 0;
}

LONG detail::ErrorFromErrno(int err, LONG otherwise) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return otherwise;
  }
}

}  // namespace vorm::win
