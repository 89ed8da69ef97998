// Writes the real-time model domain's description file as its classes
// answer: vormrtdescription FILE (the repository's home/domains/ZeltRT.dom).
#include <cstdio>
#include <stdexcept>
#include <string>

#include "rtdomain/description/classdescription.h"

namespace {

constexpr int kExitWrongCall = 2;

constexpr const char* kHelp =
    "Usage: vormrtdescription FILE\n"
    "\n"
    "Writes the description file of the real-time model domain ZeltRT (its classes,\n"
    "attributes and relations) as the domain library's classes answer, to FILE; an\n"
    "existing FILE is replaced. Exit status: 0 written, 1 FILE could not be\n"
    "written, 2 a wrong call.\n"
    "\n"
    "Example:\n"
    "  vormrtdescription home/domains/ZeltRT.dom\n";

// Returns the exit status so that main can report and leave in one statement.
int WrongCall(const std::string& what) {
  std::fprintf(stderr, "vormrtdescription: %s (vormrtdescription --help tells how to call it)\n", what.c_str());
  return kExitWrongCall;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is given only when it is the sole argument; "--help FILE" falls through to the loop below
  // and is refused as an unknown option.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // Runs before the count is checked, so "-x FILE" is reported as an unknown option and not as too
  // many files. A file whose name starts with "-" has to be given with a path, as "./-name".
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') return WrongCall("unknown option " + std::string(argv[i]));
  if (argc != 2) return WrongCall(argc < 2 ? "no file given" : "it takes one file");
  try {
    // The description is complete before Write is called, so a std::logic_error from a class
    // leaves an existing FILE as it was.
    const vorm::rt::FileStatus written = vorm::rt::DescribeDomainClasses().Write(argv[1]);
    if (!written.ok()) {
      std::fprintf(stderr, "vormrtdescription: %s cannot be written\n", argv[1]);
      return 1;
    }
  } catch (const std::logic_error& e) {
    std::fprintf(stderr, "vormrtdescription: %s\n", e.what());
    return 1;
  }
  return 0;
}
