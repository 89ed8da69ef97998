/*
 * Runs the user-data preparation, the log redirection and the start-up loading of domains against
 * real folders on disk, with message boxes answered from a script. The fixture supplies the
 * resource strings and a home folder holding a settings file, and the tests point USER_DATA at a
 * place of their own. Results are then read back from the outside: folders, file contents and
 * permission bits, the texts of the boxes, and what reached the error stream.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/messageids.h"
#include "platform/testsupport/env_scope.h"
#include "base/tests/resource_scope.h"
#include "base/logstream.h"
#include "base/userdata.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"

namespace fs = std::filesystem;

namespace {

// Keeps the transcript's order and length, so comparing the whole list also fails on a box too
// many.
std::vector<std::string> BoxTexts(const vorm::win::ScriptedDriver& driver) {
  std::vector<std::string> texts;
  for (const auto& entry : driver.Transcript()) texts.push_back(entry.text);
  return texts;
}

// The mask drops the file type and leaves the permission bits. The zeroed struct makes a failed
// stat give 0, which matches none of the modes expected here.
unsigned Mode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Members are built in the order declared and before the constructor's body, so the resources and
// VORM_HOME are in place and home_ is known when the settings file is written.
class UserDataTest : public ::testing::Test {
 protected:
  UserDataTest() { vorm::testing::WriteFile(home_ + "/vorm.ini", "[Settings]\nA=1\n"); }

  // The first two strings are names of environment variables, not folders: the code loads the name
  // and then reads the variable of that name.
  ResourceScope resources_{{kResHomeVariable, "VORM_HOME"},
                           {kResUserDataVariable, "USER_DATA"},
                           {kResSettingsFileName, "vorm.ini"},
                           {kResLogFileName, "vorm.log"},
                           {kMsgBoxCaption, "VormWord"},
                           {kMsgFoldersNotSet, "No folders set."},
                           {kMsgFolderNotCreated, "Cannot make %1."},
                           {kMsgSettingsFileMissing, "%1 is missing."},
                           {kMsgDomainNotLoaded, "Domain failed: %1"},
                           {kMsgExtensionsNotLoaded, "Extensions failed: %1"},
                           {kMsgStatusCommandFailed, "Command failed"},
                           {kMsgStatusNothingFurther, "Not found"}};
  std::string home_ = vorm::testing::NewFolder("home");
  // Apart from home_, because equal home and user-data folders end the preparation early.
  std::string scratch_ = vorm::testing::NewFolder("data");
  EnvScope homeSetting_{"VORM_HOME", home_};
};

}  // namespace

// For one/two/three the climb fails at three and at two, makes one, and then makes the two
// remembered folders from the top down.
TEST_F(UserDataTest, MakesEveryMissingFolderAndCopiesTheSettings) {
  std::string userData = scratch_ + "/one/two/three";
  EnvScope setting("USER_DATA", userData);
  VormStatus status;
  ASSERT_TRUE(PrepareUserDataFolders(status));
  for (const char* folder : {"/one", "/one/two", "/one/two/three", "/one/two/three/logs", "/one/two/three/temp"})
    EXPECT_TRUE(fs::is_directory(scratch_ + folder)) << folder;
  EXPECT_EQ(vorm::testing::ReadFile(userData + "/vorm.ini"), "[Settings]\nA=1\n");
  EXPECT_EQ(Mode(userData + "/vorm.ini"), 0600u);  // deliberately private: saved logins live there

  // A copy already there is kept, but made writable again.
  vorm::testing::WriteFile(userData + "/vorm.ini", "[Settings]\nA=mine\n");
  ::chmod((userData + "/vorm.ini").c_str(), 0444);
  // The second run finds a copy, which the copying refuses to replace, but the mode is set whether
  // or not anything was copied: 0444 becomes 0600.
  ASSERT_TRUE(PrepareUserDataFolders(status));
  EXPECT_EQ(vorm::testing::ReadFile(userData + "/vorm.ini"), "[Settings]\nA=mine\n");
  EXPECT_EQ(Mode(userData + "/vorm.ini"), 0600u);
}

// The two settings are compared before any folder is made and before the settings file is looked
// for, so success comes back with nothing touched.
TEST_F(UserDataTest, UserDataInTheHomeFolderTouchesNothing) {
  EnvScope setting("USER_DATA", home_);
  VormStatus status;
  EXPECT_TRUE(PrepareUserDataFolders(status));
  EXPECT_FALSE(fs::exists(home_ + "/logs"));
  EXPECT_FALSE(fs::exists(home_ + "/temp"));
}

TEST_F(UserDataTest, FailuresAreShown) {
  vorm::testing::WriteFile(scratch_ + "/file", "x");
  fs::create_directories(scratch_ + "/nosettings");
  // One failing set-up and the text of the single box it must show.
  struct Case {
    const char* name;
    std::string home;
    std::string userData;
    std::string box;
  } cases[] = {
      {"no user data", home_, "", "No folders set."},
      // The box names the deepest folder that exists.
      {"below a file", home_, scratch_ + "/file/a/b", "Cannot make " + scratch_ + "."},
      {"no settings file", scratch_ + "/nosettings", scratch_ + "/u", scratch_ + "/nosettings/vorm.ini is missing."},
  };
  for (const auto& c : cases) {
    auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
    EnvScope home("VORM_HOME", c.home);
    EnvScope setting("USER_DATA", c.userData);
    VormStatus status;
    EXPECT_FALSE(PrepareUserDataFolders(status)) << c.name;
    // Below a file, the climb passes b, a and the file itself and stops at the scratch folder.
    // Making a folder where the file stands then fails, and the box gets the folder where the
    // climb stopped.
    EXPECT_EQ(BoxTexts(*driver), std::vector<std::string>{c.box}) << c.name;
    // The failure is told by the return value and the box; the status passed in is not written.
    EXPECT_TRUE(status.isOk());
  }
}

// The log takes what the code writes to the C++ streams, in the order
// written; the process's descriptors stay the program's: what is written to
// them (a terminal's dialogs, a program's own messages) never goes there.
// Deliberately, the descriptors are not pointed at the log, the old log's
// longer tail does not stay behind the new lines, and the log is made 0644
// (never writable by others, whatever the umask).
TEST_F(UserDataTest, TheLogStartsEmptyEachRunAndLeavesTheProcessStreamsAlone) {
  std::string userData = scratch_ + "/log";
  // Opening the log creates the file but not its folder, so logs must exist beforehand.
  fs::create_directories(userData + "/logs");
  std::string log = userData + "/logs/vorm.log";
  // 501 bytes of old log against 31 new ones: without emptying, the old tail would show in the
  // comparison below.
  vorm::testing::WriteFile(log, std::string(500, 'o') + "\n");
  EnvScope setting("USER_DATA", userData);

  // Device and inode together identify the file behind a descriptor, so they would change if
  // descriptor 1 or 2 were pointed at the log.
  struct stat before[2], after[2];
  ASSERT_EQ(::fstat(1, &before[0]), 0);
  ASSERT_EQ(::fstat(2, &before[1]), 0);
  VormStatus status;
  RedirectOutputToLog(status);
  ASSERT_GE(LogFileDescriptor, 0);
  // A message that sends its reader to the log says where the log is.
  EXPECT_EQ(vorm::base::CurrentLogFile(), log);
  EXPECT_EQ(vorm::base::SeeTheLogText(), "See the log " + log + " for details.");
  std::cout << "out line" << std::endl;
  std::cerr << "err ";
  std::clog << "and clog" << std::endl;
  // Neither ended nor flushed, yet it must be in the file once the log is closed.
  std::cout << "unflushed";
  ASSERT_EQ(::fstat(1, &after[0]), 0);
  ASSERT_EQ(::fstat(2, &after[1]), 0);
  // Closing restores the streams before it destroys the buffer; the other way round they would be
  // left with a dangling pointer.
  CloseLogFile();
  EXPECT_EQ(LogFileDescriptor, -1);
  EXPECT_EQ(vorm::base::CurrentLogFile(), "");
  EXPECT_EQ(vorm::base::SeeTheLogText(), "See the Vorm log for details.");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].st_dev, before[i].st_dev) << "descriptor " << i + 1;
    EXPECT_EQ(after[i].st_ino, before[i].st_ino) << "descriptor " << i + 1;
  }
  EXPECT_EQ(vorm::testing::ReadFile(log), "out line\nerr and clog\nunflushed");
  std::cerr << "";  // the streams write where they wrote before
  EXPECT_TRUE(std::cerr.good());

  // The mode given to open counts only for a file it creates, so the old log has to go first. 0644
  // less a umask of 022 is still 0644.
  fs::remove(log);
  mode_t old = ::umask(022);
  RedirectOutputToLog(status);
  CloseLogFile();
  ::umask(old);
  EXPECT_EQ(Mode(log), 0644u);
}

// Without the variable the log path is empty, so the redirection returns before it touches the
// streams or the descriptor.
TEST_F(UserDataTest, NoLogWithoutUserData) {
  EnvScope setting("USER_DATA", nullptr);
  VormStatus status;
  RedirectOutputToLog(status);
  EXPECT_EQ(LogFileDescriptor, -1);
}

namespace {

// The good status between two failures checks that the loop skips it and still goes on to the last
// one.
void TwoFailingDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  statuses.Append(VormStatus(kStatusCommandFailed, "first"));
  statuses.Append(OkStatus());
  statuses.Append(VormStatus(kStatusNothingFurther, "second"));
}

// The text depends on the folder, so passing anything but the empty one would show up in the log,
// the box and the status.
void FailingExtensions(VormStatus& status, const VormString& folder) {
  status = VormStatus(kStatusCommandFailed, folder.isEmpty() ? "extensions" : "a folder was given");
}

}  // namespace

TEST_F(UserDataTest, StartupDomainFailuresAreLoggedAndShown) {
  {
    // Starts out failed, so only a status that is really reset can pass.
    VormStatus status(kStatusNoActiveDocument, "old");
    LoadStartupDomains(status);  // nothing registered: no domains, no failure
    EXPECT_TRUE(status.isOk());
  }
  vorm::base::SetRegisteredDomainsLoader(TwoFailingDomains);
  vorm::base::SetDomainExtensionsLoader(FailingExtensions);
  // One answer per expected box: two failed domains and the extensions.
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\nmessagebox ok\nmessagebox ok\n");
  VormStatus status;
  testing::internal::CaptureStderr();
  LoadStartupDomains(status);
  std::string log = testing::internal::GetCapturedStderr();
  // The loaders are kept in process-wide pointers, so they are cleared to keep them out of later
  // tests.
  vorm::base::SetRegisteredDomainsLoader(nullptr);
  vorm::base::SetDomainExtensionsLoader(nullptr);

  EXPECT_EQ(log, "Command failed: first\nNot found: second\nCommand failed: extensions\n");
  EXPECT_EQ(BoxTexts(*driver),
            (std::vector<std::string>{"Domain failed: first", "Domain failed: second", "Extensions failed: extensions"}));
  // The domain failures are only logged and shown; the status carries the extensions' result. The
  // first domain fails with the same code, so the text below tells them apart.
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(status.getText().str(), "extensions");
}
