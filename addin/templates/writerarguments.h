// The command line of the programs that write templates (vormtemplates and
// the examples' writers): each takes folders, `--help` (or `-h`) prints its
// usage, and a wrong call gets one line on standard error that says what is
// wrong and how to get the usage.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vorm::addin::templates {

struct TemplateWriterCall {
  const char* program;  // its name, as the user calls it
  const char* usage;    // what --help prints
  size_t fewestFolders;
  size_t mostFolders;
};

// The exit status of a run that ends with reading its command line: the
// usage was asked for, or the call was wrong.
inline constexpr int kExitAfterHelp = 0;
inline constexpr int kExitWritten = 0;
inline constexpr int kExitNotWritten = 1;
inline constexpr int kExitWrongCall = 2;

// The folders given, in `folders`; true when the program goes on. False
// with the exit status in `exitStatus` when it ends here, after the usage
// (on `out`) or the line that says what is wrong (on `err`).
bool ReadWriterArguments(const TemplateWriterCall& call, const std::vector<std::string>& arguments,
                         std::vector<std::string>& folders, int& exitStatus, std::ostream& out, std::ostream& err);

// A writer's main: reads the command line, then has `write` write into the
// folders given. Returns the exit status; a `write` that throws has its
// reason said on standard error.
int RunTemplateWriter(const TemplateWriterCall& call, int argc, char** argv,
                      const std::function<void(const std::vector<std::string>& folders)>& write);

}  // namespace vorm::addin::templates
