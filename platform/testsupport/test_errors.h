// The COM error a call raised, for tests of code that fails the way the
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

}  // namespace vorm::testing
