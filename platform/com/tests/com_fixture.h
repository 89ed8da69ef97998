// What the COM runtime's tests share: the test server, a fixture that gives
// each test an apartment and a clean runtime, and small text helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com/interfaces.h"

namespace vorm::comtest {

// Full path of the test server library, libVormComTestServer.so.
std::string ServerLibraryPath();
// Registers the test server's classes through its DllRegisterServer (once).
void RegisterTestServer();
// The server's module lock count (its live objects and server locks).
LONG ServerLockCount();

// The description in the thread's error information (taken), or "".
std::string TakeErrorDescription();

// UTF-16 <-> byte strings for BSTRs and OLE strings.
std::u16string W(const std::string& text);
std::string A(const OLECHAR* text);

// A BSTR freed at the end of the scope.
class Bstr {
 public:
  explicit Bstr(const std::string& text = {});
  ~Bstr();
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
  BSTR* Receive();
  std::string Text() const { return A(b_); }

 private:
  BSTR b_ = nullptr;
};

// Each test runs in a single-threaded apartment with the test server
// registered, and leaves the runtime as it found it.
class ComTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace vorm::comtest
