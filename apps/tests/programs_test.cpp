// Every program the build puts in bin/ answers a call for help and a wrong
// call without doing any work: --help (and -h) says what it does, how it
// is called and an example, and ends with 0; an option it does not know
// gets one line that says where the help is, and 2. Neither writes a file
// where it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"

namespace fs = std::filesystem;

namespace {

// Built beside the programs for the tests alone, never installed: the test
// programs, the fuzzing harnesses (whose replay the tests run) and the
// helpers of other tests.
const char* const kTestPrefixes[] = {"test_", "fuzz_"};
const std::set<std::string> kTestHelpers = {"winsvc_child"};

bool ForTestsOnly(const std::string& name) {
  for (const char* prefix : kTestPrefixes)
    if (name.rfind(prefix, 0) == 0) return true;
  return kTestHelpers.count(name) > 0;
}

std::set<std::string> InstalledPrograms() {
  std::set<std::string> programs;
  for (const fs::directory_entry& entry : fs::directory_iterator(vorm::testing::BuildProgramFolder())) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || ForTestsOnly(name)) continue;
    if ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none) programs.insert(name);
  }
  return programs;
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Programs, EachAnswersHelpAndAWrongCallWithoutDoingWork) {
  const std::set<std::string> programs = InstalledPrograms();
  // The loop below must not pass for want of programs.
  for (const char* expected : {"vormsetup", "wordhost", "vormreport", "vormrtdescription", "murreldb",
                               "gorvaneproject", "kestrovedetails", "kestrovetool", "vormtemplates"})
    EXPECT_TRUE(programs.count(expected)) << expected << " is not in " << vorm::testing::BuildProgramFolder();
  struct Call {
    const char* arguments;
    int status;
  } calls[] = {{"--help", 0}, {"-h", 0}, {"--bogus", 2}};
  for (const std::string& program : programs) {
    for (const Call& call : calls) {
      SCOPED_TRACE(program + " " + call.arguments);
      const std::string folder = vorm::testing::NewFolder("run-" + program);
      const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(program, call.arguments, folder);
      EXPECT_EQ(run.status, call.status) << run.output;
      EXPECT_TRUE(fs::is_empty(folder)) << "it wrote " << fs::directory_iterator(folder)->path();
      if (call.status == 0) {
        for (const char* part : {"Usage: ", "Example"})
          EXPECT_NE(run.output.find(part), std::string::npos) << part << " missing:\n" << run.output;
        EXPECT_NE(run.output.find(program), std::string::npos) << run.output;
      } else {
        EXPECT_EQ(Lines(run.output), 1u) << run.output;
        EXPECT_NE(run.output.find(program + " --help"), std::string::npos) << run.output;
      }
    }
  }
}

// A program that would do nothing without arguments says how to call it
// and fails, rather than end as if it had done its work.
TEST(Programs, TheWordProcessorWithoutArgumentsShowsItsUsageAndFails) {
  const std::string folder = vorm::testing::NewFolder("run-bare");
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("wordhost", "", folder);
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_EQ(run.output.rfind("Usage: wordhost", 0), 0u) << run.output;
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
