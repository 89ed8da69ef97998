// libVormWord.so: the add-in as the word processor loads it. The library's
// application object starts and ends its COM module; the library exports the
// four COM server entry points, the start-up and shut-down of the add-in-
// library road, and one function per command, which the macro templates and
// the word processor call.
//
// The word processor of this platform knows one calling convention and
// plain names: the commands that take an argument are exported under their
// plain names (QYXHelp, not _QYXHelp@4).
#include "addin/addinevents.h"
#include "addin/commands.h"
#include "addin/macrolibrary.h"
#include "addin/registration.h"
#include "addin/remotereport.h"
#include "addin/startup.h"
#include "addin/vormwordaddin.h"
#include "platform/com/atl/module.h"
#include "platform/com/errorinfo.h"

namespace {

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<VormWordAddIn>(
        CLSID_VormWordAddIn, {"VormWord.AddIn.1", "VormWord.AddIn", "VormWordAddIn Class", "Apartment"}),
};
vorm::atl::Module g_module(kObjects);

// The library's application object: it owns nothing; its start and end
// bracket the COM module's life in the process.
class VormWordApp {
 public:
  VormWordApp() { InitInstance(); }
  ~VormWordApp() { ExitInstance(); }
  VormWordApp(const VormWordApp&) = delete;
  VormWordApp& operator=(const VormWordApp&) = delete;

  // The module is ready once constructed; nothing of the system is touched
  // at load (the first document event does that).
  bool InitInstance() { return true; }
  int ExitInstance() {
    g_module.Term();
    return 0;
  }
};

VormWordApp theApp;

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

#define VORM_EXPORT extern "C" [[gnu::visibility("default")]]

namespace {

// The commands that do not tell their caller whether they did their work
// answer without COM error information: what calls inside them left is
// theirs, and the word processor takes an answer of 0 with error
// information for a command that failed. (GenerateReport, GenerateBatch,
// mGenerateWebPage and mSaveAsWebPage do tell, and leave it when they failed.)
template <class Answer>
Answer Plain(Answer answer) {
  SetErrorInfo(0, nullptr);
  return answer;
}

void Plain() { SetErrorInfo(0, nullptr); }

}  // namespace

VORM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return g_module.DllGetClassObject(clsid, riid, object);
}
VORM_EXPORT HRESULT DllCanUnloadNow() { return g_module.DllCanUnloadNow(); }
VORM_EXPORT HRESULT DllRegisterServer() {
  HRESULT hr = g_module.DllRegisterServer();
  if (SUCCEEDED(hr)) hr = vorm::addin::RegisterAddInKeys(g_module.LibraryPath());
  return hr;
}
VORM_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT classes = g_module.DllUnregisterServer();
  const HRESULT others = vorm::addin::UnregisterAddInKeys();
  return FAILED(classes) ? classes : others;
}

VORM_EXPORT short wdAutoOpen(short documentId) { return vorm::addin::wdAutoOpen(documentId); }
VORM_EXPORT void wdAutoRemove() { vorm::addin::wdAutoRemove(); }

namespace {

// A command of the menu may come before any document of the system started
// the add-in: it starts it first, or does not run. A command that does not
// tell its caller whether it did its work answers as Plain does.
int Command(int (*body)()) { return vorm::addin::StartForCommand() ? Plain(body()) : 0; }
// A generating command tells, and leaves its error information when it failed.
int Telling(int (*body)()) { return vorm::addin::StartForCommand() ? body() : 0; }

}  // namespace

VORM_EXPORT int AboutVorm() { return Command(vorm::addin::AboutVorm); }
VORM_EXPORT int VormHelp() { return Command(vorm::addin::VormHelp); }
VORM_EXPORT int VormOptions() { return Command(vorm::addin::VormOptions); }
VORM_EXPORT int GettingStarted() { return Command(vorm::addin::GettingStarted); }
VORM_EXPORT int GenerateDoc() { return Command(vorm::addin::GenerateDoc); }
VORM_EXPORT int GenerateReport() { return Telling(vorm::addin::GenerateReport); }
VORM_EXPORT int GenerateSection() { return Command(vorm::addin::GenerateSection); }
VORM_EXPORT int GenerateBatch() { return Telling(vorm::addin::GenerateBatch); }
VORM_EXPORT int UpgradeDocument() { return Command(vorm::addin::UpgradeDocument); }
VORM_EXPORT int RefreshDomains() { return Command(vorm::addin::RefreshDomains); }
VORM_EXPORT int SectionWizard() { return Command(vorm::addin::SectionWizard); }
VORM_EXPORT int AddVormCommand() { return Command(vorm::addin::AddVormCommand); }
VORM_EXPORT int ModifyVormCommand() { return Command(vorm::addin::ModifyVormCommand); }
VORM_EXPORT int DeleteVormCommand() { return Command(vorm::addin::DeleteVormCommand); }
VORM_EXPORT int EditVormLink() { return Command(vorm::addin::EditVormLink); }
VORM_EXPORT int VisitSource() { return Command(vorm::addin::VisitSource); }
VORM_EXPORT int AdjustVormLinks() { return Command(vorm::addin::AdjustVormLinks); }
VORM_EXPORT int SelElement() { return Command(vorm::addin::SelElement); }
VORM_EXPORT int ShowCommands() { return Command(vorm::addin::ShowCommands); }
VORM_EXPORT int OnExtHelp() { return Command(vorm::addin::OnExtHelp); }
VORM_EXPORT int CommandsVisible() { return Command(vorm::addin::CommandsVisible); }
// The macro templates pass Word's 16-bit flag: any non-zero value shows.
VORM_EXPORT void SetShowCommands(short show) {
  if (vorm::addin::StartForCommand()) vorm::addin::SetShowCommands(show != 0);
  Plain();
}
VORM_EXPORT void QYXHelp(const char* topicName) {
  if (vorm::addin::StartForCommand()) vorm::addin::QYXHelp(topicName);
  Plain();
}
VORM_EXPORT void RemoteReportWizard(const char* locator) {
  if (vorm::addin::StartForCommand()) vorm::addin::RemoteReportWizard(locator);
  Plain();
}
// The launcher's in-process hand-over of the remote report's login, and
// what became of the report.
VORM_EXPORT void HandOverRemoteReportLogin(const char* user, const char* password) {
  vorm::addin::HandOverRemoteReportLogin(user, password);
}
VORM_EXPORT int TakeRemoteReportOutcome(char* reason, int size) {
  return vorm::addin::TakeRemoteReportOutcome(reason, size);
}

// The macro library's code (vormmacros.dot).
VORM_EXPORT int mSaveAsWebPage() { return Telling(vorm::addin::mSaveAsWebPage); }
VORM_EXPORT int mGenerateWebPage() { return Telling(vorm::addin::mGenerateWebPage); }
