// Scripts of domain-extension files run as programs: an argument vector,
// never a shell, and a time limit. The arguments are values of domain
// objects, which must not be able to change what command runs, and a
// script that hangs must not hold the generation.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

class VormStatus;

namespace vorm::domains {

// Runs arguments[0] with the whole vector as its arguments, its standard
// output captured. A program that does not start, fails to end in time (it
// is ended) or ends with a non-zero code sets `status` to kStatusCommandFailed
// (kMsgCommandNotStarted, kMsgCommandWaitFailed and kMsgCommandExitStatus,
// with the command line as insert); `output` holds
// what the program wrote, carriage returns removed.
void RunProgram(const std::vector<std::string>& arguments, std::string& output, VormStatus& status);

// The time a script may run, in milliseconds (60 seconds unless changed).
unsigned ScriptTimeLimit();
void SetScriptTimeLimit(unsigned milliseconds);

// The command as one line for messages: the arguments joined by blanks.
VormString CommandLineText(const std::vector<std::string>& arguments);

}  // namespace vorm::domains
