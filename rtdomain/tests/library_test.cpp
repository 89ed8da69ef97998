// The built library as its callers reach it: the legacy domain loader finds
// libZeltRT.so in the domains folder as the library of the domain "ZeltRT"
// and sends it requests through its Query export.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/resources.h"
#include "base/settingstore.h"
#include "base/status.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/queryreply.h"
#include "rtdomain/messages.h"
#include "rtdomain/protocol.h"
#include "rtdomain/tests/rtfixture.h"

namespace vorm::rt::testing {
namespace {

class RtLibrary : public RtTest {
 protected:
  void SetUp() override {
    RtTest::SetUp();
    static const bool loaded = vorm::base::LoadResourceStrings(std::string(VORM_SHIPPED_DOMAINS) + "/vorm.rsc");
    ASSERT_TRUE(loaded);
    std::filesystem::create_symlink(VORM_ZELTRT_LIBRARY, domains_ + "/" + win::LinuxLibraryName("ZeltRT.DLL"));
    BindSettingOverride("VORM_HOME", VormString(home_));
  }
  void TearDown() override {
    legacy::ResetDomainLibraryCache();
    vorm::base::ResetSettingOverrides();
    RtTest::TearDown();
  }
  // The reply text of a request sent as the add-in sends it; `failed` says
  // whether the library answered "Failure".
  static std::string Send(const std::string& request, bool& failed) {
    legacy::QueryReply reply;
    VormStatus status;
    legacy::VormInformationQuery::makeQuery(VormString("ZeltRT"), VormString(request), reply, status);
    failed = !status.isOk();
    return failed ? status.getText().str() : reply.text();
  }
};

TEST_F(RtLibrary, AnswersTheAddinThroughItsExport) {
  bool failed = true;
  EXPECT_EQ(Send("#ProtocolVersion#", failed), "1.0\n");
  EXPECT_FALSE(failed);
  // Many calls: each reply buffer is given back and freed (a sanitizer
  // build reports any that is not).
  for (int i = 0; i < 50; ++i) Send("#DomainVersion#", failed);
  EXPECT_FALSE(failed);
  const std::string refused = Send("#Connect# CNoSuchClass /models/demo.rtmdl", failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(refused.find(Message(kMsgCannotMakeElement) + " - CNoSuchClass"), std::string::npos) << refused;
}

TEST_F(RtLibrary, ExportsQueryAloneAndLeavesTheCallersBuffersAlone) {
  void* library = ::dlopen(VORM_ZELTRT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  using QueryFunction = void (*)(const char*, char*, char**, int*);
  auto query = reinterpret_cast<QueryFunction>(::dlsym(library, "Query"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(::dlsym(library, "RunQuery"), nullptr);
  char own[] = "not the library's";
  char header[kHeaderCapacity] = {};
  char* reply = own;
  int length = 0;
  query("#ProtocolVersion#\n", header, &reply, &length);
  EXPECT_STREQ(header, "Success       4\n");
  EXPECT_STREQ(reply, "1.0\n");
  EXPECT_EQ(length, 4);
  reply = nullptr;  // as our client did: null before each call
  query("#GetClass# none", header, &reply, &length);
  EXPECT_EQ(std::string(header), FormatResponseHeader(false, static_cast<std::size_t>(length)));
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(std::string(reply), Message(kMsgNoElementForKey) + " - none\n");
  EXPECT_STREQ(own, "not the library's");
}

TEST_F(RtLibrary, LogsEveryRequestWhenLoggingIsOn) {
  // The library reads the setting when it starts, once per process, and is
  // never unloaded: a copy of its own is the library a new process loads,
  // whichever test loaded the shared one before.
  const std::string library = domains_ + "/" + win::LinuxLibraryName("ZeltRT.DLL");
  std::filesystem::remove(library);
  std::filesystem::copy_file(VORM_ZELTRT_LIBRARY, library);
  vorm::testing::WriteFile(home_ + "/vorm.ini", "[Halvern Vorm]\nEnableLogging=TRUE\n");
  std::filesystem::create_directories(home_ + "/Logs");
  // Deliberately not at load: loaded without a request (as set-up looks for
  // the export), the library leaves the logs of earlier runs alone.
  void* loaded = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(loaded, nullptr) << ::dlerror();
  EXPECT_FALSE(std::filesystem::exists(home_ + "/Logs/ZeltRTquery.htm"));
  bool failed = true;
  Send("#ProtocolVersion#", failed);
  ::dlclose(loaded);
  Send("#GetClass# a<b>", failed);
  const std::string log = vorm::testing::ReadFile(home_ + "/Logs/ZeltRTquery.htm");
  EXPECT_NE(log.find("#ProtocolVersion#"), std::string::npos) << log;
  EXPECT_NE(log.find("a&lt;b&gt;"), std::string::npos) << log;
  EXPECT_NE(vorm::testing::ReadFile(home_ + "/Logs/ZeltRT.htm").find("ZeltRTquery.htm#Query2"), std::string::npos);
}

}  // namespace
}  // namespace vorm::rt::testing
