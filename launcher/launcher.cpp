#include "launcher/launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

#include "platform/com/errortext.h"
#include "platform/com/runtime.h"
#include "platform/secrets/secrets.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/system.h"

namespace vorm::launcher {
namespace {

constexpr const char* kUserKey = "HKEY_CURRENT_USER\\SOFTWARE\\Halvern Software\\VormWord";
constexpr const char* kMachineKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvern Software\\VormWord";
constexpr const char* kProductKey = "SOFTWARE\\Halvern Software\\VormWord";
constexpr const char* kHomeValue = "VORM_HOME";
constexpr const char* kLocatorValue = "LOCATOR";
constexpr const char* kWizardFolder = "wizards";
constexpr const char* kWizardTemplate = "vorm remote report.wiz";
constexpr const char* kWordProgId = "Word.Application";
// The add-in's library, its entry that takes the report's login, and the
// one that tells what became of the report.
constexpr const char* kAddInModule = "libVormWord.so";
constexpr const char* kHandOverEntry = "HandOverRemoteReportLogin";
constexpr const char* kOutcomeEntry = "TakeRemoteReportOutcome";

constexpr const char* kUsage =
    "Usage: vormreport RECORD [PATH [USER [PASSWORD [PREFIX]]]]\n"
    "       vormreport --locator LOCATOR [--user USER]\n"
    "       vormreport '\"RECORD\" \"PATH\" \"USER\" \"PASSWORD\" \"PREFIX\"'\n"
    "\n"
    "Starts the remote report of a change-request record in the word processor,\n"
    "or, with --locator, the remote report of the objects a locator names in any\n"
    "registered domain. A report as a document goes to the word processor's\n"
    "document folder, a web page to the setting GeneratedRptDir; the launcher\n"
    "says where it went.\n"
    "\n"
    "  RECORD    the record identifier\n"
    "  PATH      the record path (cut at its first \":\")\n"
    "  USER      the user name of the log-in; its password is taken from the\n"
    "            environment variable VORMREPORT_PASSWORD (taken out of the\n"
    "            environment at once), else asked for without echo when run from\n"
    "            a terminal\n"
    "  PASSWORD  best left empty (\"\"): a password given here is overwritten as\n"
    "            soon as it is read, but others can read a command line until then\n"
    "  PREFIX    a path prefix, put before the path with \"::\"\n"
    "  LOCATOR   DOMAIN:CLASS:NAME=VALUE[,NAME=VALUE...][|CLASS:NAME=VALUE...]\n"
    "  --user    with --locator: the user name of the domain's log-in, the\n"
    "            password as for USER\n"
    "\n"
    "Examples:\n"
    "  vormreport --locator \"Folvan:Directory:DirectoryPath=$HOME/data\"\n"
    "  VORMREPORT_PASSWORD=... vormreport DEF00001 'Project\\Sub' ann\n"
    "\n"
    "Exit codes (the reason of a failure is on standard error):\n"
    "  0  a report was made (errors inside it are marked in it, or in a web page's error page)\n"
    "  2  bad arguments or locator\n"
    "  3  no word processor\n"
    "  4  no installation folder\n"
    "  5  the wizard template is missing\n"
    "  6  the new document could not be made\n"
    "  7  the word processor failed\n"
    "  8  no add-in started the report\n"
    "  9  no report was made: log-in refused or cancelled, no template, unknown domain, nothing generated, run cancelled\n";

constexpr long kDoNotSaveChanges = 0;

void Say(std::ostream& err, const std::string& text) { err << "vormreport: " << text << std::endl; }

using vorm::com::ErrorText;

// The log-in's password: given, from the environment, or asked for at a
// terminal. Where none of them gives one, the user is told so before the
// log-in is tried without one: a refusal of the empty password alone would
// read as a wrong password, not as one that never reached the program.
std::string PasswordOf(const std::string& user, const std::string& given, const std::string& fromEnvironment,
                       std::ostream& err) {
  if (!given.empty()) return given;
  if (!fromEnvironment.empty()) return fromEnvironment;
  std::string asked;
  if (::isatty(STDIN_FILENO))
    asked = vorm::secrets::AskSecret("Password for " + user + ": ", STDIN_FILENO, STDERR_FILENO).value_or("");
  if (asked.empty() && !user.empty())
    Say(err, "no password given for " + user + " (" + std::string(kPasswordVariable) +
                 (::isatty(STDIN_FILENO) ? " is not set and none was typed"
                                         : " is not set and standard input is no terminal to ask at") +
                 "): the log-in is tried without one");
  return asked;
}

// One line: what is wrong, and where the usage is.
int UsageError(std::ostream& err, const std::string& text) {
  Say(err, text + " (vormreport --help tells how to call it)");
  return kExitUsage;
}

// COM for the program's run, and the word processor's objects let go of
// before it ends.
class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool ok_;
};

Word::_ApplicationPtr AttachToWord() {
  Word::_ApplicationPtr app;
  IUnknown* running = nullptr;
  if (SUCCEEDED(GetActiveObject(vorm::word::om::CLSID_WordApplication, nullptr, &running)) && running) {
    app = running;  // queries the application interface
    running->Release();
    if (app) return app;
  }
  if (FAILED(app.CreateInstance(kWordProgId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)))
    return nullptr;
  return app;
}

std::string ProfileString(Word::System* system, const char* section, const char* key) {
  return static_cast<const char*>(system->GetPrivateProfileString(_bstr_t(""), _bstr_t(section), _bstr_t(key)));
}

bool LocatorStillHolds(const std::string& written) {
  std::string value;
  return vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kLocatorValue, value) && value == written;
}

// Removes the user's LOCATOR when it still holds what this run wrote: the
// add-in normally took it away already; a run that stopped early must not
// leave a login behind.
class LocatorCleanup {
 public:
  explicit LocatorCleanup(std::string written) : written_(std::move(written)) {}
  ~LocatorCleanup() {
    if (!LocatorStillHolds(written_)) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProductKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, kLocatorValue);
    RegCloseKey(key);
  }
  LocatorCleanup(const LocatorCleanup&) = delete;
  LocatorCleanup& operator=(const LocatorCleanup&) = delete;

 private:
  std::string written_;
};

// The word processor runs in this process, and the add-in in it: the login
// goes to the add-in directly, so that the password never stands in the
// registry. False when the add-in is not loaded here.
bool HandOverLogin(const ReportLocator& locator) {
  HMODULE addIn = GetModuleHandleA(kAddInModule);
  if (addIn == nullptr) return false;
  using HandOver = void (*)(const char* user, const char* password);
  const auto handOver = reinterpret_cast<HandOver>(GetProcAddress(addIn, kHandOverEntry));
  if (handOver == nullptr) return false;
  handOver(locator.user.c_str(), locator.password.c_str());
  return true;
}

// What the add-in made of the report it took: kExitOk when it made it (and
// where it went is said), or cannot say; kExitNothingMade, its reason said,
// when it made none. The reason is said as it is: the add-in masks a log-in
// where it puts one into a text (a locator, an argument, a link), so
// nothing in it needs hiding here.
int ReportOutcome(std::ostream& err) {
  HMODULE addIn = GetModuleHandleA(kAddInModule);
  if (addIn == nullptr) return kExitOk;
  using TakeOutcome = int (*)(char* reason, int size);
  const auto take = reinterpret_cast<TakeOutcome>(GetProcAddress(addIn, kOutcomeEntry));
  if (take == nullptr) return kExitOk;
  char reason[4096] = {};
  const int made = take(reason, sizeof reason);
  if (made == 1 && reason[0] != '\0') Say(err, std::string("The report is ") + reason);
  if (made != 0) return kExitOk;
  Say(err, std::string("No report was made: ") + reason);
  return kExitNothingMade;
}

int RunReport(Word::_Application* app, const ReportLocator& locator, std::ostream& err) {
  app->PutVisible(VARIANT_TRUE);
  Word::SystemPtr system = app->GetSystem();
  std::string home = ProfileString(system, kUserKey, kHomeValue);
  if (home.empty()) {
    home = ProfileString(system, kMachineKey, kHomeValue);
    if (home.empty()) {
      Say(err, "VORM_HOME registry key does not exit in HKCU or HKLM");
      return kExitNoInstallation;
    }
    system->PutPrivateProfileString(_bstr_t(""), _bstr_t(kUserKey), _bstr_t(kHomeValue), _bstr_t(home.c_str()));
  }

  system->PutPrivateProfileString(_bstr_t(""), _bstr_t(kUserKey), _bstr_t(kLocatorValue),
                                  _bstr_t(locator.objects.c_str()));
  LocatorCleanup cleanup(locator.objects);

  const std::string wizard = (std::filesystem::path(home) / kWizardFolder / kWizardTemplate).string();
  std::error_code error;
  if (!std::filesystem::exists(wizard, error)) {
    Say(err, "Installation file \"" + wizard + "\" is missing!");
    return kExitTemplateMissing;
  }
  // A login that cannot be handed over is not written anywhere: without the
  // add-in no report starts, which the check after the new document says.
  if (locator.login) HandOverLogin(locator);
  _variant_t templatePath(wizard.c_str());
  Word::_DocumentPtr document;
  Word::DocumentsPtr documents = app->GetDocuments();
  if (FAILED(documents->raw_Add(&templatePath, vorm::word::om::Missing(), vorm::word::om::Missing(),
                                vorm::word::om::Missing(), &document))) {
    Say(err, "Could not create a new doc with " + std::string(kWizardTemplate));
    return kExitDocumentNotCreated;
  }
  // The add-in takes the locator away when it starts the report.
  if (LocatorStillHolds(locator.objects)) {
    Say(err, "The add-in did not start the remote report: it is not installed or not registered.");
    return kExitReportNotStarted;
  }
  return ReportOutcome(err);
}

}  // namespace

int StartRemoteReport(const ReportLocator& locator, std::ostream& err) {
  ComScope com;
  Word::_ApplicationPtr app = AttachToWord();
  if (!app) {
    Say(err, "Vorm will not start since the word processor (Word.Application) is not installed.");
    return kExitNoWordProcessor;
  }
  int code = kExitOk;
  try {
    code = RunReport(app, locator, err);
  } catch (const _com_error& error) {
    Say(err, "The word processor failed: " + ErrorText(error));
    code = kExitWordProcessorFailed;
  }
  // The word processor runs in this process and cannot outlive it: it is
  // quit as a user quits it, so that the add-in shuts down and writes its
  // log. The report is saved by then; documents left open are not.
  try {
    _variant_t doNotSave(static_cast<long>(kDoNotSaveChanges));
    app->Quit(&doNotSave);
  } catch (const _com_error& error) {
    Say(err, "The word processor did not quit: " + ErrorText(error));
  }
  return code;
}

namespace {

// The arguments that are fields (not options or their values), as the run
// below reads them.
std::vector<char*> FieldArguments(int argc, char** argv) {
  std::vector<char*> fields;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--locator" || argument == "--user") ++i;
    else if (argument.substr(0, 2) != "--") fields.push_back(argv[i]);
  }
  return fields;
}

// The password's bytes in the one-argument quoted form: the fourth field
// between double quotes, to the end of the text when it is not closed.
void WipeQuotedPassword(char* text) {
  const std::string_view view(text);
  size_t from = 0;
  for (int field = 0; field < 4; ++field) {
    const size_t open = view.find('"', from);
    if (open == std::string_view::npos) return;
    const size_t close = std::min(view.find('"', open + 1), view.size());
    if (field == 3) vorm::secrets::WipeBytes(text + open + 1, close - open - 1);
    from = close + 1;
    if (from >= view.size()) return;
  }
}

}  // namespace

void WipePasswordArguments(int argc, char** argv) {
  const std::vector<char*> fields = FieldArguments(argc, argv);
  if (fields.size() == 1 && std::strchr(fields[0], '"') != nullptr) WipeQuotedPassword(fields[0]);
  else if (fields.size() >= 4) vorm::secrets::WipeBytes(fields[3], std::strlen(fields[3]));
}

int RunLauncher(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // Taken out of the environment before anything is started: every program
  // the run starts (the browser given the page, a viewer, the help) would
  // inherit it otherwise, and its bytes are wiped in the process's first
  // environment block, which others can read while the run lasts.
  const std::string environmentPassword = vorm::secrets::TakeEnvironmentSecret(kPasswordVariable);
  std::vector<std::string> positional;
  std::optional<std::string> locator, user;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (argument == "--locator" || argument == "--user") {
      if (i + 1 == arguments.size()) return UsageError(err, argument + " needs a value");
      (argument == "--locator" ? locator : user) = arguments[++i];
      continue;
    }
    if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-')
      return UsageError(err, "unknown option " + argument);
    positional.push_back(argument);
  }
  if (locator) {
    if (!positional.empty()) return UsageError(err, "a locator is given with --locator alone");
    if (!IsReportLocator(*locator))
      // Not repeated: a locator that carries a login would show its password.
      return UsageError(err, "the locator does not read as DOMAIN:CLASS:NAME=VALUE,... without a login "
                             "(the login is given with --user)");
    const std::string name = user.value_or("");
    return StartRemoteReport(GivenLocator(*locator, name, name.empty() ? "" : PasswordOf(name, "", environmentPassword, err)), err);
  }
  if (user) return UsageError(err, "--user goes with --locator; the record's user is its third field");
  if (positional.size() > 5) return UsageError(err, "at most five fields are given");
  ReportFields fields = positional.size() == 1 && positional[0].find('"') != std::string::npos
                            ? FieldsFromQuotedText(positional[0])
                            : FieldsFromArguments(positional);
  if (fields.record.empty()) return UsageError(err, "no record identifier given");
  if (!TrackerLocator(fields))
    return UsageError(err, "the record identifier \"" + fields.record + "\" holds a separator (: , | =)");
  fields.password = PasswordOf(fields.user, fields.password, environmentPassword, err);
  return StartRemoteReport(*TrackerLocator(fields), err);
}

}  // namespace vorm::launcher
