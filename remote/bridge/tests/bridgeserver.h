// The bridge server of the build, registered in the test's own registry and
// fed from the test fixture.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/bridge/fixture.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

inline void RegisterBridgeServer() {
  HMODULE library = LoadLibraryA(VORM_BRIDGE_SERVER);
  ASSERT_NE(library, nullptr);
  auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
  ASSERT_EQ(entry(), S_OK);
  vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, vorm::bridge::kBridgeKey, vorm::bridge::kFixtureValue,
                                 std::string(VORM_BRIDGE_FIXTURES) + "/bridge.json");
}
