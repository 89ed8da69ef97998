/*
 * Follows a help topic from its number to the page on the screen. The number gives a key text from
 * the resources, the key gives a file name in the index file's Topics section, and the file must
 * lie in the help folder before xdg-open is started with it. The fixture puts a script in place of
 * xdg-open that writes down its arguments, so the tests compare either what the viewer was given
 * or the text of the message box shown instead.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/helptopics.h"
#include "base/messageids.h"
#include "platform/testsupport/env_scope.h"
#include "platform/win/process.h"
#include "base/tests/resource_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"

namespace {

// Each test gets folders, resources and environment of its own. The members are built before the
// constructor's body runs, so the folders exist when the files are written.
class HelpTopicsTest : public ::testing::Test {
 protected:
  HelpTopicsTest() {
    // Drops the help folder remembered from an earlier test, which would point into that test's
    // home.
    vorm::base::ResetHelpTopics();
    // Apart from Editor, each entry is a special case: a path leading upward, a path starting with
    // a slash, a file never written, and a link.
    vorm::testing::WriteFile(home_ + "/help/vormhelp.ini",
                             "[Topics]\nEditor=My Help.html\nOutside=../secret.txt\nRooted=/rooted.html\n"
                             "Gone=gone.html\nLinked=link.html\n");
    vorm::testing::WriteFile(home_ + "/help/My Help.html", "help");
    vorm::testing::WriteFile(home_ + "/help/rooted.html", "help");
    vorm::testing::WriteFile(home_ + "/secret.txt", "secret");
    // The link itself lies in the help folder, but its target does not.
    std::filesystem::create_symlink(home_ + "/secret.txt", home_ + "/help/link.html");
    // A viewer that writes down what it was given.
    std::string viewer = vorm::testing::WriteFile(bin_ + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" +
                                                                          opened_ + ".tmp\"\nmv \"" + opened_ +
                                                                          ".tmp\" \"" + opened_ + "\"\n");
    ::chmod(viewer.c_str(), 0755);
  }
  ~HelpTopicsTest() override { vorm::base::ResetHelpTopics(); }

  // Once every viewer started has ended: what the last one was given, "" when none ran.
  std::string Opened() {
    // The viewer is a process of its own, so its file may not be there yet when ShowHelpTopic
    // returns. The script writes under a temporary name and renames the file when done, so a file
    // found here is complete.
    EXPECT_TRUE(vorm::win::WaitForStartedProcesses(kViewerTimeLimitMs)) << "a viewer is still running";
    return std::filesystem::exists(opened_) ? vorm::testing::ReadFile(opened_) : "";
  }

  static constexpr DWORD kViewerTimeLimitMs = 30000;

  // The folders must stay above the scopes: members are built in the order of declaration, and the
  // scopes below use home_ and bin_.
  std::string home_ = vorm::testing::NewFolder("home");
  std::string bin_ = vorm::testing::NewFolder("bin");
  std::string opened_ = vorm::testing::NewFolder("viewer") + "/opened";
  // The key "Missing" has no line in the index. The bracket text is a bare "%1", which adds
  // nothing around what it is given.
  ResourceScope resources_{{kResHomeVariable, "VORM_HOME"},
                           {kResHelpFolder, "help"},
                           {kResHelpIndexFileName, "vormhelp.ini"},
                           {kResHelpIndexSection, "Topics"},
                           {60001, "Editor"},
                           {60002, "Missing"},
                           {60003, "Outside"},
                           {60004, "Rooted"},
                           {60005, "Gone"},
                           {60006, "Linked"},
                           {kMsgNoHelpForTopic, "No help for %1."},
                           {kMsgHelpFileNotFound, "Cannot find %1."},
                           {kMsgStatusNotAvailable, "(unavailable)"},
                           {kMsgInBrackets, "%1"},
                           {kMsgBoxCaption, "VormWord"},
                           {kMsgProgramNotStarted, "Cannot start: "}};
  EnvScope homeSetting_{"VORM_HOME", home_};
  // The test's own folder comes first, so its xdg-open wins over an installed one; the system
  // folders stay because the script calls mv.
  EnvScope path_{"PATH", bin_ + ":/usr/bin:/bin"};
  // A display the opener shows the page on.
  EnvScope display_{"DISPLAY", ":0"};
};

}  // namespace

TEST_F(HelpTopicsTest, OpensTheTopicsFileWithoutAShell) {
  ShowHelpTopic(60001);
  EXPECT_EQ(Opened(), "1\n" + home_ + "/help/My Help.html\n");  // one argument, blanks and all
}

TEST_F(HelpTopicsTest, AnAbsoluteEntryStaysInTheHelpFolder) {
  ShowHelpTopic(60004);
  // The entry "/rooted.html" is put behind "help/" as it stands, which gives the double slash, and
  // is not taken as a path from the root.
  EXPECT_EQ(Opened(), "1\n" + home_ + "/help//rooted.html\n");
}

TEST_F(HelpTopicsTest, FailuresAreShown) {
  struct Case {
    unsigned topic;
    std::string box;
  } cases[] = {
      {60002, "No help for Missing. (unavailable)"},  // the key is named, not the number
      {0, "No help for . (unavailable)"},
      {60005, "Cannot find " + home_ + "/help/gone.html. (unavailable)"},
      // Deliberately, entries that lead out of the help folder are not opened.
      {60003, "Cannot find " + home_ + "/help/../secret.txt. (unavailable)"},
      {60006, "Cannot find " + home_ + "/help/link.html. (unavailable)"},
  };
  for (const auto& c : cases) {
    // The script answers one box with ok and is set up anew for each case, so the transcript holds
    // the box of this topic alone.
    auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
    ShowHelpTopic(c.topic);
    auto transcript = driver->Transcript();
    ASSERT_EQ(transcript.size(), 1u) << c.topic;
    EXPECT_EQ(transcript[0].text, c.box);
  }
  // One check after the loop is enough, as a viewer started for one of the topics would have left
  // the file.
  EXPECT_EQ(Opened(), "") << "a viewer was started";
}

TEST_F(HelpTopicsTest, NoViewer) {
  // Covers the fixture's path with an empty folder, which hides both the script and an installed
  // xdg-open.
  EnvScope path("PATH", vorm::testing::NewFolder("empty"));
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
  ShowHelpTopic(60001);
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  // The message names the whole command, program and page, so the user can still find the file.
  EXPECT_EQ(transcript[0].text, "Cannot start: xdg-open " + home_ + "/help/My Help.html (unavailable)");
}

TEST_F(HelpTopicsTest, WithNoBrowserHereOneLineSaysWhereThePageIs) {
  // The fixture sets a display, so it has to be overridden here along with the two other settings.
  EnvScope display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), browser("BROWSER", nullptr);
  auto driver = vorm::testing::ScriptDialogs();
  ::testing::internal::CaptureStderr();
  ShowHelpTopic(60001);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorm: no browser here to show the page; it is " + home_ + "/help/My Help.html\n");
  EXPECT_TRUE(driver->Transcript().empty());
  EXPECT_EQ(Opened(), "") << "the opener was started";
}

TEST_F(HelpTopicsTest, TheHelpFolderIsWorkedOutOnce) {
  ShowHelpTopic(60001);
  EXPECT_EQ(Opened(), "1\n" + home_ + "/help/My Help.html\n");
  // Without this, the second check could pass on the file left by the first viewer.
  std::filesystem::remove(opened_);
  // The new home has no help folder. The page still opens from the old one, since the folder is
  // kept until ResetHelpTopics is called.
  EnvScope moved("VORM_HOME", vorm::testing::NewFolder("elsewhere"));
  ShowHelpTopic(60001);
  EXPECT_EQ(Opened(), "1\n" + home_ + "/help/My Help.html\n");
}

TEST_F(HelpTopicsTest, ANamedTopicIsOpenedOrNamedInTheMessage) {
  // The name leads to the number 60001, which then takes the same way as a topic asked for by
  // number.
  HelpTopicMap()["Editor help"] = 60001;
  auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
  // Deliberately named in the message, not looked up as topic 0 (an empty key).
  ShowNamedHelpTopic("No Such Topic");
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].text, "No help for No Such Topic. (unavailable)");
  EXPECT_EQ(HelpTopicMap().count("No Such Topic"), 1u);  // looked up as any name is

  ShowNamedHelpTopic("Editor help");
  EXPECT_EQ(Opened(), "1\n" + home_ + "/help/My Help.html\n");
  // The map is shared by the whole process, so the names added here are taken out again.
  HelpTopicMap().clear();
}

TEST(HelpTopicMap, UnknownNamesGiveTopicZero) {
  HelpTopicMap()["VormHelp"] = 60000;
  EXPECT_EQ(HelpTopicMap()["VormHelp"], 60000);
  // Asking for an unknown name by index adds it with the value 0, so the count below is 1 although
  // nothing was assigned.
  EXPECT_EQ(HelpTopicMap()["never loaded"], 0);
  EXPECT_EQ(HelpTopicMap().count("never loaded"), 1u);
}
