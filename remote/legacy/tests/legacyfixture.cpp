// The shared fixture of the legacy-domain tests: see legacyfixture.h.
#include "remote/legacy/tests/legacyfixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/resources.h"
#include "base/settingstore.h"
#include "base/stringfunctions.h"
#include "commands/remoteschema.h"
#include "domains/domainhandle.h"
#include "domains/object.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "remote/legacy/domainlibrary.h"
#include "remote/legacy/domainstartup.h"
#include "remote/legacy/remoteobject.h"

namespace vorm::legacy::testing {

namespace {

// Gives each legacy-domain test a new home folder and clears domains, caches and setting overrides
// after it. SetUp points VORM_HOME at the folder, and the test then adds libraries and
// descriptions to its domains subfolder. The request log lives in the Orchard library itself, so
// Requests, ForgetRequests and LiveReplies reach it through exported functions looked up by name.
template <typename Function>
Function OrchardExport(const char* name) {
  static HMODULE module = LoadLibraryA(VORM_ORCHARD_LIBRARY);
  // The cast is unchecked, so Function has to match the exported signature exactly.
  return reinterpret_cast<Function>(GetProcAddress(module, name));
}

}  // namespace

void LegacyTest::SetUp() {
  // Static, so the messages are loaded once for the whole run.
  static const bool loaded = vorm::base::LoadResourceStrings(VORM_SHIPPED_MESSAGES);
  ASSERT_TRUE(loaded);
  ::unsetenv("VORM_HOME");
  home_ = vorm::testing::NewFolder("home");
  domains_ = home_ + "/domains";
  std::filesystem::create_directories(domains_);
  BindSettingOverride("VORM_HOME", VormString(home_));
  // The library stays loaded between tests, and its log with it.
  ForgetRequests();
}

// Domains go first, while the library cache, loaders and overrides they worked with are still in
// place.
void LegacyTest::TearDown() {
  DestroyAllDomains();
  SetCurrentDocumentPath(VormString());
  ResetDomainLibraryCache();
  ResetDynamicSchemaReader();
  SetRemoteSchemaServices(RemoteSchemaServices());
  vorm::remote::SetRemoteDomainLoaders(vorm::remote::RemoteDomainLoaders());
  vorm::base::ResetSettingOverrides();
}

void LegacyTest::AddLibrary(const std::string& domain, const char* library) {
  const std::string target = domains_ + "/" + vorm::win::LinuxLibraryName(domain + ".DLL");
  // Throws if the link exists, so a test can add each domain's library only once.
  std::filesystem::create_symlink(library, target);
}

std::string LegacyTest::AddDescription(const std::string& fileName, const std::string& text) {
  return vorm::testing::WriteFile(domains_ + "/" + fileName, text);
}

std::string LegacyTest::AddOrchardDescription(const std::string& fileName) {
  std::ifstream in(std::string(VORM_TEST_DATA) + "/orchard.dom");
  std::stringstream text;
  text << in.rdbuf();
  return AddDescription(fileName, text.str());
}

int LegacyTest::LiveReplies() { return OrchardExport<int (*)()>("OrchardLiveReplies")(); }

// The text is copied into the string, so it outlives a later ForgetRequests.
std::string LegacyTest::Requests() { return OrchardExport<const char* (*)()>("OrchardRequests")(); }

void LegacyTest::ForgetRequests() { OrchardExport<void (*)()>("OrchardForgetRequests")(); }

std::string Message(unsigned id, const std::string& insert1, const std::string& insert2) {
  // The code 0 does not matter; only the text is used.
  return VormStatus(0, id, VormString(insert1), VormString(insert2)).getText().str();
}

std::string Message(unsigned id, const std::string& insert1, const std::string& insert2, const std::string& insert3) {
  return FormatResourceString(id, VormString(insert1), VormString(insert2), VormString(insert3)).str();
}

}  // namespace vorm::legacy::testing
