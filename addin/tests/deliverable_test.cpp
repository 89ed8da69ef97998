// libVormWord.so as the set-up program and the word processor meet it: the
// registry entries its registration writes and removes, its unloading while
// an add-in object lives, and its exports.
#include <gtest/gtest.h>

#include <string>

#include "addin/registration.h"
#include "platform/com/guid.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/host/host.h"
#include "platform/word/om/addins.h"

namespace {

// The class id is spelled out again in the table of expected texts and in the class factory test,
// so a change here has to be made there too.
constexpr const char* kClassKey = "CLSID\\{E15325EF-D340-4427-886C-7D58605F9A0A}";

// The result serves both to load the library and as the expected InprocServer32 text, so
// registration must write the path in exactly this spelling.
std::string Library() { return vorm::testing::BuildLibraryFolder() + "/libVormWord.so"; }

// Any failure to open the key counts as absence, not only a missing key.
bool KeyExists(HKEY root, const std::string& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Reads a text value; an empty name means the key's default value. Failures come back as marker
// texts rather than an empty string, so a failed comparison shows whether the key was missing or
// the value was absent, not REG_SZ or too long for the buffer.
std::string Text(HKEY root, const std::string& key, const char* name = "") {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char data[1024] = {};
  // One byte is held back so that the zeroed buffer still ends the string when the stored data has
  // no terminator of its own.
  DWORD size = sizeof data - 1, type = 0;
  const LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_SZ ? data : "<no text>";
}

// A missing key, a missing value and a wrong type all give -1. Zero would not do, because
// CommandLineSafe is expected to be 0 and an absent value would then pass.
long Number(HKEY root, const std::string& key, const char* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return -1;
  DWORD value = 0, size = sizeof value, type = 0;
  const LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long>(value) : -1;
}

using Entry = HRESULT (*)();

TEST(Deliverable, RegistrationWritesAndRemovesItsEntries) {
  HMODULE module = LoadLibraryA(Library().c_str());
  ASSERT_TRUE(module) << vorm::win::LastLoaderError();
  auto registerServer = reinterpret_cast<Entry>(GetProcAddress(module, "DllRegisterServer"));
  auto unregisterServer = reinterpret_cast<Entry>(GetProcAddress(module, "DllUnregisterServer"));
  // A fatal check, since both pointers are called below.
  ASSERT_TRUE(registerServer && unregisterServer);
  ASSERT_EQ(registerServer(), S_OK);

  const std::string classKey = kClassKey;
  const std::string addIn = vorm::addin::AddInRegistryKey();
  // The table is used twice: after registration for the values, after unregistration for the keys
  // alone. Rows that share a key, such as the two for InprocServer32, then just repeat the same
  // check.
  struct Case {
    HKEY root;
    std::string key;
    const char* name;
    std::string value;
  } texts[] = {
      {HKEY_CLASSES_ROOT, "VormWord.AddIn.1", "", "VormWordAddIn Class"},
      {HKEY_CLASSES_ROOT, "VormWord.AddIn.1\\CLSID", "", "{E15325EF-D340-4427-886C-7D58605F9A0A}"},
      {HKEY_CLASSES_ROOT, "VormWord.AddIn", "", "VormWordAddIn Class"},
      {HKEY_CLASSES_ROOT, "VormWord.AddIn\\CLSID", "", "{E15325EF-D340-4427-886C-7D58605F9A0A}"},
      {HKEY_CLASSES_ROOT, "VormWord.AddIn\\CurVer", "", "VormWord.AddIn.1"},
      {HKEY_CLASSES_ROOT, classKey, "", "VormWordAddIn Class"},
      {HKEY_CLASSES_ROOT, classKey + "\\ProgID", "", "VormWord.AddIn.1"},
      {HKEY_CLASSES_ROOT, classKey + "\\VersionIndependentProgID", "", "VormWord.AddIn"},
      {HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "", Library()},
      {HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {HKEY_CLASSES_ROOT, classKey + "\\TypeLib", "", "{F29FAAF7-AC67-4173-9918-BD059AC8818F}"},
      {HKEY_CLASSES_ROOT, "TypeLib\\{F29FAAF7-AC67-4173-9918-BD059AC8818F}\\1.0", "", "VormWord 1.0 Type Library"},
      {HKEY_CURRENT_USER, addIn, "FriendlyName", "VormWordAddin"},
      {HKEY_CURRENT_USER, addIn, "Description", "Vorm MS Word AddIn"},
  };
  for (const Case& c : texts) EXPECT_EQ(Text(c.root, c.key, c.name), c.value) << c.key << " " << c.name;
  // Only the key's presence is checked here. The two numbers below stand outside the table because
  // Text accepts nothing but REG_SZ.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, classKey + "\\Programmable"));
  EXPECT_EQ(Number(HKEY_CURRENT_USER, addIn, "LoadBehavior"), 3);
  EXPECT_EQ(Number(HKEY_CURRENT_USER, addIn, "CommandLineSafe"), 0);

  ASSERT_EQ(unregisterServer(), S_OK);
  for (const Case& c : texts) EXPECT_FALSE(KeyExists(c.root, c.key)) << c.key;
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, classKey + "\\Programmable"));
  // The parent keys are shared with other classes and add-ins, so unregistering must remove only
  // the entries beneath them.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, vorm::word::host::kAddInsKey));
  FreeLibrary(module);
}

// The object is made through the library's own class factory, not looked up in the registry, so
// the test needs no registration beforehand.
TEST(Deliverable, StaysLoadedWhileAnAddInObjectLives) {
  CoInitialize(nullptr);
  HMODULE module = LoadLibraryA(Library().c_str());
  ASSERT_TRUE(module);
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(GetProcAddress(module, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<Entry>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_TRUE(getClassObject && canUnload);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromString(u"{E15325EF-D340-4427-886C-7D58605F9A0A}", &clsid), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(clsid, IClassFactory::iid, reinterpret_cast<void**>(&factory)), S_OK);
  AddInDesignerObjects::IDTExtensibility2* addIn = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, AddInDesignerObjects::IDTExtensibility2::iid,
                                    reinterpret_cast<void**>(&addIn)),
            S_OK);
  // The factory goes first, so that the S_FALSE below can only be owed to the add-in object.
  factory->Release();
  EXPECT_EQ(canUnload(), S_FALSE);
  // This drops the only reference the test holds; the answer must then change from S_FALSE to
  // S_OK.
  addIn->Release();
  EXPECT_EQ(canUnload(), S_OK);
  // The library may go only now, because the object's code, Release included, lives in it.
  FreeLibrary(module);
}

// Names are looked up exactly as written and nothing is called. The check is not fatal, so one run
// reports every missing export.
TEST(Deliverable, ExportsEveryCommandAndEntryPoint) {
  HMODULE module = LoadLibraryA(Library().c_str());
  ASSERT_TRUE(module);
  for (const char* name :
       {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer", "DllUnregisterServer", "wdAutoOpen",
        "wdAutoRemove", "AboutVorm", "VormHelp", "VormOptions", "GettingStarted", "GenerateDoc", "GenerateReport",
        "GenerateSection", "GenerateBatch", "UpgradeDocument", "RefreshDomains", "SectionWizard", "AddVormCommand",
        "ModifyVormCommand", "DeleteVormCommand", "EditVormLink", "VisitSource", "AdjustVormLinks", "SelElement",
        "ShowCommands", "OnExtHelp", "CommandsVisible", "SetShowCommands", "QYXHelp", "RemoteReportWizard",
        "mSaveAsWebPage", "mGenerateWebPage"})
    EXPECT_TRUE(GetProcAddress(module, name)) << name;
  FreeLibrary(module);
}

}  // namespace
