#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apps/vormsetup/setup.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/registry.h"

namespace fs = std::filesystem;
using vorm::setup::RunSetup;
using vorm::setup::SetupOptions;

namespace {

std::string HiveText() { return vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_LOCAL_MACHINE.reg"); }

SetupOptions Options(const std::string& libdir) {
  SetupOptions o;
  o.libraryFolder = libdir;
  o.homeFolder = vorm::testing::NewFolder("home");
  o.userDataFolder = vorm::testing::ScratchFolder() + "/data/a/b/userdata";
  return o;
}

TEST(VormSetup, WritesFoldersAndIsIdempotent) {
  const SetupOptions options = Options(vorm::testing::NewFolder("emptylib"));
  std::ostringstream first;
  ASSERT_TRUE(RunSetup(options, first).ok) << first.str();
  std::string home, userData;
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "VORM_HOME", home));
  ASSERT_TRUE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "USER_DATA", userData));
  EXPECT_EQ(home, fs::canonical(options.homeFolder).string());
  EXPECT_EQ(userData, options.userDataFolder);
  EXPECT_TRUE(fs::is_directory(options.userDataFolder));
  EXPECT_NE(first.str().find("no COM servers found"), std::string::npos);

  const std::string hive = HiveText();
  std::ostringstream second;
  ASSERT_TRUE(RunSetup(options, second).ok);
  EXPECT_EQ(HiveText(), hive);
  EXPECT_EQ(second.str(), first.str());
}

TEST(VormSetup, UnregisterRemovesValuesAndOnlyAnEmptyUserDataFolder) {
  SetupOptions options = Options(vorm::testing::NewFolder("emptylib"));
  std::ostringstream out;
  ASSERT_TRUE(RunSetup(options, out).ok);
  vorm::testing::WriteFile(options.userDataFolder + "/logs/vorm.log", "keep me");

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  std::string value;
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "VORM_HOME", value));
  EXPECT_FALSE(vorm::win::ReadRegistryString(HKEY_LOCAL_MACHINE, vorm::setup::kVormKey, "USER_DATA", value));
  EXPECT_EQ(vorm::testing::ReadFile(options.userDataFolder + "/logs/vorm.log"), "keep me");

  fs::remove_all(options.userDataFolder + "/logs");
  ASSERT_TRUE(RunSetup(options, out).ok);
  EXPECT_FALSE(fs::exists(options.userDataFolder));
}

TEST(VormSetup, SkipsFilesThatAreNotComServers) {
  const std::string libdir = vorm::testing::NewFolder("junklib");
  vorm::testing::WriteFile(libdir + "/libJunk.so", "this is not a shared library");
  vorm::testing::WriteFile(libdir + "/notes.txt", "nothing");
  EXPECT_TRUE(vorm::setup::FindComServers(libdir).empty());
  std::ostringstream out;
  EXPECT_TRUE(RunSetup(Options(libdir), out).ok) << out.str();
}

}  // namespace
