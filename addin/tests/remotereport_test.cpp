// The remote report: the locator's login data, traces that never show the
// password, the keyword of the locator's classes, the wizard's refusals, the
// locator read once from the registry, and the two roads after the dialog.
#include <filesystem>

#include "addin/remotereport.h"
#include "addin/remoteservices.h"
#include "addin/tests/shell_support.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/status.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"

namespace shelltest {
namespace {

using namespace vorm::addin;

// Deliberately, a quoted value keeps the ",UserName", "|" or ":" it holds.
TEST(RemoteLocator, LoginDataComesOffItsEnd) {
  struct Case {
    const char* locator;
    bool taken;
    const char* rest;
    const char* user;
    const char* password;
  } cases[] = {
      {"Shop:Alpha:1|Beta:2", false, "Shop:Alpha:1|Beta:2", "", ""},
      {"Shop:Alpha:1,UserName=ann,Password=secret", true, "Shop:Alpha:1", "ann", "secret"},
      {"Shop:Alpha:1,UserName=ann,Password=", true, "Shop:Alpha:1", "ann", ""},
      {"Shop:Alpha:1,UserName=ann,Password=a,b:c|d=e", true, "Shop:Alpha:1", "ann", "a,b:c|d=e"},
      {"Shop:Alpha:1,UserName=ann", false, "Shop:Alpha:1,UserName=ann", "", ""},
      {"Shop:Alpha:1,Password=x,UserName=ann", false, "Shop:Alpha:1,Password=x,UserName=ann", "", ""},
      // Quoted values, as the launcher writes a value holding a separator or a quote.
      {"M:D1:Path='a,UserName=eve',UserName=ann,Password=x", true, "M:D1:Path='a,UserName=eve'", "ann", "x"},
      {"M:D1:Path=Top,UserName='ann,Password=guess',Password=x", true, "M:D1:Path=Top", "ann,Password=guess", "x"},
      {"M:D1:Path=Top,UserName='it\\'s',Password='\\'x'", true, "M:D1:Path=Top", "it's", "'x"},
  };
  for (const Case& c : cases) {
    VormString locator(c.locator), user, password;
    EXPECT_EQ(TakeLoginData(locator, user, password), c.taken) << c.locator;
    EXPECT_EQ(locator.str(), c.rest) << c.locator;
    EXPECT_EQ(user.str(), c.user) << c.locator;
    EXPECT_EQ(password.str(), c.password) << c.locator;
  }
}

// Deliberately masked: a trace box is on the screen.
TEST(RemoteLocator, TracesNeverShowThePassword) {
  struct Case {
    const char* locator;
    const char* shown;
  } cases[] = {
      {"Shop:Alpha:1", "Shop:Alpha:1"},
      {"Shop:Alpha:1,UserName=ann,Password=secret", "Shop:Alpha:1,UserName=ann,Password=********"},
      {"Shop:Alpha:1,UserName=ann,Password=", "Shop:Alpha:1,UserName=ann,Password=********"},
      {"Shop:Alpha:1,Passwordsecret", "Shop:Alpha:1,Password********"},
      // Every argument whose name holds the word, in any case, and what
      // follows it (an unquoted password runs to the end).
      {"Shop:Alpha:1,UserName=ann,PASSWORD=secret", "Shop:Alpha:1,UserName=ann,PASSWORD=********"},
      {"Shop:Alpha:OldPassword=old,Key=1", "Shop:Alpha:OldPassword=********"},
      {"Shop:Alpha:1,newpassword=x|Beta:2", "Shop:Alpha:1,newpassword=********"},
      {"Shop:Alpha:1,UserPassword2='a,b'", "Shop:Alpha:1,UserPassword2=********"},
      // A value or a class that holds the word is shown.
      {"Shop:Alpha:Note=my password,Key='Password=x'", "Shop:Alpha:Note=my password,Key='Password=x'"},
      {"Shop:PasswordPolicy:1", "Shop:PasswordPolicy:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskedLocator(c.locator).str(), c.shown) << c.locator;
}

class RemoteReport : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    shop = RegisterShellDomain("Shop");
  }
  void TearDown() override {
    unsetenv("DebugArea");
    unsetenv("GeneratedRptDir");
    FakeLindel::Unregister();
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, kLocatorKey);
    ShellTest::TearDown();
  }
  static void SetLocator(HKEY root, const char* value) {
    ASSERT_EQ(vorm::win::WriteRegistryString(root, kLocatorKey, "LOCATOR", value), ERROR_SUCCESS);
  }
  static bool HasLocator(HKEY root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, kLocatorKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char data[256];
    DWORD size = sizeof data;
    const bool found = RegQueryValueExA(key, "LOCATOR", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size) ==
                       ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
  }
  ShellDomain* shop = nullptr;
};

TEST_F(RemoteReport, TheKeywordJoinsTheAliasesOfTheLocatorsClasses) {
  VormStatus status;
  VormDomainHandle domain("Shop", status);
  struct Case {
    const char* rest;
    const char* keyword;
  } cases[] = {
      {"Alpha:x|Beta:y", "A1:Beta"},
      {"Beta:y", "Beta"},
      {"Alpha:a:b:c|Beta:q:r", "A1:Beta"},
      {"Alpha:x|", "A1"},
      // A "|" inside a quoted value does not start another class.
      {"Alpha:p='x|Beta:y'|Beta:q", "A1:Beta"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteReportKeyword(domain, c.rest).str(), c.keyword) << c.rest;
}

TEST_F(RemoteReport, TheWizardFindsTheDomainAndTracesWithoutThePassword) {
  Answer("messagebox ok text \"No domain named Nowhere is registered.\"\n");
  RemoteReportWizard("Nowhere:Alpha:1");

  setenv("DebugArea", "VORMWORD", 1);
  Answer("messagebox ok text \"LocatorStr: shop:Alpha:1|Beta:2,UserName=ann,Password=********\"\n"
         "messagebox ok text \"KeyWord: A1:Beta\"\n"
         "dialog 458\n  click cancel\n");
  RemoteReportWizard("shop:Alpha:1|Beta:2,UserName=ann,Password=top|secret:1");  // the domain in any case
  for (const auto& shown : Transcript()) EXPECT_EQ(shown.text.find("secret"), std::string::npos) << shown.text;

  setenv("DebugArea", "vormword", 1);  // the trace word counts only as written
  Answer("dialog 458\n  click cancel\n");
  RemoteReportWizard("Shop:Beta:2");
}

// Deliberately removed once read: it may carry a password.
TEST_F(RemoteReport, TheLocatorIsReadOnceAndNotKeptForTheUser) {
  Answer("messagebox ok text \"could not be created\"\n");
  StartRemoteReport();  // no web-page generator yet

  FakeLindel::Register();
  SetLocator(HKEY_CURRENT_USER, "Nowhere:Alpha:1,UserName=ann,Password=secret");
  SetLocator(HKEY_LOCAL_MACHINE, "Elsewhere:Alpha:1");
  Answer("messagebox ok text \"No domain named Nowhere is registered.\"\n");
  StartRemoteReport();
  EXPECT_FALSE(HasLocator(HKEY_CURRENT_USER));
  // Without the user's value, the machine's, which stays.
  Answer("messagebox ok text \"No domain named Elsewhere is registered.\"\n");
  StartRemoteReport();
  EXPECT_TRUE(HasLocator(HKEY_LOCAL_MACHINE));
}

// The launcher hands the login over in process; LOCATOR holds none. It
// goes to the end of the next locator read, once, and never replaces a
// locator's own login.
TEST_F(RemoteReport, AHandedOverLoginJoinsTheNextLocatorOnly) {
  FakeLindel::Register();
  setenv("DebugArea", "VORMWORD", 1);
  struct Run {
    const char* handedUser;  // nullptr: nothing handed over
    const char* locator;
    const char* traced;
  } runs[] = {
      {"ann", "Nowhere:Alpha:1", "Nowhere:Alpha:1,UserName=ann,Password=********"},
      {nullptr, "Nowhere:Alpha:1", "Nowhere:Alpha:1"},
      {"ann", "Nowhere:Alpha:1,UserName=bob,Password=x", "Nowhere:Alpha:1,UserName=bob,Password=********"},
      {nullptr, "Nowhere:Alpha:1", "Nowhere:Alpha:1"},
  };
  for (const Run& run : runs) {
    if (run.handedUser) HandOverRemoteReportLogin(run.handedUser, "secret");
    SetLocator(HKEY_CURRENT_USER, run.locator);
    Answer(std::string("messagebox ok text \"LocatorStr: ") + run.traced + "\"\n" +
           "messagebox ok text \"No domain named Nowhere is registered.\"\n");
    StartRemoteReport();
    // The launcher learns that no report was made, and why, once.
    char reason[64] = {};
    EXPECT_EQ(TakeRemoteReportOutcome(reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "No domain named Nowhere is registered.");
    EXPECT_EQ(TakeRemoteReportOutcome(reason, sizeof reason), -1);
  }
}

TEST_F(RemoteReport, TheWebPageRoadHasThePageFilled) {
  FakeLindel::Register();
  const std::string pages = vorm::testing::NewFolder("pages");
  setenv("GeneratedRptDir", pages.c_str(), 1);
  const std::string chosen = SystemDocument("report.docx", AppendCommands);
  const std::string locator = "Shop:Alpha:1,UserName=ann,Password=secret";
  EXPECT_EQ(RunRemoteReport("Shop", locator, 1, chosen).str(), "");

  EXPECT_TRUE(std::filesystem::exists(pages + "/report.htm"));
  ASSERT_EQ(FakeLindel::Calls().size(), 2u);
  EXPECT_EQ(FakeLindel::Calls()[0], "Init");
  EXPECT_EQ(FakeLindel::Calls()[1], "GenerateFromObjectIds " + pages + "/report.htm | Shop | " + locator);
  EXPECT_EQ(RemoteLoginDomain().str(), "Shop");
  EXPECT_EQ(RemoteLoginUser().str(), "ann");
  EXPECT_EQ(RemoteLoginPassword().str(), "secret");
  // The page's document is closed; the chosen template is open again, read-only.
  ASSERT_EQ(app->GetDocuments()->GetCount(), 1);
  EXPECT_EQ(app->GetActiveDocument()->GetReadOnly(), VARIANT_TRUE);
}

// A template of the domain's folder that was generated within itself
// (Generate Batch) holds its blocks between LINK marks: the page road
// refuses it before anything is written, as Generate Web Page does.
TEST_F(RemoteReport, TheWebPageRoadRefusesADocumentGeneratedWithinItself) {
  FakeLindel::Register();
  const std::string pages = vorm::testing::NewFolder("pages");
  setenv("GeneratedRptDir", pages.c_str(), 1);
  const std::string chosen = SystemDocument("batched.docx", [](vorm::word::Document& d) {
    AppendCommands(d);
    // A block as a generation writes it: its marks name its object.
    AppendComment(d, "LINK", "Shop:Alpha:Code=A1");
    AppendText(d, "block");
    AppendComment(d, "ENDLINK", "Shop:Alpha:Code=A1");
  });
  Answer("messagebox ok text \"The document holds blocks generated within it\"\n");
  EXPECT_EQ(RunRemoteReport("Shop", "Shop:Alpha:1", 1, chosen).str(),
            LoadResourceString(kMsgWebPageFromGeneratedBlocks).str());
  EXPECT_TRUE(FakeLindel::Calls().empty());
  EXPECT_TRUE(std::filesystem::is_empty(pages));
}

TEST_F(RemoteReport, TheWordRoadBindsTheLocatorWithoutItsLogin) {
  const std::string chosen = SystemDocument("report.docx", AppendCommands);
  // The generator runs the remote report with the locator (the shell's test
  // domain marks errors in it); the log-in is handed to the domains.
  // Its OPEN fails before any text is written, so no report is kept: the
  // run says so first, with the first error marked, and offers no summary.
  Answer("messagebox ok text \"No report was made: Replicator/A.\"\n");
  EXPECT_EQ(RunRemoteReport("Shop", "Shop:Alpha:1,UserName=ann,Password=secret", 0, chosen).str(), "Replicator/A");
  EXPECT_EQ(RemoteLoginUser().str(), "ann");
}

}  // namespace
}  // namespace shelltest
