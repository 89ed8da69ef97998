// The bridge server of the build, registered in the test's own registry and
// fed from the test fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "domains/loginprompt.h"
#include "platform/bridge/fixture.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "remote/bridge/credentials.h"
#include "remote/bridge/loader.h"
#include "remote/bridge/session.h"
#include "ui/dialogs/logindialog.h"

// While it lives, the bridge domains ask for a log-in with the log-in
// dialog, as in the add-in.
class LoginDialogInstalled {
 public:
  LoginDialogInstalled() { vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt); }
  ~LoginDialogInstalled() { vorm::domains::SetLoginPromptFactory(nullptr); }
  LoginDialogInstalled(const LoginDialogInstalled&) = delete;
  LoginDialogInstalled& operator=(const LoginDialogInstalled&) = delete;
};

// The fixture: the bridge.json of the tests by default.
inline void RegisterBridgeServer(const std::string& fixture = std::string(VORM_BRIDGE_FIXTURES) + "/bridge.json") {
  HMODULE library = LoadLibraryA(VORM_BRIDGE_SERVER);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_EQ(entry(), S_OK);
  FreeLibrary(library);
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kFixtureValue,
                                 fixture);
}

// The server unregistered and its settings (the fixture) gone, as before the
// test registered it: the tests of a process share one registry, and some
// start with no bridge registered.
inline void UnregisterBridgeServer() {
  HMODULE library = LoadLibraryA(VORM_BRIDGE_SERVER);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllUnregisterServer"));
  ASSERT_NE(entry, nullptr);
  entry();
  FreeLibrary(library);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey);
}

// The bridge domains of the registered server, as the add-in starts them.
inline void StartBridgeForTest() {
  VormStatus status;
  vorm::remote::StartBridgeDomains(status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
}

// Every bridge domain unloaded, the session and the credentials let go, and
// the session's state back to none for the next test.
inline void StopBridgeForTest() {
  KQ_TUnboundedCollection<VormDomainHandle>& domains = GetDomainRegistry().getMainList();
  for (std::uint32_t i = domains.Length(); i-- > 0;)
    if (domains.ItemAt(i)->isDaskinDomain()) GetDomainRegistry().removeDomain(*domains.ItemAt(i));
  vorm::remote::StopBridgeDomains();
  vorm::remote::ResetBridgeSession();
  vorm::remote::ForgetBridgeCredentials();
}

// The registered domain of that name (a failure is the test's).
inline VormDomainHandle RegisteredDomain(const char* name) {
  VormStatus status;
  VormDomainHandle handle(name, status);
  EXPECT_TRUE(status.isOk()) << name;
  return handle;
}
