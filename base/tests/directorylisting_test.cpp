/*
 * Checks the directory reader, and the plain system calls for directories, file status, paths,
 * bytes and time, mostly against one small folder of five files. Entries come in sorted order with
 * "." and ".." first, so the tests can name the entry expected at each position. The tests only
 * read the folder, so they do not depend on the order they run in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/system/directorylisting.h"
#include "base/system/syscalls.h"
#include "base/tests/processor_time.h"
#include "platform/testsupport/test_folders.h"

namespace {

std::string Folder() {
  // The initializer runs once in the process. The files are written out of order, so the sorted
  // listing cannot come from the order of creation.
  static std::string folder = [] {
    std::string f = vorm::testing::NewFolder("listing");
    for (const char* name : {"b.txt", "a.DOM", ".dom", "file.txt", "c.dom"}) vorm::testing::WriteFile(f + "/" + name, "x");
    return f;
  }();
  return folder;
}

}  // namespace

TEST(DirectoryListing, EntriesAndSuffixes) {
  DirectoryListing listing{VormString(Folder())};
  ASSERT_TRUE(listing.isOpen());
  std::vector<std::string> all;
  // An empty name marks the end, as no entry has one.
  for (VormString name = listing.nextEntry(); !name.isEmpty(); name = listing.nextEntry()) all.push_back(name.str());
  EXPECT_EQ(all, (std::vector<std::string>{".", "..", ".dom", "a.DOM", "b.txt", "c.dom", "file.txt"}));

  DirectoryListing doms{VormString(Folder())};
  EXPECT_EQ(doms.nextEntry(".dom").str(), "a.DOM");  // ".dom" itself is not longer than the suffix
  // The suffix is compared without regard to case, and each search goes on behind the last hit:
  // a.DOM, then c.dom, then nothing. The search that fails also passes file.txt, so the plain call
  // after it finds nothing either.
  EXPECT_EQ(doms.nextEntry(".DOM").str(), "c.dom");
  EXPECT_EQ(doms.nextEntry(".dom").str(), "");
  EXPECT_EQ(doms.nextEntry().str(), "");

  DirectoryListing copy(doms);  // reads from the start again
  EXPECT_EQ(copy.nextEntry().str(), ".");
}

TEST(DirectoryListing, ContainsKeepsThePosition) {
  DirectoryListing listing{VormString(Folder())};
  // Passes "." and "..", so ".dom" is next. The search by contains covers the folder and ignores
  // case, but must not move this position.
  listing.nextEntry();
  listing.nextEntry();
  EXPECT_TRUE(listing.contains("FILE.TXT"));
  EXPECT_FALSE(listing.contains("missing.txt"));
  EXPECT_EQ(listing.nextEntry().str(), ".dom");
}

TEST(DirectoryListing, MissingFolder) {
  // A missing folder acts like an empty one, so callers may loop without asking isOpen.
  DirectoryListing listing{VormString(Folder() + "/missing")};
  EXPECT_FALSE(listing.isOpen());
  EXPECT_EQ(listing.nextEntry().str(), "");
  EXPECT_FALSE(listing.contains("x"));
}

TEST(SysCalls, DirectoryPositions) {
  SysDirectory* directory = sysOpenDir(Folder().c_str());
  ASSERT_NE(directory, nullptr);
  EXPECT_STREQ(sysReadDir(directory)->name, ".");
  // Positions count entries from 0: ".", "..", ".dom", then "a.DOM" at 3.
  sysSeekDir(directory, 3);
  EXPECT_EQ(sysTellDir(directory), 3);
  EXPECT_STREQ(sysReadDir(directory)->name, "a.DOM");
  sysRewindDir(directory);
  EXPECT_STREQ(sysReadDir(directory)->name, ".");
  // Seeking past the last entry is allowed; the next read then returns null.
  sysSeekDir(directory, 100);
  EXPECT_EQ(sysReadDir(directory), nullptr);
  sysCloseDir(directory);
  EXPECT_EQ(sysOpenDir((Folder() + "/missing").c_str()), nullptr);
}

TEST(SysCalls, StatusAndUtilities) {
  SysFileStatus status;
  ASSERT_EQ(sysStat(Folder().c_str(), status), 0);
  EXPECT_TRUE(status.isDirectory());
  ASSERT_EQ(sysStat(VormString(Folder() + "/b.txt"), status), 0);
  EXPECT_TRUE(status.isRegularFile());
  EXPECT_FALSE(status.isDirectory());
  EXPECT_EQ(sysStat((Folder() + "/none").c_str(), status), -1);

  SysPathBuffer buffer;
  // There is no entry x in the folder, so "x/.." has to be removed from the text of the path,
  // without looking on the disk.
  ASSERT_NE(sysFullPath((Folder() + "/x/../b.txt").c_str(), buffer), nullptr);
  EXPECT_EQ(std::string(buffer.path), Folder() + "/b.txt");

  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {{"abc", "abc", 0}, {"abd", "abc", -1}, {"abc", "abd", 1}, {"\xff", "\x01", -1}, {"\x01", "\xff", 1}};
  // The sign is the reverse of memcmp's: "abd" against "abc" gives -1. Bytes compare as unsigned,
  // so \xff is above \x01. The length is cut to that of the string, since three bytes would run
  // past the end of the one-byte cases.
  for (const auto& c : cases) EXPECT_EQ(sysCompareBytes(c.a, c.b, 3 > std::strlen(c.a) ? std::strlen(c.a) : 3), c.result) << c.a;

  char overlap[] = "abcdef";
  // Source and target overlap. Copying byte by byte from the front would spread the first 'a' and
  // give "aaaaaf".
  CopyBytes(overlap + 1, overlap, 4);
  EXPECT_STREQ(overlap, "aabcdf");
  // Cuts toward zero, where rounding down would give -3. The 5e9 below does not fit in 32 bits.
  EXPECT_EQ(sysTruncate(-2.9), -2);
  EXPECT_EQ(sysTruncate(5e9), 5000000000LL);
  EXPECT_STREQ(sysFindText("needle in hay", "in"), "in hay");

  SysTimeValue now;
  EXPECT_EQ(sysGetTimeOfDay(now), 0);
  EXPECT_GT(now.seconds, 1600000000);
  EXPECT_EQ(now.microseconds % 1000, 0);
}

TEST(SysCalls, ProcessTimesCountTicksOfTheProcessorTimeUsed) {
  // A quarter of a second of processor time is 15 ticks of 1/60 second; each
  // reading may lose part of a tick in its user and its kernel count.
  const double first = ProcessorSeconds();
  SysProcessTimes before;
  ASSERT_EQ(sysTimes(before), 0);
  UseProcessorTime(0.25);
  SysProcessTimes after;
  ASSERT_EQ(sysTimes(after), 0);
  const double used = ProcessorSeconds() - first;
  const int ticks = after.userTicks + after.kernelTicks - before.userTicks - before.kernelTicks;
  EXPECT_GE(ticks, 15 - 2);
  // The upper bound uses the measured time, not 0.25, since the busy loop may run longer than
  // asked. The measurement starts before the first reading and ends after the last, so it encloses
  // both.
  EXPECT_LE(ticks, static_cast<int>(used * 60) + 2);
  EXPECT_GT(after.userTicks, before.userTicks);  // a busy loop is user time
}
