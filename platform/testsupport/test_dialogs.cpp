#include "platform/testsupport/test_dialogs.h"

#include <gtest/gtest.h>

namespace vorm::testing {

std::shared_ptr<vorm::win::ScriptedDriver> ScriptDialogs(const std::string& script) {
  auto driver = vorm::win::ScriptedDriver::FromText(script);
  driver->SetFailureHandler([](const std::string& message) { ADD_FAILURE() << "dialog driver: " << message; });
  vorm::win::SetDialogDriver(driver);
  return driver;
}

}  // namespace vorm::testing
