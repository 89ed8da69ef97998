// Registering the build's COM servers in tests; see test_servers.h.
#include "platform/testsupport/test_servers.h"

#include <gtest/gtest.h>

#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"

namespace vorm::testing {

bool RegisterBuildServer(const std::string& libraryFile) {
  HMODULE server = LoadLibraryA((BuildLibraryFolder() + "/" + libraryFile).c_str());
  EXPECT_NE(server, nullptr) << libraryFile << ": " << vorm::win::LastLoaderError();
  bool ok = false;
  if (server) {
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
    const HRESULT hr = reg ? reg() : E_FAIL;
    EXPECT_EQ(hr, S_OK) << libraryFile;
    FreeLibrary(server);
    ok = hr == S_OK;
  }
  return ok;
}

}  // namespace vorm::testing
