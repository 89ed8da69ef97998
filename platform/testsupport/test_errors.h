// The COM error a call raised or left on the thread, for tests of code that fails the way the
// platform does. Any other exception is not caught: it fails the test.
#pragma once

#include <functional>
#include <string>

#include "platform/com/comdef.h"

namespace vorm::testing {

// The error a call raised (S_OK and no description when it raised none).
struct Raised {
  HRESULT hr = S_OK;
  std::string description;
};
Raised Catch(const std::function<void()>& call);

// The description of the error information a failed raw call left on the
// thread, taking it ("" when there is none).
std::string TakeErrorDescription();

}  // namespace vorm::testing
