// vormsetup: registers the build's COM servers and the installation folders.
//
//   vormsetup [--unregister] [--libdir DIR] [--home DIR] [--user-data DIR]
//             [--startup DIR] [--registry DIR] [--verbose]
#include <cstring>
#include <iostream>

#include "apps/vormsetup/setup.h"
#include "platform/win/registry.h"

namespace {

int Usage(const char* problem) {
  if (problem) std::cerr << "vormsetup: " << problem << "\n";
  std::cerr << "usage: vormsetup [--unregister] [--libdir DIR] [--home DIR] [--user-data DIR] [--startup DIR] "
               "[--registry DIR] [--verbose]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  vorm::setup::SetupOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
      vorm::win::SetRegistryFolder(registry);
    } else if (arg == "--help" || arg == "-h") {
      return Usage(nullptr);
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  vorm::setup::SetupResult result = vorm::setup::RunSetup(options, std::cout);
  return result.ok ? 0 : 1;
}
