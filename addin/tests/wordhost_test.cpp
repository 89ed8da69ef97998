// The deliverable end to end, as a user meets it: registered by its own
// registration, the word processor program connects it at start; opening
// the sample template (based on vorm.dot) initialises it; its menu, the
// macro library's macros and every exported command run from a script and
// either do their work or say why not.
#include <sys/stat.h>

#include <filesystem>

#include "addin/tests/shell_support.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/host/startup.h"
#include "platform/word/model/document.h"

namespace shelltest {
namespace {

using Outcome = vorm::testing::ProgramRun;

class WordHostProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // An installation beside the examples, as in the repository.
    root = vorm::testing::NewFolder("installed");
    std::filesystem::copy(SourceFolder("home"), root + "/home", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root + "/examples");
    std::filesystem::copy(SourceFolder("examples/sample.docx"), root + "/examples/sample.docx");
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
    ASSERT_TRUE(library);
    ASSERT_EQ(Entry("DllRegisterServer")(), S_OK);  // in this test's registry, which the program shares
  }
  void TearDown() override {
    if (library) {
      Entry("DllUnregisterServer")();
      FreeLibrary(library);
    }
    unsetenv("VORM_HOME");
  }
  using Server = HRESULT (*)();
  Server Entry(const char* name) { return reinterpret_cast<Server>(GetProcAddress(library, name)); }

  // Runs the program in the examples folder with a script and its answers.
  Outcome Run(const std::string& script, const std::string& answers, const std::string& arguments) {
    const std::string folder = root + "/examples";
    vorm::testing::WriteFile(folder + "/run.script", script);
    vorm::testing::WriteFile(folder + "/run.answers", answers);
    Outcome o =
        vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script " + arguments, folder);
    // Once the add-in started, the program's own output is in the log.
    o.output += LogText();
    return o;
  }

  std::string root;
  HMODULE library = nullptr;
};

TEST_F(WordHostProgram, OpensTheSampleTemplateWithTheAddInAndItsMenu) {
  Outcome o = Run("addin ../home/vormmacros.dot\n"
                  "click \"&Vorm\" \"Show &Commands\"\n"
                  "click \"&Vorm\" \"&Generate Report\"\n"
                  "click \"&Vorm\" \"Help &Topics\" \"Commands\"\n"
                  "click \"&Vorm\" \"Save as Web Pa&ge\"\n"
                  "quit\n",
                  "messagebox ok text \"A template's commands are its comments\"\n"
                  "messagebox ok text \"The OPEN command could not be evaluated\"\n"
                  "messagebox ok text \"Generation ends.\"\n"
                  "messagebox ok text \"There is no help for the topic Commands.\"\n",
                  "sample.docx");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos) << o.output;
  struct stat info;
  EXPECT_EQ(::stat((UserDataFolder() + "/temp").c_str(), &info), 0);
  EXPECT_TRUE(std::filesystem::exists(root + "/examples/sample.htm"));  // the macro library's macro ran
}

TEST_F(WordHostProgram, RunsEveryExportedCommandFromAScript) {
  struct Call {
    const char* step;
    const char* says;       // "" when nothing is shown
    const char* asks = "";    // a question answered Yes first
    const char* dialog = "";  // the answers of a dialog it opens
  } calls[] = {
      {"call AboutVorm", "", "", "dialog 400 title \"About Vorm\"\n  click ok\n"},
      {"call VormHelp", "There is no help for the topic Contents."},
      {"call VormOptions", "", "", "dialog 500 title Options\n  click cancel\n"},
      {"call GettingStarted", "", "", "dialog 1502 title \"Getting Started: Welcome\"\n  click cancel\n"},
      // Generating within the document is not built: the generator dialog says so.
      {"call GenerateDoc", "Generating within the document", "", "dialog 412\n  click ok\n"},
      // The sample's domain is not registered here: the run ends before a report.
      {"call GenerateReport", "Generation ends.", "", "messagebox ok text \"The OPEN command could not be evaluated\"\n"},
      {"call GenerateSection", "Generating within the document", "Generate it all the same?", "dialog 412\n  click ok\n"},
      {"call GenerateBatch", "GenerateBatch is not available: this build does not have generating within the document"},
      {"call RefreshDomains", ""},
      {"call SectionWizard", "the section wizard"},
      {"call AddVormCommand", "", "", "dialog 415 title \"Add a Command\"\n  click cancel\n"},
      // The sample's domain is not registered here, so its OPEN does not read.
      {"call ModifyVormCommand", "", "",
       "messagebox ok text \"The OPEN command could not be read.\"\n"
       "messagebox no text \"Start a new command in its place?\"\n"},
      {"call DeleteVormCommand", "", "", "dialog 426 title \"Delete OPEN Command\"\n  click cancel\n"},
      {"call EditVormLink", "the link editing of the generator"},
      {"call VisitSource", "visiting sources"},
      {"call AdjustVormLinks", "the link converter", "", "dialog 432\n  click ok\n"},
      {"call SelElement", ""},
      {"call ShowCommands", "A template's commands are its comments"},
      {"call OnExtHelp", "The class identifier text is not valid."},  // the suite library is not registered here
      {"call CommandsVisible", ""},
      {"call SetShowCommands 1", ""},
      {"call QYXHelp Commands", "There is no help for the topic Commands."},
      {"call RemoteReportWizard Nowhere:Alpha:1", "Nowhere was not found."},
      {"call UpgradeDocument", "Upgrade it now?"},
  };
  std::string script = "save\n", answers;
  for (const Call& c : calls) {
    script += std::string(c.step) + "\n";
    if (*c.asks) answers += std::string("messagebox yes text \"") + c.asks + "\"\n";
    answers += c.dialog;
    if (*c.says) answers += std::string("messagebox ") + (std::string(c.step) == "call UpgradeDocument" ? "no" : "ok") +
                            " text \"" + c.says + "\"\n";
  }
  script += "quit nosave\n";
  Outcome o = Run(script, answers, "sample.docx");
  EXPECT_EQ(o.status, 0) << o.output;
}

TEST_F(WordHostProgram, ShowsTheCommandsAsTextFromAScriptAndHidesThemAgain) {
  // Opening the sample hid its marks; a number given to the export is its flag.
  Outcome o = Run("call SetShowCommands 1\n"
                  "save shown.docx\n"
                  "call SetShowCommands 0\n"
                  "save hidden.docx\n"
                  "quit\n",
                  "", "sample.docx");
  ASSERT_EQ(o.status, 0) << o.output;
  using vorm::word::Story;
  vorm::word::TextOptions visible;
  visible.includeHidden = false;
  auto shown = vorm::word::Document::Open(root + "/examples/shown.docx");
  EXPECT_EQ(shown->fieldCount(Story::Main), 5);
  const std::string text = shown->text(Story::Main, 0, shown->length(Story::Main), visible);
  EXPECT_EQ(ShowText(text),
            "Files of a folder/The folder [OPEN1] holds:/[REPEAT2]File [DISPLAY3]name[ENDDISP4]/[ENDREP5]/");
  auto hidden = vorm::word::Document::Open(root + "/examples/hidden.docx");
  EXPECT_EQ(hidden->fieldCount(Story::Main), 0);
  EXPECT_EQ(hidden->length(Story::Main), 53);
}

TEST_F(WordHostProgram, PlaysTheDemo) {
  const std::string demo = SourceFolder("examples/demo.script");
  std::FILE* f = std::fopen(demo.c_str(), "r");
  ASSERT_TRUE(f);
  std::string script;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) script.append(buf, n);
  std::fclose(f);
  // The macro library in the word processor's start-up folder, as the set-up program puts it.
  const std::string startup = vorm::testing::NewFolder("startup");
  std::filesystem::create_symlink(root + "/home/vormmacros.dot", startup + "/vormmacros.dot");
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey,
                                           vorm::word::host::kStartupPathValue, startup),
            ERROR_SUCCESS);
  Outcome o = Run(script,
                  "messagebox ok text \"A template's commands are its comments\"\n"
                  // The sample's domain is not registered here: the DISPLAY editor finds no source.
                  "messagebox ok text \"No source is in scope here\"\n"
                  "messagebox ok text \"nothing to delete\"\n"
                  "messagebox ok text \"GenerateBatch is not available\"\n"
                  "messagebox ok text \"mGenerateWebPage is not available: this build does not have the web-page "
                  "generator\"\n"
                  "messagebox ok text \"There is no help for the topic REPEAT Command.\"\n"
                  "messagebox ok text \"The class identifier text is not valid.\"\n"  // no suite library registered here
                  // Not saved, so no report: the run ends before it starts.
                  "messagebox no text \"The template has unsaved changes\"\n"
                  "dialog 400 title \"About Vorm\"\n  click ok\n",
                  "sample.docx");
  RegDeleteTreeA(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_FALSE(std::filesystem::exists(root + "/examples/sample.htm")) << "no generator, no page";
}

TEST_F(WordHostProgram, AWizardTemplateGivesANewTemplateOnVormDot) {
  Outcome o = Run("new ../home/vorm.wiz\n"
                  "click \"&Vorm\" \"&About Vorm\"\n"
                  "quit\n",
                  "dialog 400 title \"About Vorm\"\n  click ok\n", "");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos);
}

}  // namespace
}  // namespace shelltest
