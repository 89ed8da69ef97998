#include "webgen/shell/startup.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "base/logstream.h"
#include "base/messagebox.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/status.h"
#include "base/userdata.h"
#include "domains/domainhandle.h"
#include "domains/extensionfile.h"
#include "domains/loginprompt.h"
#include "platform/win/messagebox.h"
#include "remote/kdvi/locate.h"
#include "remote/kdvi/startup.h"
#include "remote/legacy/domainstartup.h"
#include "remote/legacy/remoteobject.h"
#include "ui/dialogs/logindialog.h"
#include "webgen/shell/log.h"
#include "webgen/shell/pagegenerator.h"

namespace vorm::webgen {
namespace {

constexpr const char* kLogFileName = "lindel.log";

LogOutputScope* g_innermostScope = nullptr;  // the call that runs
constexpr const char* kSamplesFolder = "samples";

// What the start-up has done so far.
struct StartupState {
  bool started = false;
  bool resourcesLoaded = false;
  // The buffer of the generator's log file, which its calls point the
  // standard streams at; a call that closes the log keeps it until it ends.
  std::shared_ptr<vorm::base::LogStreamBuffer> log;
  bool domainsLoaded = false;
  MSXML::IXMLDOMDocumentPtr document;
};

// Never destroyed by the exit handlers: the library's application object
// lets go of the document itself when the library is unloaded.
StartupState& State() {
  static StartupState* const state = new StartupState;
  return *state;
}

VormString Setting(unsigned nameId) { return EnvironmentVariable(LoadResourceString(nameId)).getValue(); }

// The data-service domains and the legacy ones; this build serves no
// remote-bridge domains. Formatted text comes as HTML files, which the page
// takes in. A domain that wants a log-in asks with the log-in dialog.
void RegisteredDomains(KQ_TUnboundedCollection<VormStatus>& statuses) {
  vorm::domains::SetLoginPromptFactory(NewLoginDialogPrompt);
  vorm::kdvi::SetFormattedTextAsHtml(true);
  vorm::legacy::SetFormattedTextAsHtml(true);
  vorm::remote::RemoteDomainLoaders loaders;
  loaders.loadDataServiceDomains = &vorm::kdvi::StartDataServiceDomains;
  vorm::remote::SetRemoteDomainLoaders(loaders);
  vorm::remote::LoadRegisteredDomains(statuses);
}

void PrepareFoldersAndLog() {
  VormStatus status;
  // The generator's own user-data folders: the add-in's logs and temp, and
  // samples between them. None when the user-data folder is the home folder.
  PrepareUserDataFolders(status, {"logs", kSamplesFolder, "temp"});
  StartupState& state = State();
  if (state.log) return;
  const int file = OpenLogFile(kLogFileName);
  if (file >= 0) state.log = std::make_shared<vorm::base::LogStreamBuffer>(file, true, LogFilePath(kLogFileName).str());
  if (g_innermostScope != nullptr) g_innermostScope->takeLog();
}

void DestroyDomains() {
  if (!State().domainsLoaded) return;
  CleanAllDomains();
  DestroyAllDomains();
  vorm::kdvi::StopDataServiceDomains();
  ForgetLoadedSchemas();
  State().domainsLoaded = false;
}

void ShutDownAtExit() {
  LogOutputScope log;
  ShutDown();
  DestroyDomains();  // after a start-up that stopped half-way
  ReleaseSharedDocument();
}

void LoadDomainDefinitions() {
  if (State().domainsLoaded) return;
  vorm::base::SetRegisteredDomainsLoader(&RegisteredDomains);
  vorm::base::SetDomainExtensionsLoader(&LoadDomainExtensions);
  VormStatus status;
  LoadStartupDomains(status);
  State().domainsLoaded = true;
}

void CloseLog() {
  State().log.reset();  // the file closes when no call writes through it
}

}  // namespace

bool LoadResourceLibrary() {
  VormString candidate;
  if (vorm::base::LoadResourceLibraryFrom(Setting(kResHomeVariable), Setting(kResResourceVariable), candidate))
    return true;
  ShowFormattedMessage(kMsgCannotLoad, candidate.c_str(), MB_OK | MB_ICONERROR);
  return false;
}

bool StartUp() {
  StartupState& state = State();
  if (state.started) return true;
  if (!state.resourcesLoaded && !(state.resourcesLoaded = LoadResourceLibrary())) return false;
  PrepareFoldersAndLog();
  std::cerr << "***Vorm for Word lindel.dll Initializing" << std::endl;
  LoadDomainDefinitions();
  if (!state.document) state.document = NewXmlDocument();
  if (!state.document) {
    LogMessage(LoadResourceString(kMsgXmlDocumentNotCreated), kLogCritical);
    ShowResourceMessage(kMsgXmlDocumentNotCreated, MB_OK | MB_ICONERROR);
    return false;
  }
  state.started = true;
  ScheduleShutDownAtExit();
  return true;
}

void ShutDown() {
  StartupState& state = State();
  if (!state.started) return;
  std::cerr << "***Vorm for Word lindel.dll Unloading" << std::endl;
  DestroyDomains();
  CloseLog();
  vorm::base::ResetResourceStrings();
  state.resourcesLoaded = false;
  state.started = false;
}

bool IsStarted() { return State().started; }

void CleanDomains() {
  if (State().started) CleanAllDomains();
}

MSXML::IXMLDOMDocumentPtr SharedDocument() { return State().document; }

MSXML::IXMLDOMDocumentPtr NewXmlDocument() {
  MSXML::IXMLDOMDocumentPtr document;
  if (FAILED(document.CreateInstance(MSXML::kDOMDocumentProgId, nullptr, CLSCTX_ALL))) return nullptr;
  return document;
}

void ReleaseSharedDocument() { State().document = nullptr; }

void EmptySharedDocument() {
  MSXML::IXMLDOMDocumentPtr& document = State().document;
  if (!document) return;  // none made: a request without a start-up stays without one
  if (MSXML::IXMLDOMDocumentPtr empty = NewXmlDocument()) document = empty;
}

void ScheduleShutDownAtExit() {
  if (State().domainsLoaded || State().document) std::atexit(&ShutDownAtExit);
}

LogOutputScope::LogOutputScope() : outer_(g_innermostScope), caption_(kMsgWebPageCaption) {
  g_innermostScope = this;
  takeLog();
}

LogOutputScope::~LogOutputScope() {
  streams_.reset();
  g_innermostScope = outer_;
}

void LogOutputScope::takeLog() {
  if (log_ || !State().log) return;
  log_ = State().log;
  streams_.emplace(log_.get());
}

void ResetStartupState() {
  ShutDown();
  CloseLog();
  State() = StartupState();
}

}  // namespace vorm::webgen
