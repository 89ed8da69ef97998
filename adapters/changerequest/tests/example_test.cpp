// The tracker example as a user runs it: the database made by murreldb,
// the example's template played by the word processor with the add-in
// (the log-in given at its dialog), and the remote report that vormreport
// starts with the tracker's fields and the password from the environment.
// LibreOffice reads each report back with the database's texts, and no
// file either run wrote holds the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/tracker/tracker_interfaces.h"
#include "platform/win/registry.h"

namespace murrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "Tr4ck-Ann";

std::string Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every file below the folder, by path, with its last change.
std::map<std::string, fs::file_time_type> Files(const std::string& folder) {
  std::map<std::string, fs::file_time_type> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = entry.last_write_time();
  return files;
}

// The report's text as LibreOffice reads it.
std::string ReadBack(const std::string& report) {
  const std::string out = vorm::testing::NewFolder("converted");
  const std::string command = "cd '" + out + "' && soffice -env:UserInstallation=file://" + out +
                              "/profile --headless --convert-to txt:Text --outdir '" + out + "' '" + report +
                              "' >convert.log 2>&1";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "soffice failed: see " << out << "/convert.log";
  return Read(out + "/" + fs::path(report).stem().string() + ".txt");
}

class TrackerExample : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = vorm::testing::NewFolder("installed");
    fs::copy(VORM_SOURCE_DIR "/home", root_ + "/home", fs::copy_options::recursive);
    fs::create_directories(folder());
    fs::copy(VORM_SOURCE_DIR "/examples/tracker", folder(), fs::copy_options::recursive);
    setenv("VORM_HOME", (root_ + "/home").c_str(), 1);
    for (const char* server : {"libVormWordProcessor.so", "libVormWord.so", "libKDVICore.so", "libMurrelTracker.so",
                               "libQYXMurrel.so", "libMSXML.so", "libLindel.so"})
      ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    // The database where the tracker looks by default, as the README makes
    // it, in a user-data folder of the test's own; no folder set up in the
    // registry by a test before.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, Murrel::kTrackerKey);
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData_ = data;
    setenv("XDG_DATA_HOME", vorm::testing::NewFolder("data").c_str(), 1);
    const std::string database = std::string(std::getenv("XDG_DATA_HOME")) + "/murrel/Defects.db";
    vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("murreldb", "create '" + database + "' defects.sql", folder());
    ASSERT_EQ(run.status, 0) << run.output;
    setenv("MURRELDB_PASSWORD", kPassword, 1);
    run = vorm::testing::RunBuildProgram("murreldb", "password '" + database + "' ann", folder());
    unsetenv("MURRELDB_PASSWORD");
    ASSERT_EQ(run.status, 0) << run.output;
    before_ = Files(vorm::testing::ScratchFolder());
  }
  void TearDown() override {
    unsetenv("VORM_HOME");
    if (savedData_) setenv("XDG_DATA_HOME", savedData_->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::string folder() const { return root_ + "/examples/tracker"; }

  // Every file the run wrote or changed, the answers given it aside, is
  // free of the password.
  void ExpectNoPasswordWritten(const std::string& answers) {
    for (const auto& [path, written] : Files(vorm::testing::ScratchFolder())) {
      auto earlier = before_.find(path);
      if ((earlier != before_.end() && earlier->second == written) || path == answers) continue;
      EXPECT_EQ(Read(path).find(kPassword), std::string::npos) << "the password is in " << path;
    }
  }

  std::string root_;
  std::optional<std::string> savedData_;
  std::map<std::string, fs::file_time_type> before_;
};

TEST_F(TrackerExample, TheExampleTemplateMakesTheReportOfTheOpenDefects) {
  const std::string answers = vorm::testing::WriteFile(
      folder() + "/run.answers", std::string("dialog 487\n  set 1728 \"ann\"\n  set 1729 \"") + kPassword +
                                     "\"\n  click ok\n");
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script defects.script defects.docx", folder());
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string report = folder() + "/defectsRpt.docx";
  ASSERT_TRUE(fs::exists(report)) << run.output;
  ExpectNoPasswordWritten(answers);
  const std::string text = ReadBack(report);
  for (const char* line :
       {"Open defects of the database Defects", "Defect DEF00001: Crash on save", "Owner: Ann Archer",
        "Related defects: DEF00002 DEF00003", "Attachments: trace.log screen shot.txt",
        "History: 2026-01-10 09:00:00 bob Submit; 2026-01-11 14:30:00 ann Assign;",
        "Defect DEF00002: Wrong total; -- in report", "Owner: Bob Baker", "End of the report"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
  EXPECT_EQ(text.find("DEF00003: 100%"), std::string::npos) << "a resolved defect is listed\n" << text;
}

// The tracker's five fields name the database; the template of the
// domain's folder in UserTemplatePath is chosen; the report is saved among
// the generated reports without an error marked in it.
TEST_F(TrackerExample, TheRemoteReportWithTheTrackersFieldsMakesTheSameReport) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                           root_ + "/home"),
            ERROR_SUCCESS);
  const std::string pages = vorm::testing::NewFolder("pages");
  const std::string answers = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/run.answers",
                                                       "dialog 458\n  select 1030 #0\n  click ok\n");
  setenv("GeneratedRptDir", pages.c_str(), 1);
  setenv("UserTemplatePath", (folder() + "/template").c_str(), 1);
  setenv("VORM_ANSWERS", answers.c_str(), 1);
  setenv("VORMREPORT_PASSWORD", kPassword, 1);
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("vormreport", "MurqDatabase Defects ann", folder());
  for (const char* name : {"GeneratedRptDir", "UserTemplatePath", "VORM_ANSWERS", "VORMREPORT_PASSWORD"})
    unsetenv(name);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("unexpected"), std::string::npos) << run.output;
  const std::string report = pages + "/open-defectsRpt.doc";
  ASSERT_TRUE(fs::exists(report)) << run.output;
  ExpectNoPasswordWritten(answers);
  const std::string text = ReadBack(report);
  for (const char* line : {"Open defects of the database Defects", "Defect DEF00001: Crash on save",
                           "Owner: Ann Archer", "Attachments: trace.log screen shot.txt",
                           "Defect DEF00002: Wrong total; -- in report", "End of the report"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

}  // namespace
}  // namespace murrel::testing
