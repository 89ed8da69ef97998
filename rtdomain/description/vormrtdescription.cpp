// Writes the real-time model domain's description file as its classes
// answer: vormrtdescription FILE (the repository's home/domains/ZeltRT.dom).
#include <cstdio>
#include <stdexcept>
#include <string>

#include "rtdomain/description/classdescription.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: vormrtdescription FILE\n");
    return 2;
  }
  try {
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
