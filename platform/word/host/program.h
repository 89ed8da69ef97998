// The wordhost program: the word processor run headless from a command line
// and a script. RunProgram is its main; `wordhost --help` says the rest.
#pragma once

#include <string>
#include <vector>

namespace vorm::word::host {

// Runs the program; returns its exit status: 0 when every step did what it
// said, 1 when a step failed (the step and the reason on standard error),
// 2 for a wrong command line.
int RunProgram(int argc, char** argv);

// One step of a script, split into words; `line` is where it stood.
struct ScriptStep {
  int line = 0;
  std::string text;                 // as written, for messages
  std::vector<std::string> words;   // the verb first
  std::string answer;               // an `answer` step's entries for the dialog driver
};

// Parses a script; false with a reason naming the line.
bool ParseScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error);

// The help text.
const char* UsageText();

}  // namespace vorm::word::host
