// What the domain layer and the command model need of the platform beyond
// the base library: the platform's locale order of texts, and running a
// script program with an argument vector and a time limit.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

class VormStatus;

namespace vorm::domains {

// The platform's locale order of two texts (negative, 0, positive): letters
// ignoring case first, then lower case before upper case, then the bytes;
// 0 only for equal texts. With `ignoreCase`, texts equal but for the case of
// ASCII letters compare 0.
int CompareTextLocale(const VormString& a, const VormString& b, bool ignoreCase);

// Runs a program with its arguments as an argument vector (never through a
// shell), its standard output captured, within the script time limit. A
// program that does not start, fails to end in time (it is ended) or ends
// with a non-zero code sets `status` to code 62; `output` holds what the
// program wrote, carriage returns removed. `commandText` names the command in
// messages.
void RunProgram(const std::vector<std::string>& arguments, std::string& output, VormStatus& status);

// The time a script may run, in milliseconds (60 seconds unless changed).
unsigned ScriptTimeLimit();
void SetScriptTimeLimit(unsigned milliseconds);

// The command as one line for messages: the arguments joined by blanks.
VormString CommandLineText(const std::vector<std::string>& arguments);

}  // namespace vorm::domains
