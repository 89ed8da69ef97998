/*
 * Checks the Win32-style file calls against a real file system: temporary names, attributes,
 * copying and moving, folder listings, wildcard matching, the current folder, full paths, and
 * replacing a file's content whole or not at all. Tests that need files make a folder with
 * NewFolder, act through the Win32 call and then look at the result with std::filesystem, stat or
 * ReadFile, so a call is not judged by its own report alone. Failure tables pair a call with the
 * last error expected of it. TMPDIR and the current folder belong to the whole process, so tests
 * that change them put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/win/filecontent.h"
#include "platform/win/files.h"
#include "platform/win/handles.h"
#include "platform/win/lasterror.h"

namespace {

namespace fs = std::filesystem;
using vorm::testing::NewFolder;
using vorm::testing::ReadFile;
using vorm::testing::WriteFile;

// Gives a path its Windows spelling. It works on a copy, so tests can pass this form to a call and
// still use the slash form to check the result.
std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

mode_t ModeOf(const std::string& path) {
  // Zeroed first, so a stat that fails makes the function return 0, which no test here expects.
  // The mask drops the file type and keeps the permission bits.
  struct stat st{};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Restores the current folder after a test that changes it.
class CurrentFolderGuard {
 public:
  // Must be built before the test changes the folder, since it saves the folder current at that
  // moment.
  CurrentFolderGuard() : saved_(fs::current_path()) {}
  ~CurrentFolderGuard() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST(TempPathTest, FromTmpdirOrTmpAlwaysEndingInASlash) {
  std::optional<std::string> saved;
  if (const char* t = std::getenv("TMPDIR")) saved = t;
  struct Case {
    const char* tmpdir;
    const char* expected;
  } cases[] = {
      {nullptr, "/tmp/"}, {"", "/tmp/"}, {"/var/scratch", "/var/scratch/"}, {"/var/scratch/", "/var/scratch/"}};
  for (const Case& c : cases) {
    c.tmpdir ? setenv("TMPDIR", c.tmpdir, 1) : unsetenv("TMPDIR");
    char buffer[MAX_PATH];
    // On success the length comes back without the zero. The short buffer below gets the size
    // needed instead: 13 characters and the zero, 14.
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), std::strlen(c.expected));
    EXPECT_STREQ(buffer, c.expected);
  }
  setenv("TMPDIR", "/var/scratch", 1);
  char small[5];
  EXPECT_EQ(GetTempPathA(sizeof small, small), std::strlen("/var/scratch/") + 1);
  saved ? setenv("TMPDIR", saved->c_str(), 1) : unsetenv("TMPDIR");
}

TEST(TempFileNameTest, NewNameIsCreatedExclusivelyForItsOwner) {
  const std::string folder = NewFolder("temp");
  char name[MAX_PATH];
  // Number 0 asks the call to pick a number itself and to create the file, so that the name is
  // taken at once.
  const UINT number = GetTempFileNameA(Backslashed(folder).c_str(), "QYXZ", 0, name);
  ASSERT_NE(number, 0u);
  char expected[MAX_PATH];
  std::snprintf(expected, sizeof expected, "%s/QYX%X.tmp", folder.c_str(), number);
  EXPECT_STREQ(name, expected);  // the prefix keeps three characters
  EXPECT_TRUE(fs::is_regular_file(name));
  EXPECT_EQ(fs::file_size(name), 0u);
  EXPECT_EQ(ModeOf(name), 0600u);

  ASSERT_NE(GetTempFileNameA(folder.c_str(), "", 0, name), 0u);
  EXPECT_EQ(fs::path(name).parent_path(), fs::path(folder));
}

TEST(TempFileNameTest, GivenNumberOnlyFormsTheName) {
  const std::string folder = NewFolder("temp-given");
  char name[MAX_PATH];
  // A number other than 0 is used as given and returned in full, while the name takes its low 16
  // bits in hexadecimal: 0x12ABC gives 2ABC. No file is created, so the name is not reserved.
  EXPECT_EQ(GetTempFileNameA(folder.c_str(), "~S", 0x12ABCu, name), 0x12ABCu);
  EXPECT_EQ(std::string(name), folder + "/~S2ABC.tmp");  // the low 16 bits
  EXPECT_FALSE(fs::exists(name));
}

TEST(TempFileNameTest, ConcurrentCallersNeverShareAName) {
  const std::string folder = NewFolder("temp-race");
  // One list for each thread, all made before the threads start: no list is shared, and the
  // references the lambdas hold stay valid because the outer vector no longer grows.
  std::vector<std::vector<std::string>> names(4);
  std::vector<std::thread> threads;
  for (auto& list : names)
    threads.emplace_back([&folder, &list] {
      for (int i = 0; i < 200; ++i) {
        char name[MAX_PATH];
        if (GetTempFileNameA(folder.c_str(), "r", 0, name)) list.push_back(name);
      }
    });
  for (auto& t : threads) t.join();
  std::set<std::string> unique;
  for (const auto& list : names) {
    EXPECT_EQ(list.size(), 200u);
    unique.insert(list.begin(), list.end());
  }
  // The set drops duplicates, so 4 x 200 names stay 800 only if no two are equal. The folder count
  // below shows that a file was made for each and nothing else was left there.
  EXPECT_EQ(unique.size(), 800u);
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator())), 800u);
}

TEST(TempFileNameTest, MissingFolderFails) {
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA((NewFolder("t") + "/missing").c_str(), "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST(FileAttributesTest, AttributesOfFilesAndFolders) {
  const std::string folder = NewFolder("attributes");
  WriteFile(folder + "/plain.txt", "x");
  WriteFile(folder + "/readonly.txt", "x");
  chmod((folder + "/readonly.txt").c_str(), 0444);
  WriteFile(folder + "/.hidden", "x");
  fs::create_directory(folder + "/sub");
  fs::create_directory(folder + "/.config");
  struct Case {
    std::string path;
    DWORD attributes;
  } cases[] = {
      {folder + "/plain.txt", FILE_ATTRIBUTE_ARCHIVE},
      {Backslashed(folder + "/plain.txt"), FILE_ATTRIBUTE_ARCHIVE},
      {folder + "/readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {folder + "/.hidden", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {folder + "/sub", FILE_ATTRIBUTE_DIRECTORY},
      {folder + "/sub/", FILE_ATTRIBUTE_DIRECTORY},
      {folder + "/.config", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
  };
  // Files carry ARCHIVE and folders do not; a leading dot adds HIDDEN to either, and mode 0444
  // adds READONLY.
  for (const Case& c : cases) EXPECT_EQ(GetFileAttributesA(c.path.c_str()), c.attributes) << c.path;

  // The code tells which part is absent: ERROR_FILE_NOT_FOUND when the folder exists and the last
  // name does not, ERROR_PATH_NOT_FOUND when the folder itself is missing.
  struct Failure {
    std::string path;
    DWORD error;
  } failures[] = {{folder + "/missing.txt", ERROR_FILE_NOT_FOUND}, {folder + "/missing/x.txt", ERROR_PATH_NOT_FOUND}};
  for (const Failure& f : failures) {
    EXPECT_EQ(GetFileAttributesA(f.path.c_str()), INVALID_FILE_ATTRIBUTES) << f.path;
    EXPECT_EQ(GetLastError(), f.error) << f.path;
  }
}

TEST(FileAttributesTest, ReadOnlyTogglesWritePermission) {
  const std::string file = WriteFile(NewFolder("readonly") + "/f.txt", "x");
  // Starts with write permission for the group, so the way back can be seen to be partial:
  // read-only clears every write bit (0664 to 0444), and NORMAL gives back the owner's alone (0444
  // to 0644).
  chmod(file.c_str(), 0664);
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(ModeOf(file), 0444u);
  EXPECT_TRUE(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(ModeOf(file), 0644u);
  EXPECT_FALSE(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(SetFileAttributesA((file + ".missing").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(CopyFileTest, CopiesAndHonoursFailIfExists) {
  const std::string folder = NewFolder("copy");
  const std::string source = WriteFile(folder + "/source.txt", "source text");
  // A mode that a newly created file would not usually have, so that finding 0640 on the target
  // shows the mode was carried over.
  chmod(source.c_str(), 0640);
  const std::string target = folder + "/target.txt";
  ASSERT_TRUE(CopyFileA(Backslashed(source).c_str(), target.c_str(), TRUE));
  EXPECT_EQ(ReadFile(target), "source text");
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));

  WriteFile(target, "other");
  EXPECT_FALSE(CopyFileA(source.c_str(), target.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadFile(target), "other");
  ASSERT_TRUE(CopyFileA(source.c_str(), target.c_str(), FALSE));
  EXPECT_EQ(ReadFile(target), "source text");
}

TEST(CopyFileTest, FailuresLoseNothing) {
  const std::string folder = NewFolder("copy-fail");
  const std::string source = WriteFile(folder + "/source.txt", "keep me");
  struct Case {
    std::string from, to;
    DWORD error;
  } cases[] = {
      {source, source, ERROR_SHARING_VIOLATION},                   // onto itself
      {source, Backslashed(source), ERROR_SHARING_VIOLATION},
      {folder + "/missing", folder + "/t", ERROR_FILE_NOT_FOUND},
      {source, folder + "/no-folder/t", ERROR_PATH_NOT_FOUND},
      {folder, folder + "/t", ERROR_ACCESS_DENIED},                // a folder is not copied
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " -> " + c.to);
    EXPECT_FALSE(CopyFileA(c.from.c_str(), c.to.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A copy that emptied its target first would lose the text when source and target are one file,
  // as in the first two cases. The second spells the target with backslashes, so the comparison
  // has to see past the spelling.
  EXPECT_EQ(ReadFile(source), "keep me");
}

TEST(MoveFileTest, ReplacesOnlyWhenAsked) {
  const std::string folder = NewFolder("move");
  const std::string a = WriteFile(folder + "/a.txt", "a");
  const std::string b = WriteFile(folder + "/b.txt", "b");
  // MoveFileA without flags behaves as MoveFileExA with 0: an existing target is refused and both
  // files stay.
  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(MoveFileExA(a.c_str(), b.c_str(), 0));
  EXPECT_EQ(ReadFile(a), "a");
  EXPECT_EQ(ReadFile(b), "b");
  ASSERT_TRUE(MoveFileExA(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(ReadFile(b), "a");
  ASSERT_TRUE(MoveFileA(Backslashed(b).c_str(), (folder + "/c.txt").c_str()));
  EXPECT_EQ(ReadFile(folder + "/c.txt"), "a");
  fs::create_directory(folder + "/sub");
  ASSERT_TRUE(MoveFileA((folder + "/sub").c_str(), (folder + "/renamed").c_str()));
  EXPECT_TRUE(fs::is_directory(folder + "/renamed"));
  EXPECT_FALSE(MoveFileA((folder + "/missing").c_str(), (folder + "/x").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FolderTest, DeleteCreateAndRemoveFailures) {
  const std::string folder = NewFolder("folders");
  const std::string file = WriteFile(folder + "/f.txt", "x");
  struct Case {
    const char* what;
    // Wraps calls with different parameters in one signature. The lambdas hold folder and file by
    // reference, and both outlive the table.
    std::function<BOOL()> call;
    DWORD error;
  } cases[] = {
      {"delete a folder", [&] { return DeleteFileA(folder.c_str()); }, ERROR_ACCESS_DENIED},
      {"delete a missing file", [&] { return DeleteFileA((folder + "/missing").c_str()); }, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [&] { return DeleteFileA((folder + "/no/f").c_str()); }, ERROR_PATH_NOT_FOUND},
      {"create an existing folder", [&] { return CreateDirectoryA(folder.c_str(), nullptr); }, ERROR_ALREADY_EXISTS},
      {"create in a missing folder", [&] { return CreateDirectoryA((folder + "/a/b").c_str(), nullptr); },
       ERROR_PATH_NOT_FOUND},
      {"remove a full folder", [&] { return RemoveDirectoryA(folder.c_str()); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file", [&] { return RemoveDirectoryA(file.c_str()); }, ERROR_DIRECTORY},
      {"remove a missing folder", [&] { return RemoveDirectoryA((folder + "/missing").c_str()); },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the call, so a code left by the case before cannot pass for this one.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(fs::exists(file));
}

TEST(FolderTest, DeleteCreateAndRemoveAcceptBackslashes) {
  const std::string folder = NewFolder("folders-ok");
  const std::string file = WriteFile(folder + "/f.txt", "x");
  ASSERT_TRUE(DeleteFileA(Backslashed(file).c_str()));
  EXPECT_FALSE(fs::exists(file));
  ASSERT_TRUE(CreateDirectoryA(Backslashed(folder + "/new").c_str(), nullptr));
  EXPECT_TRUE(fs::is_directory(folder + "/new"));
  ASSERT_TRUE(RemoveDirectoryA(Backslashed(folder + "/new").c_str()));
  EXPECT_FALSE(fs::exists(folder + "/new"));
}

// A folder with names of every kind for the listing tests.
class FindFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = NewFolder("find");
    for (const char* name : {"a.txt", "B.TXT", "abc.doc", ".hidden", "noext", "c.txt.bak"})
      WriteFile(folder + "/" + name, name);
    fs::create_directory(folder + "/Sub");
  }

  // Collects names in the order the search gives them. An empty result stands for a search that
  // found nothing or could not start.
  std::vector<std::string> List(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA already delivers the first entry, so it is stored before the search moves on.
    do names.push_back(data.cFileName);
    while (FindNextFileA(search, &data));
    // FindNextFileA returns false at the end and on failure alike, so the last error is what tells
    // them apart; it is read before FindClose can change it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  std::string folder;
};

TEST_F(FindFileTest, WildcardsMatchWithoutRegardToCase) {
  using Names = std::vector<std::string>;
  // Sorted without regard to case, so abc.doc comes before B.TXT. The vectors are compared in
  // order, which makes the order part of what is tested.
  const Names all = {".", "..", ".hidden", "a.txt", "abc.doc", "B.TXT", "c.txt.bak", "noext", "Sub"};
  struct Case {
    std::string pattern;
    Names names;
  } cases[] = {
      {"*", all},
      {"*.*", all},  // names without a dot too
      {"*.txt", {"a.txt", "B.TXT"}},
      {"*.TXT", {"a.txt", "B.TXT"}},
      {"?.txt", {"a.txt", "B.TXT"}},
      {"a*", {"a.txt", "abc.doc"}},
      {"a?c.*", {"abc.doc"}},
      {"*.txt*", {"a.txt", "B.TXT", "c.txt.bak"}},
      {"NOEXT", {"noext"}},
      {"noext.*", {"noext"}},
      {"sub", {"Sub"}},
      {".*", {".", "..", ".hidden"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(List(folder + "/" + c.pattern), c.names) << c.pattern;
    EXPECT_EQ(List(Backslashed(folder + "/" + c.pattern)), c.names) << c.pattern;
  }
}

TEST_F(FindFileTest, EntriesCarryAttributesSizesAndTimes) {
  WriteFile(folder + "/a.txt", "twelve bytes");
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "/a.txt").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(data.nFileSizeLow, 12u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  const auto written = fs::last_write_time(folder + "/a.txt");
  // A FILETIME counts 100-nanosecond ticks from 1601 in two 32-bit halves. Dividing by 10,000,000
  // gives seconds, and 11644473600 seconds lie between 1601 and 1970, where the system clock
  // starts. Comparing whole seconds leaves finer rounding out.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(written).time_since_epoch()).count();
  EXPECT_EQ(static_cast<long long>(ticks / 10'000'000ull) - 11644473600ll, seconds);
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_FALSE(CloseHandle(search));  // a search is closed with FindClose
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));

  search = FindFirstFileA((folder + "/*").c_str(), &data);
  std::map<std::string, DWORD> attributes;
  do attributes[data.cFileName] = data.dwFileAttributes;
  while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(attributes["Sub"], static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(attributes["."], static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(attributes[".hidden"], static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
}

TEST_F(FindFileTest, NothingFoundAndMissingFolders) {
  struct Case {
    std::string pattern;
    DWORD error;
  } cases[] = {
      {folder + "/zzz*", ERROR_FILE_NOT_FOUND},
      {folder + "/", ERROR_FILE_NOT_FOUND},
      {folder + "/missing/*", ERROR_PATH_NOT_FOUND},
      {folder + "/a.txt/*", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
  };
  // An existing folder without a match gives ERROR_FILE_NOT_FOUND, also for the empty pattern
  // after a final slash. A missing folder, a file used as a folder and an empty string give
  // ERROR_PATH_NOT_FOUND.
  for (const Case& c : cases) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA(c.pattern.c_str(), &data), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), c.error) << c.pattern;
  }
}

// As folder listings match: letters without regard to case, and ".*" at the
// end also takes a name without an extension, so "*.*" takes every name.
TEST(WildcardTest, StarsQuestionMarksAndTheEndingDotStar) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*", "", true},
      {"?", "", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*ab", "aab", true},
      {"*a*a*", "banana", true},
      {"a?", "a", false},
      {"A.DOM", "a.dom", true},
      {"*.dom", ".dom", true},
      {"*.dom", "x.domx", false},
      {"é*", "é.txt", true},
      {"x.*", "x", true},
      {"x.*", "xy", false},
      {"report.*", "report", true},
      {"report.*", "r.doc", false},
      {"a*.*", "abc", true},
      {"a*.*", "a.b.c", true},
      {"a*.*", "bac", false},
      {"*.*", "abc", true},
      {"*.*", ".hidden", true},
      {"*.txt", "a", false},
      {"a.*x", "a", false},
  };
  // A star has to be able to take more after a false start: for *ab against aab, the first a fits
  // but the next does not fit b, so the star takes that first a and the match goes on from the
  // second. The ending rule needs .* at the very end, so a.*x does not match a.
  for (const Case& c : cases)
    EXPECT_EQ(vorm::win::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(CurrentFolderTest, SetAndGetWithTheSizeRules) {
  CurrentFolderGuard guard;
  const std::string folder = NewFolder("current");
  ASSERT_TRUE(SetCurrentDirectoryA(Backslashed(folder).c_str()));
  char buffer[1024];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), folder.size());
  EXPECT_EQ(std::string(buffer), folder);
  EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), buffer), folder.size() + 1);

  const std::string file = WriteFile(folder + "/f.txt", "x");
  EXPECT_FALSE(SetCurrentDirectoryA(file.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_FALSE(SetCurrentDirectoryA((folder + "/missing").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(fs::current_path(), fs::path(folder));
}

TEST(FullPathTest, RelativeNamesJoinTheCurrentFolder) {
  CurrentFolderGuard guard;
  const std::string folder = NewFolder("full");
  fs::current_path(folder);
  const std::string parent = fs::path(folder).parent_path().string();
  struct Case {
    std::string name;
    std::string full;
    std::string filePart;
  } cases[] = {
      {"file.txt", folder + "/file.txt", "file.txt"},
      {"sub\\file.txt", folder + "/sub/file.txt", "file.txt"},
      {"./a/../b.txt", folder + "/b.txt", "b.txt"},
      {"..", parent, fs::path(parent).filename().string()},
      {"/x//y/./z", "/x/y/z", "z"},
      {"/../..", "/", ""},
      {"dir/", folder + "/dir/", ""},
  };
  // Dots are resolved from the text alone: ./a/../b.txt works although no folder a exists here,
  // and .. at the root stays at the root. Double slashes shrink to one, but a final slash is kept
  // and leaves no file part.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[1024];
    // Set by the call to point into buffer at the last name; it owns nothing and is good only
    // while buffer lives. A null pointer is read as no file part.
    LPSTR filePart = nullptr;
    EXPECT_EQ(GetFullPathNameA(c.name.c_str(), sizeof buffer, buffer, &filePart), c.full.size());
    EXPECT_EQ(std::string(buffer), c.full);
    EXPECT_EQ(filePart ? std::string(filePart) : std::string(), c.filePart);
  }
  char small[4];
  // The size needed: the folder, the 9 characters of /file.txt and the zero. A null file part
  // pointer is allowed.
  EXPECT_EQ(GetFullPathNameA("file.txt", sizeof small, small, nullptr), folder.size() + std::strlen("/file.txt") + 1);
}

}  // namespace

namespace {

// The names in `folder`, dot files included (save files start with a dot).
std::set<std::string> NamesIn(const std::string& folder) {
  // A set, so it can be compared whole: a save file left behind shows as an extra name.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

// Content made while it is written goes in whole, its stretches in order;
// a writer that fails after some of them leaves the old file and no save file.
TEST(ReplaceFileContentWithTest, WritesTheStretchesInOrderOrLeavesTheFileAsItWas) {
  const std::string folder = NewFolder("replace-with");
  const std::string path = WriteFile(folder + "/page.htm", "earlier");
  const std::vector<std::string> stretches = {"<html>", std::string(300 * 1024, 'x'), "</html>\n"};
  // Follows the writer's contract: 0 for success, else an errno value, and the first error from
  // write stops the rest.
  const auto writeAll = [&](const vorm::win::ContentSink& write) {
    for (const std::string& s : stretches)
      if (int error = write(s.data(), s.size()); error != 0) return error;
    return 0;
  };
  ASSERT_EQ(vorm::win::ReplaceFileContentWith(path, writeAll, nullptr), 0);
  EXPECT_EQ(ReadFile(path), stretches[0] + stretches[1] + stretches[2]);

  WriteFile(path, "earlier");
  // Writes one stretch before failing, so there is partial content to throw away; the error has to
  // reach the caller unchanged.
  const auto failHalfway = [&](const vorm::win::ContentSink& write) {
    write(stretches[0].data(), stretches[0].size());
    return ENOSPC;
  };
  EXPECT_EQ(vorm::win::ReplaceFileContentWith(path, failHalfway, nullptr), ENOSPC);
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"page.htm"});
  // One that throws leaves the same.
  const auto throwHalfway = [&](const vorm::win::ContentSink& write) -> int {
    write(stretches[0].data(), stretches[0].size());
    throw std::bad_alloc();
  };
  // The exception has to pass through to the caller, yet only after the save file is removed,
  // which the folder listing below shows.
  EXPECT_THROW(vorm::win::ReplaceFileContentWith(path, throwHalfway, nullptr), std::bad_alloc);
  EXPECT_EQ(ReadFile(path), "earlier");
  EXPECT_EQ(NamesIn(folder), std::set<std::string>{"page.htm"});
}
