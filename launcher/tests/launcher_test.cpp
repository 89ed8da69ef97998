// The launcher: the locator it builds from its fields (cut path, prefix,
// quoted values, refused record identifiers), its command line, and the
// program run against the word processor of the build: the installation
// folder found and copied, the wizard template opened, failures said on
// standard error with their exit codes, and no password left in LOCATOR or
// printed anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "launcher/launcher.h"
#include "launcher/locator.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace fs = std::filesystem;
using namespace vorm::launcher;

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Halvern Software\\VormWord";

TEST(Locator, IsBuiltFromTheFields) {
  struct Case {
    ReportFields fields;
    const char* locator;
  } cases[] = {
      {{"DEF00001", "Project\\Sub : extra", "ann", "", ""}, "Murrel:DEF00001:Path=Project\\Sub,UserName=ann,Password="},
      {{"DEF00001", "Project\\Sub : extra", "ann", "", "Repo"},
       "Murrel:DEF00001:Path=Repo::Project\\Sub,UserName=ann,Password="},
      {{"D1", "Top", "ann", "a,b=c|d", ""}, "Murrel:D1:Path=Top,UserName=ann,Password=a,b=c|d"},
      // A field that could end its item is quoted, so it cannot add one.
      {{"D1", "a,UserName=eve", "ann", "x", ""}, "Murrel:D1:Path='a,UserName=eve',UserName=ann,Password=x"},
      {{"D1", "it's\\here|x", "ann", "x", ""}, "Murrel:D1:Path='it\\'s\\\\here|x',UserName=ann,Password=x"},
      {{"D1", "Top", "ann,Password=guess", "x", ""}, "Murrel:D1:Path=Top,UserName='ann,Password=guess',Password=x"},
      {{"D1", "", "", "", ""}, "Murrel:D1:Path=,UserName=,Password="},
  };
  for (const Case& c : cases) {
    const auto locator = BuildLocatorString(c.fields);
    ASSERT_TRUE(locator) << c.locator;
    EXPECT_EQ(*locator, c.locator);
  }
  for (const char* record : {"D:1", "D,1", "D|1", "D=1"})
    EXPECT_FALSE(BuildLocatorString({record, "p", "u", "x", ""})) << record;
}

TEST(Locator, FieldsComeFromQuotedTextOrArguments) {
  const ReportFields quoted =
      FieldsFromQuotedText(R"("DEF00001" "Project\Sub : extra" "ann" "" "Repo" "ignored")");
  EXPECT_EQ(quoted.record, "DEF00001");
  EXPECT_EQ(quoted.recordPath, "Project\\Sub : extra");
  EXPECT_EQ(quoted.user, "ann");
  EXPECT_EQ(quoted.password, "");
  EXPECT_EQ(quoted.pathPrefix, "Repo");
  const ReportFields cut = FieldsFromQuotedText(R"("A" "B" "C)");  // a field without its closing quote
  EXPECT_EQ(cut.record, "A");
  EXPECT_EQ(cut.recordPath, "B");
  EXPECT_EQ(cut.user, "");
  const ReportFields listed = FieldsFromArguments({"A", "B"});
  EXPECT_EQ(listed.recordPath, "B");
  EXPECT_EQ(listed.password, "");
}

TEST(LauncherArguments, HelpAndBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* said;  // on standard error
  } cases[] = {
      {{"--help"}, kExitOk, ""},
      {{}, kExitUsage, "no record identifier"},
      {{"--password", "x"}, kExitUsage, "unknown option --password"},
      {{"a", "b", "c", "d", "e", "f"}, kExitUsage, "at most five"},
      {{"D:1", "p", "u", "secret"}, kExitUsage, "separator"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLauncher(c.arguments, out, err), c.code) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("secret"), std::string::npos);
    if (c.code == kExitOk) {
      EXPECT_NE(out.str().find("Usage: vormreport"), std::string::npos);
    }
  }
}

// The program against the word processor of the build, with no add-in.
class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libVormWordProcessor.so"));
    home = vorm::testing::NewFolder("home");
  }
  void TearDown() override {
    unsetenv(kPasswordVariable);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, kProductKey);
  }
  static std::string Value(HKEY root, const char* name) {
    std::string value;
    vorm::win::ReadRegistryString(root, kProductKey, name, value);
    return value;
  }
  std::string home;
};

TEST_F(LauncherRun, SaysWhatIsMissingAndLeavesNoLogin) {
  setenv(kPasswordVariable, "secret", 1);
  vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("vormreport", "DEF1 Top ann");
  EXPECT_EQ(run.status, kExitNoInstallation) << run.output;
  EXPECT_NE(run.output.find("VORM_HOME"), std::string::npos) << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");

  // The machine's installation folder becomes the user's; the template is missing.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  run = vorm::testing::RunBuildProgram("vormreport", "DEF1 Top ann");
  EXPECT_EQ(run.status, kExitTemplateMissing) << run.output;
  EXPECT_NE(run.output.find("vorm remote report.wiz"), std::string::npos) << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "VORM_HOME"), home);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
  EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
}

TEST_F(LauncherRun, OpensANewDocumentFromTheWizardTemplate) {
  fs::copy_file(std::string(VORM_SOURCE_DIR) + "/home/vorm remote report.wiz", home + "/vorm remote report.wiz");
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("vormreport", "'\"DEF1\" \"Top\" \"ann\" \"secret\" \"\"'");
  EXPECT_EQ(run.status, kExitOk) << run.output;
  EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
  // Nobody took the locator: the launcher took it back.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
}

// With the add-in and the web-page generator registered: the add-in starts
// in the launcher's process and gets the new document from the wizard
// template (its remote-report wizard may show the masked locator and say
// that the tracker's domain is not registered here; those answers are
// ready). The run ends well, and no password is kept or written anywhere.
TEST_F(LauncherRun, HandsTheLocatorWithItsLoginToTheAddIn) {
  for (const char* server : {"libMSXML.so", "libLindel.so"}) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server));
  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_NE(addIn, nullptr);
  using Entry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<Entry>(GetProcAddress(addIn, "DllRegisterServer"))(), S_OK);
  fs::remove_all(home);
  fs::copy(std::string(VORM_SOURCE_DIR) + "/home", home, fs::copy_options::recursive);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  const std::string answers = vorm::testing::WriteFile(
      vorm::testing::NewFolder("answers") + "/remote.answers",
      "messagebox ok text \"LocatorStr: Murrel:DEF1:Path=Top,UserName=ann,Password=********\"\n"
      "messagebox ok text \"Murrel was not found.\"\n");
  setenv("VORM_ANSWERS", answers.c_str(), 1);
  setenv("VORM_HOME", home.c_str(), 1);
  setenv("DebugArea", "VORMWORD", 1);
  setenv(kPasswordVariable, "secret", 1);
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("vormreport", "DEF1 'Top : x' ann");
  unsetenv("VORM_ANSWERS");
  unsetenv("VORM_HOME");
  unsetenv("DebugArea");
  reinterpret_cast<Entry>(GetProcAddress(addIn, "DllUnregisterServer"))();

  EXPECT_EQ(run.status, kExitOk) << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
  const std::string log = vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/vorm.log");
  EXPECT_NE(log.find("***Vorm Word DLL Initializing"), std::string::npos) << run.output << log;
  EXPECT_EQ((run.output + log).find("secret"), std::string::npos) << run.output << log;
}

}  // namespace
