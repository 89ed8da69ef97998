// The test set-up of the data-services domains (kdvi_fixture.h).
#include "remote/kdvi/tests/kdvi_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "adapters/files/settings.h"
#include "base/resources.h"
#include "base/settings.h"
#include "domains/attribute.h"
#include "domains/loginprompt.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "remote/alias/aliasfile.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/startup.h"
#include "ui/dialogs/logindialog.h"

namespace vorm::kdvitest {

// Builds the process-wide setting the data-service domains need, namely registered servers,
// adapter entries, alias files and COM, and then starts the domains once for a whole suite.
// Registry, environment and home folder come first, because the start-up runs against them. The
// per-test hooks change just the log-ins and the prompt, so a suite's tests share its domains. The
// static helpers turn names and text into classes, arguments, objects and values.
HRESULT CallServerEntry(const char* path, const char* entryName) {
  // The module stays loaded after the call. A library that does not load and an entry that is not
  // exported both give E_FAIL.
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entryName));
  return entry != nullptr ? entry() : E_FAIL;
}

HRESULT RegisterLibrary(const char* path) { return CallServerEntry(path, "DllRegisterServer"); }

void SetFolvanTextLimit(DWORD limit) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, folvan::kAdapterKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // EXPECT rather than ASSERT, so that a failed write still reaches RegCloseKey.
  EXPECT_EQ(RegSetValueExA(key, folvan::kTextLimitValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit),
                           sizeof limit),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void KdviDomainsTest::SetUpTestSuite() { SetUpDomains(nullptr); }

void KdviDomainsTest::SetUpDomains(const std::function<void(const std::string& home)>& more) {
  ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SOURCE_DIR "/home/domains/vorm.rsc"));
  for (const char* library : {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN, VORM_KDVI_TEST_ADAPTER})
    ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
  // The test adapter serves a second domain under the requirements tool's
  // name, whose log-ins may be silent.
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Sarv", "Name",
                                 "Sarv");
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Sarv",
                                 "ConnectData", "{CE6B8290-B463-4689-A2F8-8BD768A53263}");
  // A second view of the test adapter hidden by its alias file, and the
  // alias file of the requirements domain.
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Attic", "Name",
                                 "Attic");
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Attic",
                                 "ConnectData", "{CE6B8290-B463-4689-A2F8-8BD768A53263}");
  const std::string home = vorm::testing::NewFolder("home");
  std::filesystem::create_directories(home + "/domains/kdvi");
  vorm::testing::WriteFile(home + "/domains/kdvi/Attic.als", "[Attic]\nHIDE=\n");
  vorm::testing::WriteFile(home + "/domains/kdvi/Sarv.als", kSarvAliases);
  // The last argument overwrites a home left by an earlier suite in the same process.
  setenv("VORM_HOME", home.c_str(), 1);
  // Alias files are looked up in the home folder found first in the
  // process: each suite has a home of its own.
  vorm::remote::ResetAliasHome();
  // Runs after the fixture's own entries and files, so it can add to or replace them, but before
  // CoInitialize. The nullptr from SetUpTestSuite makes an empty function, which is skipped.
  if (more) more(home);
  // The settings file of silent log-ins lives in the user-data folder.
  std::filesystem::create_directories(std::getenv("USER_DATA"));
  // The registry names the same folder as the environment variable, which nothing here sets: it
  // must come from the test run.
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, VormRegistryKey, "USER_DATA", std::getenv("USER_DATA"));
  // SUCCEEDED also accepts S_FALSE, COM already initialised on this thread, which needs its
  // matching CoUninitialize just the same.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

// COM goes down after the domains, since a domain can hold interface pointers such as its root
// artifact.
void KdviDomainsTest::TearDownTestSuite() {
  CleanAllDomains();
  vorm::kdvi::StopDataServiceDomains();
  DestroyAllDomains();
  CoUninitialize();
  vorm::base::ResetResourceStrings();
}

// COM, resource strings, registry and alias files stay as they are. A failed ASSERT leaves this
// function, not the calling test.
void KdviDomainsTest::RestartDomains() {
  CleanAllDomains();
  vorm::kdvi::StopDataServiceDomains();
  DestroyAllDomains();
  VormStatus status;
  vorm::kdvi::StartDataServiceDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

// The log-in dialog asks, as in the add-in.
void KdviDomainsTest::SetUp() {
  // A log-in remembered by one test would otherwise serve the next without a dialog.
  vorm::kdvi::ResetLogins();
  vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt);
}

// With no factory installed, a log-in ends as cancelled instead of showing a dialog.
void KdviDomainsTest::TearDown() { vorm::domains::SetLoginPromptFactory(nullptr); }

VormClass KdviDomainsTest::Class(const char* domain, const char* name) {
  VormStatus status;
  VormDomainHandle handle(domain, status);
  // ASSERT needs a void function, so a failed look-up is recorded and the class is returned
  // regardless.
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  VormClass cls(handle, name, status);
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  return cls;
}

VormAttributeValue KdviDomainsTest::Argument(const VormClass& cls, const char* name, const std::string& value,
                                             int type) {
  return VormAttributeValue(VormAttribute(name, type, cls), VormValue(VormString(value), type == VormValue::Filename));
}

VormObject KdviDomainsTest::Open(const VormClass& cls, const std::string& value, VormStatus& status) {
  // The class must have at least one connector argument. For Library that is Name, so "City" opens
  // Library(Name='City').
  const VormAttribute& first = *cls.getConnectorArguments().ItemAt(0);
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  arguments.Append(VormAttributeValue(first, VormValue(VormString(value), false)));
  return VormObject(cls, arguments, status, VormObject::ConnectorMode);
}

VormString KdviDomainsTest::Value(const VormObject& object, const char* attribute, VormStatus& status) {
  VormStatus classStatus;
  VormAttribute found = object.getClass(classStatus).findAttribute(attribute, status);
  // An empty result can also be a real value; the caller tells them apart by status.
  if (!status.isOk()) return VormString();
  return object.getAttributeValue(found, status).toString();
}

// Google Test allows one stderr capture at a time, so a second log must wait until this one is
// read or destroyed.
CapturedLog::CapturedLog() { ::testing::internal::CaptureStderr(); }

// Ends a capture the test never read, so that standard error is restored.
CapturedLog::~CapturedLog() { text(); }

std::string CapturedLog::text() {
  // Fetching the text ends the capture, so it happens once. Later calls return the same text,
  // without anything written since.
  if (!taken_) {
    text_ = ::testing::internal::GetCapturedStderr();
    taken_ = true;
  }
  return text_;
}

}  // namespace vorm::kdvitest
