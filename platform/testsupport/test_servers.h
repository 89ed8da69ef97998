// COM servers of the build in a test: a server library from the build's
// library folder registered once per test process, as the set-up program
// registers it, so that tests create its classes by ProgID.
#pragma once

#include <string>

namespace vorm::testing {

// Registers lib<name> of the build's library folder ("libVormSuite.so");
// false, after a test failure naming why, when it cannot be loaded or its
// DllRegisterServer fails. Later calls for the same library answer at once.
bool RegisterBuildServer(const std::string& libraryFile);

}  // namespace vorm::testing
