// vormsetup: registers the build's COM servers and the installation folders.
//
//   vormsetup [--unregister] [--libdir DIR] [--home DIR] [--user-data DIR]
//             [--startup DIR] [--registry DIR] [--verbose]
#include <cstring>
#include <iostream>
#include <string>

#include "apps/vormsetup/setup.h"
#include "platform/win/registry.h"

namespace {

// Printed whole by --help on standard output. The defaults it names are not applied in main, which
// leaves an option that was not given as an empty string for WithDefaults in setup.cpp to fill, so
// a changed default must be changed in both places.
constexpr const char* kHelp =
    "Usage: vormsetup [--unregister] [--libdir DIR] [--home DIR] [--user-data DIR]\n"
    "                 [--startup DIR] [--registry DIR] [--verbose]\n"
    "\n"
    "Installs the build for this user: registers its COM servers, writes VORM_HOME\n"
    "and USER_DATA under HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvern Software\\VormWord,\n"
    "makes the user-data folder, links the macro library into the word processor's\n"
    "start-up folder, and prints the folders it used.\n"
    "\n"
    "  --unregister     undoes it\n"
    "  --libdir DIR     the folder of the build's libraries (default: the program's own)\n"
    "  --home DIR       the installation folder VORM_HOME (default: ../home beside the program)\n"
    "  --user-data DIR  the user-data folder (default: ${XDG_DATA_HOME:-$HOME/.local/share}/vorm)\n"
    "  --startup DIR    the word processor's start-up folder (default: STARTUP-PATH of its\n"
    "                   settings, else startup in the user-data folder)\n"
    "  --registry DIR   the registry's folder (default: $VORM_REGISTRY, else ~/.config/vorm/registry)\n"
    "  --verbose, -v    says each step\n"
    "\n"
    "Exit status: 0 done, 1 a step failed, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  build/release/bin/vormsetup && build/release/bin/wordhost --help\n";

// One line: what is wrong, and where the usage is.
int Usage(const std::string& problem) {
  // Goes to standard error, and the status 2 is handed back so that main can end with it in one
  // statement.
  std::cerr << "vormsetup: " << problem << " (vormsetup --help tells how to call it)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vorm::setup::SetupOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves `i` past it, so the loop does not read the
    // folder as an option. Only a missing argument fails: "--home --verbose" makes "--verbose" the
    // home folder.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string registry;
    if (arg == "--unregister") {
      options.unregister = true;
    } else if (arg == "--verbose" || arg == "-v") {
      options.verbose = true;
    } else if (arg == "--libdir") {
      if (!value(options.libraryFolder)) return Usage("--libdir needs a folder");
    } else if (arg == "--home") {
      if (!value(options.homeFolder)) return Usage("--home needs a folder");
    } else if (arg == "--user-data") {
      if (!value(options.userDataFolder)) return Usage("--user-data needs a folder");
    } else if (arg == "--startup") {
      if (!value(options.startupFolder)) return Usage("--startup needs a folder");
    } else if (arg == "--registry") {
      if (!value(registry)) return Usage("--registry needs a folder");
      // Takes effect at once rather than through `options`, and has to come before RunSetup, which
      // reads and writes the registry.
      vorm::win::SetRegistryFolder(registry);
    } else if (arg == "--help" || arg == "-h") {
      // Ends the program before any set-up step; arguments after --help are not looked at, but a
      // wrong one before it has already returned 2.
      std::cout << kHelp;
      return 0;
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  // Reached only when every argument was understood, so a wrong call registers nothing.
  vorm::setup::SetupResult result = vorm::setup::RunSetup(options, std::cout);
  if (!result.problem.empty()) std::cerr << "vormsetup: " << result.problem << "\n";
  // A failed check and a failed step both give 1; the steps' own messages went to standard output.
  return result.ok ? 0 : 1;
}
