// kestrovetool describe [-graphical] OBJECT: the version-control tool's
// description of one object (a selector or a path), printed on the standard
// output; -graphical asks for the tool's picture of it, which this build
// shows as the same text.
#include <iostream>
#include <string>

#include "platform/tools/versioncontrol/programs/describe.h"

namespace {

constexpr const char* kHelp =
    "Usage: kestrovetool describe [-graphical] OBJECT\n"
    "\n"
    "Prints the version-control tool's description of one object of the store the\n"
    "registry names: OBJECT is its selector, extended path, path or tag (tried in\n"
    "that order). -graphical asks for the tool's picture of it, which this build\n"
    "shows as the same text. Exit status: 0 described, 1 the store cannot be read\n"
    "or holds no such object, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  kestrovetool describe -graphical /vobs/main/readme.txt\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kHelp;
    return 0;
  }
  const bool graphical = argc == 4 && std::string(argv[2]) == "-graphical";
  if (argc < 3 || std::string(argv[1]) != "describe" || (argc == 4 && !graphical) || argc > 4) {
    std::cerr << "kestrovetool: wrong call (kestrovetool --help tells how to call it)\n";
    return 2;
  }
  return vorm::kestrove::DescribeObject(graphical ? "kestrovetool describe -graphical" : "kestrovetool describe",
                                        argv[argc - 1], std::cout, std::cerr);
}
