/*
 * Runs the Win32-style calls for environment variables, user and computer names, the system
 * version, folders, clocks and ids on a POSIX host, and compares them with what setenv, getpwuid,
 * gethostname and getpid give. Much of it concerns the size rules: what a call returns, and
 * whether it writes, when the buffer is too short. The environment belongs to the whole process,
 * so tests that change it do so under a ScopedVariable, which puts the old value back when it
 * leaves scope.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/win/environment.h"
#include "platform/win/lasterror.h"
#include "platform/win/registry.h"

namespace {

// Sets (or removes) a variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv or unsetenv runs, because the pointer from getenv need
    // not stay valid after a change. A null value removes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }

 private:
  std::string name_;
  // Empty when the variable was not set, which differs from set to an empty string; the destructor
  // then removes it.
  std::optional<std::string> old_;
};

TEST(EnvironmentTest, GetEnvironmentVariableSizeRules) {
  ScopedVariable v("WINSVC_TEST_VALUE", "abc");
  struct Case {
    DWORD size;
    DWORD result;
    const char* buffer;
  } cases[] = {
      {0, 4, "zzzzzzz"},  // too small: the size needed, the zero included; nothing written
      {3, 4, "zzzzzzz"},
      {4, 3, "abc"},      // fits: the length without the zero
      {8, 3, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The real buffer is 8 bytes whatever size is passed, so the filler shows if a refused call
    // wrote anything. "abc" needs 4 bytes with its zero: size 3 returns 4, size 4 returns 3.
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(GetEnvironmentVariableA("WINSVC_TEST_VALUE", buffer, c.size), c.result);
    EXPECT_STREQ(buffer, c.buffer);
  }
}

TEST(EnvironmentTest, MissingAndEmptyVariablesAreToldApartByTheLastError) {
  ScopedVariable missing("WINSVC_TEST_MISSING", nullptr);
  ScopedVariable empty("WINSVC_TEST_EMPTY", "");
  char buffer[8];
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetEnvironmentVariableA("WINSVC_TEST_MISSING", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
  // The error is not reset here, so this call has to set ERROR_SUCCESS itself; otherwise the code
  // from the missing variable would still be there.
  EXPECT_EQ(GetEnvironmentVariableA("WINSVC_TEST_EMPTY", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(EnvironmentTest, SetEnvironmentVariableSetsReplacesAndRemoves) {
  ScopedVariable v("WINSVC_TEST_SET", nullptr);
  char buffer[16];
  ASSERT_TRUE(SetEnvironmentVariableA("WINSVC_TEST_SET", "one"));
  ASSERT_TRUE(SetEnvironmentVariableA("WINSVC_TEST_SET", "two"));
  EXPECT_EQ(GetEnvironmentVariableA("WINSVC_TEST_SET", buffer, sizeof buffer), 3u);
  EXPECT_STREQ(buffer, "two");
  ASSERT_TRUE(SetEnvironmentVariableA("WINSVC_TEST_SET", nullptr));
  EXPECT_EQ(std::getenv("WINSVC_TEST_SET"), nullptr);

  for (const char* bad : {"", "A=B"}) {
    EXPECT_FALSE(SetEnvironmentVariableA(bad, "x")) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(EnvironmentTest, ExpandEnvironmentStringsReplacesKnownNamesOnly) {
  ScopedVariable a("WINSVC_A", "alpha");
  ScopedVariable b("WINSVC_B", "");
  ScopedVariable u("WINSVC_UNSET", nullptr);
  struct Case {
    const char* source;
    const char* expanded;
  } cases[] = {
      {"%WINSVC_A%", "alpha"},
      {"x%WINSVC_A%y%WINSVC_A%", "xalphayalpha"},
      {"[%WINSVC_B%]", "[]"},
      {"%WINSVC_UNSET%", "%WINSVC_UNSET%"},
      {"%WINSVC_UNSET%WINSVC_A%", "%WINSVC_UNSETalpha"},  // the closing % opens the next name
      {"100% sure", "100% sure"},
      {"%%", "%%"},
      {"%WINSVC_A", "%WINSVC_A"},
      {"no variables", "no variables"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char buffer[64];
    // Unlike GetEnvironmentVariableA, the count on success includes the zero: "alpha" gives 6.
    EXPECT_EQ(ExpandEnvironmentStringsA(c.source, buffer, sizeof buffer), std::strlen(c.expanded) + 1);
    EXPECT_STREQ(buffer, c.expanded);
  }
}

TEST(EnvironmentTest, ExpandEnvironmentStringsGivesTheSizeNeeded) {
  ScopedVariable a("WINSVC_A", "alpha");
  char buffer[6] = "zzzzz";
  // <alpha> is 7 characters, 8 with the zero, so 6 bytes are too few and nothing is written.
  EXPECT_EQ(ExpandEnvironmentStringsA("<%WINSVC_A%>", buffer, sizeof buffer), 8u);
  EXPECT_STREQ(buffer, "zzzzz");
  EXPECT_EQ(ExpandEnvironmentStringsA("<%WINSVC_A%>", nullptr, 0), 8u);
}

TEST(EnvironmentTest, GetUserNameSizeRules) {
  const std::string expected = getpwuid(geteuid())->pw_name;
  char buffer[UNLEN + 1];
  DWORD size = static_cast<DWORD>(expected.size());  // one short: no room for the zero
  EXPECT_FALSE(GetUserNameA(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, expected.size() + 1);
  size = sizeof buffer;
  ASSERT_TRUE(GetUserNameA(buffer, &size));
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(size, expected.size() + 1);  // the zero counts
}

TEST(EnvironmentTest, GetComputerNameSizeRules) {
  char host[256] = {};
  // One byte is held back in the zeroed array, so a name cut to fit still ends in a zero.
  gethostname(host, sizeof host - 1);
  // Only the part before the first dot counts; without a dot find gives npos and substr keeps the
  // whole name.
  const std::string expected = std::string(host).substr(0, std::string(host).find('.'));
  char buffer[256];
  DWORD size = 0;
  EXPECT_FALSE(GetComputerNameA(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, expected.size() + 1);
  size = sizeof buffer;
  ASSERT_TRUE(GetComputerNameA(buffer, &size));
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(size, expected.size());  // the zero does not count here
}

TEST(EnvironmentTest, VersionComesFromTheSetting) {
  struct Case {
    const char* setting;
    DWORD major, minor, build;
  } cases[] = {
      {nullptr, 10, 0, 19045},
      {"6.1.7601", 6, 1, 7601},
      {"5.2.3790", 5, 2, 3790},
      {"6.0", 6, 0, 0},
      {"11", 11, 0, 0},
      {"ten", 10, 0, 19045},  // not a version: the default
      {"6.x.1", 10, 0, 19045},
      {"6.1.7601.5", 10, 0, 19045},
      {"", 10, 0, 19045},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    // Built anew for each case, so the calls have to read the setting each time; a version kept
    // from the first call would fail the second case.
    ScopedVariable v("VORM_OS_VERSION", c.setting);
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    EXPECT_EQ(info.dwBuildNumber, c.build);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
    // The major version is the low byte, the minor the next, the build the high word: 6.1.7601
    // packs to 0x1DB10106.
    const DWORD packed = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(packed)), c.major);
    EXPECT_EQ(HIBYTE(LOWORD(packed)), c.minor);
    EXPECT_EQ(HIWORD(packed), c.build);
  }
}

TEST(EnvironmentTest, VersionRecordSizeIsChecked) {
  // The sizes of OSVERSIONINFOA (five DWORDs and 128 characters) and of OSVERSIONINFOEXA, 8 bytes
  // longer. Sizes in between or one off are refused below.
  for (DWORD size : {148u, 156u}) {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = size;
    EXPECT_TRUE(GetVersionExA(&info)) << size;
  }
  for (DWORD size : {0u, 147u, 152u, 157u}) {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = size;
    EXPECT_FALSE(GetVersionExA(&info)) << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  }
}

TEST(EnvironmentTest, WindowsAndSystemFoldersAreTheRegistryFolder) {
  const std::string expected = vorm::win::RegistryFolder();
  ASSERT_EQ(expected, std::getenv("VORM_REGISTRY"));
  char buffer[1024];
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), expected.size());
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(GetSystemDirectoryA(buffer, sizeof buffer), expected.size());
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(GetWindowsDirectoryA(buffer, static_cast<UINT>(expected.size())), expected.size() + 1);
}

TEST(EnvironmentTest, ClocksAndIds) {
  const DWORD before = GetTickCount();
  Sleep(30);  // what is tested: the tick count counts the time slept
  // Unsigned subtraction stays right when the counter wraps: 0x10 - 0xFFFFFFF0 is 0x20.
  EXPECT_GE(GetTickCount() - before, 30u);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  DWORD other = 0;
  // join ends the thread before other is read, so no lock is needed.
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, GetCurrentThreadId());
}

}  // namespace
