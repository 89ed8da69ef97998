// The tool's registration: its ProgID, in any case, names its class, whose
// in-process server is the tool's library; unregistering removes both.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "platform/com/guid.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/tools/rtmodeller/objects.h"
#include "platform/win/registry.h"

namespace {

using vorm::rtmodeller::kApplicationClsid;

// The outcome of the read is not checked: a missing key is meant to show as an empty path, which
// the test compares against once the class is unregistered.
std::string ServerOf(const CLSID& clsid) {
  std::string path;
  vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "CLSID\\" + vorm::com::FormatGuid(clsid) + "\\InprocServer32",
                                "", path);
  return path;
}

TEST(RtModellerRegistration, TheProgIdNamesTheToolsClassInAnyCaseUntilUnregistered) {
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
  // The last spelling also carries the version suffix, so both the plain and the versioned ProgID
  // must lead to the same class.
  for (const char16_t* progId : {u"ZeltRT.Application", u"ZeltRT.application", u"ZELTRT.APPLICATION.1"}) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, kApplicationClsid);
  }
  const std::string library = vorm::testing::BuildLibraryFolder() + "/libZeltRTModeller.so";
  EXPECT_NE(ServerOf(kApplicationClsid).find("libZeltRTModeller.so"), std::string::npos);

  // Loading the library directly gives access to its registration entry points without creating an
  // object. RTLD_NOW resolves the library's symbols here, so an unresolved one fails at this line
  // with the text of dlerror.
  void* module = dlopen(library.c_str(), RTLD_NOW);
  ASSERT_NE(module, nullptr) << dlerror();
  using Entry = HRESULT (*)();
  auto unregister = reinterpret_cast<Entry>(dlsym(module, "DllUnregisterServer"));
  auto reregister = reinterpret_cast<Entry>(dlsym(module, "DllRegisterServer"));
  ASSERT_NE(unregister, nullptr);
  ASSERT_NE(reregister, nullptr);
  // From here to the re-registration the checks are EXPECTs: a failing ASSERT would return at once
  // and leave the class unregistered for the tests that follow.
  EXPECT_EQ(unregister(), S_OK);
  CLSID gone{};
  EXPECT_TRUE(FAILED(CLSIDFromProgID(u"ZeltRT.Application", &gone)));
  EXPECT_EQ(ServerOf(kApplicationClsid), "");
  EXPECT_EQ(reregister(), S_OK) << "the other tests of this program find it registered";
  dlclose(module);
}

}  // namespace
