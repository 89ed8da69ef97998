// vormreport: see launcher.h.
#include <iostream>
#include <string>
#include <vector>

#include "launcher/launcher.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return vorm::launcher::RunLauncher(arguments, std::cout, std::cerr);
}
