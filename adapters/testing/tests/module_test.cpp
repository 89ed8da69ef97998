// What the library's registration writes and removes: the class with its
// two ProgIDs and threading model, and the adapter key under which the
// core finds the domain "Gorvane".
#include <gtest/gtest.h>

#include <string>

#include "adapters/testcore/registryrows.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace {

constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Wrenmark";
constexpr const char* kClsid = "{B94DD1B3-FCBC-4C24-9AC7-93E5FA45D435}";
constexpr const char* kProgId = "KDVIWrenmark.WrenmarkAdapter";
constexpr const char* kVersionedProgId = "KDVIWrenmark.WrenmarkAdapter.1";

using adaptertest::KeyExists;
using adaptertest::RegistryText;

using Entry = HRESULT (*)();

Entry Export(const char* name) {
  HMODULE library = LoadLibraryA(VORM_WRENMARK);
  return library ? reinterpret_cast<Entry>(GetProcAddress(library, name)) : nullptr;
}

TEST(WrenmarkModule, RegisteringTwiceLeavesOneSetOfKeysAndUnregisteringRemovesThem) {
  const Entry reg = Export("DllRegisterServer");
  const Entry unreg = Export("DllUnregisterServer");
  ASSERT_TRUE(reg && unreg);
  const std::string clsidKey = std::string("CLSID\\") + kClsid;
  // What an earlier registration left under the class key and the adapter
  // key goes: both are replaced whole.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CLASSES_ROOT, clsidKey + "\\LocalServer32", "", "/old/server"), 0);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kAdapterKey, "Version", "1"), 0);
  ASSERT_EQ(reg(), S_OK);
  ASSERT_EQ(reg(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\LocalServer32"));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kAdapterKey, "Version"), "<none>");
  const struct {
    HKEY root;
    std::string key, value, expected;
  } rows[] = {
      {HKEY_LOCAL_MACHINE, kAdapterKey, "Name", "Gorvane"},
      {HKEY_LOCAL_MACHINE, kAdapterKey, "ConnectData", kClsid},
      {HKEY_CLASSES_ROOT, clsidKey, "", "KDVI Wrenmark Adapter Class"},
      {HKEY_CLASSES_ROOT, clsidKey + "\\ProgID", "", kVersionedProgId},
      {HKEY_CLASSES_ROOT, clsidKey + "\\VersionIndependentProgID", "", kProgId},
      {HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {HKEY_CLASSES_ROOT, kProgId, "", "KDVI Wrenmark Adapter Class"},
      {HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CLSID", "", kClsid},
      {HKEY_CLASSES_ROOT, std::string(kProgId) + "\\CurVer", "", kVersionedProgId},
      {HKEY_CLASSES_ROOT, kVersionedProgId, "", "KDVI Wrenmark Adapter Class"},
      {HKEY_CLASSES_ROOT, std::string(kVersionedProgId) + "\\CLSID", "", kClsid},
  };
  for (const auto& row : rows) EXPECT_EQ(RegistryText(row.root, row.key, row.value), row.expected) << row.key;
  // No type library and no Programmable key.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\Programmable"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\TypeLib"));

  ASSERT_EQ(unreg(), S_OK);
  for (const auto& [root, key] : {std::pair{HKEY_LOCAL_MACHINE, std::string(kAdapterKey)},
                                  std::pair{HKEY_CLASSES_ROOT, clsidKey},
                                  std::pair{HKEY_CLASSES_ROOT, std::string(kProgId)},
                                  std::pair{HKEY_CLASSES_ROOT, std::string(kVersionedProgId)}})
    EXPECT_FALSE(KeyExists(root, key)) << key;
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));

  // The other tests of this program reach the adapter by its registration.
  EXPECT_EQ(reg(), S_OK);
}

}  // namespace
