// The template writers' command line; see writerarguments.h.
#include "addin/templates/writerarguments.h"

#include <exception>
#include <iostream>
#include <iterator>

namespace vorm::addin::templates {

namespace {

// The result is false in every case, so that a caller can report and leave in one return
// statement.
bool WrongCall(const TemplateWriterCall& call, const std::string& what, int& exitStatus, std::ostream& err) {
  err << call.program << ": " << what << " (" << call.program << " --help tells how to call it)" << std::endl;
  exitStatus = kExitWrongCall;
  return false;
}

// Words up to three, digits from 4 on.
std::string Number(size_t count) {
  static const char* const kWords[] = {"none", "one", "two", "three"};
  return count < std::size(kWords) ? kWords[count] : std::to_string(count);
}

}  // namespace

// The first argument that settles the matter ends the reading: "home --help" prints the usage,
// while "-x --help" is a wrong call. After false, `folders` may hold those read so far.
bool ReadWriterArguments(const TemplateWriterCall& call, const std::vector<std::string>& arguments,
                         std::vector<std::string>& folders, int& exitStatus, std::ostream& out, std::ostream& err) {
  folders.clear();
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      out << call.usage;
      exitStatus = kExitAfterHelp;
      return false;
    }
    // A lone "-" counts as an option too. The test for empty guards the look at the first
    // character.
    if (!argument.empty() && argument[0] == '-') return WrongCall(call, "unknown option " + argument, exitStatus, err);
    if (argument.empty()) return WrongCall(call, "an empty folder name", exitStatus, err);
    folders.push_back(argument);
  }
  if (folders.empty() && call.fewestFolders > 0) return WrongCall(call, "no folder given", exitStatus, err);
  if (folders.size() < call.fewestFolders || folders.size() > call.mostFolders) {
    // With one to two folders allowed and three given, the line says "it takes one or two folders,
    // not three".
    std::string wanted = Number(call.fewestFolders);
    if (call.mostFolders != call.fewestFolders) wanted += " or " + Number(call.mostFolders);
    wanted += call.mostFolders == 1 ? " folder" : " folders";
    return WrongCall(call, "it takes " + wanted + ", not " + Number(folders.size()), exitStatus, err);
  }
  return true;
}

int RunTemplateWriter(const TemplateWriterCall& call, int argc, char** argv,
                      const std::function<void(const std::vector<std::string>& folders)>& write) {
  std::vector<std::string> folders;
  int exitStatus = kExitWritten;
  // Skips argv[0], the program's own name, so argc must be at least 1.
  if (!ReadWriterArguments(call, std::vector<std::string>(argv + 1, argv + argc), folders, exitStatus, std::cout,
                           std::cerr))
    return exitStatus;
  try {
    write(folders);
  } catch (const std::exception& e) {
    // Files written before the failure stay. Something thrown that is not a std::exception passes
    // on to the caller.
    std::cerr << call.program << ": " << e.what() << std::endl;
    return kExitNotWritten;
  }
  return kExitWritten;
}

}  // namespace vorm::addin::templates
