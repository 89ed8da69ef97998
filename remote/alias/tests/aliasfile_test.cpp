// The alias-file reader: lookups over a table of files, the folder rules,
// and files that cannot be used (named with their line, giving no aliases).
#include "remote/alias/aliasfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/resources.h"
#include "base/settingstore.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "remote/alias/settingfolder.h"

namespace {

class AliasFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    if (const char* set = std::getenv("VORM_HOME")) savedHome_ = set, hadHome_ = true;
    unsetenv("VORM_HOME");
    home = vorm::testing::NewFolder("home");
    UseHome(home);
  }
  void TearDown() override {
    vorm::base::ResetSettingOverrides();
    vorm::remote::ResetAliasHome();
    vorm::base::ResetResourceStrings();
    if (hadHome_) setenv("VORM_HOME", savedHome_.c_str(), 1);
  }

  // VORM_HOME for the next alias files; "" leaves it undefined.
  static void UseHome(const std::string& folder) {
    vorm::base::ResetSettingOverrides();
    vorm::remote::ResetAliasHome();
    if (!folder.empty()) BindSettingOverride("VORM_HOME", folder);
  }

  std::string Write(const char* folder, const std::string& domain, const std::string& text) {
    const std::string dir = home + "/domains/" + folder;
    std::filesystem::create_directories(dir);
    return vorm::testing::WriteFile(dir + "/" + domain + ".als", text);
  }

  std::string home;

 private:
  std::string savedHome_;
  bool hadHome_ = false;
};

constexpr const char* kFolvanAliases =
    "; what template authors see of the file system\n"
    "[Folvan]\n"
    "ALIAS = Files\n"
    "AKA=FS\n"
    "\n"
    "[file]\n"
    "ALIAS=Document\n"
    "AKA=Doc\n"
    "size=Size in bytes\n"
    "AKA.size=Bytes\n"
    "HIDE.owner\n"
    "ARGUMENT=Argument\n"
    "name=Name\n"
    "name=File name\n"
    "alias=lower case\n"
    "[Folder]\n"
    "ARG.path=Path\n"
    "AKA.ARG.path=Where\n";

TEST_F(AliasFileTest, NamesHidingAndOrderComeFromTheFile) {
  Write(kDataServiceAliasFolder, "Folvan", kFolvanAliases);
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  EXPECT_EQ(aliases.getPath(), VormString(home + "/domains/kdvi/Folvan.als"));
  EXPECT_EQ(aliases.getError(), "");

  const struct {
    const char* section;
    const char* name;
    const char* alias;
    const char* aka;
    bool hidden;
  } cases[] = {
      {"", "", "Files", "FS", false},                // the domain's own section
      {"", "size", "Files", "FS", false},            // no section: the domain's keys whatever the name
      {"file", "", "Document", "Doc", false},        // the class's section
      {"FILE", "", "Document", "Doc", false},        // section names in any letter case
      {"file", "size", "Size in bytes", "Bytes", false},
      {"file", "name", "File name", "", false},      // the last of two lines wins
      {"file", "owner", "", "", true},               // a hiding line without a value hides
      {"file", "ALIAS", "Document", "", false},      // a member named like a keyword
      {"file", "Size", "", "", false},               // keys are compared exactly
      {"Folder", "ARG.path", "Path", "Where", false},
      {"Nowhere", "", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.name);
    EXPECT_EQ(aliases.getAlias(c.section, c.name), c.alias);
    EXPECT_EQ(aliases.getAka(c.section, c.name), c.aka);
    EXPECT_EQ(aliases.isHidden(c.section, c.name), c.hidden);
  }
  EXPECT_EQ(aliases.getValue("file", "alias"), "lower case") << "a lower-case alias is a member of that name";

  const std::vector<std::string> order = {"size", "HIDE.owner", "name", "name", "alias"};
  EXPECT_EQ(aliases.getKeyOrder("file"), order);
  std::map<std::string, int> sections = {{"stale", 9}};
  aliases.loadSectionOrder(sections);
  EXPECT_EQ(sections, (std::map<std::string, int>{{"folvan", 1}, {"file", 2}, {"folder", 3}}));
}

TEST_F(AliasFileTest, OnlyTheHideKeysPresenceHidesTheDomain) {
  const struct {
    const char* text;
    bool hidden;
  } cases[] = {
      {"[Murrel]\nHIDE\n", true},
      {"[Murrel]\nHIDE=\n", true},
      {"[Murrel]\nHIDE=0\n", true},
      {"[murrel]\nHIDE=no\n", true},
      {"[Murrel]\nhide\n", false},
      {"[Other]\nHIDE\n", false},
  };
  for (const auto& c : cases) {
    Write(kDataServiceAliasFolder, "Murrel", c.text);
    AliasFile aliases("Murrel", kDataServiceAliasFolder);
    EXPECT_EQ(aliases.isHidden("", ""), c.hidden) << c.text;
  }
}

TEST_F(AliasFileTest, WithoutAFileEverythingReadsEmptyAndNothingIsWrong) {
  AliasFile aliases("Wrenmark", kDataServiceAliasFolder);
  EXPECT_EQ(aliases.getError(), "");
  EXPECT_EQ(aliases.getAlias("", ""), "");
  EXPECT_FALSE(aliases.isHidden("", ""));
  EXPECT_TRUE(aliases.getKeyOrder("Any").empty());
  std::map<std::string, int> order;
  aliases.loadSectionOrder(order);
  EXPECT_TRUE(order.empty());
}

TEST_F(AliasFileTest, TheCallerNamesTheFolderAndEachReadsOnlyItsOwn) {
  Write(kDataServiceAliasFolder, "Kestrove", "[Kestrove]\nALIAS=From the data services\nHIDE\n");
  Write(kBridgeAliasFolder, "Kestrove", "[Kestrove]\nALIAS=From the bridge\n");
  AliasFile dataService("Kestrove", kDataServiceAliasFolder);
  AliasFile bridge("Kestrove", kBridgeAliasFolder);
  EXPECT_EQ(bridge.getPath(), VormString(home + "/domains/daskin/Kestrove.als"));
  EXPECT_EQ(dataService.getAlias("", ""), "From the data services");
  EXPECT_EQ(bridge.getAlias("", ""), "From the bridge");
  EXPECT_TRUE(dataService.isHidden("", ""));
  EXPECT_FALSE(bridge.isHidden("", "")) << "hiding in the data-services folder does not hide a bridge domain";
}

TEST_F(AliasFileTest, AHomeFolderWithATrailingSeparatorGivesTheSamePath) {
  UseHome(home + "/");
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  EXPECT_EQ(aliases.getPath(), VormString(home + "/domains/kdvi/Folvan.als"));
}

// On purpose: a "domains" folder at the root belongs to no installation.
TEST_F(AliasFileTest, WithoutAHomeFolderTheFileIsNeverLookedForUnderTheRoot) {
  for (const char* value : {"", "unset"}) {
    SCOPED_TRACE(value);
    if (std::string(value) == "unset")
      UseHome("");
    else
      UseHome(""), BindSettingOverride("VORM_HOME", ""), setenv("VORM_HOME", "", 1);
    AliasFile aliases("Folvan", kDataServiceAliasFolder);
    EXPECT_EQ(aliases.getPath(), "");
    EXPECT_NE(aliases.getError().str().find("VORM_HOME"), std::string::npos) << aliases.getError().c_str();
    EXPECT_EQ(aliases.getAlias("", ""), "");
    unsetenv("VORM_HOME");
  }
}

TEST_F(AliasFileTest, SettingFoldersNameTheMissingSetting) {
  const struct {
    const char* name;
    const char* value;  // null: undefined
    bool found;
    const char* folderOrError;
  } cases[] = {
      {"USER_DATA", "", false, "USER_DATA is empty"},
      {"VORM_HOME", nullptr, false, "VORM_HOME is not set"},
      {"USER_DATA", "/data/vorm/", true, "/data/vorm"},
      {"USER_DATA", "/", true, "/"},
  };
  for (const auto& c : cases) {
    UseHome("");
    const char* saved = std::getenv(c.name);
    const std::string restore = saved ? saved : "";
    unsetenv(c.name);
    if (c.value) BindSettingOverride(c.name, c.value), setenv(c.name, c.value, 1);
    VormString folder, error;
    EXPECT_EQ(vorm::remote::SettingFolder(c.name, folder, error), c.found) << c.name;
    const std::string shown = c.found ? folder.str() : error.str();
    EXPECT_NE(shown.find(c.folderOrError), std::string::npos) << shown;
    if (saved) setenv(c.name, restore.c_str(), 1);
    else unsetenv(c.name);
  }
}

// A line the settings files' reader cannot place is passed over, as that
// reader passes over it, and named with its file and number; the rest of the
// file counts, so a HIDE after a bad line still hides. Lines before the
// first section belong to none and are passed over silently.
TEST_F(AliasFileTest, ALineThatDoesNotParseIsNamedAndPassedOverAndTheRestCounts) {
  const struct {
    std::string text;
    const char* line;  // "" for none
  } cases[] = {
      {"ALIAS=Loose\n# comment\n[Folvan]\nALIAS=Files\nHIDE\n", ""},
      {"[Folvan]\nALIAS=Files\nHIDE\n[file\nX=Document\n", "line 4: a section name without its closing ]"},
      {"[Folvan]\nALIAS=Files\nHIDE\n[ ]\nX=1\n", "line 4: an empty section name"},
      {"; heading\n[Folvan]\n=Files\nALIAS=Files\nHIDE\n", "line 3: a line without a key before its ="},
      {std::string("[Folvan]\r\nALIAS=Files\r\nAKA=Fi") + '\0' + "les\r\nHIDE\r\n", "line 3: a zero byte in the line"},
      // The bad line before HIDE: the reader passes over it as the check
      // says, so HIDE stays in the domain's section.
      {"[Folvan]\n[ ]\nALIAS=Files\nHIDE\n", "line 2: an empty section name"},
      {"[Folvan]\n[file\nALIAS=Files\nHIDE\n", "line 2: a section name without its closing ]"},
      {"[Folvan]\nALIAS=Files\n[]\nHIDE\n", "line 3: an empty section name"},
      {std::string("[Folvan]\nALIAS=Files\n[Fi") + '\0' + "le]\nHIDE\n", "line 3: a zero byte in the line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string path = Write(kDataServiceAliasFolder, "Folvan", c.text);
    AliasFile aliases("Folvan", kDataServiceAliasFolder);
    EXPECT_EQ(aliases.getError(), "");
    const std::string problem = aliases.getLineProblem().str();
    if (*c.line == '\0') {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_NE(problem.find(path), std::string::npos) << problem;
      EXPECT_NE(problem.find(c.line), std::string::npos) << problem;
    }
    EXPECT_EQ(aliases.getAlias("", ""), "Files");
    EXPECT_TRUE(aliases.isHidden("", "")) << "a bad line never makes the domain show";
  }
}

// The start-up says so: a warning line in the log and a message naming the
// file and the line; a file whose lines all parse says nothing.
// Told on purpose, where a silent reading would let a mistake in the file
// change what a domain shows unnoticed.
TEST_F(AliasFileTest, TheStartUpTellsOfALineThatDoesNotParse) {
  const std::string path = Write(kDataServiceAliasFolder, "Folvan", "[Folvan]\nHIDE\n[file\n");
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + path + ", line 3\"\n");
  ::testing::internal::CaptureStderr();
  vorm::remote::ReportAliasLineProblem(aliases);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("*** Warning: The alias file " + path + ", line 3: a section name without its closing ]"),
            std::string::npos)
      << log;
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
  EXPECT_NE(driver->TranscriptText().find("the line is passed over."), std::string::npos) << driver->TranscriptText();
  EXPECT_EQ(driver->TranscriptText().find("(A program"), std::string::npos)
      << "the box says what is wrong with the line, not what the status code stands for";

  Write(kDataServiceAliasFolder, "Folvan", "[Folvan]\nHIDE\n");
  AliasFile good("Folvan", kDataServiceAliasFolder);
  auto quiet = vorm::testing::ScriptDialogs();
  vorm::remote::ReportAliasLineProblem(good);
}

// On purpose: the name comes from the tool behind the domain and must not
// lead the path out of the alias folder.
TEST_F(AliasFileTest, ADomainNameThatCouldLeaveTheFolderNamesNoFile) {
  for (const char* name : {"../kdvi/Folvan", "a/b", "a\\b", "..", ""}) {
    AliasFile aliases(name, kDataServiceAliasFolder);
    EXPECT_EQ(aliases.getPath(), "") << name;
    EXPECT_NE(aliases.getError(), "") << name;
  }
}

// A section of any length reads whole, its HIDE lines included: the
// settings files' own reader would read one too long for its buffer as
// empty, which would show what the section hides.
TEST_F(AliasFileTest, ASectionOfAnyLengthReadsWhole) {
  std::string text = "[Folvan]\nALIAS=Files\n";
  for (int i = 0; i < 150; ++i) text += "member" + std::to_string(i) + "=Alias number " + std::to_string(i) + "\n";
  text += "HIDE\n[file]\nALIAS=Document\n";
  for (int i = 0; i < 300; ++i) text += "member" + std::to_string(i) + "=Alias number " + std::to_string(i) + "\n";
  text += "HIDE.owner\n";
  for (int i = 0; i < 400; ++i) text += "[s" + std::to_string(i) + "]\n";
  Write(kDataServiceAliasFolder, "Folvan", text);
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  EXPECT_EQ(aliases.getError(), "");
  EXPECT_TRUE(aliases.isHidden("", ""));
  EXPECT_EQ(aliases.getAlias("file", ""), "Document");
  EXPECT_EQ(aliases.getAlias("file", "member299"), "Alias number 299");
  EXPECT_TRUE(aliases.isHidden("file", "owner"));
  EXPECT_EQ(aliases.getKeyOrder("file").size(), 301u);
  std::map<std::string, int> order;
  aliases.loadSectionOrder(order);
  EXPECT_EQ(order.size(), 402u);
  EXPECT_EQ(order["s399"], 402);
}

// What the file hides stays hidden whatever its lines end in or begin
// with, and a file the settings files' reader would read as less than it
// says is refused, naming the line: its domain reads as hidden.
TEST_F(AliasFileTest, WhatTheFileHidesStaysHiddenOrTheFileIsRefused) {
  const struct {
    std::string text;
    const char* refusal;  // "" when the file is read
  } cases[] = {
      {"\xEF\xBB\xBF[Folvan]\nALIAS=Files\nHIDE\n[file]\nHIDE.owner\n", ""},
      {"[Folvan]\rALIAS=Files\rHIDE\r[file]\rHIDE.owner\r", ""},
      {"[Folvan]\r\nALIAS=Files\r\nHIDE\r\n[file]\r\nHIDE.owner", ""},
      {"\xEF\xBB\xBF[Folvan]\rALIAS=Files\nHIDE\r\n[file]\rHIDE.owner\n", ""},
      {"[Folvan]\nALIAS=Files\n[file]\nsize=Size\n[folvan]\nHIDE\n",
       "line 5: the section [folvan] is given a second time (first at line 1)"},
      {"[Folvan]\nALIAS=Files\nHIDE\n[file]\nsize=Size\n[ File ]\nHIDE.owner\n",
       "line 6: the section [File] is given a second time (first at line 4)"},
      {"\xFF\xFE[\0F\0]\0", "line 1: the file is UTF-16 or UTF-32 text"},
      {"\xFE\xFF\0[\0F\0]", "line 1: the file is UTF-16 or UTF-32 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = Write(kDataServiceAliasFolder, "Folvan", c.text);
    AliasFile aliases("Folvan", kDataServiceAliasFolder);
    EXPECT_TRUE(aliases.isHidden("", ""));
    EXPECT_EQ(aliases.getLineProblem(), "");
    const std::string refusal = aliases.getRefusal().str();
    if (*c.refusal == '\0') {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(aliases.getAlias("", ""), "Files");
      EXPECT_TRUE(aliases.isHidden("file", "owner"));
    } else {
      EXPECT_NE(refusal.find(path + ", " + c.refusal), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("the domain is not loaded"), std::string::npos) << refusal;
      EXPECT_EQ(aliases.getError(), aliases.getRefusal());
      EXPECT_EQ(aliases.getAlias("", ""), "");
    }
  }
}

// A folder where the file should be is refused too: what it would hide is
// not known.
TEST_F(AliasFileTest, AFolderInTheFilesPlaceIsRefused) {
  std::filesystem::create_directories(home + "/domains/kdvi/Folvan.als");
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  EXPECT_NE(aliases.getRefusal().str().find("Folvan.als, is a folder; the domain is not loaded"), std::string::npos)
      << aliases.getRefusal().c_str();
  EXPECT_TRUE(aliases.isHidden("", ""));
}

// A member's HIDE line hides it wherever its own line stands: the loaders
// list a member at its first line in the key order.
TEST_F(AliasFileTest, AHiddenMembersOwnLineIsLeftOutOfTheOrder) {
  Write(kDataServiceAliasFolder, "Folvan",
        "[file]\nField02=Second\nAKA.Field02=Two\nField01=First\nHIDE.field02\nField03\nHIDE.Field04\n");
  AliasFile aliases("Folvan", kDataServiceAliasFolder);
  EXPECT_EQ(aliases.getKeyOrder("file"),
            (std::vector<std::string>{"Field01", "HIDE.field02", "Field03", "HIDE.Field04"}));
  EXPECT_EQ(aliases.getAlias("file", "Field02"), "Second");
}

TEST_F(AliasFileTest, ASectionIsReadOncePerFileObject) {
  Write(kDataServiceAliasFolder, "Folvan", "[file]\nALIAS=Before\n");
  AliasFile early("Folvan", kDataServiceAliasFolder);
  EXPECT_EQ(early.getAlias("file", ""), "Before");
  Write(kDataServiceAliasFolder, "Folvan", "[file]\nALIAS=After\n");
  EXPECT_EQ(early.getAlias("file", ""), "Before");
  EXPECT_EQ(early.getAlias("File", ""), "After") << "another letter case reads the file again";
  EXPECT_EQ(AliasFile("Folvan", kDataServiceAliasFolder).getAlias("file", ""), "After");
}

TEST(StripHidePrefixTest, OnlyALeadingHideDotIsRemoved) {
  const struct {
    const char* text;
    bool stripped;
    const char* rest;
  } cases[] = {
      {"HIDE.owner", true, "owner"}, {"HIDE.", true, ""},        {"HIDE", false, "HIDE"},
      {"hide.owner", false, "hide.owner"}, {"owner", false, "owner"}, {"XHIDE.a", false, "XHIDE.a"},
  };
  for (const auto& c : cases) {
    VormString text(c.text);
    EXPECT_EQ(stripHidePrefix(text), c.stripped) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
