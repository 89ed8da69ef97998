// vormreport: starts a remote report from outside the word processor. It
// attaches to the running word processor or starts it in this process
// ("Word.Application"), makes it visible, finds the installation folder
// (VORM_HOME of the product's registry key, the user's first, else the
// machine's, which is then copied to the user's), writes the report's
// locator into the user's LOCATOR value and opens a new document from the
// wizard template "wizards/vorm remote report.wiz" of the installation folder. The
// add-in takes it from there: it reads LOCATOR back, removes it and runs its
// remote-report wizard. The locator is the change-request tracker's, made
// from a record's fields, or one of any domain given whole (--locator).
//
// The password comes from the command line, else from the environment
// variable VORMREPORT_PASSWORD, else from a prompt without echo when
// standard input is a terminal. It is never printed and never written to
// the registry: the word processor runs in this process, and the login is
// handed to its add-in directly. The variable is taken out of the
// environment as soon as it is read, before anything is started, so that
// no program the run starts inherits it, and its bytes are wiped where the
// process's first environment block held them (/proc/<pid>/environ).
//
// Failures are messages on standard error and a non-zero exit code (below).
// A report the add-in took but did not make (its domain is not registered,
// no template was chosen, a log-in was refused or cancelled, the generation
// made nothing or was cancelled) ends with a code of its own and the
// add-in's reason; what goes wrong inside a report that was made (errors
// marked in the document, or in the web page's error page) the add-in and
// the web-page generator tell the user themselves. The word processor ends with the
// process: it is quit when the report has run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "launcher/locator.h"

namespace vorm::launcher {

enum ExitCode : int {
  kExitOk = 0,                   // a report was made
  kExitUsage = 2,                // bad arguments or locator
  kExitNoWordProcessor = 3,      // the word processor can be neither attached nor started
  kExitNoInstallation = 4,       // VORM_HOME is in neither registry key
  kExitTemplateMissing = 5,      // the wizard template is not in the installation folder
  kExitDocumentNotCreated = 6,   // the word processor refused the new document
  kExitWordProcessorFailed = 7,  // a call of the word processor failed
  kExitReportNotStarted = 8,     // no add-in took the locator
  kExitNothingMade = 9,          // the add-in took the locator but made no report
};

inline constexpr const char* kPasswordVariable = "VORMREPORT_PASSWORD";

// The whole program: arguments, then the report. Help goes to `out`,
// messages to `err`.
int RunLauncher(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// Overwrites, in the program's own argument vector (which every local user
// can read in /proc/<pid>/cmdline while it runs), the bytes of a password
// given as an argument: the fourth field, given alone or inside the
// one-argument quoted form. Called as soon as the arguments are copied.
void WipePasswordArguments(int argc, char** argv);

// The report of this locator and its login.
int StartRemoteReport(const ReportLocator& locator, std::ostream& err);

}  // namespace vorm::launcher
