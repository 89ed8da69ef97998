/*
 * Pins down how paths are split, joined, made relative and resolved, and how a file is copied. The
 * first tests work on text alone and mix Windows and Unix forms, because the functions take both
 * kinds of separator. The later ones make real files in test folders, since resolving and copying
 * depend on what exists. Copy failures are checked both through the status passed in and through
 * the line written to stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "base/system/paths.h"
#include "platform/testsupport/test_folders.h"

namespace {

// Turns a result into a std::string for comparison with plain literals.
std::string S(const VormString& s) { return s.str(); }

}  // namespace

// A leading separator, a drive letter, a variable such as $HOME and "http:" in either case make a
// path absolute; a lone "$", "https:" and the empty path do not. Stripping leaves a path that is
// nothing but a separator as it is, for otherwise the root would become an empty path.
TEST(Paths, SeparatorsAndAbsolutePaths) {
  EXPECT_EQ(S(WithPathSeparators("a/b\\c")), "a/b/c");
  for (const char* path : {"\\x", "/x", "C:x", "$HOME\\x", "HTTP:x", "http:x"}) EXPECT_TRUE(IsAbsolutePath(path)) << path;
  for (const char* path : {"$", "x\\y", "https:x", ""}) EXPECT_FALSE(IsAbsolutePath(path)) << path;
  EXPECT_EQ(S(StripTrailingSeparator("C:\\dir\\")), "C:\\dir");
  EXPECT_EQ(S(StripTrailingSeparator("\\")), "\\");
  EXPECT_EQ(S(StripTrailingSeparator("/a/b/")), "/a/b");
}

// The shared leading parts are dropped, one ".." is added for each part left in the base, and the
// rest of the target follows. From C:\a\b to c:\A\c\d.txt the drive and "a" are shared regardless
// of case, b is left over, and the result is ../c/d.txt.
TEST(Paths, MakeRelativePath) {
  struct Case {
    const char* base;
    const char* target;
    const char* result;
  } cases[] = {
      {"C:\\a\\b", "c:\\A\\c\\d.txt", "../c/d.txt"},
      {"\\a\\b", "\\a\\b\\x", "x"},
      {"/home/u/docs", "/home/u/pics/p.png", "../pics/p.png"},
      {"C:\\a", "D:\\a", "D:\\a"},            // nothing shared: as given
      {"/a", "/b\\c", "/b\\c"},               // only the root shared: as given
      {"/a/b", "x\\y", "x/y"},                // relative target, separators normalised
      {"rel", "/a", "/a"},
      {"/a/b", "/a/b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " -> " + c.target);
    EXPECT_EQ(S(MakeRelativePath(c.base, c.target)), c.result);
  }
}

// Leading "." and ".." parts are worked off against the base, but one further inside stays: a\..\x
// keeps its "..". With C:\dir and ..\..\x the first ".." uses up dir and the second finds nothing
// to remove, so the result is empty.
TEST(Paths, MakeAbsolutePath) {
  struct Case {
    const char* base;
    const char* path;
    const char* result;
  } cases[] = {
      {"C:\\dir\\sub", "..\\x\\y.txt", "C:/dir/x/y.txt"},
      {"\\\\srv\\share\\dir", "..\\x", "//srv/share/x"},
      {"C:\\dir", "..\\..\\x", ""},
      {"C:\\d", ".\\x", "C:/d/x"},
      {"C:\\d", "a\\..\\x", "C:/d/a/../x"},
      {"/home/u", "docs/a.txt", "/home/u/docs/a.txt"},
      {"/", "x", "/x"},                       // the root keeps its separator
      {"$HOME/dir", "x", "$HOME/dir/x"},      // deliberately none in front of a variable
      {"rel\\base", "a\\b", "a/b"},           // relative base: the path normalised
      {"/a", "/b\\c", "/b/c"},                // absolute path: normalised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " + " + c.path);
    EXPECT_EQ(S(MakeAbsolutePath(c.base, c.path)), c.result);
  }
}

TEST(Paths, PartsOfAPath) {
  EXPECT_EQ(S(DirectoryPart("file.txt")), "");
  EXPECT_EQ(S(FileNamePart("file.txt")), "file.txt");
  EXPECT_EQ(S(DirectoryPart("a\\b")), "a");
  EXPECT_EQ(S(FileNamePart("a/b/c.txt")), "c.txt");
  EXPECT_EQ(S(DirectoryPart("\\file")), "");
  // The separator stays with the name when nothing stands before it, so the root is not lost
  // between an empty directory part and the name.
  EXPECT_EQ(S(FileNamePart("\\file")), "\\file");
}

TEST(Paths, ResolveAgainstTheFileSystem) {
  std::string folder = vorm::testing::NewFolder("resolve");
  vorm::testing::WriteFile(folder + "/sub/file.txt", "x");
  EXPECT_EQ(S(ResolveFullPath("C:")), "C:");
  // A missing file gives the InvalidInputPathname text instead of a path, so callers have to
  // compare with it and not test for an empty result.
  EXPECT_EQ(S(ResolveFullPath(VormString(folder + "/nothing"))), InvalidInputPathname);
  EXPECT_EQ(S(ResolveFullPath(VormString(folder + "\\sub\\.\\..\\sub\\file.txt"))), folder + "/sub/file.txt");
  // Unlike ResolveFullPath, CanonicalPath accepts a last part that does not exist yet; the folder
  // before it has to exist. If that is missing too, the invalid marker takes its place and the
  // name is still appended, as the /missing/new.txt case below shows.
  EXPECT_EQ(S(CanonicalPath(VormString(folder + "/sub/../sub/new.txt"))), folder + "/sub/new.txt");
  EXPECT_EQ(S(CanonicalPath(VormString(folder + "/sub/../new.txt"))), folder + "/new.txt");
  EXPECT_EQ(S(ResolveFullPath(VormString(folder + "/sub/.."))), folder);
  EXPECT_EQ(S(ResolveFullPath("/")), "/");
  EXPECT_EQ(S(CanonicalPath(VormString(folder + "/missing/new.txt"))), std::string(InvalidInputPathname) + "/new.txt");
  EXPECT_EQ(S(GetCurrentDirectoryString()), std::filesystem::current_path().string());
}

TEST(Paths, CopyLinkedFile) {
  std::string folder = vorm::testing::NewFolder("copy");
  std::string source = vorm::testing::WriteFile(folder + "/source.txt", "new");
  std::string existing = vorm::testing::WriteFile(folder + "/existing.txt", "old");

  ::testing::internal::CaptureStderr();
  VormStatus status;
  // The third argument says whether an existing destination may be replaced. Here it may not, so
  // the old content has to survive.
  CopyLinkedFile(VormString(source), VormString(existing), false, status);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(vorm::testing::ReadFile(existing), "old");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Failed to copy file (destination file already exists): " + source + " to " + existing + "\n");

  // Clears the failure of the first copy, so that isOk() below speaks for the second one alone.
  status = OkStatus();
  CopyLinkedFile(VormString(source), VormString(existing), true, status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(vorm::testing::ReadFile(existing), "new");

  ::testing::internal::CaptureStderr();
  CopyLinkedFile(VormString(folder + "/none.txt"), VormString(folder + "/to.txt"), true, status);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Failed to copy file (destination file doesn't exist): "),
            std::string::npos);
  // A copy without a source must not leave an empty destination behind.
  EXPECT_FALSE(std::filesystem::exists(folder + "/to.txt"));

  // Deliberately, a copy that fails is not reported as success. Its status
  // is the installation's message, naming both files and the system's reason.
  const std::string texts = vorm::testing::WriteFile(folder + "/vorm.rsc", "62901\t%1 not copied to %2: %3\n");
  ASSERT_TRUE(vorm::base::LoadResourceStrings(texts));
  ::testing::internal::CaptureStderr();
  status = OkStatus();
  // None of these folders are made, so the system's reason is "No such file or directory", which
  // fills %3.
  const std::string nowhere = folder + "/no/such/folder/x.txt";
  CopyLinkedFile(VormString(source), VormString(nowhere), true, status);
  ::testing::internal::GetCapturedStderr();
  // Removes the loaded texts before the checks, so later tests do not see them. The status text is
  // compared afterwards and must therefore have been built during the copy.
  vorm::base::ResetResourceStrings();
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(S(status.getText()), source + " not copied to " + nowhere + ": No such file or directory");
}
