/*
 * Wraps the platform's file, process and clock calls in small functions with POSIX-like roles.
 * Only directory reading keeps state between calls: opening checks the path and allocates, the
 * first read starts the search, and closing ends it and frees the object.
 */
#include "base/system/syscalls.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/vormstring.h"
#include "platform/win/files.h"
#include "platform/win/handles.h"
#include "platform/win/process.h"

class SysDirectory {
 public:
  std::string path;
  long count = 0;
  HANDLE search = INVALID_HANDLE_VALUE;
  SysDirEntry entry{};

  // The reset handle makes a second call do nothing and tells the next read to start a new search.
  void closeSearch() {
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    search = INVALID_HANDLE_VALUE;
  }
};

SysDirectory* sysOpenDir(const char* path) {
  SysFileStatus status;
  if (path == nullptr || sysStat(path, status) != 0) return nullptr;
  auto* directory = new SysDirectory;
  directory->path = path;
  return directory;
}

const SysDirEntry* sysReadDir(SysDirectory* directory) {
  WIN32_FIND_DATAA found;
  if (directory->search == INVALID_HANDLE_VALUE) {
    // The pattern names the directory itself, so the current directory of
    // the process is never changed for the search: another thread using a
    // relative path meanwhile would reach the wrong file (base/README.md).
    directory->search = FindFirstFileA((directory->path + "/*.*").c_str(), &found);
    if (directory->search == INVALID_HANDLE_VALUE) return nullptr;
  } else if (!FindNextFileA(directory->search, &found)) {
    // The handle stays set at the end, so a further read does not restart the listing; a seek or
    // rewind does.
    return nullptr;
  }
  std::memcpy(directory->entry.name, found.cFileName, sizeof directory->entry.name);
  directory->entry.name[sizeof directory->entry.name - 1] = '\0';
  ++directory->count;
  return &directory->entry;
}

long sysTellDir(SysDirectory* directory) { return directory->count; }

// The search only moves forward, so a seek starts over and reads n entries again: after n = 3 the
// next read gives the fourth. Past the end, the count stops at the number of entries found.
void sysSeekDir(SysDirectory* directory, long n) {
  directory->closeSearch();
  directory->count = 0;
  for (long i = 0; i < n; ++i)
    if (sysReadDir(directory) == nullptr) break;
}

void sysRewindDir(SysDirectory* directory) { sysSeekDir(directory, 0); }

void sysCloseDir(SysDirectory* directory) {
  if (directory == nullptr) return;
  directory->closeSearch();
  delete directory;
}

int sysStat(const char* path, SysFileStatus& status) { return _stat(path, status.block()) == 0 ? 0 : -1; }

int sysStat(const VormString& path, SysFileStatus& status) { return sysStat(path.c_str(), status); }

char* sysFullPath(const char* path, SysPathBuffer& buffer) { return _fullpath(buffer.path, path, sizeof buffer.path); }

int sysSystem(const char* command) { return std::system(command); }

int sysTimes(SysProcessTimes& times) {
  FILETIME creation, exit, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    std::fprintf(stderr, "error in GetProcessTimes: %d\n", errno);
    std::fflush(stderr);
    return -1;
  }
  // FILETIME counts 100-nanosecond units, about 166667 to a tick; the remainder is dropped, so
  // 400000 units (40 ms) give 2.
  auto ticks = [](const FILETIME& t) {
    std::uint64_t value = (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<int>(value / 166667u);
  };
  times.userTicks = ticks(user);
  times.kernelTicks = ticks(kernel);
  return 0;
}

int sysGetTimeOfDay(SysTimeValue& now) {
  struct _timeb time;
  _ftime(&time);
  now.seconds = static_cast<int>(time.time);
  now.microseconds = time.millitm * 1000;
  return 0;
}

const char* sysFindText(const char* text, const char* wanted) { return std::strstr(text, wanted); }

void* CopyBytes(void* destination, const void* source, std::size_t count) {
  return std::memmove(destination, source, count);
}

// Bytes compare as unsigned, and the sign is the reverse of memcmp's: 1 in `a` against 2 in `b`
// gives 1. A count of 0 gives 0.
int sysCompareBytes(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < count; ++i)
    if (x[i] != y[i]) return y[i] < x[i] ? -1 : 1;
  return 0;
}

// -2.7 gives -2. The truncated value must fit in 64 bits; for others, and for NaN, the language
// leaves the conversion undefined.
std::int64_t sysTruncate(double value) { return static_cast<std::int64_t>(value); }
