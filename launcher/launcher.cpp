#include "launcher/launcher.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/com/runtime.h"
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
constexpr const char* kWizardTemplate = "vorm remote report.wiz";
constexpr const char* kWordProgId = "Word.Application";

constexpr const char* kUsage =
    "Usage: vormreport RECORD [PATH [USER [PASSWORD [PREFIX]]]]\n"
    "       vormreport '\"RECORD\" \"PATH\" \"USER\" \"PASSWORD\" \"PREFIX\"'\n"
    "\n"
    "Starts the remote report of a change-request record in the word processor.\n"
    "\n"
    "  RECORD    the record identifier\n"
    "  PATH      the record path (cut at its first \":\")\n"
    "  USER      the user name of the tracker's login\n"
    "  PASSWORD  its password; when empty, the environment variable\n"
    "            VORMREPORT_PASSWORD, else a prompt when run from a terminal\n"
    "  PREFIX    a path prefix, put before the path with \"::\"\n"
    "\n"
    "Exit codes: 0 the report was started, 2 bad arguments, 3 no word processor,\n"
    "4 no installation folder, 5 the wizard template is missing, 6 the new\n"
    "document could not be made, 7 the word processor failed.\n";

void Say(std::ostream& err, const std::string& text) { err << "vormreport: " << text << std::endl; }

std::string ReadHiddenLine(const std::string& prompt) {
  std::cerr << prompt << std::flush;
  termios saved{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cerr << std::endl;
  return line;
}

void FillPassword(ReportFields& fields) {
  if (!fields.password.empty()) return;
  if (const char* given = std::getenv(kPasswordVariable); given && *given) {
    fields.password = given;
    return;
  }
  if (::isatty(STDIN_FILENO)) fields.password = ReadHiddenLine("Password for " + fields.user + ": ");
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

// Removes the user's LOCATOR when it still holds what this run wrote: the
// add-in normally took it away already; a run that stopped early must not
// leave a login behind.
class LocatorCleanup {
 public:
  explicit LocatorCleanup(std::string written) : written_(std::move(written)) {}
  ~LocatorCleanup() {
    std::string value;
    if (!vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kProductKey, kLocatorValue, value) || value != written_)
      return;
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

int RunReport(Word::_Application* app, const std::string& locator, std::ostream& err) {
  app->PutVisible(VARIANT_TRUE);
  Word::SystemPtr system = app->GetSystem();
  std::string home = ProfileString(system, kUserKey, kHomeValue);
  if (home.empty()) {
    home = ProfileString(system, kMachineKey, kHomeValue);
    if (home.empty()) {
      Say(err, "VORM_HOME is set in neither HKEY_CURRENT_USER nor HKEY_LOCAL_MACHINE\\" + std::string(kProductKey) +
                   ": Vorm is not installed for this user.");
      return kExitNoInstallation;
    }
    system->PutPrivateProfileString(_bstr_t(""), _bstr_t(kUserKey), _bstr_t(kHomeValue), _bstr_t(home.c_str()));
  }

  system->PutPrivateProfileString(_bstr_t(""), _bstr_t(kUserKey), _bstr_t(kLocatorValue), _bstr_t(locator.c_str()));
  LocatorCleanup cleanup(locator);

  const std::string wizard = (std::filesystem::path(home) / kWizardTemplate).string();
  std::error_code error;
  if (!std::filesystem::exists(wizard, error)) {
    Say(err, "The installation file \"" + wizard + "\" is missing.");
    return kExitTemplateMissing;
  }
  _variant_t templatePath(wizard.c_str());
  Word::_DocumentPtr document;
  Word::DocumentsPtr documents = app->GetDocuments();
  if (FAILED(documents->raw_Add(&templatePath, vorm::word::om::Missing(), vorm::word::om::Missing(),
                                vorm::word::om::Missing(), &document))) {
    Say(err, "Could not create a new document with " + std::string(kWizardTemplate) + ".");
    return kExitDocumentNotCreated;
  }
  return kExitOk;
}

}  // namespace

int StartRemoteReport(const ReportFields& fields, std::ostream& err) {
  const std::optional<std::string> locator = BuildLocatorString(fields);
  if (!locator) {
    Say(err, "The record identifier \"" + fields.record + "\" holds a separator (: , | =).");
    return kExitUsage;
  }
  ComScope com;
  Word::_ApplicationPtr app = AttachToWord();
  if (!app) {
    Say(err, "Vorm will not start since the word processor (Word.Application) is not installed.");
    return kExitNoWordProcessor;
  }
  try {
    return RunReport(app, *locator, err);
  } catch (const _com_error& error) {
    const _bstr_t description = error.Description();
    Say(err, std::string("The word processor failed: ") +
                 (description.length() ? static_cast<const char*>(description) : error.ErrorMessage()));
    return kExitWordProcessorFailed;
  }
}

int RunLauncher(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::vector<std::string> positional;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return kExitOk;
    }
    if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
      Say(err, "unknown option " + argument);
      err << kUsage;
      return kExitUsage;
    }
    positional.push_back(argument);
  }
  if (positional.size() > 5) {
    Say(err, "at most five fields are given");
    err << kUsage;
    return kExitUsage;
  }
  ReportFields fields = positional.size() == 1 && positional[0].find('"') != std::string::npos
                            ? FieldsFromQuotedText(positional[0])
                            : FieldsFromArguments(positional);
  if (fields.record.empty()) {
    Say(err, "no record identifier given");
    err << kUsage;
    return kExitUsage;
  }
  FillPassword(fields);
  return StartRemoteReport(fields, err);
}

}  // namespace vorm::launcher
