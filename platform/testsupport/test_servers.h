// COM servers of the build in a test: a server library from the build's
// library folder registered as the set-up program registers it, so that
// tests create its classes by ProgID.
#pragma once

#include <string>

namespace vorm::testing {

// Registers lib<name> of the build's library folder ("libVormSuite.so");
// false, after a test failure naming why, when it cannot be loaded or its
// DllRegisterServer fails. Every call registers it again: a test before may
// have unregistered it from the registry that the tests of a process share.
bool RegisterBuildServer(const std::string& libraryFile);

// Unregisters it again, for a test that leaves the registry as it found it:
// a server registered by one test (the add-in, which a word processor
// started later in the process would connect) is there for the next ones.
void UnregisterBuildServer(const std::string& libraryFile);

}  // namespace vorm::testing
