// The failure wrapper of the add-in's commands: a failure nobody expected
// ends the command with the unexpected-error message, and the log and
// standard error name the command, where in the template the generator
// stood when it noted a place, and the failure's own text.
#include "addin/commandwrapper.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "generator/core/failureplace.h"
#include "platform/com/comdef.h"
#include "platform/testsupport/test_dialogs.h"

namespace {

// Deliberately the message carries the failure's own words on a second
// line: the fixed text alone names nothing the user could act on.
TEST(CommandWrapperTest, AnUnexpectedFailureIsNamedInTheLogAndOnStandardError) {
  struct Case {
    const char* name;
    std::function<int()> body;
    std::string place;  // noted by the generator before the failure
    std::string text;   // the failure's own
  };
  const Case cases[] = {
      {"a COM error in a section",
       []() -> int { throw _com_error(E_ACCESSDENIED); },
       "writing DISPLAY part.Name, after \"Key\" in the section MASTER part over FileRecord, after \"Table\"",
       _com_error(E_ACCESSDENIED).ErrorMessage()},
      {"a standard exception, no place", []() -> int { throw std::runtime_error("row 3 has 1 cell"); }, "",
       "row 3 has 1 cell"},
      {"no exception class", []() -> int { throw 42; }, "", "an exception of no known kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto driver = vorm::testing::ScriptDialogs("messagebox ok\n");
    if (!c.place.empty()) vorm::generator::NoteFailurePlace(c.place);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(vorm::addin::RunWrapped("GenerateReport", c.body), 0);
    const std::string output = ::testing::internal::GetCapturedStderr();
    const std::string line = "The command GenerateReport ended on an unexpected error" +
                             (c.place.empty() ? std::string() : " while " + c.place) + ": " + c.text;
    EXPECT_NE(output.find("*** " + line + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find("vorm: " + line + "\n"), std::string::npos) << output;
    // The place is the failure's: the next one starts without it.
    EXPECT_EQ(vorm::generator::TakeFailurePlace(), "");
    EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << "the failure was not shown";
  }
}

}  // namespace
