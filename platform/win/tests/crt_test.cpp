#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/win/crt.h"

namespace {

namespace fs = std::filesystem;
using vorm::testing::NewFolder;
using vorm::testing::WriteFile;

// Reduces a comparison result to -1, 0 or 1, because only its sign has a meaning: 5 gives 1 - 0 =
// 1 and -32 gives 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(CrtTest, CaseInsensitiveComparison) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"a.DOM", "A.dom", 0}, {"abc", "abd", -1}, {"ABD", "abc", 1}, {"ab", "abc", -1}, {"", "", 0},
      {"_", "A", -1},  // compared as lower case: '_' (0x5F) comes before 'a' (0x61)
      {"\xC3\xA9", "\xC3\x89", 1},  // only ASCII letters fold
  };
  // In the row beyond ASCII the first bytes are equal and 0xA9 is greater than 0x89 as an unsigned
  // byte, hence 1. Folding the accented letters would have given 0.
  for (const Case& c : cases) EXPECT_EQ(Sign(_stricmp(c.a, c.b)), c.sign) << c.a << " / " << c.b;
  // The first five characters, "FILE.", are equal but for case; the sixth compares 't' with 'd'. A
  // count beyond both lengths stops at the terminator.
  EXPECT_EQ(_strnicmp("FILE.txt", "file.doc", 5), 0);
  EXPECT_NE(_strnicmp("FILE.txt", "file.doc", 6), 0);
  EXPECT_EQ(_strnicmp("abc", "ABC", 10), 0);
}

TEST(CrtTest, FullPathIntoABufferOrAnAllocatedOne) {
  const std::string cwd = fs::current_path().string();
  char buffer[1024];
  // Backslashes count as separators and ".." takes away the "b" before it. None of these paths has
  // to exist.
  EXPECT_EQ(_fullpath(buffer, "a\\b\\..\\c.txt", sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), cwd + "/a/c.txt");
  EXPECT_EQ(_fullpath(buffer, "", sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), cwd);
  char small[4];
  errno = 0;
  // The path needs six characters and a terminator, more than the four bytes given.
  EXPECT_EQ(_fullpath(small, "/a/b/c", sizeof small), nullptr);
  EXPECT_EQ(errno, ERANGE);
  // With no buffer the function allocates one, whatever the size passed, and the caller frees it.
  char* allocated = _fullpath(nullptr, "/x/./y", 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_STREQ(allocated, "/x/y");
  std::free(allocated);
}

TEST(CrtTest, TempNamesAreNewAndNotCreated) {
  // The optional keeps "not set" apart from "set to nothing", and the string is copied because
  // setenv may invalidate what getenv returned.
  std::optional<std::string> saved;
  if (const char* t = std::getenv("TMPDIR")) saved = t;
  const std::string tmp = NewFolder("tmpdir");
  const std::string other = NewFolder("other");
  setenv("TMPDIR", tmp.c_str(), 1);
  std::set<std::string> names;
  for (int i = 0; i < 50; ++i) {
    char* name = _tempnam(nullptr, "~S");
    ASSERT_NE(name, nullptr);
    const fs::path path(name);
    std::free(name);
    EXPECT_EQ(path.parent_path(), fs::path(tmp));
    EXPECT_EQ(path.filename().string().rfind("~S", 0), 0u);
    // As no file is created, a check for existing files alone could not keep the 50 names apart;
    // the set proves that they differ.
    EXPECT_FALSE(fs::exists(path));
    names.insert(path.string());
  }
  EXPECT_EQ(names.size(), 50u);

  unsetenv("TMPDIR");
  char* name = _tempnam(other.c_str(), "p");  // without $TMPDIR the folder given is used
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(fs::path(name).parent_path(), fs::path(other));
  std::free(name);
  saved ? setenv("TMPDIR", saved->c_str(), 1) : unsetenv("TMPDIR");
}

TEST(CrtTest, FtimeGivesSecondsMillisecondsAndZone) {
  _timeb now{};
  _ftime(&now);
  EXPECT_LE(std::llabs(static_cast<long long>(now.time) - static_cast<long long>(std::time(nullptr))), 2);
  EXPECT_LT(now.millitm, 1000);

  std::optional<std::string> saved;
  if (const char* t = std::getenv("TZ")) saved = t;
  // POSIX counts the offset westward, so "XST-3" lies three hours east of UTC: -3 * 60 = -180
  // minutes. It names no summer time, so the flag is 0.
  setenv("TZ", "XST-3", 1);
  tzset();
  _ftime(&now);
  EXPECT_EQ(now.timezone, -180);  // minutes west of UTC
  EXPECT_EQ(now.dstflag, 0);
  saved ? setenv("TZ", saved->c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST(CrtTest, GetcwdBufferRules) {
  const std::string cwd = fs::current_path().string();
  char buffer[1024];
  EXPECT_EQ(_getcwd(buffer, sizeof buffer), buffer);
  EXPECT_EQ(std::string(buffer), cwd);
  errno = 0;
  // Two bytes hold one character and the terminator, too little for a working directory other than
  // the root.
  EXPECT_EQ(_getcwd(buffer, 2), nullptr);
  EXPECT_EQ(errno, ERANGE);
  char* allocated = _getcwd(nullptr, 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_EQ(std::string(allocated), cwd);
  std::free(allocated);
}

TEST(CrtTest, AccessAndStat) {
  const std::string folder = NewFolder("stat");
  const std::string file = WriteFile(folder + "/f.txt", "12345");
  const std::string script = WriteFile(folder + "/run.sh", "#!/bin/sh\n");
  // The modes are set outright so that the umask in force when the files were written does not
  // decide the results.
  chmod(script.c_str(), 0755);
  chmod(file.c_str(), 0644);

  EXPECT_EQ(_access(file.c_str(), 0), 0);
  // The modes are those of the runtime: 0 asks for existence, 4 for reading and 6 for reading and
  // writing.
  EXPECT_EQ(_access(file.c_str(), 6), 0);
  std::string backslashed = file;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(_access(backslashed.c_str(), 4), 0);
  errno = 0;
  EXPECT_EQ(_access((folder + "/missing").c_str(), 0), -1);
  EXPECT_EQ(errno, ENOENT);

  struct Case {
    std::string path;
    int type;
    bool executable;
  } cases[] = {{folder, _S_IFDIR, true}, {file, _S_IFREG, false}, {script, _S_IFREG, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The word `struct` is needed, since the function of the same name hides the type.
    struct _stat status{};
    ASSERT_EQ(_stat(c.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & _S_IFMT, c.type);
    EXPECT_EQ((status.st_mode & _S_IEXEC) != 0, c.executable);
  }
  struct _stat status{};
  ASSERT_EQ(_stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 5);
  EXPECT_LE(std::llabs(static_cast<long long>(status.st_mtime) - static_cast<long long>(std::time(nullptr))), 60);
  errno = 0;
  EXPECT_EQ(_stat((folder + "/missing").c_str(), &status), -1);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
