// A child program for the process tests. The first argument picks what it
// does:
//   exit N            ends with code N
//   sleep MS          sleeps, then ends with 0
//   write FILE ARGS   writes each further argument on a line of FILE
//   print OUT ERR     writes OUT to standard output and ERR to standard error
//   env NAME          prints the variable's value, or "<unset>"
//   cwd               prints the current folder
//   fds               prints how many files above the standard three are open
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "sleep" && argc > 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "write" && argc > 2) {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
    return out ? 0 : 101;
  }
  if (mode == "print" && argc > 3) {
    std::fputs(argv[2], stdout);
    std::fputs(argv[3], stderr);
    return 0;
  }
  if (mode == "env" && argc > 2) {
    const char* value = std::getenv(argv[2]);
    std::fputs(value ? value : "<unset>", stdout);
    return 0;
  }
  if (mode == "cwd") {
    char buffer[4096];
    std::fputs(getcwd(buffer, sizeof buffer) ? buffer : "?", stdout);
    return 0;
  }
  if (mode == "fds") {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 102;
    int count = 0;
    while (dirent* entry = readdir(dir)) {
      const int fd = std::atoi(entry->d_name);
      if (entry->d_name[0] != '.' && fd > 2 && fd != dirfd(dir)) ++count;
    }
    closedir(dir);
    std::printf("%d", count);
    return 0;
  }
  return 100;
}
