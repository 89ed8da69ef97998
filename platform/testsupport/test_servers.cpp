// Registering the build's COM servers in tests; see test_servers.h.
#include "platform/testsupport/test_servers.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/com/comdef.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"

namespace vorm::testing {

bool RegisterBuildServer(const std::string& libraryFile) {
  static std::map<std::string, bool> registered;
  auto known = registered.find(libraryFile);
  if (known != registered.end()) return known->second;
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
  registered[libraryFile] = ok;
  return ok;
}

}  // namespace vorm::testing
