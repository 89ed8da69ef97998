#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apps/vormsetup/setup.h"
#include "platform/testsupport/test_folders.h"
#include "platform/com/comdef.h"
#include "platform/com/runtime.h"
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

TEST(VormSetup, RegistersAServerSoThatItsClassesCanBeCreatedAndUnregistersIt) {
  const std::string libdir = vorm::testing::NewFolder("serverlib");
  const std::string server = libdir + "/libVormComTestServer.so";
  fs::create_symlink(VORM_COM_TEST_SERVER, server);
  SetupOptions options = Options(libdir);

  std::ostringstream out;
  vorm::setup::SetupResult result = RunSetup(options, out);
  ASSERT_TRUE(result.ok) << out.str();
  ASSERT_EQ(result.libraries.size(), 1u);
  EXPECT_NE(out.str().find("VormTest.Dual"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("{6A0F4D9E-2B1C-4C57-9E0A-3D5B7C1E8F01}"), std::string::npos) << out.str();

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"VormTest.Dual", &clsid), S_OK);
    IUnknown* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, reinterpret_cast<void**>(&object)),
              S_OK);
    object->Release();
  }
  const std::string hive = vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_CLASSES_ROOT.reg");
  std::ostringstream again;
  ASSERT_TRUE(RunSetup(options, again).ok);
  EXPECT_EQ(vorm::testing::ReadFile(vorm::win::RegistryFolder() + "/HKEY_CLASSES_ROOT.reg"), hive);

  options.unregister = true;
  ASSERT_TRUE(RunSetup(options, out).ok);
  CLSID clsid{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"VormTest.Dual", &clsid)));
  CoUninitialize();
}

}  // namespace
