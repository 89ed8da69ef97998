/*
 * Both functions make a driver, from text or from a file written first, and hand it to Install,
 * which sets the failure handler before the driver is put in place, so that an early failure is
 * reported too.
 */
#include "platform/testsupport/test_dialogs.h"

#include <gtest/gtest.h>

#include "platform/testsupport/test_folders.h"

namespace vorm::testing {
namespace {

std::shared_ptr<vorm::win::ScriptedDriver> Install(std::shared_ptr<vorm::win::ScriptedDriver> driver) {
  // ADD_FAILURE marks the test as failed but lets it run on.
  driver->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "dialog driver: " << message; });
  vorm::win::SetDialogDriver(driver);
  return driver;
}

}  // namespace

std::shared_ptr<vorm::win::ScriptedDriver> ScriptDialogs(const std::string& script) {
  return Install(vorm::win::ScriptedDriver::FromText(script));
}

std::shared_ptr<vorm::win::ScriptedDriver> AnswerDialogsFromFile(const std::string& script) {
  const std::string file = WriteFile(NewFolder("answers") + "/dialogs.answers", script);
  return Install(vorm::win::ScriptedDriver::FromFile(file));
}

}  // namespace vorm::testing
