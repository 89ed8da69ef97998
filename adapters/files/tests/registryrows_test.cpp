// The registry rows the adapters of files, version control and the tracker
// write when they are registered, side by side: each its class with its
// threading model, the empty "Programmable" key beside it, and the adapter
// key the core finds it under, naming its class.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/modules.h"
#include "adapters/testcore/registryrows.h"
#include "platform/win/registry.h"

namespace {

using adaptertest::KeyExists;
using adaptertest::RegistryText;

HRESULT Call(const char* library, const char* entry) {
  HMODULE module = LoadLibraryA(library);
  if (module == nullptr) return E_FAIL;
  auto function = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, entry));
  return function != nullptr ? function() : E_FAIL;
}

TEST(AdapterRegistryRows, TheThreeAdaptersWriteTheSameRows) {
  const struct {
    const char* library;
    const char* domain;
    const char* clsid;
  } adapters[] = {
      {VORM_FOLVAN, "Folvan", "{2BECF0C4-AFE0-4085-A91F-F28718F9FBB1}"},
      {VORM_KESTROVE, "Kestrove", "{1D1C6A0C-7880-4D11-89FE-DDD6EA09B545}"},
      {VORM_MURREL, "Murrel", "{FD61CD3B-397C-4CEF-9E9D-E8E1DF3ADC0A}"},
  };
  for (const auto& a : adapters) ASSERT_EQ(Call(a.library, "DllRegisterServer"), S_OK) << a.library;
  for (const auto& a : adapters) {
    const std::string classKey = std::string("CLSID\\") + a.clsid;
    const std::string adapterKey = std::string("SOFTWARE\\Halvern Software\\KDVI\\Adapters\\") + a.domain;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel"), "Apartment") << a.domain;
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, classKey + "\\Programmable")) << a.domain;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, adapterKey, "Name"), a.domain);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, adapterKey, "ConnectData"), a.clsid) << a.domain;
  }
}

}  // namespace
