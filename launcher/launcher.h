// vormreport: starts a remote report from outside the word processor. It
// attaches to the running word processor or starts it in this process
// ("Word.Application"), makes it visible, finds the installation folder
// (VORM_HOME of the product's registry key, the user's first, else the
// machine's, which is then copied to the user's), writes the report's
// locator into the user's LOCATOR value and opens a new document from the
// wizard template "vorm remote report.wiz" of the installation folder. The
// add-in takes it from there: it reads LOCATOR back, removes it and runs its
// remote-report wizard.
//
// The password comes from the command line, else from the environment
// variable VORMREPORT_PASSWORD, else from a prompt without echo when
// standard input is a terminal. It is never printed, and LOCATOR never
// keeps it: whatever the add-in did, the launcher removes the value it wrote
// before it ends.
//
// Failures are messages on standard error and a non-zero exit code (below);
// the word processor is left running.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "launcher/locator.h"

namespace vorm::launcher {

enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,                // bad arguments
  kExitNoWordProcessor = 3,      // the word processor can be neither attached nor started
  kExitNoInstallation = 4,       // VORM_HOME is in neither registry key
  kExitTemplateMissing = 5,      // the wizard template is not in the installation folder
  kExitDocumentNotCreated = 6,   // the word processor refused the new document
  kExitWordProcessorFailed = 7,  // a call of the word processor failed
};

inline constexpr const char* kPasswordVariable = "VORMREPORT_PASSWORD";

// The whole program: arguments, then the report. Help goes to `out`,
// messages to `err`.
int RunLauncher(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The report with these fields (the password already filled in).
int StartRemoteReport(const ReportFields& fields, std::ostream& err);

}  // namespace vorm::launcher
