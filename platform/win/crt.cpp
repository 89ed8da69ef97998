/*
 * Provides the platform's C runtime calls on top of POSIX ones. Path arguments pass through
 * FullPath or ToLinuxPath before a system call sees them, and failures come back as null or -1
 * with the reason in errno. Strings handed to the caller come from malloc or calloc, so free
 * releases them. Nothing is remembered between calls.
 */
#include "platform/win/crt.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/win/asciitext.h"
#include "platform/win/files.h"

namespace {

// Copies the terminating null along with the text. It uses malloc because callers release the
// result with free, which must not be given memory from new.
char* Duplicate(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (!copy) {
    errno = ENOMEM;
    return nullptr;
  }
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

// The largest possible count makes the length limit irrelevant, so the comparison ends at a
// difference or at the terminating null.
int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<std::size_t>(-1)); }

int _strnicmp(const char* a, const char* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Compared as unsigned bytes, so a byte such as 0xE9 sorts after the ASCII letters even where
    // char is signed.
    const int x = static_cast<unsigned char>(vorm::win::AsciiLower(a[i]));
    const int y = static_cast<unsigned char>(vorm::win::AsciiLower(b[i]));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}

char* _fullpath(char* buffer, const char* path, std::size_t size) {
  std::string full;
  if (!path || !*path) {
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return nullptr;
    full = cwd;
    std::free(cwd);
  } else {
    full = vorm::win::FullPath(path);
  }
  if (!buffer) return Duplicate(full);
  // The terminating null needs room too: a path of 10 characters takes a size of 11.
  if (full.size() + 1 > size) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return buffer;
}

char* _tempnam(const char* folder, const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string given = folder ? vorm::win::ToLinuxPath(folder) : "";
  using vorm::win::IsFolder;
  std::string base = IsFolder(tmp ? tmp : "") ? tmp : IsFolder(given) ? given : IsFolder("/tmp") ? "/tmp" : ".";
  if (base.back() != '/') base += '/';
  base += prefix ? prefix : "";

  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = base;
    for (int i = 0; i < 10; ++i) name += kAlphabet[random() % (sizeof kAlphabet - 1)];
    struct stat st{};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    // Only ENOENT proves the name is free; after another error a new one is tried, up to 100
    // times.
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return Duplicate(name);
  }
  errno = EEXIST;
  return nullptr;
}

void _ftime(struct _timeb* now) {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  std::tm local{};
  ::localtime_r(&t.tv_sec, &local);
  now->time = t.tv_sec;
  now->millitm = static_cast<unsigned short>(t.tv_nsec / 1'000'000);
  // The zone's standard offset; the daylight-saving flag says whether it applies now.
  const long offset = local.tm_gmtoff - (local.tm_isdst > 0 ? 3600 : 0);
  // tm_gmtoff counts seconds east of UTC, while this field counts minutes west, hence the sign
  // change. One hour east in summer, tm_gmtoff is 7200; less 3600 that leaves 3600, so the field
  // is -60.
  now->timezone = static_cast<short>(-offset / 60);
  now->dstflag = static_cast<short>(local.tm_isdst > 0 ? 1 : 0);
}

char* _getcwd(char* buffer, int size) {
  std::string cwd;
  // getcwd reports ERANGE when the buffer is too small, so the length doubles from 256 until the
  // path fits; other errors end the call.
  for (std::size_t length = 256;; length *= 2) {
    cwd.resize(length);
    if (::getcwd(cwd.data(), cwd.size())) break;
    if (errno != ERANGE) return nullptr;
  }
  cwd.resize(std::strlen(cwd.c_str()));
  if (!buffer) {
    // A larger size is honoured and a smaller one raised: for a path of 20 characters, 100 gives
    // 100 bytes and 5 gives 21. calloc zeroes the block, which supplies the terminating null the
    // copy leaves out.
    const std::size_t length = size > 0 && static_cast<std::size_t>(size) > cwd.size() ? static_cast<std::size_t>(size)
                                                                                        : cwd.size() + 1;
    char* block = static_cast<char*>(std::calloc(length, 1));
    if (!block) {
      errno = ENOMEM;
      return nullptr;
    }
    std::memcpy(block, cwd.c_str(), cwd.size());
    return block;
  }
  if (size <= 0 || cwd.size() + 1 > static_cast<std::size_t>(size)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return buffer;
}

int _access(const char* path, int mode) {
  // Only the bits 2 and 4 are accepted, so a mode of 1 fails with EINVAL.
  if (!path || (mode & ~6)) {
    errno = EINVAL;
    return -1;
  }
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return ::access(vorm::win::ToLinuxPath(path).c_str(), how);
}

int _stat(const char* path, struct _stat* status) {
  if (!path || !status) {
    errno = EINVAL;
    return -1;
  }
  struct stat st{};
  if (::stat(vorm::win::ToLinuxPath(path).c_str(), &st) != 0) return -1;
  // The caller's structure is touched only after the lookup has succeeded.
  std::memset(status, 0, sizeof *status);
  status->st_dev = static_cast<unsigned int>(st.st_dev);
  status->st_ino = static_cast<unsigned short>(st.st_ino);
  status->st_mode = static_cast<unsigned short>(st.st_mode & 0xFFFF);
  status->st_nlink = static_cast<short>(st.st_nlink);
  status->st_uid = static_cast<short>(st.st_uid);
  status->st_gid = static_cast<short>(st.st_gid);
  status->st_rdev = static_cast<unsigned int>(st.st_rdev);
  status->st_size = static_cast<long long>(st.st_size);
  status->st_atim = st.st_atim;
  status->st_mtim = st.st_mtim;
  status->st_ctim = st.st_ctim;
  return 0;
}
