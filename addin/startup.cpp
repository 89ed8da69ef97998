#include "addin/startup.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

#include "addin/generatorservices.h"
#include "addin/remoteservices.h"
#include "platform/com/errortext.h"
#include "wordops/wordcommands.h"
#include "wordops/wordproperties.h"
#include "base/helptopics.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/userdata.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "domains/extensionfile.h"
#include "domains/loginprompt.h"
#include "platform/com/comdef.h"
#include "platform/mfc/dialogtemplate.h"
#include "platform/win/messagebox.h"
#include "platform/win/window.h"
#include "ui/builder/commandeditors.h"
#include "ui/commandbuilder/launchereditors.h"
#include "ui/commandbuilder/registry.h"
#include "ui/dialogs/logindialog.h"
#include "ui/dialogs/wordwindow.h"

namespace vorm::addin {

VormString ResourceLibraryHandle;
HWND StartupDialog = nullptr;
VormString HostWindowClass;
bool AddInStarted = false;
bool StartedAsAddInLibrary = false;
HWND CommandBuilderWindowHandle = nullptr;

namespace {

constexpr UINT kStartupTemplate = 492;

// The word processor's command names of the exports, in the order they are registered.
constexpr unsigned kCommandNames[] = {
    kResCommandGettingStarted,    kResCommandAboutVorm,         kResCommandVormHelp,
    kResCommandGenerateDoc,       kResCommandVormOptions,       kResCommandGenerateReport,
    kResCommandGenerateSection,   kResCommandGenerateBatch,     kResCommandUpgradeDocument,
    kResCommandRefreshDomains,    kResCommandSectionWizard,     kResCommandAddVormCommand,
    kResCommandModifyVormCommand, kResCommandDeleteVormCommand, kResCommandEditVormLink,
    kResCommandVisitSource,       kResCommandSelElement,        kResCommandAdjustVormLinks,
    kResCommandOnExtHelp,         kResCommandCommandsVisible,   kResCommandSetShowCommands,
    kResCommandShowCommands,      kResCommandQYXHelp,           kResCommandRemoteReportWizard};
constexpr unsigned kHelpTopics[] = {kResTopicGettingStarted, kResTopicWritingTemplates,  kResTopicCommands,
                                    kResTopicOpenCommand,    kResTopicDisplayCommand,    kResTopicRepeatCommand,
                                    kResTopicLimitCommand,   kResTopicMasterCommand,     kResTopicLinkCommand,
                                    kResTopicDomains,        kResTopicGeneratingReports, kResTopicSettings,
                                    kResTopicWebPages};
// The registration failure has a message of its own (584 is a command name),
// held by the library itself: on this road the resource library is not loaded.
constexpr const char* kRegistrationFailed = "The add-in's commands could not be registered with the word processor: %1";

bool IsFile(const VormString& path) {
  std::error_code error;
  return !path.isEmpty() && std::filesystem::is_regular_file(path.str(), error);
}

VormString Setting(unsigned nameId) { return EnvironmentVariable(LoadResourceString(nameId)).getValue(); }

void CannotLoad(const VormString& candidate) {
  ShowFormattedMessage(kMsgCannotLoad, candidate.c_str(), MB_OK | MB_ICONERROR);
}

void StoreHostWindowClass() {
  VormString name;
  if (HWND host = GetHostWindow()) {
    char buffer[256] = {};
    if (GetClassNameA(host, buffer, 256) > 0) name = buffer;
  }
  SetHostWindowClass(name);
}

// The dialogs thaw and freeze the word processor's window through the
// document layer's state, which sits above them.
class DocumentWordWindow final : public vorm::ui::WordWindowUpdates {
 public:
  bool isFrozen() const override { return IsWordWindowFrozen(); }
  void enableUpdates(bool enable) override { EnableWordWindowUpdates(enable); }
};

// The domain subsystems' start-up loading, through the base library's hooks.
void RegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses) { LoadRegisteredDomains(statuses); }

// User data, log, domains and the user's initials, in this order; each step reports
// its own failures and the initialisation goes on.
void RunSharedSteps() {
  VormStatus status;
  PrepareUserDataFolders(status);
  RedirectOutputToLog(status);
  std::cerr << "***Vorm Word DLL Initializing" << std::endl;
  vorm::base::SetRegisteredDomainsLoader(&RegisteredDomains);
  vorm::base::SetDomainExtensionsLoader(&LoadDomainExtensions);
  vorm::ui::SetWordWindowUpdates(std::make_unique<DocumentWordWindow>());
  // The remote domains, below the dialogs, ask for a log-in through this.
  vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt);
  // What the generator calls of the dialogs and the editors.
  InstallGeneratorServices();
  // The command builder runs the editors through its own launcher.
  vorm::builder::SetCommandBuilderEditors(&vorm::commandbuilder::BuilderEditors());
  // Summary information of a document open in Word comes from Word itself.
  vorm::base::SetOpenDocumentSummaryReader(&OpenDocumentSummaryFromWord);
  LoadStartupDomains(status);
  // The Word operations give them back after each command insertion. The
  // user's initials are kept, not the selection's text: adding a command
  // sets the initials to its keyword, and a kept text would have no reader.
  // On the add-in-library road no application may be connected yet: then none are
  // kept, which the log says.
  try {
    StoreUserInitials(status);
  } catch (const _com_error& error) {
    std::cerr << "*** The user's initials could not be read: " << error.ErrorMessage() << std::endl;
  }
}

void RegisterStartupTemplate() {
  vorm::mfc::DialogTemplate probe;
  if (vorm::mfc::DialogTemplates::Build(kStartupTemplate, probe)) return;
  vorm::mfc::DialogTemplates::Register(kStartupTemplate, [](vorm::mfc::DialogTemplate& t) {
    t.title = "Vorm";
    t.style = WS_POPUP | WS_CAPTION;
    t.rect = {0, 0, 300, 80};
    t.passive = true;
    t.Static(1000, "Vorm is starting. Please wait...", {20, 25, 280, 45});
  });
}

// Logs a failed shut-down step: the others still run. A domain that fails
// to clean up must not leave the data-services and bridge sessions, and the
// log-in they hold, open until the process ends; and a failure nobody is
// told of is lost.
void ShutDownStep(const char* name, void (*step)()) {
  const char* reason = nullptr;
  std::string text;
  try {
    step();
    return;
  } catch (const VormStatus& status) {
    text = status.getText().str();
  } catch (const _com_error& error) {
    text = vorm::com::ErrorText(error);
  } catch (const std::exception& error) {
    text = error.what();
  } catch (...) {  // a shut-down step of the export wdAutoRemove: logged, and the other steps run
    reason = "an unknown exception";
  }
  std::cerr << "*** wdAutoRemove: " << name << " failed: " << (reason ? reason : text.c_str()) << std::endl;
}

}  // namespace

bool LoadResourceLibrary() {
  // The names come from the library's own texts, whatever is loaded.
  const VormString home = Setting(kResHomeVariable);
  const VormString resourceFolder = Setting(kResResourceVariable);
  const VormString fileName = LoadResourceString(kResResourceFileName);

  VormString candidate;
  if (!home.isEmpty()) {
    candidate = home;
    candidate.append("/domains/");
    candidate.append(fileName);
  }
  if (!IsFile(candidate)) {
    if (resourceFolder.isEmpty()) {
      // No folder of the installation holds it; the current folder is never
      // searched, so a file planted there cannot supply the add-in's texts.
      CannotLoad(candidate.isEmpty() ? fileName : candidate);
      return false;
    }
    candidate = resourceFolder;
    candidate.append('/');
    candidate.append(fileName);
    if (!IsFile(candidate)) {
      CannotLoad(candidate);
      return false;
    }
  }
  if (!vorm::base::LoadResourceStrings(candidate.str())) {
    CannotLoad(candidate);
    return false;
  }
  ResourceLibraryHandle = candidate;
  return true;
}

void ShowStartupDialog() {
  RegisterStartupTemplate();
  vorm::mfc::DialogTemplate t;
  vorm::mfc::DialogTemplates::Build(kStartupTemplate, t);
  const int width = t.rect.right - t.rect.left, height = t.rect.bottom - t.rect.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  HWND window = CreateWindowExA(t.exStyle, WC_DIALOG, t.title.c_str(), t.style & ~WS_VISIBLE, x, y, width, height,
                                nullptr, nullptr, nullptr, nullptr);
  if (!window) return;
  vorm::mfc::CreateDialogControls(window, t);
  StartupDialog = window;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
}

void CloseStartupDialog() {
  if (!StartupDialog) return;
  DestroyWindow(StartupDialog);
  StartupDialog = nullptr;
}

HWND GetHostWindow() { return HostWindow(); }

void SetHostWindowClass(const VormString& name) { HostWindowClass = name; }

void InitializeForDocumentEvent() {
  ShowStartupDialog();
  StoreHostWindowClass();
  RunSharedSteps();
  for (unsigned topic : kHelpTopics) AddHelpTopic(topic);
  AddHelpTopic(kResTopicRemoteReports);
  CloseStartupDialog();
}

short wdAutoOpen(short documentId) {
  ShowStartupDialog();
  QueryHostWindow();
  StoreHostWindowClass();
  RunSharedSteps();
  CloseStartupDialog();
  StartedAsAddInLibrary = true;

  VormString failed;
  for (unsigned id : kCommandNames) {
    const VormString name = LoadResourceString(id);
    if (RegisterHostCommand(documentId, name.c_str()) == 0) continue;
    if (!failed.isEmpty()) failed.append(", ");
    failed.append(name.isEmpty() ? VormString("command " + std::to_string(id)) : name);
  }
  if (!failed.isEmpty()) {
    ShowMessage(vorm::base::FormatMessageText(kRegistrationFailed, {failed.c_str()}).c_str(), MB_OK | MB_ICONERROR);
    return 0;
  }
  for (unsigned topic : kHelpTopics) AddHelpTopic(topic);
  return 1;
}

void wdAutoRemove() {
  StartedAsAddInLibrary = false;
  if (HWND window = CommandBuilderWindowHandle) {
    CommandBuilderWindowHandle = nullptr;
    DestroyWindow(window);
  }
  ShutDownStep("ReleaseCommandBuilders", [] {
    vorm::commandbuilder::ReleaseCommandBuilders();
    vorm::builder::SetCommandBuilderEditors(nullptr);
  });
  ShutDownStep("CleanAllDomains", [] { CleanAllDomains(); });
  ShutDownStep("DestroyAllDomains", [] { DestroyAllDomains(); });
  ShutDownStep("ReleaseDataServicesSession", [] { ReleaseDataServicesSession(); });
  ShutDownStep("ReleaseBridgeSession", [] { ReleaseBridgeSession(); });
  ShutDownStep("ReleaseRememberedComments", [] { ReleaseRememberedComments(); });
  ShutDownStep("UninstallGeneratorServices", [] { UninstallGeneratorServices(); });
  ShutDownStep("UninstallLoginDialog", [] { vorm::domains::SetLoginPromptFactory(nullptr); });
  // The log-ins remembered in the process, and one handed over and not
  // used, are wiped rather than left in memory the add-in no longer owns.
  ShutDownStep("ForgetLogins", [] { ForgetRemoteLogin(); });
}

void ResetStartupState() {
  ResourceLibraryHandle.clear();
  CloseStartupDialog();
  HostWindowClass.clear();
  AddInStarted = false;
  StartedAsAddInLibrary = false;
  CommandBuilderWindowHandle = nullptr;
}

}  // namespace vorm::addin
