// The getting-started wizard run from answers scripts against the word
// processor in the test process: the templates it lists, the working copy
// it saves and leaves open, going back to the save page after saving (its
// full path is accepted), declining to overwrite, and the generation, which
// says it is not available until a generator is installed.
#include "ui/wizards/gettingstarted.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/status.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/registry_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/word_session.h"
#include "platform/win/registry.h"
#include "ui/wizards/reportgeneration.h"
#include "wordops/wordapplication.h"
#include "wordops/commandblock.h"

namespace {

// Runs the whole wizard with scripted answers and checks what it leaves behind: the files on disk,
// the template name, the active document and the transcript of its dialogs. The fixture points the
// add-in's registry settings at new folders, starts a word processor in the test process and has
// it save two sample templates; TearDown undoes this for the next test. A script lists the dialogs
// and message boxes in the order the wizard shows them.
constexpr const char* kVormKey = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";

class GettingStartedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = vorm::testing::NewFolder("home");
    userData = vorm::testing::NewFolder("userdata");
    for (const auto& [name, value] : {std::pair<const char*, std::string>{"VORM_HOME", home},
                                      {"USER_DATA", userData}, {"UserTemplatePath", ""}}) {
      // Each scope puts back the old value when it is destroyed, so the vector must keep them
      // alive until TearDown.
      settings.push_back(std::make_unique<RegistryValueScope>(HKEY_LOCAL_MACHINE, kVormKey, name, value));
      ASSERT_TRUE(settings.back()->written()) << name;
    }
    app = vorm::testing::StartHostedWord(false);
    ASSERT_TRUE(app);
    AttachWordApplication(IDispatchPtr(app));
    SaveSample("sample.doc", "The sample template");
    SaveSample("sub/nested.doc", "A nested template");
  }
  void TearDown() override {
    // An installed generator may hold references to locals of the test that has just ended, so it
    // is removed first.
    vorm::ui::SetReportGenerator(nullptr);
    vorm::wordops::ResetWordCommandState();
    // A failing detach must not keep the word processor from being quit and the settings from
    // being restored.
    try {
      DetachWordApplication();
    } catch (const _com_error&) {
    }
    vorm::testing::QuitHostedWord(app);
    // Saving the chosen template makes its folder the current one, as the
    // word processor's own save does: the next test gets back its own.
    std::filesystem::current_path(currentFolder);
    settings.clear();
  }

  // A template of the home's template folder, saved by the word processor.
  void SaveSample(const std::string& name, const std::string& text) {
    const std::string path = home + "/template/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Word::_DocumentPtr doc = vorm::testing::NewDocumentWithText(app, text);
    _variant_t file(path.c_str());
    doc->SaveAs(&file);
    // Closed again, so that a sample is not left behind as the active document the tests ask for.
    doc->Close();
  }

  std::string ActiveDocument() { return static_cast<const char*>(app->GetActiveDocument()->GetFullName()); }

  std::string home, userData;
  Word::_ApplicationPtr app;
  const std::filesystem::path currentFolder = std::filesystem::current_path();
  std::vector<std::unique_ptr<RegistryValueScope>> settings;  // the add-in's, as they were at the end
};

// Takes a script as far as the save page, with the template of the subfolder chosen; what a test
// appends begins with dialog 1504 or with a message box shown before it.
const char* const kToTheSavePage =
    "dialog 1502 title \"Getting Started: Welcome\"\n  click ok\n"
    "dialog 1503\n  select 1705 \"sub/nested.doc\"\n  click ok\n";

TEST_F(GettingStartedTest, TheWizardSavesTheChosenTemplatesWorkingCopyAndGenerates) {
  // No generator is installed here, so OK on page 1505 raises the message box. Its answer stands
  // after the block of the page that raises it.
  auto driver = vorm::testing::AnswerDialogsFromFile(std::string(kToTheSavePage) +
                                             "dialog 1504\n  click ok\n"
                                             "dialog 1505\n  click ok\n"
                                             "messagebox ok text \"not available\"\n");
  GettingStartedWizard wizard;
  wizard.run();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();

  // The copy takes only the file name, not the subfolder: "sub/nested.doc" becomes
  // "temp/nested.doc" in the user-data folder.
  const std::string copy = userData + "/temp/nested.doc";
  EXPECT_TRUE(std::filesystem::is_regular_file(copy));
  EXPECT_EQ(wizard.templateName(), copy);
  EXPECT_EQ(ActiveDocument(), copy) << "the working copy stays open";
  const auto transcript = driver->Transcript();
  // Entries 1 and 2, the template page and the save page, are read below, so a shorter transcript
  // has to stop the test here.
  ASSERT_GE(transcript.size(), 3u);
  for (const auto& control : transcript[1].controls)
    if (control.id == kTemplateListBox) {
      EXPECT_EQ(control.items, (std::vector<std::string>{"sample.doc", "sub/nested.doc"}));
    }
  for (const auto& control : transcript[2].controls)
    if (control.id == kSavePathEdit) {
      EXPECT_EQ(control.text, "temp/nested.doc");
    }
}

TEST_F(GettingStartedTest, AnInstalledGeneratorGeneratesTheWorkingCopy) {
  std::string generated;
  vorm::ui::SetReportGenerator([&](VormStatus&) { generated = ActiveDocument(); });
  auto driver = vorm::testing::ScriptDialogs(std::string(kToTheSavePage) + "dialog 1504\n  click ok\ndialog 1505\n  click ok\n");
  GettingStartedWizard wizard;
  wizard.run();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  EXPECT_EQ(generated, userData + "/temp/nested.doc");
}

TEST_F(GettingStartedTest, BackOnTheSavePageItsFullPathIsAcceptedWithoutSavingAgain) {
  // The script holds no answer to an overwrite question, so a second save that asked about the
  // existing copy would not go unnoticed.
  auto driver = vorm::testing::ScriptDialogs(std::string(kToTheSavePage) +
                                             "dialog 1504\n  click ok\n"
                                             "dialog 1505\n  click cancel\n"
                                             "dialog 1504\n  click ok\n"
                                             "dialog 1505\n  click 1100\n");
  GettingStartedWizard wizard;
  wizard.run();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  const auto transcript = driver->Transcript();
  // The pages are 1502, 1503, 1504, 1505, 1504 and 1505, so entry 4 is the save page shown the
  // second time.
  ASSERT_EQ(transcript.size(), 6u) << driver->TranscriptText();
  for (const auto& control : transcript[4].controls)
    if (control.id == kSavePathEdit) {
      EXPECT_EQ(control.text, userData + "/temp/nested.doc");
    }
  EXPECT_EQ(wizard.templateName(), userData + "/temp/nested.doc");
}

// Without the user-data setting the save page says so, and OK saves
// nothing (deliberate: "temp/" alone would put the copy in the folder the
// word processor runs in); Close still ends the wizard.
TEST_F(GettingStartedTest, WithoutAUserDataFolderTheSavePageSavesNothing) {
  // The setting is emptied in the registry and the environment variable of the same name is
  // cleared too, so neither can supply a folder.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA", ""), ERROR_SUCCESS);
  EnvScope noUserData("USER_DATA", nullptr);
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path work = vorm::testing::NewFolder("cwd");
  std::filesystem::current_path(work);
  auto driver = vorm::testing::ScriptDialogs(std::string(kToTheSavePage) +
                                             "messagebox ok text USER_DATA\n"
                                             "dialog 1504\n  click ok\n  click 1100\n"
                                             "messagebox ok text USER_DATA\n");
  GettingStartedWizard wizard;
  wizard.run();
  std::filesystem::current_path(here);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  // No answer left over means that both message boxes appeared, the one before the page and the
  // one after OK.
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_FALSE(std::filesystem::exists(work / "temp")) << "nothing saved in the current folder";
  EXPECT_EQ(wizard.templateName(), "nested.doc");
}

TEST_F(GettingStartedTest, DecliningToOverwriteOffersAnotherName) {
  // The copy's target already exists, so saving asks first; answering no leads to the file dialog,
  // which is given the path in other.
  vorm::testing::WriteFile(userData + "/temp/nested.doc", "an older copy");
  const std::string other = userData + "/mine.doc";
  auto driver = vorm::testing::ScriptDialogs(std::string(kToTheSavePage) +
                                             "dialog 1504\n  click ok\n"
                                             "messagebox no text nested.doc\n"
                                             "file " + other + "\n"
                                             "dialog 1505\n  click 1100\n");
  GettingStartedWizard wizard;
  wizard.run();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  EXPECT_EQ(vorm::testing::ReadFile(userData + "/temp/nested.doc"), "an older copy");
  EXPECT_TRUE(std::filesystem::is_regular_file(other));
  EXPECT_EQ(wizard.templateName(), other);
  EXPECT_EQ(ActiveDocument(), other);
}

TEST_F(GettingStartedTest, CancelGoesBackAndCloseEnds) {
  // Cancel on 1503 shows 1502 anew, which makes four dialogs. OK is never clicked on 1503, so no
  // template name is taken over.
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 1502\n  click ok\n"
      "dialog 1503\n  click cancel\n"
      "dialog 1502\n  click ok\n"
      "dialog 1503\n  click 1100\n");
  GettingStartedWizard wizard;
  wizard.run();
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  EXPECT_EQ(driver->Transcript().size(), 4u);
  EXPECT_TRUE(wizard.templateName().empty());
}

TEST_F(GettingStartedTest, WithGuiTracingEveryFolderAndFileFoundIsShown) {
  ::setenv("DebugArea", "GUI", 1);
  // The trace boxes come before the block of dialog 1503 because the list is filled while that
  // page is being set up. The subfolder is named before the files of its parent, and its own file
  // comes last.
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 1502\n  click ok\n"
      "messagebox ok text \"Template directory: " + home + "/template\"\n"
      "messagebox ok text \"Subdirectory: sub\"\n"
      "messagebox ok text \"File: sample.doc\"\n"
      "messagebox ok text \"File: nested.doc\"\n"
      "dialog 1503\n  click 1100\n");
  GettingStartedWizard wizard;
  wizard.run();
  ::unsetenv("DebugArea");
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

}  // namespace
