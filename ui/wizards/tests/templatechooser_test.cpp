// The report template chooser driven from answers scripts over template
// folders of small compound documents with summaries: which templates it
// offers and in which order, the chosen path and end code, the hidden list
// kept per domain, and the domain names it refuses.
#include "ui/wizards/templatechooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/resources.h"
#include "base/settingstore.h"
#include "base/system/rootstorage.h"
#include "base/system/summaryinformation.h"
#include "domains/domain.h"
#include "domains/domainhandle.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"
#include "platform/win/useractions.h"
#include "ui/wizards/templatefolders.h"

namespace {

// The fixture and the folder test write VORM_HOME, USER_DATA and UserTemplatePath under this
// HKEY_LOCAL_MACHINE key, so each run reads the test's own folders.
constexpr const char* kVormKey = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";

// A loaded domain without classes: the chooser only looks its name up.
class NamedDomain : public VormStandardDomain {
 public:
  NamedDomain(VormStatus& status, const char* name) : VormStandardDomain(status, name) {}
  void makeSchema(VormStatus&) override {}
};

// A template file whose summary has this title and these keywords.
std::string Template(const std::string& folder, const std::string& name, const std::string& title,
                     const std::string& keywords) {
  const std::string path = folder + "/" + name;
  vorm::testing::WriteFile(path, "");
  vorm::base::RootStorage storage;
  EXPECT_TRUE(storage.create(path));
  EXPECT_TRUE(storage.writeStream("WordDocument", "body"));
  // The summary goes in through a second storage opened on the same path, so the document stream
  // has to be committed to the file first.
  EXPECT_TRUE(storage.commit());
  SummaryInformation summary;
  summary.setTitle(title.c_str());
  summary.setKeywords(keywords.c_str());
  vorm::base::RootStorage writable;
  EXPECT_TRUE(writable.open(path, true));
  EXPECT_TRUE(summary.writeToStorage(writable));
  return path;
}

// The rows of the chooser's list as the transcript holds them. A dialog without that list gives no
// rows, so a comparison with expected titles fails instead of reading past the controls.
std::vector<std::string> ListedRows(const vorm::win::TranscriptEntry& shown) {
  for (const auto& control : shown.controls)
    if (control.id == kChooserList) return control.items;
  return {};
}

class TemplateChooserTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    home = vorm::testing::NewFolder("home");
    templates = vorm::testing::NewFolder("templates");
    const std::string userData = vorm::testing::NewFolder("userdata");
    // The home folder is new and empty, so the templates offered come from the folders a test
    // fills.
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME", home), ERROR_SUCCESS);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "USER_DATA", userData), ERROR_SUCCESS);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "UserTemplatePath", templates),
              ERROR_SUCCESS);
    // "Bad=Name" is loaded as well, so that its refusal below can only come from the name itself
    // and not from an unknown domain.
    for (const char* name : {"Hyperion", "Bad=Name"}) {
      VormStatus status;
      new NamedDomain(status, name);  // the registry owns it
      ASSERT_TRUE(status.isOk());
    }
    domainFolder = templates + "/Hyperion";
  }
  // The fixture keeps no pointers to the domains, so they are unloaded by name; the next SetUp
  // creates domains of the same names again.
  void TearDown() override {
    UnloadDomainByName("Hyperion");
    UnloadDomainByName("Bad=Name");
  }

  std::string home, templates, domainFolder;
};

TEST_F(TemplateChooserTest, OffersTheTemplatesOfTheClassChainAndGivesTheChosenPath) {
  // Empty keywords match no class but still leave the template offered, after those that name a
  // class of the chain.
  const std::string beta = Template(domainFolder, "b.doc", "Beta", "");
  Template(domainFolder, "a.doc", "Alpha", "Class");
  Template(domainFolder, "p.doc", "Pi", "Package");
  Template(domainFolder, "c.doc", "Gamma", "Other");  // no class of the chain
  Template(domainFolder, "d.doc", "", "Class");       // no title
  vorm::testing::WriteFile(domainFolder + "/e.doc", "not a document");
  // A template folder named like the domain (letter case aside) is searched itself.
  const std::string named = vorm::testing::NewFolder("named") + "/HYPERION";
  Template(named, "h.doc", "Home", "Class");
  // Semicolons separate the folders. The first is searched through its "Hyperion" subfolder, the
  // second directly.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "UserTemplatePath", templates + ";" + named),
            ERROR_SUCCESS);

  // Control 1723 decides the end code: checked, the run ends with kChooserChosenAsWebPage; the
  // second run below leaves it alone and gets kChooserChosen.
  auto driver = vorm::testing::AnswerDialogsFromFile(
      "dialog 458 title \"Report Templates for Hyperion\"\n  select 1030 \"Beta\"\n  check 1723 on\n  click ok\n");
  ReportTemplateChooser chooser("Hyperion", "Package:Class");
  EXPECT_EQ(chooser.run(), kChooserChosenAsWebPage);
  EXPECT_EQ(chooser.chosenPath().str(), beta);
  // ASSERT rather than EXPECT, because the next check indexes the first entry.
  ASSERT_EQ(driver->Transcript().size(), 1u) << driver->TranscriptText();
  // Ranks: Class 1, Package 2, empty keywords 3; equal ranks by title.
  EXPECT_EQ(ListedRows(driver->Transcript()[0]), (std::vector<std::string>{"Alpha", "Home", "Pi", "Beta"}));
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();

  auto plain = vorm::testing::ScriptDialogs("dialog 458\n  select 1030 \"Pi\"\n  click ok\n");
  ReportTemplateChooser again("Hyperion", "Package:Class");
  EXPECT_EQ(again.run(), kChooserChosen);
  EXPECT_EQ(again.chosenPath().str(), domainFolder + "/p.doc");
}

TEST_F(TemplateChooserTest, RanksCompareAsNumbers) {
  std::string chain;
  // Builds "C1:C2:...:C11". Ranks count from the end of the chain, so C11 has rank 1, C3 rank 9
  // and C1 rank 11.
  for (int i = 1; i <= 11; ++i) chain += "C" + std::to_string(i) + (i < 11 ? ":" : "");
  Template(domainFolder, "first.doc", "First", "C1");  // rank 11
  Template(domainFolder, "third.doc", "Third", "C3");  // rank 9
  auto driver = vorm::testing::ScriptDialogs("dialog 458\n  click cancel\n");
  ReportTemplateChooser chooser("Hyperion", chain.c_str());
  EXPECT_EQ(chooser.run(), kChooserCancelled);
  EXPECT_TRUE(chooser.chosenPath().isEmpty());
  ASSERT_EQ(driver->Transcript().size(), 1u);
  // Compared as text, "11" would sort before "9" and put First on top; ordering by title would do
  // the same. Only a numeric comparison gives Third first.
  EXPECT_EQ(ListedRows(driver->Transcript()[0]), (std::vector<std::string>{"Third", "First"}));
  // With two classes the last has rank 1 and the first 2; empty keywords rank one past the chain,
  // 3, and keywords that match no class give -1.
  EXPECT_EQ(TemplateRank("C1", {"C1", "C2"}), 2);
  EXPECT_EQ(TemplateRank("", {"C1", "C2"}), 3);
  EXPECT_EQ(TemplateRank("c1", {"C1", "C2"}), -1) << "keywords match exactly";
}

TEST_F(TemplateChooserTest, HiddenTemplatesStayHiddenForTheirDomainOnly) {
  const std::string alpha = Template(domainFolder, "a.doc", "Alpha", "");
  Template(domainFolder, "b.doc", "Beta", "");
  // The stored value is a list of full paths with a "|" on both sides of each.
  ASSERT_TRUE(WriteIniSetting("Hidden Files", "Hyperion", ("|" + alpha + "|").c_str()));
  ASSERT_TRUE(WriteIniSetting("Hidden Files", "Other", "|/elsewhere/x.doc|"));

  // The two clicks on 1041 go into hide mode and back, so the list is filled again from the stored
  // paths before Cancel.
  auto driver = vorm::testing::ScriptDialogs("dialog 458\n  click 1041\n  click 1041\n  click cancel\n");
  ReportTemplateChooser chooser("Hyperion", "");
  EXPECT_EQ(chooser.run(), kChooserCancelled);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  ASSERT_EQ(driver->Transcript().size(), 1u);
  // Shown first in the normal mode; the transcript keeps what it showed last.
  EXPECT_EQ(ListedRows(driver->Transcript()[0]), (std::vector<std::string>{"Beta"}));
  // Switching modes without hiding anything must leave this domain's entry, and that of any other
  // domain, as it was.
  EXPECT_EQ(ReadIniSetting("Hidden Files", "Hyperion").str(), "|" + alpha + "|");
  EXPECT_EQ(ReadIniSetting("Hidden Files", "Other").str(), "|/elsewhere/x.doc|");
}

// Answers the chooser as a user would with the mouse: into hide mode, a
// click in the hidden column of the first row, back, then Cancel.
class HidingDriver : public vorm::win::ScriptedDriver {
 public:
  void RunDialog(vorm::win::DialogView& dialog) override {
    rows = 0;
    dialog.Apply(Click(kChooserHideButton));
    HWND window = FindWindowA(nullptr, dialog.Title().c_str());
    HWND list = GetDlgItem(window, kChooserList);
    // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: left holds the part wanted
    // and top the column, here 1. The row is the message's wParam.
    RECT cell{LVIR_BOUNDS, 1, 0, 0};  // the hidden column of row 0
    // If the list gives no rectangle, nothing is clicked and `clicked` stays false, which the test
    // reports.
    if (SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell)))
      clicked = vorm::win::user::ClickAt(list, {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    dialog.Apply(Click(kChooserHideButton));
    // Rows are counted after the switch back to the normal list and before Cancel ends the dialog.
    for (const auto& control : dialog.Controls())
      if (control.id == kChooserList) rows = control.items.size();
    dialog.Apply(Click(IDCANCEL));
  }
  bool clicked = false;
  size_t rows = 0;

 private:
  static vorm::win::ControlAction Click(int id) {
    vorm::win::ControlAction action;
    action.kind = vorm::win::ControlAction::Kind::Click;
    action.id = id;
    return action;
  }
};

TEST_F(TemplateChooserTest, AClickInTheHiddenColumnHidesATemplateAtOnceAndForTheNextTime) {
  const std::string alpha = Template(domainFolder, "a.doc", "Alpha", "");
  Template(domainFolder, "b.doc", "Beta", "");
  // The test keeps its own pointer to the driver to read `clicked` and `rows` after the run.
  auto driver = std::make_shared<HidingDriver>();
  vorm::win::SetDialogDriver(driver);
  ReportTemplateChooser chooser("Hyperion", "");
  EXPECT_EQ(chooser.run(), kChooserCancelled);
  EXPECT_TRUE(driver->clicked);
  EXPECT_EQ(driver->rows, 1u) << "back in the normal list, Alpha is gone";
  // Alpha is row 0 because equal ranks sort by title. Its path is stored although the dialog ended
  // with Cancel.
  EXPECT_EQ(ReadIniSetting("Hidden Files", "Hyperion").str(), "|" + alpha + "|");
  EXPECT_EQ(ReadIniSetting("Hidden Files", "Other").str(), "");
}

TEST_F(TemplateChooserTest, OnlyTheNameOfALoadedDomainIsAccepted) {
  // The unknown domain has a template waiting, so an empty folder cannot be the reason for its
  // refusal.
  Template(templates + "/Unknown", "a.doc", "Alpha", "");
  for (const char* name : {"Unknown", "Bad=Name", "Hyp]erion", "../Hyperion", "a\\b", ""}) {
    // The message of a domain the registry does not know.
    const std::string unknown = LoadResourceString(40538).str();
    // Only the text before the first "%" is expected, since the rest depends on the name filled
    // in.
    auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + unknown.substr(0, unknown.find('%')) + "\"\n");
    ReportTemplateChooser chooser(name, "");
    EXPECT_EQ(chooser.run(), kChooserCancelled) << name;
    EXPECT_FALSE(driver->Failed()) << name << ": " << driver->TranscriptText();
    EXPECT_EQ(ReadIniSetting("Hidden Files", name).str(), "") << name;
  }
}

TEST_F(TemplateChooserTest, TheKeyOutlivesTheChooser) {
  {
    // Constructing the chooser is enough to set the key; run() is not called.
    ReportTemplateChooser chooser("Hyperion", "");
  }
  EXPECT_EQ(TemplateChooserKey(), "Hyperion");
}

TEST(TemplateFoldersTest, UserFoldersComeFirstEachOnceThenTheHomeTemplates) {
  // The empty part between the two semicolons is skipped and the second "/a" dropped, while the
  // home folder contributes its "template" subfolder.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "UserTemplatePath", "/a;/b;;/a"),
            ERROR_SUCCESS);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME", "/h"), ERROR_SUCCESS);
  std::vector<VormString> folders;
  CollectTemplateFolders(folders);
  std::vector<std::string> texts;
  for (const VormString& f : folders) texts.push_back(f.str());
  EXPECT_EQ(texts, (std::vector<std::string>{"/a", "/b", "/h/template"}));

  // The registry value and the environment variable are both cleared, so that neither supplies a
  // home.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kVormKey, "VORM_HOME", ""), ERROR_SUCCESS);
  ::unsetenv("VORM_HOME");
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text VORM_HOME\n");
  folders.clear();
  CollectTemplateFolders(folders);
  // UserTemplatePath still names "/a" and "/b" here: without a home, the user folders are not
  // given either.
  EXPECT_TRUE(folders.empty());
  EXPECT_FALSE(driver->Failed());
}

}  // namespace
