// Dialogs in a test: a scripted dialog driver for the boxes and dialogs the
// test expects. A dialog the script does not answer fails the test (it is
// reported, never waited on).
#pragma once

#include <memory>
#include <string>

#include "platform/win/driver_scripted.h"

namespace vorm::testing {

// Installs a scripted driver answering from `script` (empty: no dialog is
// expected) and returns it, so the test can read what was shown.
std::shared_ptr<vorm::win::ScriptedDriver> ScriptDialogs(const std::string& script = "");

// The same, with the script written to an answers file first and read from
// there, as a user's answers file ($VORM_ANSWERS) is.
std::shared_ptr<vorm::win::ScriptedDriver> AnswerDialogsFromFile(const std::string& script);

}  // namespace vorm::testing
