#include "addin/tests/shell_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "addin/commands.h"
#include "base/lindelerate.h"
#include "addin/remoteservices.h"
#include "addin/startup.h"
#include "wordops/commandblock.h"
#include "wordops/wordcommands.h"
#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/userdata.h"
#include "document/checks.h"
#include "document/commentcommands.h"
#include "document/cursorhelpers.h"
#include "document/documentmap.h"
#include "document/wordoperation.h"
#include "domains/domainhandle.h"
#include "platform/com/atl/coclass.h"
#include "platform/com/atl/dispatch.h"
#include "platform/com/atl/module.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/win/webpagefiles.h"
#include "platform/word/host/host.h"
#include "platform/word/model/document.h"

namespace {

constexpr CLSID CLSID_FakeLindel = VORM_GUID("{3F0B8E21-6D4A-4C9B-8E77-2A1D5C6B9F10}");

// A null string gives "". The _bstr_t is told to copy, so the caller's BSTR stays the caller's to
// free.
std::string Utf8(BSTR b) { return b ? static_cast<const char*>(_bstr_t(b, true)) : std::string(); }

// Apart from GetRegString, each interface method adds one line to FakeLindel::Calls() and returns
// S_OK, so a test can check which calls came and in what order.
class CFakeLindel : public vorm::atl::ObjectRoot,
                    public vorm::atl::DispatchImpl<CFakeLindel, ILindelerate>,
                    public vorm::atl::CoClass<CFakeLindel, &CLSID_FakeLindel> {
 public:
  VORM_BEGIN_INTERFACE_TABLE(CFakeLindel)
  VORM_INTERFACE(ILindelerate)
  VORM_INTERFACE2(IDispatch, ILindelerate)
  VORM_END_INTERFACE_TABLE()

  static const vorm::atl::DispMember* DispatchTable() {
    static const vorm::atl::DispMember table[] = {{}};
    return table;
  }
  // A page saved in its working folder is put in place, as a generator that
  // filled it whole does; the page's own name is recorded.
  static std::string Filled(BSTR file) {
    // An empty answer means the file is no working page: its own path is recorded and nothing is
    // moved. Otherwise the page's name is taken before the working page is put in place.
    const std::string page = vorm::win::PageOfWorkingPage(Utf8(file));
    if (page.empty()) return Utf8(file);
    vorm::win::PutWorkingPageInPlace(Utf8(file));
    return page;
  }
  // The call succeeds as COM sees it while the success argument is set to 0. Of the methods that
  // have that argument, Init alone sets it to 1.
  HRESULT Generate(BSTR file, LONG* success) override { return Record("Generate " + Filled(file), success, 0); }
  HRESULT ConvertToXML(BSTR, LONG* success) override { return Record("ConvertToXML", success, 0); }
  HRESULT BuildVormNode(BSTR, LONG* success) override { return Record("BuildVormNode", success, 0); }
  HRESULT Init(LONG* success) override { return Record("Init", success, 1); }
  HRESULT Clean() override { return Record("Clean", nullptr, 0); }
  HRESULT Merging(BSTR, BSTR, BSTR, LONG, LONG* success) override { return Record("Merging", success, 0); }
  HRESULT GenerateFromObjectIds(BSTR file, BSTR domain, BSTR ids, LONG* success) override {
    return Record("GenerateFromObjectIds " + Filled(file) + " | " + Utf8(domain) + " | " + Utf8(ids), success, 0);
  }
  HRESULT GenerateFromLink(BSTR, BSTR, BSTR, LONG* success) override { return Record("GenerateFromLink", success, 0); }
  HRESULT SetRegString(BSTR, BSTR, BSTR, BSTR) override { return Record("SetRegString", nullptr, 0); }
  // Really reads the registry, and leaves no line in Calls(). An unknown root, a missing key or
  // value, or a value that is not REG_SZ gives an empty string, still with S_OK. The caller owns
  // the returned BSTR.
  HRESULT GetRegString(BSTR root, BSTR key, BSTR name, BSTR* value) override {
    const std::string r = Utf8(root);
    HKEY hive = r == "HKCU" ? HKEY_CURRENT_USER : r == "HKLM" ? HKEY_LOCAL_MACHINE : nullptr;
    char data[1024] = {};
    // One byte less than the buffer is offered, 1023 of 1024, so the last zero stays and the text
    // is terminated even if the value was stored without its null. A longer value makes the query
    // fail and reads as empty.
    DWORD size = sizeof data - 1, type = 0;
    HKEY k = nullptr;
    std::string text;
    if (hive && RegOpenKeyExA(hive, Utf8(key).c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      if (RegQueryValueExA(k, Utf8(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) ==
              ERROR_SUCCESS &&
          type == REG_SZ)
        text = data;
      RegCloseKey(k);
    }
    *value = _bstr_t(text.c_str()).Detach();
    return S_OK;
  }
  HRESULT RefreshDomains() override { return Record("RefreshDomains", nullptr, 0); }

 private:
  // Methods without a success argument pass null here, and their answer is then ignored.
  static HRESULT Record(const std::string& line, LONG* success, LONG answer) {
    shelltest::FakeLindel::Calls().push_back(line);
    if (success) *success = answer;
    return S_OK;
  }
};

const vorm::atl::ClassRegistration kLindelRegistration = {"Lindel.Lindelerate.1", "Lindel.Lindelerate",
                                                           "Lindelerate Class", "Apartment"};
// The add-in object of the shell library, registered under a ProgID of the
// tests so that the word processor creates, connects and disconnects it as
// it does the deliverable's.
constexpr CLSID CLSID_TestAddIn = VORM_GUID("{7C21D0E4-93B5-4F6A-A1C8-5E0D2B4F8A33}");
const vorm::atl::ClassRegistration kAddInRegistration = {"VormWordTest.AddIn", nullptr, "VormWordAddIn under test",
                                                         "Apartment"};
// Set by CreateAddIn without a reference of its own, so it is good only while someone else,
// normally the word processor, holds the add-in.
VormWordAddIn* g_created = nullptr;

// Stands in the object map in place of the usual creator so that the tests can get at the object
// the word processor made. QueryInterface takes the first reference; when it fails nobody holds
// the object, so it is deleted here and g_created stays as it was.
HRESULT CreateAddIn(IUnknown* outer, REFIID riid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  vorm::atl::ComObject<VormWordAddIn>* created = nullptr;
  HRESULT hr = vorm::atl::ComObject<VormWordAddIn>::CreateInstance(&created);
  if (FAILED(hr)) return hr;
  hr = created->QueryInterface(riid, object);
  if (FAILED(hr)) {
    delete created;
    return hr;
  }
  g_created = created;
  return S_OK;
}

const vorm::atl::ObjectMapEntry kObjects[] = {
    vorm::atl::ObjectEntry<CFakeLindel>(CLSID_FakeLindel, kLindelRegistration),
    {&CLSID_TestAddIn, &CreateAddIn, &VormWordAddIn::CreateClassObject, kAddInRegistration},
};
vorm::atl::Module g_module(kObjects);

}  // namespace

VORM_DEFINE_THIS_MODULE(g_module)

namespace shelltest {

std::string SourceFolder(const std::string& relative) { return std::string(VORM_SOURCE_DIR) + "/" + relative; }

namespace {

// Runs an entry of the web-page generator's server library.
HRESULT WebPageGeneratorEntry(const char* entry) {
  // The library is loaded for this one call and freed again. A library that does not load and an
  // entry that is not found both come back as E_FAIL.
  HMODULE library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libLindel.so").c_str());
  if (library == nullptr) return E_FAIL;
  auto call = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, entry));
  const HRESULT hr = call ? call() : E_FAIL;
  FreeLibrary(library);
  return hr;
}

}  // namespace

PageGeneratorForTest::PageGeneratorForTest() {
  registered_ = WebPageGeneratorEntry("DllRegisterServer") == S_OK;
  const std::string tools = vorm::testing::NewFolder("opener");
  vorm::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nexit 0\n");
  // Without the execute permission a search of PATH would pass over the script and go on to a real
  // opener.
  std::filesystem::permissions(tools + "/xdg-open", std::filesystem::perms::owner_all);
  path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front of the old PATH so that this xdg-open is found first; path_ keeps the
  // old value for the destructor.
  setenv("PATH", (tools + ":" + path_).c_str(), 1);
}

PageGeneratorForTest::~PageGeneratorForTest() {
  WebPageGeneratorEntry("DllUnregisterServer");
  setenv("PATH", path_.c_str(), 1);
}

// A failed ASSERT leaves only this function, so the caller goes on unless it checks for the
// failure itself. VORM_HOME is set before any server is registered, and COM is initialised first.
void ServedHome::Start(const std::string& folder, WebPage page) {
  root_ = vorm::testing::NewFolder(folder);
  std::filesystem::copy(SourceFolder("home"), root_ + "/home", std::filesystem::copy_options::recursive);
  setenv("VORM_HOME", (root_ + "/home").c_str(), 1);
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  for (const char* server :
       {"libVormWord.so", "libKDVICore.so", "libVormScripting.so", "libVormImaging.so", "libQYXFolvan.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
  if (page == WebPage::kWithout) return;
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so")) << "libMSXML.so";
  // The web-page generator for this test only, and an opener that does
  // nothing with the finished page.
  pages_ = std::make_unique<PageGeneratorForTest>();
  ASSERT_TRUE(pages_->registered());
}

void ServedHome::Stop() {
  // Goes first, so that the generator is unregistered while COM is still initialised. After a
  // start without web pages it is null and this does nothing.
  pages_.reset();
  vorm::testing::UnregisterBuildServer("libVormWord.so");
  unsetenv("VORM_HOME");
  CoUninitialize();
}

const std::string& ScratchHome() {
  // Copied once, at the first call, and shared by the whole program: what one test changes in this
  // home the next one sees.
  static const std::string home = [] {
    const std::string folder = vorm::testing::NewFolder("home");
    std::filesystem::copy(SourceFolder("home"), folder, std::filesystem::copy_options::recursive);
    return folder;
  }();
  return home;
}

std::string MakeDocument(const std::string& path, const std::function<void(vorm::word::Document&)>& build,
                         const std::string& attachedTemplate) {
  auto document = vorm::word::Document::New();
  if (build) build(*document);
  if (!attachedTemplate.empty()) document->setAttachedTemplate(attachedTemplate);
  document->saveAs(path);
  return path;
}

void AppendText(vorm::word::Document& document, const std::string& text) {
  // Inserts before the story's last character, its closing paragraph mark, so that repeated calls
  // append in order. With a length of 1 the text goes in at 0; after "Files " the length is 7 and
  // the next text goes in at 6.
  document.insertText(vorm::word::Story::Main, document.length(vorm::word::Story::Main) - 1, text);
}

void AppendComment(vorm::word::Document& document, const std::string& initials, const std::string& text) {
  // The comment covers an empty range, as start and end are the same position; it marks a point in
  // the text and adds no characters to it.
  const int32_t at = document.length(vorm::word::Story::Main) - 1;
  document.addComment(at, at, text, "Test", initials);
}

namespace {
// Static, so that the reference given to the base class stays valid however long a domain lives.
// All shell domains share it.
VormStatus& Ignored() {
  static VormStatus status;
  return status;
}
}  // namespace

ShellDomain::ShellDomain(const VormString& name) : VormStandardDomain(Ignored(), name) {}

// Alpha and Beta are the classes that the commands written by AppendCommands name.
void ShellDomain::makeSchema(VormStatus& status) {
  KQ_TUnboundedCollection<VormAttribute> none;
  KQ_TUnboundedCollection<VormClass> supers;
  addRemoteClass("Alpha", none, none, none, false, supers, "A1", "", nullptr, nullptr);
  addRemoteClass("Beta", none, none, none, false, supers, "", "", nullptr, nullptr);
  status = OkStatus();
}

void ShellDomain::clean() {
  // Counted before the throw, so a clean that fails is counted too.
  ++cleaned;
  if (failClean) throw VormStatus(kStatusCommandFailed, "the test domain refuses to clean");
}

void AppendField(vorm::word::Document& document, const std::string& code, const std::string& result) {
  const int32_t at = document.length(vorm::word::Story::Main) - 1;
  document.addField(vorm::word::Story::Main, at, at, code, result);
}

// The calls must keep this order, as each adds at the end of the text. REPEAT encloses DISPLAY, so
// ENDDISP is added before ENDREP, and each end carries the same text as the command it closes. The
// "\r" starts the paragraph that the block stands in.
void AppendCommands(vorm::word::Document& document) {
  AppendText(document, "Files ");
  AppendComment(document, "OPEN", "C:Folder:Shop:Alpha:Path=\".\"");
  AppendText(document, "\r");
  AppendComment(document, "REPEAT", "R:Files:Shop:Beta:Folder.Files");
  AppendText(document, "File ");
  AppendComment(document, "DISPLAY", "D:Name:Shop:Beta:Files.Name");
  AppendText(document, "name");
  AppendComment(document, "ENDDISP", "D:Name:Shop:Beta:Files.Name");
  AppendComment(document, "ENDREP", "R:Files:Shop:Beta:Folder.Files");
}

ShellDomain* RegisterShellDomain(const VormString& name) { return new ShellDomain(name); }

// The word processor's side creates the fake through COM, so tests hold no pointer to it; this one
// list is where both meet. Register empties it, while Unregister leaves it to be read afterwards.
std::vector<std::string>& FakeLindel::Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void FakeLindel::Register() {
  Calls().clear();
  ASSERT_EQ(vorm::atl::RegisterClassKeys(CLSID_FakeLindel, kLindelRegistration, ""), S_OK);
}

void FakeLindel::Unregister() { vorm::atl::UnregisterClassKeys(CLSID_FakeLindel, kLindelRegistration); }

// Made directly, without the word processor, so it is not connected and g_created does not change.
// The caller owns the one reference and must release it.
VormWordAddIn* NewAddIn() {
  vorm::atl::ComObject<VormWordAddIn>* object = nullptr;
  EXPECT_EQ(vorm::atl::ComObject<VormWordAddIn>::CreateInstance(&object), S_OK);
  object->AddRef();
  return object;
}

// Duplicates keep the places that standard output and error led to at this moment, whatever
// descriptors 1 and 2 are pointed at later.
OutputKeeper::OutputKeeper() : out_(::dup(1)), err_(::dup(2)) {}

OutputKeeper::~OutputKeeper() {
  Restore();
  ::close(out_);
  ::close(err_);
}

void OutputKeeper::Restore() {
  // Buffered text is flushed before the descriptors change, or it would come out at the restored
  // place instead of where it was written. The duplicates stay open, so this can be called again
  // and again.
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  ::dup2(out_, 1);
  ::dup2(err_, 2);
}

// Each part of the shell that keeps state between calls needs its reset here, or one test's
// leftovers reach the next.
void ResetShell() {
  vorm::addin::ResetStartupState();
  vorm::document::ResetWordOperationState();
  vorm::document::ResetSavedSelection();
  vorm::document::ResetCheckState();
  ReleaseRememberedComments();
  DocumentMapClear();
  vorm::addin::ApplicationEventsConnected = false;
  vorm::addin::CommandEditMode = 2;
  vorm::addin::ForgetRemoteLogin();
  vorm::wordops::ResetWordCommandState();
  vorm::wordops::ResetHostWindow();
  vorm::base::ResetResourceStrings();
  vorm::base::ResetHelpTopics();
  vorm::base::SetRegisteredDomainsLoader(nullptr);
  vorm::base::SetDomainExtensionsLoader(nullptr);
  HelpTopicMap().clear();
  DestroyAllDomains();
  CloseLogFile();
}

void ShellTest::SetUp() {
  // These are the C++ stream buffers, kept before anything can swap them; the OutputKeeper below
  // looks after the file descriptors.
  streams_ = {std::cout.rdbuf(), std::cerr.rdbuf(), std::clog.rdbuf()};
  ResetShell();
  home = ScratchHome();
  homeVariable_ = std::make_unique<EnvScope>("VORM_HOME", home);
  // The add-in's texts, as its start-up would load them; the start-up's own
  // loading is tested by itself.
  vorm::base::LoadResourceStrings(home + "/domains/vorm.rsc");
  output_ = std::make_unique<OutputKeeper>();
  driver_ = vorm::testing::ScriptDialogs();

  CoInitialize(nullptr);
  // The word processor connects the add-in at its start, as it does the deliverable.
  ASSERT_EQ(vorm::atl::RegisterClassKeys(CLSID_TestAddIn, kAddInRegistration, ""), S_OK);
  const std::string key = std::string(vorm::word::host::kAddInsKey) + "\\" + kAddInRegistration.progId;
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr), ERROR_SUCCESS);
  // In Office's LoadBehavior, 3 means that the add-in is connected and is loaded at start-up.
  const DWORD loadAtStart = 3;
  RegSetValueExA(k, "LoadBehavior", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&loadAtStart), sizeof loadAtStart);
  RegCloseKey(k);
  // Must come before StartApplication, which creates the add-in from these class objects.
  ASSERT_EQ(g_module.RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);

  // Cleared so that an add-in left from an earlier test cannot satisfy the check at the end of the
  // set-up.
  g_created = nullptr;
  Word::_Application* raw = nullptr;
  ASSERT_EQ(vorm::word::host::StartApplication(&raw), S_OK);
  // Attach takes over the reference that StartApplication handed out, without adding another.
  app.Attach(raw);
  // The message is built only when the check fails, and then the list has a first entry.
  ASSERT_TRUE(vorm::word::host::StartupProblems().empty()) << vorm::word::host::StartupProblems()[0];
  addIn = g_created;
  ASSERT_TRUE(addIn);
}

// GoogleTest also runs this after a failed SetUp, hence the checks for an application, an output
// keeper and a driver that were never made.
void ShellTest::TearDown() {
  if (app) {
    try {
      // Zero is Word's value for not saving changes, so no question about unsaved documents holds
      // up the quit.
      _variant_t discard(0L);
      app->Quit(&discard);
    } catch (const _com_error&) {
      ADD_FAILURE() << "the word processor did not quit";
    }
  }
  // The test's own references go before the quit applications are released, and the class objects
  // are withdrawn only after that.
  addIn = nullptr;
  app = nullptr;
  vorm::word::host::ReleaseQuitApplications();
  g_module.RevokeClassObjects();
  vorm::atl::UnregisterClassKeys(CLSID_TestAddIn, kAddInRegistration);
  // Deletes the whole add-ins key, so entries a test added beside the fixture's own go as well.
  RegDeleteTreeA(HKEY_CURRENT_USER, vorm::word::host::kAddInsKey);
  if (output_) output_->Restore();
  output_.reset();
  if (driver_) {
    // An answer left over means that a dialog the test expected never asked for it; the transcript
    // shows which ones did appear.
    EXPECT_EQ(driver_->RemainingAnswers(), 0u) << "answers left:\n" << Shown();
  }
  ResetShell();
  vorm::base::RestoreStandardStreams(streams_);
  homeVariable_.reset();
}

void FolvanShellTest::SetUp() {
  // Goes first because it initialises COM and sets VORM_HOME, which the registrations then run
  // under.
  ShellTest::SetUp();
  for (const char* server : {"libKDVICore.so", "libVormScripting.so", "libVormImaging.so", "libQYXFolvan.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
}

void FolvanShellTest::TearDown() {
  // The domains are cleaned and destroyed, and the data services session released, while the word
  // processor is still running; the base class quits it.
  CleanAllDomains();
  DestroyAllDomains();
  vorm::addin::ReleaseDataServicesSession();
  ShellTest::TearDown();
}

void ShellTest::Answer(const std::string& script) {
  std::string error;
  ASSERT_TRUE(driver_->Add(script, error)) << error;
}

std::vector<vorm::win::TranscriptEntry> ShellTest::Transcript() const { return driver_->Transcript(); }

std::string ShellTest::Shown() const {
  std::string out;
  for (const auto& e : driver_->Transcript()) out += e.kind + ": " + e.text + "\n";
  return out;
}

_DocumentPtr ShellTest::Open(const std::string& path) {
  _variant_t file(path.c_str());
  _DocumentPtr document = app->GetDocuments()->Open(&file);
  // The add-in can run while a document opens, so output is put back before the test prints
  // anything more.
  output_->Restore();
  return document;
}

_DocumentPtr ShellTest::New(const std::string& templatePath) {
  _DocumentPtr document;
  // An empty path asks for a document without naming a template.
  if (templatePath.empty()) {
    document = app->GetDocuments()->Add();
  } else {
    _variant_t file(templatePath.c_str());
    document = app->GetDocuments()->Add(&file);
  }
  output_->Restore();
  return document;
}

void ShellTest::RestoreOutput() { output_->Restore(); }

std::string UserDataFolder() { return std::getenv("USER_DATA") ? std::getenv("USER_DATA") : ""; }

// The file is read anew at each call, so the text is what the log holds at that moment.
std::string LogText() { return vorm::testing::ReadFile(UserDataFolder() + "/logs/vorm.log"); }

std::string ShellTest::SystemDocument(const std::string& name,
                                      const std::function<void(vorm::word::Document&)>& build) {
  // The attached template is the vorm.dot of the fixture's own home, the one VORM_HOME points to
  // during the test.
  return MakeDocument(vorm::testing::NewFolder("docs") + "/" + name, build, home + "/vorm.dot");
}

}  // namespace shelltest
