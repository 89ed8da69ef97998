// kestrovedetails OBJECT: the version-control tool's details of one object
// (a selector or a path), printed on the standard output.
#include <iostream>
#include <string>

#include "platform/tools/versioncontrol/programs/describe.h"

namespace {

// Checks the command line and leaves the work to DescribeObject, whose result becomes the exit
// status. Help and wrong calls are settled before that, so they need no store.
constexpr const char* kHelp =
    "Usage: kestrovedetails OBJECT\n"
    "\n"
    "Prints the version-control tool's details of one object of the store the\n"
    "registry names: OBJECT is its selector, extended path, path or tag (tried in\n"
    "that order), one argument taken as it is. Exit status: 0 described, 1 the\n"
    "store cannot be read or holds no such object, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  kestrovedetails /vobs/main/readme.txt\n";

int WrongCall(const std::string& what) {
  std::cerr << "kestrovedetails: " << what << " (kestrovedetails --help tells how to call it)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program's own name, so one object makes it 2.
  if (argc != 2) return WrongCall(argc < 2 ? "no object given" : "it takes one object");
  const std::string object = argv[1];
  if (object == "--help" || object == "-h") {
    std::cout << kHelp;
    return 0;
  }
  // rfind from position 0 matches only at the start. A text with a single dash, such as "-x",
  // still goes on as an object.
  if (object.rfind("--", 0) == 0) return WrongCall("unknown option " + object);
  return vorm::kestrove::DescribeObject("kestrovedetails", object, std::cout, std::cerr);
}
