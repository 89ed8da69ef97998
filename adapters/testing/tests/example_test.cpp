// The example test project as a user runs it: the word processor with the
// add-in plays the example's script over its template, logs in when asked,
// and writes a report that LibreOffice reads back with the project's
// texts; no file the run wrote holds the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "adapters/testing/tests/road.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_office.h"
#include "platform/tools/testmanager/store.h"
#include "platform/win/registry.h"
#include "platform/word/model/document.h"

namespace fs = std::filesystem;

namespace wrenmarktest {
namespace {

constexpr const char* kPassword = "Br3w-Kt7";

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every file below the folders, by path, with its last change.
std::map<std::string, fs::file_time_type> Files(const std::vector<std::string>& folders) {
  std::map<std::string, fs::file_time_type> files;
  for (const std::string& folder : folders) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files[entry.path().string()] = entry.last_write_time();
  }
  return files;
}

class ExampleRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = vorm::testing::NewFolder("installed");
    fs::copy(VORM_SOURCE_DIR "/home", root_ + "/home", fs::copy_options::recursive);
    fs::create_directories(root_ + "/examples");
    fs::copy(VORM_SOURCE_DIR "/examples/testmanager", folder(), fs::copy_options::recursive);
    setenv("VORM_HOME", (root_ + "/home").c_str(), 1);
    for (const char* server :
         {"libVormWordProcessor.so", "libVormWord.so", "libKDVICore.so", "libGorvane.so", "libQYXWrenmark.so"})
      ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    std::ifstream sql(folder() + "/project.sql");
    std::ostringstream text;
    text << sql.rdbuf();
    vorm::testmanager::Store::Create(folder() + "/project.db", text.str());
  }
  void TearDown() override { unsetenv("VORM_HOME"); }
  std::string folder() const { return root_ + "/examples/testmanager"; }

  std::string root_;
};

TEST_F(ExampleRun, TheReportOverTheExampleProjectReadsBackInLibreOfficeAndHoldsNoPassword) {
  vorm::testing::WriteFile(folder() + "/run.answers", std::string("dialog 487\n  set 1728 \"tester\"\n  set 1729 \"") +
                                                          kPassword + "\"\n  click ok\n");
  // The scratch folder holds the installation, the registry and the user data.
  const std::vector<std::string> watched = {vorm::testing::ScratchFolder()};
  const auto before = Files(watched);
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script testreport.script testreport.docx", folder());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string report = folder() + "/testreportRpt.docx";
  ASSERT_TRUE(fs::exists(report)) << run.output;

  // Every file the run wrote or changed (the answers given it aside).
  for (const auto& [path, written] : Files(watched)) {
    auto earlier = before.find(path);
    if (earlier != before.end() && earlier->second == written) continue;
    EXPECT_EQ(Read(path).find(kPassword), std::string::npos) << "the password is in " << path;
  }

  const std::string out = vorm::testing::NewFolder("converted");
  ASSERT_EQ(vorm::testing::ConvertWithOffice(report, "txt:Text", out), 0)
      << "soffice failed: see " << out << "/convert.log";
  const std::string text = Read(out + "/testreportRpt.txt");
  for (const char* line : {"Test report of the project Kettle", "Test plan Acceptance: What the customer accepts",
                           "Folder Heating", "Test case Boil water: A litre of cold water boils within three minutes.",
                           "Step 2: Switch the kettle on", "Tests REQ-11 The kettle switches itself off when dry",
                           "Build Build 2: Released", "Log Run 2: The nightly run of build 2",
                           "Result of Switch off when dry: Fail",
                           "Event Verification Point: Fail The element stayed hot for 40 seconds", "End of the report"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

// The remote report over the example project: the locator names the
// project, the log-in comes with the command, the template of the domain's
// folder is chosen, and the report is saved among the generated reports.
TEST_F(ExampleRun, TheRemoteReportWithALocatorAndALogInMakesTheSameReport) {
  // The remote report starts with the web-page generator at hand.
  for (const char* server : {"libMSXML.so", "libLindel.so"}) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server));
  fs::create_directories(root_ + "/home/template");
  fs::copy(folder() + "/remote/Gorvane", root_ + "/home/template/Gorvane", fs::copy_options::recursive);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                           root_ + "/home"),
            ERROR_SUCCESS);
  const std::string pages = vorm::testing::NewFolder("pages");
  setenv("GeneratedRptDir", pages.c_str(), 1);
  const std::string answers = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/run.answers",
                                                       "dialog 458\n  select 1030 \"Test report of a project\"\n  click ok\n");
  setenv("VORM_ANSWERS", answers.c_str(), 1);
  setenv("VORMREPORT_PASSWORD", kPassword, 1);
  const std::vector<std::string> watched = {vorm::testing::ScratchFolder()};
  const auto before = Files(watched);
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(
      "vormreport", "--locator 'Gorvane:Project:Path=" + folder() + "/project.db' --user tester", folder());
  for (const char* name : {"GeneratedRptDir", "VORM_ANSWERS", "VORMREPORT_PASSWORD"}) unsetenv(name);
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& [path, written] : Files(watched)) {
    auto earlier = before.find(path);
    if (earlier != before.end() && earlier->second == written) continue;
    EXPECT_EQ(Read(path).find(kPassword), std::string::npos) << "the password is in " << path;
  }
  const std::string report = pages + "/test-reportRpt.doc";
  ASSERT_TRUE(fs::exists(report)) << run.output;
  auto document = vorm::word::Document::Open(report);
  const std::string text = document->text(vorm::word::Story::Main, 0, document->length(vorm::word::Story::Main));
  for (const char* line : {"Kettle", "Tests REQ-10", "Build Build 2: Released", "Result of Boil water: Pass"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

}  // namespace
}  // namespace wrenmarktest
