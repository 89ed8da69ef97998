// The add-in's guard around the handlers the word processor calls: whatever
// a handler throws is answered as an HRESULT with the error information,
// logged with the handler's name and shown; nothing goes back to the word
// processor.
#include "addin/handlerguard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "base/messageids.h"
#include "base/status.h"
#include "platform/com/comdef.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_errors.h"

namespace {

TEST(HandlerGuardTest, WhatAHandlerThrowsIsLoggedShownAndAnswered) {
  struct Case {
    const char* name;
    std::function<HRESULT()> body;
    HRESULT hr;
    std::string text;
  };
  const Case cases[] = {
      {"a COM error", []() -> HRESULT { throw _com_error(E_ACCESSDENIED); }, E_ACCESSDENIED,
       _com_error(E_ACCESSDENIED).ErrorMessage()},
      {"a status", []() -> HRESULT { throw VormStatus(kStatusCommandFailed, "the step failed"); }, E_FAIL,
       "the step failed"},
      {"a standard exception", []() -> HRESULT { throw std::runtime_error("broken"); }, E_FAIL, "broken"},
      {"no exception class", []() -> HRESULT { throw 42; }, E_UNEXPECTED, vorm::atl::kUnexpectedFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"" + c.text + "\"\n");
    ::testing::internal::CaptureStderr();
    HRESULT hr = S_OK;
    EXPECT_NO_THROW(hr = vorm::addin::GuardHandler("OnTest", c.body));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(hr, c.hr);
    EXPECT_NE(log.find("*** VormWordAddIn::OnTest: " + c.text), std::string::npos) << log;
    EXPECT_EQ(vorm::testing::TakeErrorDescription(), c.text);
    EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << "the failure was not shown";
  }
  // A handler that does its work answers what it answers, and shows nothing.
  auto driver = vorm::testing::ScriptDialogs();
  EXPECT_EQ(vorm::addin::GuardHandler("OnTest", [] { return S_FALSE; }), S_FALSE);
  EXPECT_FALSE(driver->Failed());
}

}  // namespace
