/*
 * Runs a program to its end within a time limit and hands back its output and outcome. RunProgram
 * checks the vector, starts the process hidden, waits, then collects output and exit code; once a
 * process has started, its handle is closed on both ways out. The joined command line serves
 * messages only.
 */
#include "domains/scriptrunner.h"

#include <algorithm>

#include "base/messageids.h"
#include "base/status.h"
#include "platform/win/handles.h"
#include "platform/win/process.h"

namespace vorm::domains {

namespace {

// Held in a function so that getter, setter and RunProgram share one value.
unsigned& TimeLimit() {
  static unsigned limit = 60000;
  return limit;
}

}  // namespace

unsigned ScriptTimeLimit() { return TimeLimit(); }
void SetScriptTimeLimit(unsigned milliseconds) { TimeLimit() = milliseconds; }

VormString CommandLineText(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line.push_back(' ');
    line += arguments[i];
  }
  return VormString(line);
}

void RunProgram(const std::vector<std::string>& arguments, std::string& output, VormStatus& status) {
  output.clear();
  VormString command = CommandLineText(arguments);
  if (arguments.empty() || arguments[0].empty()) {
    status = VormStatus(kStatusCommandFailed, kMsgCommandNotStarted, command);
    return;
  }
  vorm::win::ProcessOptions options;
  options.hidden = true;
  options.standardOutput = vorm::win::ProcessOptions::Output::Capture;
  HANDLE process = vorm::win::StartProcess(arguments, options);
  if (process == nullptr) {
    status = VormStatus(kStatusCommandFailed, kMsgCommandNotStarted, command);
    return;
  }
  DWORD waited = WaitForSingleObject(process, TimeLimit());
  if (waited != WAIT_OBJECT_0) {
    // A script that hangs must not hold the generation: end it and report.
    TerminateProcess(process, 1);
    // Termination is only begun by the call above; this wait lets the process really end before
    // its handle is closed.
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
    status = VormStatus(kStatusCommandFailed, kMsgCommandWaitFailed, command);
    return;
  }
  std::string captured;
  vorm::win::GetCapturedOutput(process, &captured, nullptr);
  // Starts as a failure, so an exit code that cannot be read is not taken for success.
  DWORD exitCode = 1;
  GetExitCodeProcess(process, &exitCode);
  CloseHandle(process);
  captured.erase(std::remove(captured.begin(), captured.end(), '\r'), captured.end());
  output = captured;
  // The output is already stored, so the caller also sees what a failing program wrote.
  if (exitCode != 0) {
    status =
        VormStatus(kStatusCommandFailed, kMsgCommandExitStatus, command, VormString(std::to_string(exitCode).c_str()));
    return;
  }
  status = OkStatus();
}

}  // namespace vorm::domains
