// The tracker example as a user runs it: the database made by murreldb,
// the example's template played by the word processor with the add-in
// (the log-in given at its dialog), and the remote report that vormreport
// starts with the tracker's fields and the password from the environment.
// LibreOffice reads each report back with the database's texts, and no
// file either run wrote holds the password. A database the tracker cannot
// open is said as it is.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_office.h"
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
  if (vorm::testing::ConvertWithOffice(report, "txt:Text", out) != 0) ADD_FAILURE()
      << "soffice failed: see " << out << "/convert.log";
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

  // The remote report with the tracker's fields and ann's password from the
  // environment: the template chosen, then what `more` answers.
  vorm::testing::ProgramRun RemoteReport(const std::string& more) {
    EXPECT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                             root_ + "/home"),
              ERROR_SUCCESS);
    if (pages_.empty()) pages_ = vorm::testing::NewFolder("pages");
    answers_ = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/run.answers",
                                        "dialog 458\n  select 1030 #0\n  click ok\n" + more);
    setenv("GeneratedRptDir", pages_.c_str(), 1);
    setenv("UserTemplatePath", (folder() + "/template").c_str(), 1);
    setenv("VORM_ANSWERS", answers_.c_str(), 1);
    setenv("VORMREPORT_PASSWORD", kPassword, 1);
    const vorm::testing::ProgramRun run =
        vorm::testing::RunBuildProgram("vormreport", "MurqDatabase Defects ann", folder());
    for (const char* name : {"GeneratedRptDir", "UserTemplatePath", "VORM_ANSWERS", "VORMREPORT_PASSWORD"})
      unsetenv(name);
    return run;
  }

  // Every file the run wrote or changed, the answers given it aside, is
  // free of the password.
  void ExpectNoPasswordWritten(const std::string& answers) {
    for (const auto& [path, written] : Files(vorm::testing::ScratchFolder())) {
      auto earlier = before_.find(path);
      if ((earlier != before_.end() && earlier->second == written) || path == answers) continue;
      EXPECT_EQ(Read(path).find(kPassword), std::string::npos) << "the password is in " << path;
    }
  }

  std::string root_, pages_, answers_;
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
  const vorm::testing::ProgramRun run = RemoteReport("");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("unexpected"), std::string::npos) << run.output;
  const std::string report = pages_ + "/open-defectsRpt.doc";
  ASSERT_TRUE(fs::exists(report)) << run.output;
  ExpectNoPasswordWritten(answers_);
  const std::string text = ReadBack(report);
  for (const char* line : {"Open defects of the database Defects", "Defect DEF00001: Crash on save",
                           "Owner: Ann Archer", "Attachments: trace.log screen shot.txt",
                           "Defect DEF00002: Wrong total; -- in report", "End of the report"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

// A database the tracker cannot open is said as it is, not taken for a
// wrong password: the remote report asks for no log-in, says the tracker's
// reason, makes no report (exit 9) and leaves the one made before alone.
TEST_F(TrackerExample, ADatabaseThatCannotBeOpenedIsSaidAndTheEarlierReportKept) {
  ASSERT_EQ(RemoteReport("").status, 0);
  const std::string report = pages_ + "/open-defectsRpt.doc";
  const std::string earlier = Read(report);
  ASSERT_FALSE(earlier.empty());
  const std::string database = std::string(std::getenv("XDG_DATA_HOME")) + "/murrel/Defects.db";
  const std::string good = Read(database);
  sqlite3* holder = nullptr;  // another program's connection, holding a lock
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"missing", [&] { fs::remove(database); }, "Defects.db does not exist"},
      {"locked",
       [&] {
         ASSERT_EQ(sqlite3_open(database.c_str(), &holder), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "database is locked"},
      {"damaged", [&] { vorm::testing::WriteFile(database, good.substr(0, 200) + std::string(3800, 'Z') + good.substr(4000)); },
       "database disk image is malformed"},
      {"not a database", [&] { vorm::testing::WriteFile(database, "Defects, as a list\n"); }, "file is not a database"},
      // The start of one page overwritten: the last line says the database
      // is damaged, not what the damage made the tracker answer.
      {"damaged page 15", [&] {
         ASSERT_GT(good.size(), 15u * 4096);
         vorm::testing::WriteFile(database, good.substr(0, 14 * 4096) + std::string(64, 'Z') + good.substr(14 * 4096 + 64));
       },
       "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const vorm::testing::ProgramRun run = RemoteReport("messagebox no\n");
    sqlite3_close(holder);
    holder = nullptr;
    vorm::testing::WriteFile(database, good);
    EXPECT_EQ(run.status, 9) << run.output;
    EXPECT_NE(run.output.find("No report was made"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    if (std::string(c.what).rfind("damaged", 0) == 0) {
      const std::string last = run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1);
      EXPECT_NE(last.find(c.said), std::string::npos) << "the last line: " << last;
    }
    EXPECT_EQ(run.output.find("unexpected"), std::string::npos) << "asked for more: " << run.output;
    EXPECT_EQ(Read(report), earlier);
  }
}

// The example's template names no user, so the add-in asks for the
// log-in; but not for a database the tracker cannot open: that is said at
// once, with the tracker's reason, and no report is written.
TEST_F(TrackerExample, TheTemplateAsksNoLogInForADatabaseThatCannotBeOpened) {
  const std::string database = std::string(std::getenv("XDG_DATA_HOME")) + "/murrel/Defects.db";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* said;
  } cases[] = {
      {"not a database", [&] { vorm::testing::WriteFile(database, "Defects, as a list\n"); }, "file is not a database"},
      {"missing", [&] { fs::remove(database); }, "Defects.db does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // A log-in dialog, should one come, is cancelled.
    vorm::testing::WriteFile(folder() + "/run.answers", "dialog 487\n  click cancel\n");
    const vorm::testing::ProgramRun run =
        vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script defects.script defects.docx", folder());
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("The log-in was cancelled"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("dialog 487"), std::string::npos) << "the log-in was asked for: " << run.output;
    EXPECT_FALSE(fs::exists(folder() + "/defectsRpt.docx")) << run.output;
  }
}

}  // namespace
}  // namespace murrel::testing
