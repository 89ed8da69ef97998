// The About dialog driven as a user would: the listed files with their
// versions, the build text, the suite's About box behind its button (and the
// suite's error when it fails), and a missing home folder.
#include "ui/options/aboutdialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/com/runtime.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/suite/suite_interfaces.h"
#include "platform/win/registry.h"
#include "ui/options/vormsuiteobject.h"

namespace {

// Drives the About dialog and its file-version helpers with scripted answers, then compares what
// the dialog showed with the expected rows and texts. The fixture points VORM_HOME at a fresh
// folder of sample files before a dialog is made. The suite tests add COM and a test server, and
// put the path of a JSON file that sets the server's replies in the registry before the dialog
// opens. Two tests call the helpers directly, with no dialog.
void RegisterSuite() { ASSERT_TRUE(vorm::testing::RegisterBuildServer("libVormSuite.so")); }

// A failed ASSERT returns from this helper only, so it is reported while the calling test goes on.
// Call it before the dialog runs, since the suite is first reached by the button's click.
void UseSuiteFixture(const std::string& json) {
  const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("suite") + "/suite.json", json);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, HalvernSuite::kSuiteKey,
                                           HalvernSuite::kSuiteFixtureValue, path),
            ERROR_SUCCESS);
}

// A home folder whose domains folder holds two libraries, a file without a
// version and the resource library.
std::string MakeHome() {
  const std::string home = vorm::testing::NewFolder("home");
  vorm::testing::WriteFile(home + "/domains/libZeltRT.so.2.1.0.77", "elf");
  EXPECT_EQ(::symlink("libZeltRT.so.2.1.0.77", (home + "/domains/libZeltRT.so").c_str()), 0);
  // The upper-case ending must still count as a library; its row is expected as "libother.so" with
  // an empty version.
  vorm::testing::WriteFile(home + "/domains/LibOther.SO", "elf");
  vorm::testing::WriteFile(home + "/domains/vorm.rsc", "1\tx\n");
  // Neither library nor resource file, so the expected rows leave it out.
  vorm::testing::WriteFile(home + "/domains/notes.txt", "");
  return home;
}

// An entry without the list control gives the same empty result as a list without rows.
std::vector<std::string> ListedRows(const vorm::win::TranscriptEntry& shown) {
  for (const auto& control : shown.controls)
    if (control.id == kAboutFileList) return control.items;
  return {};
}

class AboutDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("VORM_HOME", MakeHome().c_str(), 1);
    ::unsetenv("VORM_RESOURCE");
  }
  void TearDown() override { ::unsetenv("VORM_HOME"); }
};

TEST_F(AboutDialogTest, ListsTheLibrariesAndResourcesWithTheirVersions) {
  auto driver = vorm::testing::AnswerDialogsFromFile("dialog 400 title \"About Vorm\"\n  click ok\n");
  AboutDialog about;
  EXPECT_EQ(about.DoModal(), IDOK);
  // One entry means that no message box came up beside the dialog.
  ASSERT_EQ(driver->Transcript().size(), 1u);
  // The domains folder's libraries in the search's order, names in lower
  // case, then the resource files of the home's domains folder.
  EXPECT_EQ(ListedRows(driver->Transcript()[0]),
            (std::vector<std::string>{"libother.so | ", "libzeltrt.so | 2.1.0.77", "vorm.rsc | "}));
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the notice free.
  EXPECT_EQ(about.noticeText.rfind("Vorm generates", 0), 0u) << about.noticeText;
  EXPECT_EQ(about.buildText, "Build ") << "the test program carries no version";
  EXPECT_FALSE(driver->Failed());
}

TEST_F(AboutDialogTest, WithoutAHomeFolderTheDialogTellsItAndStaysEmpty) {
  ::unsetenv("VORM_HOME");
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text VORM_HOME\ndialog 400\n  click ok\n");
  AboutDialog about;
  EXPECT_EQ(about.DoModal(), IDOK);
  // The message box is entered before the dialog, so the dialog is entry 1 here. A box raised by a
  // click comes after it, as in the suite tests below.
  ASSERT_EQ(driver->Transcript().size(), 2u);
  EXPECT_TRUE(ListedRows(driver->Transcript()[1]).empty());
  EXPECT_FALSE(driver->Failed());
}

TEST(FileVersionTest, ALibraryLinkedIntoASecondFolderIsListedOnce) {
  // The set-up links the domain library of the library folder into the
  // domains folder: the About box lists it there once.
  const std::string libraries = vorm::testing::NewFolder("lib");
  const std::string domains = vorm::testing::NewFolder("domains");
  vorm::testing::WriteFile(libraries + "/libZeltRT.so", "elf");
  vorm::testing::WriteFile(libraries + "/libVormWord.so", "elf");
  ASSERT_EQ(::symlink((libraries + "/libZeltRT.so").c_str(), (domains + "/libZeltRT.so").c_str()), 0);
  vorm::testing::WriteFile(domains + "/libOwn.so", "elf");
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxWndClass(), "Host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 300), &host, 1));
  list.InsertColumn(0, "File", LVCFMT_LEFT, 200);
  list.InsertColumn(1, "Version", LVCFMT_LEFT, 100);
  // Both calls share this set, which carries what the library folder listed into the search of the
  // domains folder.
  std::set<std::string> listed;
  ListFileVersions(VormString((libraries + "/*.so").c_str()), list, listed);
  ListFileVersions(VormString((domains + "/*.so").c_str()), list, listed);
  // A multiset keeps equal names apart, so a second libzeltrt.so row would fail the comparison; a
  // plain set would hide it.
  std::multiset<std::string> names;
  for (int row = 0; row < list.GetItemCount(); ++row) names.insert(list.GetItemText(row, 0));
  EXPECT_EQ(names, (std::multiset<std::string>{"libown.so", "libvormword.so", "libzeltrt.so"}));
  host.DestroyWindow();
}

TEST(FileVersionTest, TheVersionIsTheOneTheLibrarysNameCarries) {
  const std::string folder = vorm::testing::NewFolder("versions");
  // One to four numeric parts after ".so." make a version, and missing parts become 0: "3" gives
  // 3.0.0.0. A part that is no number, a part above 65535 or a fifth part refuses the whole
  // version.
  const struct {
    std::string name;
    bool hasVersion;
    std::string version;
  } cases[] = {
      {"libA.so.3.5.0.12", true, "3.5.0.12"},
      {"libB.so.3", true, "3.0.0.0"},
      {"libC.so", false, ""},
      {"libD.so.1.x", false, ""},
      {"libE.so.70000", false, ""},  // a part beyond 16 bits
      {"libF.so.1.2.3.4.5", false, ""},
      {"vorm.rsc", false, ""},
  };
  for (const auto& c : cases) {
    // The marker shows that a refused name leaves the caller's text as it was.
    VormString text("untouched");
    const std::string path = vorm::testing::WriteFile(folder + "/" + c.name, "");
    EXPECT_EQ(GetFileVersionText(VormString(path.c_str()), text), c.hasVersion) << c.name;
    EXPECT_EQ(text.str(), c.hasVersion ? c.version : "untouched") << c.name;
  }
}

class AboutSuiteTest : public AboutDialogTest {
 protected:
  void SetUp() override {
    AboutDialogTest::SetUp();
    CoInitialize(nullptr);
    RegisterSuite();
  }
  void TearDown() override {
    // The suite object holds a COM pointer, so it must go before CoUninitialize. Dropping it also
    // makes the next test create and register a new one.
    ReleaseSuiteObject();
    CoUninitialize();
    AboutDialogTest::TearDown();
  }
};

TEST_F(AboutSuiteTest, TheSuiteButtonOpensTheSuitesAboutBoxForVorm) {
  UseSuiteFixture(R"({"name": "Halvern Suite", "version": "7.1"})");
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 400\n  click 1015\n  click ok\nmessagebox ok title \"About Halvern Suite\"\n");
  AboutDialog about;
  EXPECT_EQ(about.DoModal(), IDOK);
  ASSERT_EQ(driver->Transcript().size(), 2u);
  // The second line is built from what VormSuiteObject registers: product text "Vorm", version 3.5
  // and name "vorm_word".
  EXPECT_EQ(driver->Transcript()[1].text, "Halvern Suite 7.1\nVorm 3.5 (vorm_word)");
  EXPECT_FALSE(driver->Failed());
}

TEST_F(AboutSuiteTest, ASuiteThatFailsShowsItsErrorAndTheDialogStays) {
  // Only AboutSuite is set to fail, with the general COM failure code. The later click on ok still
  // ends the dialog with IDOK, which shows that the error did not close it.
  UseSuiteFixture(R"({"failures": {"AboutSuite": {"code": "0x80004005", "description": "The suite is busy."}}})");
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 400\n  click 1015\n  click ok\nmessagebox ok text \"The suite is busy.\"\n");
  AboutDialog about;
  EXPECT_EQ(about.DoModal(), IDOK);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
}

}  // namespace
