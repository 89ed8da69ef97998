// What the library's registration writes and removes: the class, its
// ProgIDs and threading model, and the adapter key the core finds it under,
// leaving other adapters' keys in place.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/modules.h"
#include "adapters/testcore/registryrows.h"
#include "platform/win/registry.h"

namespace {

constexpr const char* kAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Zelt8";
constexpr const char* kOtherAdapterKey = "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Other";
constexpr const char* kClsid = "{679DF0B0-03A2-4D5E-B656-66C4B76A919A}";

using adaptertest::KeyExists;
using adaptertest::RegistryText;

using Entry = HRESULT (*)();

Entry Export(const char* name) {
  HMODULE library = LoadLibraryA(VORM_ZELTPASK);
  return library ? reinterpret_cast<Entry>(GetProcAddress(library, name)) : nullptr;
}

TEST(ZeltPaskModule, RegistrationWritesTheClassAndTheAdapterKeyAndRemovesOnlyItsOwn) {
  const Entry reg = Export("DllRegisterServer");
  const Entry unreg = Export("DllUnregisterServer");
  ASSERT_TRUE(reg && unreg);
  ASSERT_EQ(reg(), S_OK);
  const std::string clsidKey = std::string("CLSID\\") + kClsid;
  const struct {
    HKEY root;
    std::string key, value, expected;
  } cases[] = {
      {HKEY_LOCAL_MACHINE, kAdapterKey, "Name", "Mox"},
      {HKEY_LOCAL_MACHINE, kAdapterKey, "ConnectData", "QYXZeltPask.QYXZeltPaskAdapterInstance"},
      {HKEY_CLASSES_ROOT, clsidKey, "", "Halvern QYX ZeltPask Adapter Instance"},
      {HKEY_CLASSES_ROOT, clsidKey + "\\InprocServer32", "ThreadingModel", "Both"},
      {HKEY_CLASSES_ROOT, "QYXZeltPask.QYXZeltPaskAdapterInstance\\CLSID", "", kClsid},
      {HKEY_CLASSES_ROOT, "QYXZeltPask.QYXZeltPaskAdapterInstance\\CurVer", "",
       "QYXZeltPask.QYXZeltPaskAdapterInstance.1"},
      {HKEY_CLASSES_ROOT, "QYXZeltPask.QYXZeltPaskAdapterInstance.1\\CLSID", "", kClsid},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistryText(c.root, c.key, c.value), c.expected) << c.key;
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, clsidKey + "\\Programmable"));

  // Another adapter under the same parent keeps its key.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kOtherAdapterKey, "Name", "Other"), 0);
  ASSERT_EQ(unreg(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAdapterKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, clsidKey));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOtherAdapterKey, "Name"), "Other");

  // Alone, the adapter takes its empty parents with it.
  ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, kOtherAdapterKey), ERROR_SUCCESS);
  ASSERT_EQ(reg(), S_OK);
  ASSERT_EQ(unreg(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));

  // A parent that holds a setting of its own keeps it, and so do the keys above.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI", "Version", "5"), 0);
  ASSERT_EQ(reg(), S_OK);
  ASSERT_EQ(unreg(), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters"));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI", "Version"), "5");
}

}  // namespace
