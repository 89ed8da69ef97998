// The options dialog driven from answers scripts: what it shows of vorm.ini,
// what OK writes there, the folder list's buttons, a refused field (nothing
// written, not even the other page's options) and a write that fails.
#include "ui/options/optionsdialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/settingstore.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"

namespace {

constexpr const char* kVormKey = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";

std::string Option(const char* key) { return ReadVormSetting("Settings", key).str(); }

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    userData = vorm::testing::NewFolder("userdata");
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA", userData), ERROR_SUCCESS);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME", ""), ERROR_SUCCESS);
    // Our word processor, whose documents folder is /srv/documents.
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", "Word.Application.12"),
              ERROR_SUCCESS);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "Software\\Vorm\\Word Processor\\File Locations",
                                             "DOC-PATH", "/srv/documents/"),
              ERROR_SUCCESS);
  }

  void Store(const char* key, const char* value) { ASSERT_TRUE(WriteVormSetting("Settings", key, value)); }

  std::vector<std::string> Shown(const vorm::win::TranscriptEntry& entry, int id) {
    for (const auto& control : entry.controls)
      if (control.id == id) return control.items.empty() ? std::vector<std::string>{control.text} : control.items;
    return {};
  }

  std::string userData;
};

TEST_F(OptionsDialogTest, OkWritesWhatTheUserSetOnBothPages) {
  Store("UserTemplatePath", "/t/a;/t/b");
  Store("OptimizeReportGeneration", "TRUE");
  Store("SaveGraphics", "true");  // not exactly TRUE: unchecked
  Store("GenSuffix", "Rpt");
  auto driver = vorm::testing::AnswerDialogsFromFile(
      "dialog 500 title Options\n"
      "  set 1839 \"\"\n"
      "  select 1800 #1\n"
      "  check 1831 off\n"
      "  check 1832 on\n"
      "  set 1835 \"Out\"\n"
      "  set 1838 \"1234567\"\n"
      "  click ok\n");
  OptionsDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK) << driver->TranscriptText();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();

  const auto shown = driver->Transcript().at(0);
  EXPECT_EQ(Shown(shown, kFolderList), (std::vector<std::string>{"/t/a", "/t/b"}));
  EXPECT_EQ(Shown(shown, kReportFolderEdit), std::vector<std::string>{"/srv/documents"})
      << "an empty report folder shows the documents folder";

  const struct {
    const char* key;
    const char* value;
  } written[] = {
      {"GeneratedRptDir", "/srv/documents"},  // emptied: the documents folder
      {"UserTemplatePath", "/t/a;/t/b"},
      {"OptimizeReportGeneration", "FALSE"},
      {"SaveGraphics", "TRUE"},
      {"RptSuffix", "Out"},
      {"GenSuffix", "Rpt"},
      {"MaxNumRepeatBlocks", "12345"},  // the box takes five characters
  };
  for (const auto& w : written) EXPECT_EQ(Option(w.key), w.value) << w.key;
}

TEST_F(OptionsDialogTest, TheFolderButtonsOrderTheList) {
  const std::string t = vorm::testing::NewFolder("t");
  const std::string a = vorm::testing::NewFolder("t/a"), b = t + "/b", c = vorm::testing::NewFolder("t/c");
  Store("UserTemplatePath", b.c_str());
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 500\n"
      "  click 1801\n"         // add a as the first row
      "  click 1801\n"         // add c first
      "  click 1805\n"         // c down: a c b
      "  select 1803 #2\n"
      "  click 1805\n"         // the last row down: nothing
      "  click 1804\n"         // b up: a b c
      "  select 1803 #0\n"
      "  click 1804\n"         // the first row up: nothing
      "  click 1801\n"         // picker cancelled: nothing
      "  click ok\n"
      "folder \"" + a + "\"\n"
      "folder \"" + c + "\"\n"
      "folder cancel\n");
  OptionsDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK) << driver->TranscriptText();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  EXPECT_EQ(Option("UserTemplatePath"), a + ";" + b + ";" + c);

  auto again = vorm::testing::ScriptDialogs("dialog 500\n  select 1803 #1\n  click 1609\n  click 1609\n  click ok\n");
  OptionsDialog second;
  ASSERT_EQ(second.DoModal(), IDOK);
  EXPECT_EQ(Option("UserTemplatePath"), a) << "each remove takes the row now at its place";
}

TEST_F(OptionsDialogTest, ADoubleClickInTheReportFolderPicksAFolder) {
  const std::string chosen = vorm::testing::NewFolder("reports");
  const struct {
    std::string answer;
    std::string written;
  } cases[] = {
      {"folder \"" + chosen + "\"\n", chosen},
      {"folder cancel\n", "/start"},  // a cancelled picker keeps the text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Store("GeneratedRptDir", "/start");
    auto driver = vorm::testing::ScriptDialogs("dialog 500\n  dblclick 1839\n  click ok\n" + c.answer);
    OptionsDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK) << driver->TranscriptText();
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    bool asked = false;
    for (const auto& shown : driver->Transcript()) asked = asked || shown.kind == "folder";
    EXPECT_TRUE(asked) << driver->TranscriptText();
    EXPECT_EQ(Option("GeneratedRptDir"), c.written);
  }
}

// On purpose the options are read through the long reads of the setting
// store: a folder list cut on opening would be saved cut on OK.
TEST_F(OptionsDialogTest, ALongFolderListIsSavedWhole) {
  std::string folders;
  for (int i = 0; i < 30; ++i) folders += (i ? ";" : "") + std::string("/templates/folder") + std::to_string(i);
  ASSERT_GT(folders.size(), 255u);
  Store("UserTemplatePath", folders.c_str());
  auto driver = vorm::testing::ScriptDialogs("dialog 500\n  click ok\n");
  OptionsDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ReadIniSetting("Settings", "UserTemplatePath").str(), folders);
}

TEST_F(OptionsDialogTest, EmptyRowsAreNotSaved) {
  Store("UserTemplatePath", "");  // shows one empty row
  auto driver = vorm::testing::ScriptDialogs("dialog 500\n  click ok\n");
  OptionsDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const auto shown = driver->Transcript().at(0);
  EXPECT_EQ(Shown(shown, kFolderList), std::vector<std::string>{""});
  EXPECT_EQ(Option("UserTemplatePath"), "");
}

TEST_F(OptionsDialogTest, ARefusedFieldKeepsTheDialogOpenAndWritesNeitherPage) {
  Store("GeneratedRptDir", "/reports");
  Store("GenSuffix", "Rpt");
  const struct {
    const char* steps;
    const char* message;
  } cases[] = {
      // A faulty general page: the folder page's new folder is not written
      // either (deliberate: Cancel after the refusal must write nothing).
      {"  set 1839 \"/elsewhere\"\n  select 1800 #1\n  set 1836 \"a/b\"\n  click ok\n  click cancel\n",
       "A file name must not contain any of these characters: \\/:*?\"<>|"},
      // The slash is allowed on purpose: it separates a folder's parts.
      {"  set 1839 \"/bad|folder\"\n  click ok\n  click cancel\n",
       "A folder name must not contain any of these characters: *?\"<>|"},
  };
  for (const auto& c : cases) {
    auto driver = vorm::testing::ScriptDialogs(std::string("dialog 500\n") + c.steps + "messagebox ok\n");
    OptionsDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver->Transcript().size(), 2u) << driver->TranscriptText();
    EXPECT_EQ(driver->Transcript()[1].text, c.message);
    EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
    EXPECT_EQ(Option("GeneratedRptDir"), "/reports");
    EXPECT_EQ(Option("GenSuffix"), "Rpt");
  }
}

// On purpose: closing as if saved would hide options the next run does not see.
TEST_F(OptionsDialogTest, AWriteThatFailsIsToldAndTheDialogStaysOpen) {
  const std::string gone = userData + "/gone";
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA", gone), ERROR_SUCCESS);
  auto driver = vorm::testing::ScriptDialogs("dialog 500\n  click ok\n  click cancel\nmessagebox ok text \"" + gone +
                                             "/vorm.ini\"\n");
  OptionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

TEST_F(OptionsDialogTest, CancelWritesNothing) {
  auto driver = vorm::testing::ScriptDialogs("dialog 500\n  set 1839 \"/x\"\n  click cancel\n");
  OptionsDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(Option("GeneratedRptDir"), "");
}

TEST(DocumentsFolderTest, ComesFromTheWordProcessorsSettings) {
  constexpr const char* kShellFolders = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\Explorer\\Shell Folders";
  const struct {
    const char* version;
    const char* key;
    const char* valueName;
    const char* value;
    const char* folder;
  } cases[] = {
      {"Word.Application.9", "SOFTWARE\\MICROSOFT\\OFFICE\\9.0\\Word\\Options", "DOC-PATH", "C:\\Docs\\", "C:\\Docs"},
      {"word.application.8", "SOFTWARE\\MICROSOFT\\OFFICE\\8.0\\Word\\Options", "DOC-PATH", "/eight", "/eight"},
      // Our own word processor's key is asked on purpose: its folder would
      // otherwise be passed over for the desktop's.
      {"Word.Application.12", "Software\\Vorm\\Word Processor\\File Locations", "DOC-PATH", "/own/", "/own"},
      // Without the word processor's folder: the user's personal folder.
      {"Word.Application.12", kShellFolders, "Personal", "/home/me", "/home/me"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", c.version),
              ERROR_SUCCESS);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, c.key, c.valueName, c.value), ERROR_SUCCESS);
    EXPECT_EQ(DocumentsFolder().str(), c.folder) << c.version;
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, c.key, c.valueName, ""), ERROR_SUCCESS);
  }
}

// An installation as set-up leaves it registers no word processor version
// and no folder: the word processor's own answer, the user's documents
// folder (or the home folder without one), is the documents folder.
TEST(DocumentsFolderTest, WithoutAnyRegisteredFolderItIsTheUsersDocumentsFolder) {
  const char* saved = std::getenv("HOME");
  const std::string savedHome = saved ? saved : "";
  const std::string home = vorm::testing::NewFolder("home");
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(DocumentsFolder().str(), home);
  std::filesystem::create_directory(home + "/Documents");
  EXPECT_EQ(DocumentsFolder().str(), home + "/Documents");
  if (saved) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
