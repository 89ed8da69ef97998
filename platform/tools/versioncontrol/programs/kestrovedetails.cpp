// kestrovedetails OBJECT: the version-control tool's details of one object
// (a selector or a path), printed on the standard output.
#include <iostream>

#include "platform/tools/versioncontrol/programs/describe.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kestrovedetails OBJECT\n";
    return 2;
  }
  return vorm::kestrove::DescribeObject("kestrovedetails", argv[1], std::cout, std::cerr);
}
