/*
 * Serves the platform's environment and system calls from POSIX ones. The variable calls here go
 * through one mutex, because the C library's environment block is shared by the whole process and
 * a change can invalidate a text another thread is reading. Text results are built in a local
 * string first and copied to the caller's buffer only when they fit with the zero. The version
 * calls read a variable through the same path on each call, so a changed setting takes effect at
 * once.
 */
#include "platform/win/environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/win/lasterror.h"
#include "platform/win/registry.h"

extern char** environ;

namespace {

// A static inside the function is built on first use, so code that runs before main can take the
// lock too.
std::mutex& EnvironmentMutex() {
  static std::mutex mutex;
  return mutex;
}

// The value is copied while the lock is held: the pointer from getenv may dangle after the next
// setenv or unsetenv. The lock is not recursive, so a caller must not hold it already.
bool ReadVariable(const char* name, std::string& value) {
  std::lock_guard lock(EnvironmentMutex());
  const char* found = std::getenv(name);
  if (!found) return false;
  value = found;
  return true;
}

// Copies a text out the platform's way: the length without the zero when it
// fits, else the size needed with the zero and nothing written.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // The zero counts toward the fit: "abc" with size 3 returns 4 and writes nothing, with size 4 it
  // returns 3.
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Per-machine files such as win.ini live in the registry folder.
std::string WindowsFolder() {
  std::string folder = vorm::win::RegistryFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

struct Version {
  DWORD major = 10;
  DWORD minor = 0;
  DWORD build = 19045;
};

// VORM_OS_VERSION is "major.minor.build" (missing parts are 0); a value that
// does not read as such leaves the default.
Version SystemVersion() {
  Version version;
  std::string text;
  if (!ReadVariable("VORM_OS_VERSION", text) || text.empty()) return version;
  DWORD parts[3] = {0, 0, 0};
  size_t count = 0;
  const char* p = text.c_str();
  while (count < 3) {
    // strtoul alone would accept leading blanks and a sign, so a digit is required at the start of
    // each part. This also turns down "6.", where nothing follows the dot.
    if (*p < '0' || *p > '9') return version;
    char* end = nullptr;
    // strtoul reports overflow only through errno and leaves it alone on success, so an old value
    // must be cleared first. The second test is needed because unsigned long may be wider than
    // DWORD.
    errno = 0;
    unsigned long value = std::strtoul(p, &end, 10);
    if (errno || value > 0xFFFFFFFFul) return version;
    parts[count++] = static_cast<DWORD>(value);
    p = end;
    if (*p == '\0') break;
    if (*p != '.') return version;
    ++p;
  }
  // "6.1" ends the loop early and gives 6.1.0; "10.0.19045.1" leaves text after the third part and
  // falls back to the default.
  if (*p != '\0') return version;
  return {parts[0], parts[1], parts[2]};
}

}  // namespace

namespace vorm::win {

std::vector<std::string> EnvironmentStrings() {
  std::lock_guard lock(EnvironmentMutex());
  std::vector<std::string> strings;
  // environ itself can be null once the environment has been cleared, hence the first test.
  for (char** e = environ; e && *e; ++e) strings.emplace_back(*e);
  return strings;
}

}  // namespace vorm::win

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  std::string value;
  if (!name || !ReadVariable(name, value)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // An empty value also returns 0; the cleared last error tells it apart.
  if (value.empty()) SetLastError(ERROR_SUCCESS);
  return CopyOut(value, buffer, size);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  // The first "=" of an entry ends its name, so a name holding one could not be found again.
  if (!name || !*name || std::strchr(name, '=')) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(EnvironmentMutex());
  // Removing a variable that is not set succeeds as well.
  int rc = value ? ::setenv(name, value, 1) : ::unsetenv(name);
  if (rc != 0) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Scans once from left to right, and values put in are not scanned again. Each name is looked up
// under its own lock, so a change by another thread may fall between two names.
DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR buffer, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string result;
  const char* p = source;
  while (*p) {
    if (*p != '%') {
      result += *p++;
      continue;
    }
    const char* close = std::strchr(p + 1, '%');
    if (!close) {
      result += p;
      break;
    }
    std::string name(p + 1, close);
    std::string value;
    // With A unset and B set to "x", "%A%B%" becomes "%Ax": "%A" is kept, then its closing % opens
    // "%B%". An empty name, as in "%%", is never looked up.
    if (!name.empty() && ReadVariable(name.c_str(), value)) {
      result += value;
      p = close + 1;
    } else {
      // Not a variable: keep the text; the closing % may open the next name.
      result.append(p, close);
      p = close;
    }
  }
  if (!buffer || result.size() + 1 > size) return static_cast<DWORD>(result.size() + 1);
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return static_cast<DWORD>(result.size() + 1);
}

BOOL GetUserNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string name;
  {
    passwd entry{};
    passwd* found = nullptr;
    std::string scratch(16384, '\0');
    int rc = ::getpwuid_r(::geteuid(), &entry, scratch.data(), scratch.size(), &found);
    if (rc != 0 || !found) {
      // getpwuid_r returns its error number instead of setting errno; 0 with a null result means
      // the user id has no entry.
      SetLastError(rc ? vorm::win::ErrorFromErrno(rc) : ERROR_NONE_MAPPED);
      return FALSE;
    }
    // pw_name points into scratch, so the name must be copied before this block ends.
    name = found->pw_name;
  }
  const DWORD needed = static_cast<DWORD>(name.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), needed);
  *size = needed;
  return TRUE;
}

BOOL GetComputerNameA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  // One byte is held back so that the text ends in a zero even if the name fills the rest.
  if (::gethostname(host, sizeof host - 1) != 0) {
    SetLastError(vorm::win::ErrorFromErrno(errno));
    return FALSE;
  }
  std::string name(host);
  // Without a dot, find gives npos and substr keeps the whole name.
  name = name.substr(0, name.find('.'));
  if (!buffer || *size < name.size() + 1) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD recordSize = info->dwOSVersionInfoSize;
  // The caller's size field says which record it passed; the cast below to the longer one is valid
  // only because of this check.
  if (recordSize != sizeof(OSVERSIONINFOA) && recordSize != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const Version version = SystemVersion();
  info->dwMajorVersion = version.major;
  info->dwMinorVersion = version.minor;
  info->dwBuildNumber = version.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  if (recordSize == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = static_cast<OSVERSIONINFOEXA*>(info);
    ex->wServicePackMajor = 0;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = 0;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

// The default 10.0.19045 gives 0x4A65000A: build 0x4A65 above, minor 0, major 0x0A. Parts too
// large for their field lose their upper bits.
DWORD GetVersion() {
  const Version version = SystemVersion();
  // The high bit stays clear: it would mean a platform other than NT.
  return (version.major & 0xFF) | ((version.minor & 0xFF) << 8) | ((version.build & 0x7FFF) << 16);
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return CopyOut(WindowsFolder(), buffer, size); }
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return CopyOut(WindowsFolder(), buffer, size); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0xFFFFFFFFu) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  // A zero wait only offers the processor to other threads.
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms =
      static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  // Keeping the low 32 bits makes the count wrap after about 49.7 days, so compare times by
  // unsigned subtraction, not by order.
  return static_cast<DWORD>(ms);
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
// Asked for on every message sent or posted: kept per thread.
DWORD GetCurrentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(::gettid());
  return id;
}
