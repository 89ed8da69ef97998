// What a run within a document that ended early left of the document as it
// was: the next run keeps it unless the document still holds the same,
// never over a newer previous copy or the one the run itself makes, and
// never a copy whose writer still runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "generator/output/previouscopy.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"

namespace {

namespace fs = std::filesystem;

enum class Age { kMissing, kOlder, kNewer };

// Gives `path` (when it is to exist) the contents `text` and a time an hour
// before or after `copyTime`.
void Place(const std::string& path, Age age, const std::string& text, fs::file_time_type copyTime) {
  if (age == Age::kMissing) return;
  vorm::testing::WriteFile(path, text);
  fs::last_write_time(path, copyTime + std::chrono::hours(age == Age::kNewer ? 1 : -1));
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(PreviousCopies, ARunThatEndedEarlyLeavesTheDocumentAsItWasToTheNextRun) {
  const std::string ended = std::to_string(vorm::testing::EndedProcessNumber());
  const std::string running = std::to_string(::getpid());
  const struct Case {
    const char* what;
    const std::string& writer;  // the process in the working copy's name
    bool locked;                // a process elsewhere holds the working copy
    Age document, previous;
    bool taken;          // the run that finds it makes SalesPrev.docx itself
    const char* keptAs;  // nullptr: left where it is; "": removed
  } cases[] = {
      {"ended before it wrote the document", ended, false, Age::kOlder, Age::kOlder, false, ""},
      {"ended after it wrote the document", ended, false, Age::kNewer, Age::kMissing, false, "SalesPrev.docx"},
      {"an older previous copy stands there", ended, false, Age::kNewer, Age::kOlder, false, "SalesPrev.docx"},
      {"a newer previous copy stands there", ended, false, Age::kNewer, Age::kNewer, false, "SalesPrev (2).docx"},
      {"the run that finds it makes the previous copy", ended, false, Age::kNewer, Age::kOlder, true,
       "SalesPrev (2).docx"},
      {"the document is gone", ended, false, Age::kMissing, Age::kMissing, false, "SalesPrev.docx"},
      {"its writer still runs", running, false, Age::kNewer, Age::kMissing, false, nullptr},
      {"a writer elsewhere holds it", ended, true, Age::kNewer, Age::kMissing, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = vorm::testing::NewFolder("left");
    const std::string left = folder + "/.SalesPrev.docx." + c.writer + ".before";
    vorm::testing::WriteFile(left, "as it was");
    const fs::file_time_type copyTime = fs::last_write_time(left);
    Place(folder + "/Sales.docx", c.document, "generated", copyTime);
    Place(folder + "/SalesPrev.docx", c.previous, "earlier", copyTime);
    // Names of no working copy stay whatever their process.
    const std::vector<std::string> others = {".SalesPrev.docx." + ended + ".run.tmp", "SalesPrev.docx." + ended + ".before",
                                             ".SalesPrev.docx.12a.before", ".SalesPrev.docx.before"};
    for (const std::string& other : others) vorm::testing::WriteFile(folder + "/" + other, "other");
    const int holder = c.locked ? ::open(left.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    if (c.locked) ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    const std::set<std::string> before = FilesIn(folder);

    const std::vector<LeftCopy> found =
        KeepCopiesOfEndedRuns(folder, c.taken ? folder + "/SalesPrev.docx" : std::string());
    if (holder >= 0) ::close(holder);

    for (const std::string& other : others) EXPECT_TRUE(fs::exists(folder + "/" + other)) << other;
    if (!c.keptAs) {
      EXPECT_TRUE(found.empty());
      EXPECT_EQ(FilesIn(folder), before);
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::to_string(found[0].process), ended);
    EXPECT_EQ(found[0].document, folder + "/Sales.docx");
    EXPECT_EQ(found[0].error, 0);
    EXPECT_FALSE(fs::exists(left));
    const std::string keptAs = *c.keptAs ? folder + "/" + c.keptAs : std::string();
    EXPECT_EQ(found[0].keptAs, keptAs);
    if (!keptAs.empty()) EXPECT_EQ(vorm::testing::ReadFile(keptAs), "as it was");
    // An earlier previous copy is replaced only by the left one.
    if (c.previous != Age::kMissing && keptAs != folder + "/SalesPrev.docx")
      EXPECT_EQ(vorm::testing::ReadFile(folder + "/SalesPrev.docx"), "earlier");
  }
}

// The finished run's copy takes its name over an earlier one; where that
// name is taken by something that is no file, the copy goes beside it and
// the answer says why it is not there.
TEST(PreviousCopies, ACopyThatCannotTakeItsNameGoesBesideIt) {
  const std::string folder = vorm::testing::NewFolder("inplace");
  const VormString copy((folder + "/SalesPrev.docx").c_str());
  const VormString working = PreviousCopyWorkingPath(copy);
  EXPECT_EQ(fs::path(working.str()).filename().string(), ".SalesPrev.docx." + std::to_string(::getpid()) + ".before");
  vorm::testing::WriteFile(folder + "/SalesPrev.docx", "earlier");
  vorm::testing::WriteFile(working.str(), "as it was");
  std::string keptAs;
  EXPECT_EQ(PutPreviousCopyInPlace(working, copy, keptAs), 0);
  EXPECT_EQ(keptAs, copy.str());
  EXPECT_EQ(vorm::testing::ReadFile(copy.str()), "as it was");

  fs::remove(copy.str());
  fs::create_directories(copy.str() + "/notes");
  vorm::testing::WriteFile(working.str(), "as it was");
  EXPECT_NE(PutPreviousCopyInPlace(working, copy, keptAs), 0);
  EXPECT_EQ(keptAs, folder + "/SalesPrev (2).docx");
  EXPECT_EQ(vorm::testing::ReadFile(keptAs), "as it was");
  EXPECT_FALSE(fs::exists(working.str()));
}

// An earlier previous copy that another program holds locked, or that is
// read-only, is not replaced: neither by the copy of a run that finishes
// nor by one a run that ended early left. The copy goes beside it, the
// answer says why, and the earlier one stays as it was, still read-only.
TEST(PreviousCopies, ACopyHeldOrReadOnlyIsNotReplaced) {
  using Kind = vorm::testing::LockHolder::Kind;
  const struct {
    const char* what;
    std::optional<Kind> lock;  // none: read-only
    int error;
    const char* why;
  } cases[] = {
      {"an exclusive flock", Kind::kFlock, EBUSY, "it is in use by process "},
      {"a shared flock", Kind::kFlockShared, EBUSY, "it is in use by process "},
      {"an fcntl write lock", Kind::kFcntl, EBUSY, "it is in use by "},
      {"read-only", std::nullopt, EACCES, "it is read-only; it was not replaced"},
  };
  const std::string ended = std::to_string(vorm::testing::EndedProcessNumber());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = vorm::testing::NewFolder("held");
    const VormString copy((folder + "/SalesPrev.docx").c_str());
    vorm::testing::WriteFile(copy.str(), "earlier");
    std::unique_ptr<vorm::testing::LockHolder> holder;
    if (c.lock) {
      holder = std::make_unique<vorm::testing::LockHolder>(copy.str(), *c.lock);
      ASSERT_TRUE(holder->held());
    } else {
      ASSERT_EQ(::chmod(copy.c_str(), 0444), 0);
    }
    int error = 0;
    EXPECT_EQ(PreviousCopyRefusal(copy.str(), &error).rfind(c.why, 0), 0u) << PreviousCopyRefusal(copy.str());
    EXPECT_EQ(error, c.error);

    const VormString working = PreviousCopyWorkingPath(copy);
    vorm::testing::WriteFile(working.str(), "as it was");
    std::string keptAs, why;
    EXPECT_EQ(PutPreviousCopyInPlace(working, copy, keptAs, &why), c.error);
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    EXPECT_EQ(keptAs, folder + "/SalesPrev (2).docx");
    EXPECT_EQ(vorm::testing::ReadFile(keptAs), "as it was");

    // A run that ended after it wrote the document left its copy.
    const std::string left = folder + "/.SalesPrev.docx." + ended + ".before";
    vorm::testing::WriteFile(left, "left");
    const fs::file_time_type madeAt = fs::last_write_time(left);
    Place(folder + "/Sales.docx", Age::kNewer, "generated", madeAt);
    fs::last_write_time(copy.str(), madeAt - std::chrono::hours(1));
    const std::vector<LeftCopy> found = KeepCopiesOfEndedRuns(folder, std::string());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].keptAs, folder + "/SalesPrev (3).docx");
    EXPECT_EQ(found[0].error, 0);

    EXPECT_EQ(vorm::testing::ReadFile(copy.str()), "earlier");
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    if (!c.lock) EXPECT_EQ(st.st_mode & 0777, 0444u);
    holder.reset();
    ::chmod(copy.c_str(), 0644);
    EXPECT_EQ(PreviousCopyRefusal(copy.str()), "");
  }
}

}  // namespace
