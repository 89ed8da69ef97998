// kestrovetool describe [-graphical] OBJECT: the version-control tool's
// description of one object (a selector or a path), printed on the standard
// output; -graphical asks for the tool's picture of it, which this build
// shows as the same text.
#include <iostream>
#include <string>

#include "platform/tools/versioncontrol/programs/describe.h"

int main(int argc, char** argv) {
  const bool graphical = argc == 4 && std::string(argv[2]) == "-graphical";
  if (argc < 3 || std::string(argv[1]) != "describe" || (argc == 4 && !graphical) || argc > 4) {
    std::cerr << "usage: kestrovetool describe [-graphical] OBJECT\n";
    return 2;
  }
  return vorm::kestrove::DescribeObject(graphical ? "kestrovetool describe -graphical" : "kestrovetool describe",
                                        argv[argc - 1], std::cout, std::cerr);
}
