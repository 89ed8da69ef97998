// The command runner: other programs started through the shell. Three ways:
// through the C runtime's `system` (success only), detached (returns at
// once), and captured (waits and returns what the command printed).
//
// The shell is /bin/sh, unless the environment variable VormComSpec (else
// ComSpec) names another; its value may carry options of its own and the
// shell is always given "-c" and the whole command as one argument.
// Failures are reported in the status: kStatusCommandFailed for a command that
// fails, kStatusNotAvailable for a detached command that cannot be started.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"

class VormStatus;

// Runs the command with `system`; ok only when it returns 0.
void RunSystemCommand(const VormString& command, VormStatus& status);
// Starts the command without waiting for it.
void RunDetachedCommand(const VormString& command, VormStatus& status);
// Runs `program`, a blank and `arguments`, waits for the end and returns what
// it printed, carriage returns dropped. The program text is run as it is;
// the arguments (blank-separated, double quotes grouping) are each quoted
// for the shell, so no argument can change what the command does. Failures:
// the command cannot be started or waited for, prints "@scriptFailed@", ends
// with a status other than 0, or outlives the time limit of the setting
// VormCommandTimeLimit (seconds; none when unset or 0). The command runs in
// a process group of its own; past its time the whole group is ended, so
// nothing it started in the background lives on.
void RunCapturedCommand(const VormString& program, const VormString& arguments, VormString& output,
                        VormStatus& status);
void RunCapturedCommand(const VormString& command, VormString& output, VormStatus& status);
// The system's text for an error code, line end included; "" when none.
VormString SystemErrorText(int code);
// Puts double quotes around a text that holds a blank and no double quote.
void QuoteIfBlank(VormString& text);

namespace vorm::base {

// The argument vector that runs `command` through the shell.
std::vector<std::string> ShellCommand(const std::string& command);
// Each argument of `arguments` (blanks separate, double quotes group and are
// dropped, "" is an empty argument) in single quotes, joined by blanks.
std::string QuoteArgumentsForShell(const std::string& arguments);
// Starts the program of `arguments` (no shell involved) without waiting.
// False, with kStatusNotAvailable and kMsgProgramNotStarted followed by the
// command in the status, when it cannot be started.
bool StartDetached(const std::vector<std::string>& arguments, VormStatus& status);
// Hands a file or an address to the shell's "Open" (platform/win/shellopen.h):
// the desktop's opener shows it, or, with no browser here, one line on
// standard error says where it is. False, with the status of StartDetached,
// when the opener cannot be started.
bool OpenWithShell(const std::string& pathOrAddress, VormStatus& status);

}  // namespace vorm::base
