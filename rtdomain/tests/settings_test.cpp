// The installation's folders and the message files: where each folder is
// read from, and that the message files come only from the configured
// resource folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testsupport/test_folders.h"
#include "platform/win/profile.h"
#include "platform/win/registry.h"
#include "rtdomain/messages.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

// RtTest::SetHome writes its VORM_HOME under this same key.
constexpr char kAddinKey[] = "SOFTWARE\\Halvern Software\\VormWord";
constexpr char kFrameKey[] = "SOFTWARE\\Halvern Software\\VormFrame";

class RtSettings : public RtTest {
 protected:
  void SetUp() override {
    RtTest::SetUp();
    // The base SetUp has just stored a home under this key. Removing it lets each test begin
    // without settings, while the message files in domains_ stay in place.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAddinKey);
  }
  void TearDown() override {
    // The tests after this one name their own home, and nothing else.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kAddinKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kFrameKey);
    // A missing file is no error for remove, so tests that write no profile pass through here as
    // well.
    std::filesystem::remove(win::RegistryFolder() + "/vorm.ini");
    RtTest::TearDown();
  }
  static void Profile(const char* key, const char* value) {
    ASSERT_TRUE(WritePrivateProfileStringA("Halvern Vorm", key, value, "vorm.ini"));
  }
  static void Value(const char* key, const char* name, const std::string& value) {
    ASSERT_EQ(win::WriteRegistryString(HKEY_LOCAL_MACHINE, key, name, value), ERROR_SUCCESS);
  }
};

TEST_F(RtSettings, FoldersFromTheAddinsKey) {
  Value(kAddinKey, "VORM_HOME", home_);
  SettingSource source = SettingSource::None;
  EXPECT_EQ(GetHomeDir(&source), home_);
  EXPECT_EQ(source, SettingSource::Registry);
  // The home's own spelling of its domains folder.
  EXPECT_EQ(GetResourceDir(), domains_);
  // USER_DATA is not set yet, so the home stands in for it; once the value is written below, it
  // wins.
  EXPECT_EQ(GetUserDataDir(), home_);
  Value(kAddinKey, "USER_DATA", "/data/ann");
  Value(kAddinKey, "VORM_RESOURCE", "/opt/vorm/rsc");
  EXPECT_EQ(GetUserDataDir(), "/data/ann");
  EXPECT_EQ(GetResourceDir(), "/opt/vorm/rsc");
}

TEST_F(RtSettings, WithoutTheAddinsKeyTheProfileNamesEachFolderByItsOwnKey) {
  Profile("VORM_HOME", "/home/vorm");
  Profile("USER_DATA", "/data/ann");
  SettingSource source = SettingSource::None;
  EXPECT_EQ(GetHomeDir(&source), "/home/vorm");
  EXPECT_EQ(source, SettingSource::Profile);
  EXPECT_EQ(GetUserDataDir(), "/data/ann");
}

// SetUp removed the add-in's key and no profile is written, which leaves the frame's key as the
// source. The user data folder again falls back to the home.
TEST_F(RtSettings, WithoutAProfileTheFramesKeyIsRead) {
  Value(kFrameKey, "VORM_HOME", "/frame/home");
  EXPECT_EQ(GetHomeDir(), "/frame/home");
  EXPECT_EQ(GetUserDataDir(), "/frame/home");
}

TEST_F(RtSettings, WithoutSettingsNoFolderAndNoMessagesFromTheCurrentFolder) {
  const std::string here = vorm::testing::NewFolder("current");
  // Both files lie in the current folder, so loading would succeed if an empty folder name were
  // taken to mean that folder.
  for (const char* file : {kCommonMessageModule, kOwnMessageModule})
    std::filesystem::copy_file(domains_ + "/" + file, here + "/" + file);
  const std::string before = std::filesystem::current_path();
  // The working directory belongs to the whole process. The checks up to the change back are
  // EXPECTs, so a failing one still reaches it and later tests are not left in this folder.
  ASSERT_EQ(::chdir(here.c_str()), 0);
  SettingSource source = SettingSource::None;
  EXPECT_EQ(GetResourceDir(&source), "");
  EXPECT_EQ(source, SettingSource::None);
  EXPECT_FALSE(LoadResourceModules());
  ASSERT_EQ(::chdir(before.c_str()), 0);
}

TEST_F(RtSettings, MessagesComeFromTheLibrarysFileThenTheCommonOne) {
  Value(kAddinKey, "VORM_HOME", home_);
  // Number 6100 stands in both files and must come from the library's own, 6013 only in the common
  // one, and 6999 in neither, which gives an empty text.
  vorm::testing::WriteFile(domains_ + "/" + kOwnMessageModule, "6100\t%1 own %2\n");
  vorm::testing::WriteFile(domains_ + "/" + kCommonMessageModule, "6100\tcommon\n6013\tcommon %1\n");
  ASSERT_TRUE(LoadResourceModules());
  // With a single insert only %1 is replaced, and %2 stays as written.
  EXPECT_EQ(FormatDomainMessage(6100, "A"), "A own %2");
  EXPECT_EQ(FormatDomainMessage(6100, "%2", "B"), "%2 own B");  // an insert is not read again
  EXPECT_EQ(FormatDomainMessage(6013), "common %1");
  EXPECT_EQ(FormatDomainMessage(6999, "A"), "");
}

TEST_F(RtSettings, LoadingNeedsBothFiles) {
  Value(kAddinKey, "VORM_HOME", home_);
  // The common file is still there, so this shows that one file alone does not count as loaded.
  std::filesystem::remove(domains_ + "/" + kOwnMessageModule);
  EXPECT_FALSE(LoadResourceModules());
  EXPECT_FALSE(ResourceModulesLoaded());
}

}  // namespace
}  // namespace vorm::rt::testing
