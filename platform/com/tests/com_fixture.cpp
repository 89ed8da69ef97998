/*
 * Loads the test server to register it or read its lock count, converts text, and frames each test
 * with COM initialisation and a runtime reset.
 */
#include "platform/com/tests/com_fixture.h"

#include "platform/com/errorinfo.h"
#include "platform/com/runtime.h"
#include "platform/com/tests/server/testserver.h"
#include "platform/win/codepage.h"
#include "platform/win/modules.h"

namespace vorm::comtest {

std::string ServerLibraryPath() { return VORM_COM_TEST_SERVER; }

void RegisterTestServer() {
  // Runs once per process. A failure is remembered, so later tests stop at the assertion below as
  // well.
  static const bool registered = [] {
    HMODULE server = LoadLibraryA(ServerLibraryPath().c_str());
    EXPECT_NE(server, nullptr) << vorm::win::LastLoaderError();
    if (!server) return false;
    auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(server, "DllRegisterServer"));
    HRESULT hr = reg ? reg() : E_FAIL;
    EXPECT_EQ(hr, S_OK);
    FreeLibrary(server);
    return hr == S_OK;
  }();
  ASSERT_TRUE(registered);
}

LONG ServerLockCount() {
  // A server already in memory only gains a reference here, so the count read is that of the live
  // objects. FreeLibrary gives the reference back.
  HMODULE server = LoadLibraryA(ServerLibraryPath().c_str());
  // -1 cannot be mistaken for the 0 of an idle server.
  if (!server) return -1;
  auto count = reinterpret_cast<ServerLockCountFunction>(GetProcAddress(server, kServerLockCountExport));
  LONG n = count ? count() : -1;
  FreeLibrary(server);
  return n;
}

std::string TakeErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  std::string out = A(text);
  SysFreeString(text);
  return out;
}

std::u16string W(const std::string& text) { return vorm::win::ToUtf16(text); }

std::string A(const OLECHAR* text) { return text ? vorm::win::FromUtf16(std::u16string_view(text)) : std::string(); }

Bstr::Bstr(const std::string& text) {
  if (!text.empty()) {
    std::u16string w = W(text);
    b_ = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  }
}

Bstr::~Bstr() { SysFreeString(b_); }

BSTR* Bstr::Receive() {
  // The callee overwrites the pointer without freeing what it held, so the old string must go
  // first.
  SysFreeString(b_);
  b_ = nullptr;
  return &b_;
}

void ComTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  RegisterTestServer();
}

void ComTest::TearDown() {
  EXPECT_EQ(ServerLockCount(), 0) << "objects of the test server outlived the test";
  vorm::com::ResetRuntimeForTests();
}

}  // namespace vorm::comtest
