// Standard output and error of a test process, put back when the object
// goes: the generator's start-up sends them into its own log file.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace webgentest {

class SavedOutput {
 public:
  SavedOutput() : out_(::dup(1)), err_(::dup(2)) {}
  ~SavedOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out_, 1);
    ::dup2(err_, 2);
    ::close(out_);
    ::close(err_);
  }
  SavedOutput(const SavedOutput&) = delete;
  SavedOutput& operator=(const SavedOutput&) = delete;

 private:
  int out_, err_;
};

}  // namespace webgentest
