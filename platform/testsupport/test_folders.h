// Folders of a test process. Every test program runs with a scratch folder of
// its own, removed when the program ends; the registry folder and the
// user-data folder of the process lie inside it, never in the user's home.
#pragma once

#include <string>

namespace vorm::testing {

// The scratch folder of this test process.
const std::string& ScratchFolder();

// A new empty folder inside the scratch folder, named after `hint`.
std::string NewFolder(const std::string& hint);

// Writes `content` to `path`, creating its folder; returns the path.
std::string WriteFile(const std::string& path, const std::string& content);

// Reads a whole file, or "" when it cannot be read.
std::string ReadFile(const std::string& path);

// The folder holding the build's libraries and programs (the output folders
// of CMake), for tests that load a library or start a program of the build.
std::string BuildLibraryFolder();
std::string BuildProgramFolder();

}  // namespace vorm::testing
