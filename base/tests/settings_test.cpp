/*
 * Exercises the reading and writing of settings across their sources: overrides, registry,
 * settings file and process environment. The fixture clears the registry key and the overrides
 * around each test and provides new home and user-data folders, which count as installed once
 * Install has named them in the registry. The names of those variables, of the section and of the
 * file come from resource texts, so the fixture loads these as well. Tests prepare a source
 * directly and read through the settings functions, or write through these and look at the file
 * itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/messageids.h"
#include "base/settings.h"
#include "base/settingstore.h"
#include "base/tests/resource_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"

namespace {

// SetUp and TearDown delete this key with everything below it, so nothing that has to last may be
// stored here.
const char Key[] = "SOFTWARE\\HALVERN SOFTWARE\\VORMWORD";

// A failed ASSERT leaves this helper and not the calling test, which is marked as failed but runs
// on.
void SetRegistry(const char* name, const std::string& value) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, Key, name, value), ERROR_SUCCESS);
}

// Reads the file through the profile call rather than the settings functions, so a written value
// is checked without relying on the code under test. A missing key gives an empty string.
std::string IniValue(const std::string& file, const char* section, const char* key) {
  char buffer[256];
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
  return buffer;
}

// Starts without an installation: the folders exist, but until Install runs nothing in the
// registry points to them. Tests of missing folders rely on this.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here as well as in TearDown, because a run that was broken off may have left values
    // behind.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, Key);
    vorm::base::ResetSettingOverrides();
    home_ = vorm::testing::NewFolder("home");
    userData_ = vorm::testing::NewFolder("userdata");
    // Taken from the same function as the login name in general use, since the user's own settings
    // file lies in a folder of that name.
    user_ = GetLoginUserName().str();
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, Key);
    vorm::base::ResetSettingOverrides();
  }

  // Home and user data named in the registry, as the set-up program leaves them.
  void Install() {
    SetRegistry("VORM_HOME", home_);
    SetRegistry("USER_DATA", userData_);
  }
  // The user's own file is in a folder below home, the shared one directly in the user-data
  // folder. Neither exists until a test or a write makes it.
  std::string OwnFile() const { return home_ + "/" + user_ + "/vorm.ini"; }
  std::string SharedFile() const { return userData_ + "/vorm.ini"; }

  // As a member it is built before SetUp and destroyed after TearDown, so the names can be looked
  // up during both.
  ResourceScope resources_{{kResHomeVariable, "VORM_HOME"},
                           {kResUserDataVariable, "USER_DATA"},
                           {kResSettingsSection, "Settings"},
                           {kResSettingsFileName, "vorm.ini"}};
  std::string home_, userData_, user_;
};

}  // namespace

// Each name is set in several sources to show which wins: A is everywhere but the environment and
// gives the override, B gives the registry value, and C gives the file's although the environment
// has one too. D has an empty override and otherwise only an environment value, so LookupSetting
// finds nothing, while EnvironmentVariable goes on to the environment.
TEST_F(SettingsTest, LookupOrderIsOverrideRegistryFileThenEnvironment) {
  Install();
  vorm::testing::WriteFile(SharedFile(), "[Settings]\nA=file\nB=file\nC=file\n");
  SetRegistry("A", "registry");
  SetRegistry("B", "registry");
  SetRegistry("E", "");
  BindSettingOverride("A", "override");
  BindSettingOverride("A", "second");  // the first binding wins
  BindSettingOverride("D", "");        // an empty override goes on
  ::setenv("C", "environment", 1);
  ::setenv("D", "environment", 1);
  ::setenv("E", "", 1);

  EXPECT_EQ(LookupSetting("A").str(), "override");
  EXPECT_EQ(LookupSetting("B").str(), "registry");
  EXPECT_EQ(LookupSetting("C").str(), "file");
  EXPECT_EQ(LookupSetting("D").str(), "");  // the store never asks the environment
  EXPECT_EQ(LookupSetting("Nothing").str(), "");

  struct Case {
    const char* name;
    const char* value;
    bool found;
  } cases[] = {
      {"A", "override", true}, {"B", "registry", true}, {"C", "file", true}, {"D", "environment", true},
      {"E", "", true},  // an empty variable is found, with an empty value
      {"d", "environment", true},  // the environment ignores case
      {"Nothing", "", false},
  };
  for (const auto& c : cases) {
    // Built after the sources are filled. isDefined tells an empty variable from a missing one,
    // which the value alone cannot: E and Nothing both give an empty string.
    EnvironmentVariable setting{VormString(c.name)};
    EXPECT_EQ(setting.getValue().str(), c.value) << c.name;
    EXPECT_EQ(setting.isDefined(), c.found) << c.name;
  }
  ::unsetenv("C");
  ::unsetenv("D");
  ::unsetenv("E");

  EnvironmentVariable empty{VormString()};
  EXPECT_FALSE(empty.isDefined());
  EXPECT_TRUE(EnvironmentVariable(VormString("A")) == EnvironmentVariable(VormString("A")));
  EXPECT_TRUE(EnvironmentVariable(VormString("A")) != EnvironmentVariable(VormString("B")));
}

TEST_F(SettingsTest, WithoutASectionNameTheFileIsNotRead) {
  Install();
  vorm::testing::WriteFile(SharedFile(), "[Settings]\nC=file\n");
  // Replaces the fixture's texts with a set that lacks the section name. C is in the file, yet
  // without a section to look in it is not found.
  ResourceScope noSection{
      {kResHomeVariable, "VORM_HOME"}, {kResUserDataVariable, "USER_DATA"}, {kResSettingsFileName, "vorm.ini"}};
  EXPECT_EQ(LookupSetting("C").str(), "");
}

TEST_F(SettingsTest, FoldersMissingEverywhereEndTheLookup) {
  // Locating the file looks the folders up again; with neither set anywhere
  // the lookup still ends, with nothing found.
  EXPECT_EQ(LookupSetting("VORM_HOME").str(), "");
  EXPECT_EQ(LookupSetting("Anything").str(), "");
  EXPECT_FALSE(WriteIniSetting("S", "K", "v"));
}

TEST_F(SettingsTest, RegistryValuesComeWhole) {
  std::string longValue(5000, 'r');
  SetRegistry("Long", longValue);
  EXPECT_EQ(ReadRegistrySetting("Long").str(), longValue);
  EXPECT_EQ(ReadRegistrySetting("Missing").str(), "");
  // The add-in's own reads stop short of 255 bytes.
  SetRegistry("Short", std::string(254, 's'));
  // One byte more than fits gives an empty result, not a shortened one: 254 bytes come back whole,
  // 255 come back as nothing.
  SetRegistry("TooLong", std::string(255, 't'));
  EXPECT_EQ(ReadVormRegistryValue("Short").length(), 254);
  EXPECT_EQ(ReadVormRegistryValue("TooLong").str(), "");
}

// The steps build on one another. The first write goes to the shared file because there is no own
// file yet, and its value "shared" stays there as the mark by which later reads show that they
// fell back. SettingsDirectory follows the same choice of file.
TEST_F(SettingsTest, TheUsersOwnFileWinsOnlyWhenItOpens) {
  Install();
  EXPECT_TRUE(WriteIniSetting("S", "K", "shared"));
  EXPECT_EQ(IniValue(SharedFile(), "S", "K"), "shared");
  EXPECT_FALSE(std::filesystem::exists(OwnFile()));  // a write never makes the user's own file
  EXPECT_EQ(SettingsDirectory().str(), userData_);

  vorm::testing::WriteFile(OwnFile(), "[S]\nK=own\n");
  EXPECT_EQ(ReadIniSetting("S", "K").str(), "own");
  EXPECT_TRUE(WriteIniSetting("S", "K2", "mine"));
  EXPECT_EQ(IniValue(OwnFile(), "S", "K2"), "mine");
  EXPECT_EQ(SettingsDirectory().str(), home_ + "/" + user_);
  EXPECT_EQ(ReadVormSetting("S", "K").str(), "own");

  // A user's file that cannot be opened for writing is passed over.
  std::filesystem::remove(OwnFile());
  // The file has to be removed first, as a folder cannot be made under a name that a file holds.
  std::filesystem::create_directories(OwnFile());  // a folder of that name never opens
  EXPECT_EQ(ReadIniSetting("S", "K").str(), "shared");
  EXPECT_EQ(SettingsDirectory().str(), userData_);
  std::filesystem::remove(OwnFile());
  vorm::testing::WriteFile(OwnFile(), "[S]\nK=own\n");
  ::chmod(OwnFile().c_str(), 0444);  // read-only, also when the tests run as root
  // Even a read passes over a file that cannot be written, so reads and writes keep to the same
  // file.
  EXPECT_EQ(ReadIniSetting("S", "K").str(), "shared");
}

TEST_F(SettingsTest, LongFileValuesAreCut) {
  Install();
  vorm::testing::WriteFile(SharedFile(), "[S]\nK=" + std::string(5000, 'v') + "\n");
  // Both functions read the same 5000 bytes but cut at different lengths, 4095 and 254. A long
  // value is shortened here without an error, unlike in ReadVormRegistryValue, which returns
  // nothing.
  EXPECT_EQ(ReadIniSetting("S", "K").length(), 4095);
  EXPECT_EQ(ReadVormSetting("S", "K").length(), 254);
}

TEST_F(SettingsTest, SettingsAreNeverWrittenWhereNoFolderIs) {
  // No user-data folder: nothing is read or written (deliberately not
  // "/vorm.ini" of the root folder).
  SetRegistry("VORM_HOME", home_);
  EXPECT_FALSE(WriteIniSetting("S", "K", "v"));
  EXPECT_FALSE(WriteVormSetting("S", "K", "v"));
  EXPECT_EQ(ReadVormSetting("S", "K").str(), "");
  EXPECT_FALSE(std::filesystem::exists("/vorm.ini"));

  // A user-data folder that does not exist is not made.
  std::string missing = userData_ + "/not/there";
  SetRegistry("USER_DATA", missing);
  EXPECT_FALSE(WriteIniSetting("S", "K", "v"));
  EXPECT_FALSE(WriteVormSetting("S", "K", "v"));
  // Looks at the upper of the two missing folders, so making just a part of the path would be
  // noticed too.
  EXPECT_FALSE(std::filesystem::exists(userData_ + "/not"));
}

// A settings file a write makes is its owner's alone on purpose: saved
// log-ins are kept in it.
TEST_F(SettingsTest, NewSettingsFilesAreTheUsersAlone) {
  Install();
  ASSERT_TRUE(WriteVormSetting("Login", "User", "me"));
  struct stat info;
  ASSERT_EQ(::stat(SharedFile().c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadVormSetting("Login", "User").str(), "me");
  // An existing file keeps its permissions.
  ::chmod(SharedFile().c_str(), 0640);
  ASSERT_TRUE(WriteIniSetting("Login", "Domain", "d"));
  ASSERT_EQ(::stat(SharedFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Here the settings file is looked for by its bare name, which leads to the registry folder and
// not to the home or user-data folder; Install is therefore not needed. A value that is not a
// number, such as "yes", counts as off, and so does a missing one.
TEST_F(SettingsTest, ProfileFlagReadsTheBareFileName) {
  std::string file = vorm::win::RegistryFolder() + "/vorm.ini";
  vorm::testing::WriteFile(file, "[Settings]\nOn=1\nOff=0\nWord=yes\n");
  EXPECT_TRUE(ReadProfileFlag("On"));
  EXPECT_FALSE(ReadProfileFlag("Off"));
  EXPECT_FALSE(ReadProfileFlag("Word"));
  EXPECT_FALSE(ReadProfileFlag("Missing"));
  // This file lies outside the folders the fixture makes anew, so it would otherwise stay for
  // later tests.
  std::filesystem::remove(file);
}

TEST_F(SettingsTest, RegistryKeyExists) {
  SetRegistry("X", "1");
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, "Vorm.Test\\CLSID", "", "{x}"), ERROR_SUCCESS);
  // Only the CLSID key below was written; its parent exists because of it. The root is named
  // without the HKEY_ prefix, and case does not matter.
  EXPECT_TRUE(RegistryKeyExists("CLASSES_ROOT\\Vorm.Test"));
  EXPECT_TRUE(RegistryKeyExists("classes_root\\vorm.test\\clsid"));
  EXPECT_TRUE(RegistryKeyExists("MACHINE\\SOFTWARE\\HALVERN SOFTWARE\\VORMWORD"));
  EXPECT_FALSE(RegistryKeyExists("CLASSES_ROOT\\Vorm.Missing"));
  EXPECT_TRUE(RegistryKeyExists("NOWHERE\\x"));  // not a "not found": counts as existing
  // The fixture clears its own key under HKEY_LOCAL_MACHINE, not this one, so the test has to
  // delete it.
  RegDeleteTreeA(HKEY_CLASSES_ROOT, "Vorm.Test");

  HKEY key = nullptr;
  ASSERT_TRUE(OpenRegistryKey(HKEY_LOCAL_MACHINE, Key, &key));
  RegCloseKey(key);
  EXPECT_FALSE(OpenRegistryKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", &key));
  char buffer[4];
  // Holds the room in the buffer on the way in; "1" and its ending null fit into the four bytes.
  DWORD size = sizeof buffer;
  EXPECT_TRUE(ReadRegistryValue(HKEY_LOCAL_MACHINE, Key, "X", reinterpret_cast<BYTE*>(buffer), &size));
  EXPECT_STREQ(buffer, "1");
}

// The check really opens the file, so the mode decides what it does to the disk. Reading a missing
// file fails and leaves nothing behind, whereas the create flag makes the file and leaves it
// there. A folder does not count as a file that opens.
TEST(CanOpenFile, Modes) {
  std::string folder = vorm::testing::NewFolder("canopen");
  std::string file = vorm::testing::WriteFile(folder + "/f.txt", "x");
  using namespace vorm::base;
  EXPECT_TRUE(CanOpenFile(VormString(file), kFileModeReadWrite | kFileShareDenyNone));
  EXPECT_TRUE(CanOpenFile(VormString(file), kFileModeRead));
  EXPECT_FALSE(CanOpenFile(VormString(folder + "/missing"), kFileModeRead));
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
  EXPECT_FALSE(CanOpenFile(VormString(folder), kFileModeRead));
  EXPECT_TRUE(CanOpenFile(VormString(folder + "/made"), kFileModeCreate | kFileModeWrite));
  EXPECT_TRUE(std::filesystem::exists(folder + "/made"));
  EXPECT_EQ(vorm::testing::ReadFile(file), "x");  // no test open changes the file
}
