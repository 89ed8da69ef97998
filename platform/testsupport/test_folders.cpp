/*
 * Keeps one scratch path per process, inherited through VORM_TEST_SCRATCH or made on first use,
 * and numbers new folders beneath it. Writing and reading take whatever path they are given, and
 * the build's folders derive from the platform library folder.
 */
#include "platform/testsupport/test_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win/modules.h"

namespace fs = std::filesystem;

namespace vorm::testing {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    // An inherited path is used as it stands, neither created nor checked here.
    if (const char* inherited = std::getenv("VORM_TEST_SCRATCH")) return std::string(inherited);
    std::string pattern = (fs::temp_directory_path() / "vorm-test-XXXXXX").string();
    // Fills in the six X's in place, so `pattern` then holds the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create the test scratch folder");
    return pattern;
  }();
  return folder;
}

std::string NewFolder(const std::string& hint) {
  // A test run again in a new process shares the scratch folder, whose
  // names its own count would give again: a name taken is passed over.
  static int counter = 0;
  for (;;) {
    const fs::path p = fs::path(ScratchFolder()) / (hint + "-" + std::to_string(++counter));
    // A hint may contain a slash: "a/b" needs "a" before "a/b-1" can be made.
    fs::create_directories(p.parent_path());
    if (fs::create_directory(p)) return p.string();
  }
}

std::string WriteFile(const std::string& path, const std::string& content) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string BuildLibraryFolder() { return vorm::win::PlatformLibraryFolder(); }

std::string BuildProgramFolder() {
  // The sibling of the library folder: "/build/lib" gives "/build/bin".
  return (fs::path(vorm::win::PlatformLibraryFolder()).parent_path() / "bin").string();
}

}  // namespace vorm::testing
