// The COM boundary: what a method body throws becomes an HRESULT and error
// information, and never leaves the method.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "adapters/framework/errors.h"
#include "adapters/framework/frwlog.h"
#include "adapters/framework/stringparam.h"
#include "adapters/framework/tests/test_helpers.h"
#include "platform/com/atl/guard.h"
#include "platform/com/errorinfo.h"
#include "platform/testsupport/test_folders.h"

using frwtest::TakeErrorDescription;

namespace {

class ErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetErrorInfo(0, nullptr); }
  void TearDown() override { SetErrorInfo(0, nullptr); }
};

TEST_F(ErrorsTest, FrameworkExceptionGivesItsMessage) {
  HRESULT hr = FRWComMethod([]() -> HRESULT { throw FRWException(kFRWMsgCannotLocate, "Folder"); });
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80048203));
  EXPECT_EQ(TakeErrorDescription(), "Cannot locate artifact Folder");
}

// On purpose an unwrapped COM error is not rewritten as message 501.
TEST_F(ErrorsTest, ComErrorKeepsItsHResultAndDescription) {
  // Without any description: the HRESULT and an empty text.
  HRESULT hr = FRWComMethod([]() -> HRESULT { _com_issue_error(E_ACCESSDENIED); });
  EXPECT_EQ(hr, E_ACCESSDENIED);
  EXPECT_EQ(TakeErrorDescription(), "");
  // The thread's error information stands in for a missing one.
  hr = FRWComMethod([]() -> HRESULT {
    FRWReportError(u"the tool went away", E_FAIL);
    throw _com_error(RPC_E_DISCONNECTED);
  });
  EXPECT_EQ(hr, RPC_E_DISCONNECTED);
  EXPECT_EQ(TakeErrorDescription(), "the tool went away");
}

// Something missing, or a value that cannot be converted, is said as such:
// never with the error information an earlier call left on the thread (a
// tool's running-object lookup that fell back to starting it).
TEST_F(ErrorsTest, AMissingThingIsSaidInsteadOfTheThreadsEarlierError) {
  const struct {
    HRESULT code;
    const char* text;
  } cases[] = {
      {E_POINTER, "An object or value the request needs is missing."},
      {DISP_E_TYPEMISMATCH, "A value is not of the type the request needs."},
      {DISP_E_BADVARTYPE, "A value is not of the type the request needs."},
      {DISP_E_OVERFLOW, "A value is too large for the type the request needs."},
  };
  for (const auto& c : cases) {
    const HRESULT hr = FRWComMethod([&]() -> HRESULT {
      FRWReportError(u"No object of class {X} is running.", MK_E_UNAVAILABLE);
      _com_issue_error(c.code);
    });
    EXPECT_EQ(hr, c.code);
    EXPECT_EQ(TakeErrorDescription(), c.text);
  }
}

TEST_F(ErrorsTest, BareCodesPassUnchanged) {
  EXPECT_EQ(FRWComMethod([]() -> HRESULT { throw static_cast<HRESULT>(E_ACCESSDENIED); }), E_ACCESSDENIED);
  EXPECT_EQ(TakeErrorDescription(), std::nullopt);
  EXPECT_EQ(FRWComMethod([]() -> HRESULT { throw static_cast<long>(E_ABORT); }), E_ABORT);
  EXPECT_EQ(FRWComMethod([]() -> HRESULT { throw 0L; }), S_OK);
}

TEST_F(ErrorsTest, NoOtherExceptionCrossesTheBoundary) {
  // A reading error of an argument text is a failure, never a success code.
  HRESULT hr = FRWComMethod([]() -> HRESULT {
    CStringParam bad(u"File(");
    return S_OK;
  });
  EXPECT_TRUE(FAILED(hr));
  hr = FRWComMethod([]() -> HRESULT { throw std::runtime_error("broken"); });
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(TakeErrorDescription(), "broken");
  hr = FRWComMethod([]() -> HRESULT { throw std::bad_alloc(); });
  EXPECT_EQ(hr, E_OUTOFMEMORY);
  // What is no exception class at all is answered at the boundary too.
  EXPECT_NO_THROW(hr = FRWComMethod([]() -> HRESULT { throw "a bare text"; }));
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_EQ(TakeErrorDescription(), vorm::atl::kUnexpectedFailure);
}

TEST_F(ErrorsTest, ReportingReturnsInsteadOfThrowing) {
  HRESULT hr = S_OK;
  EXPECT_NO_THROW(hr = FRWReportError(u"Cannot locate artifact Folder", static_cast<HRESULT>(0x80048203)));
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80048203));
  EXPECT_NO_THROW(hr = FRWExceptionToHResult(FRWException(kFRWMsgGenericError)));
  EXPECT_EQ(hr, static_cast<HRESULT>(0x80048202));
  EXPECT_EQ(TakeErrorDescription(), "Generic error occurred");
}

TEST_F(ErrorsTest, KernelExceptionsAreLoggedWhileTheLogIsOpen) {
  const std::string path = vorm::testing::NewFolder("frwlog") + "/frw.log";
  KException silent(E_FAIL, u"not written");
  ASSERT_TRUE(FRWOpenLog(path));
  FRWReportError(u"Cannot locate artifact 100%", E_FAIL);
  KException empty(E_FAIL, u"");
  FRWWriteLogLine("%1 stays as written");
  FRWCloseLog();
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.description, u"");
  const std::string log = vorm::testing::ReadFile(path);
  const std::string separator(64, '-');
  EXPECT_EQ(log.find("not written"), std::string::npos);
  // Each line: MM/DD/YY HH:MM:SS|text
  const std::regex line(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d\|(.*))");
  std::vector<std::string> texts;
  std::istringstream lines(log);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, line)) << text;
    texts.push_back(match[1]);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{separator, "Kernel Exception: Cannot locate artifact 100%", separator,
                                             separator, "Kernel Exception: ", separator, "%1 stays as written"}));
}

}  // namespace
