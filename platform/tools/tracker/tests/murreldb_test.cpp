// The database program as a user runs it: a database is made whole or not
// at all, in a folder made for it when missing, never over a file that is
// there; a password is set for a user of a database that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/tools/tracker/store.h"
#include "platform/tools/tracker/tests/fixture.h"

namespace vorm::tracker {
namespace {

namespace fs = std::filesystem;

// The names in a folder, below it too.
std::vector<std::string> Contents(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MurreldbProgram, CreateMakesAWholeDatabaseOrLeavesNothing) {
  const std::string folder = vorm::testing::NewFolder("murreldb");
  vorm::testing::WriteFile(folder + "/good.sql", testing::FixtureSql());
  vorm::testing::WriteFile(folder + "/broken.sql", "INSERT INTO settings VALUES('description', 'x');\nNOT SQL;\n");
  vorm::testing::WriteFile(folder + "/committing.sql",
                           "INSERT INTO settings VALUES('description', 'x');\nCOMMIT;\nNOT SQL;\n");
  vorm::testing::WriteFile(folder + "/taken.db", "mine");
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> contents;  // besides the SQL files and taken.db
  };
  const Case cases[] = {
      {"create new.db broken.sql", 1, {}},
      {"create new.db committing.sql", 1, {}},
      {"create new.db missing.sql", 1, {}},
      {"create taken.db good.sql", 1, {}},
      {"create a/b/Defects.db good.sql", 0, {"a", "a/b", "a/b/Defects.db"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("murreldb", c.arguments, folder);
    EXPECT_EQ(run.status, c.status) << run.output;
    if (c.status != 0) {
      EXPECT_NE(run.output.find("murreldb: "), std::string::npos) << run.output;
    }
    std::vector<std::string> expected = c.contents;
    for (const char* kept : {"broken.sql", "committing.sql", "good.sql", "taken.db"}) expected.push_back(kept);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Contents(folder), expected);
  }
  EXPECT_EQ(vorm::testing::ReadFile(folder + "/taken.db"), "mine");
  EXPECT_EQ(Store::Open(folder + "/a/b/Defects.db")->Setting("description"), "Defects of the test products");
}

}  // namespace
}  // namespace vorm::tracker
