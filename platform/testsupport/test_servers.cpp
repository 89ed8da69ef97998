// Registering the build's COM servers in tests; see test_servers.h.
#include "platform/testsupport/test_servers.h"

#include <gtest/gtest.h>

#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"

namespace vorm::testing {

namespace {

// Calls the server library's entry `name`; E_FAIL, after a test failure
// naming why, when the library cannot be loaded or has no such entry.
HRESULT CallServerEntry(const std::string& libraryFile, const char* name) {
  HMODULE server = LoadLibraryA((BuildLibraryFolder() + "/" + libraryFile).c_str());
  EXPECT_NE(server, nullptr) << libraryFile << ": " << vorm::win::LastLoaderError();
  if (!server) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, name));
  EXPECT_NE(entry, nullptr) << libraryFile << " has no " << name;
  const HRESULT hr = entry ? entry() : E_FAIL;
  FreeLibrary(server);
  return hr;
}

}  // namespace

bool RegisterBuildServer(const std::string& libraryFile) {
  const HRESULT hr = CallServerEntry(libraryFile, "DllRegisterServer");
  EXPECT_EQ(hr, S_OK) << libraryFile;
  return hr == S_OK;
}

void UnregisterBuildServer(const std::string& libraryFile) {
  EXPECT_EQ(CallServerEntry(libraryFile, "DllUnregisterServer"), S_OK) << libraryFile;
}

}  // namespace vorm::testing
