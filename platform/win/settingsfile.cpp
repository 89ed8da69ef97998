#include "platform/win/settingsfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

namespace vorm::win::detail {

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

int WriteAll(int fd, const std::string& content) {
  const char* p = content.data();
  size_t left = content.size();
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

}  // namespace

int StampFile(const std::string& path, FileStamp& stamp) {
  stamp = FileStamp{};
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  FillStamp(st, stamp);
  return 0;
}

FileLock::FileLock(const std::string& path, bool exclusive) {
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

FileLock::~FileLock() {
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
  struct stat old;
  const bool existed = ::stat(path.c_str(), &old) == 0;
  // A file whose owner may not write it is read-only (the platform's
  // read-only attribute) for every process, root included, which the
  // system would let write anything; a file this process may not write
  // is not replaced either.
  if (existed && !(old.st_mode & S_IWUSR)) return EACCES;
  if (existed && ::access(path.c_str(), W_OK) != 0) return errno;

  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(path);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = folder + "/." + NameOf(path) + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;

  int err = WriteAll(fd, content);
  if (err == 0 && existed && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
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
    if (::futimens(fd, times) != 0) err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  if (stamp) StampFile(path, *stamp);
  return 0;
}

LONG ErrorFromErrno(int err, LONG otherwise) {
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

}  // namespace vorm::win::detail
