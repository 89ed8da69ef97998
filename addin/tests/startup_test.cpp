// Start-up and shut-down: where the resource library is found (never in the
// current folder), the add-in-library road's registration of the commands,
// and a shut-down whose steps each run when another fails.
#include <unistd.h>

#include <filesystem>

#include "addin/remoteservices.h"
#include "addin/startup.h"
#include "addin/tests/shell_support.h"
#include "base/helptopics.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "base/system/summaryinfodoc.h"
#include "domains/class.h"
#include "domains/domainhandle.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/win/window.h"
#include "platform/word/om/addins.h"

namespace shelltest {
namespace {

// Runs the body in a folder and comes back.
void InFolder(const std::string& folder, const std::function<void()>& body) {
  const std::string back = std::filesystem::current_path().string();
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  body();
  ASSERT_EQ(::chdir(back.c_str()), 0);
}

class ResourceLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetShell();
    driver = vorm::testing::ScriptDialogs();
  }
  void TearDown() override {
    unsetenv("VORM_HOME");
    unsetenv("VORM_RESOURCE");
    ResetShell();
  }
  // A folder holding a vorm.rsc whose message 58143 says `says`.
  static std::string WithLibrary(const std::string& hint, const std::string& says, const std::string& sub = "") {
    const std::string folder = vorm::testing::NewFolder(hint);
    vorm::testing::WriteFile(folder + sub + "/vorm.rsc", "58143\t" + says + "\n");
    return folder;
  }
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
};

// Deliberately never from the current folder, where a planted file would
// supply every text the add-in shows.
TEST_F(ResourceLibrary, IsFoundInItsFoldersOnly) {
  const std::string homeWith = WithLibrary("home", "from home", "/domains");
  const std::string homeWithout = vorm::testing::NewFolder("bare-home");
  const std::string resourceWith = WithLibrary("resources", "from resources");
  const std::string resourceWithout = vorm::testing::NewFolder("no-resources");
  const std::string current = WithLibrary("current", "from the current folder");
  struct Case {
    std::string home, resource;
    const char* loaded;   // 58143's text afterwards, "" when nothing was loaded
    std::string message;  // the path message 101 names, "" for none
  } cases[] = {
      {homeWith, resourceWith, "from home", ""},
      {homeWithout, resourceWith, "from resources", ""},
      {homeWithout, resourceWithout, "", resourceWithout + "/vorm.rsc"},
      // Neither folder set: the file in the current folder is never taken.
      {"", "", "", "vorm.rsc"},
      {homeWithout, "", "", homeWithout + "/domains/vorm.rsc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home + " | " + c.resource);
    c.home.empty() ? unsetenv("VORM_HOME") : setenv("VORM_HOME", c.home.c_str(), 1);
    c.resource.empty() ? unsetenv("VORM_RESOURCE") : setenv("VORM_RESOURCE", c.resource.c_str(), 1);
    vorm::base::ResetResourceStrings();
    if (!c.message.empty()) {
      std::string error;
      ASSERT_TRUE(driver->Add("messagebox ok text \"" + c.message + " does not exist or can not be loaded.\"\n", error));
    }
    bool loaded = false;
    InFolder(current, [&] { loaded = vorm::addin::LoadResourceLibrary(); });
    EXPECT_EQ(loaded, *c.loaded != '\0');
    EXPECT_EQ(LoadResourceString(58143).str(), c.loaded);
    EXPECT_EQ(driver->RemainingAnswers(), 0u);
  }
}

using AddInLibraryRoad = ShellTest;

TEST_F(AddInLibraryRoad, RegistersACommandForEveryExport) {
  // The word processor loads the deliverable as an add-in library and gives
  // it a document id. This road loads no resource library, so in a fresh
  // process the deliverable knows neither the user-data setting's name (its
  // message has no text), nor the home folder's (the start-up loading of
  // the domains says it is not set, in boxes without text), nor its
  // commands' names, and says so.
  Answer("messagebox ok\nmessagebox ok\nmessagebox ok\n"
         "messagebox ok text \"could not be registered\" text \"command 569\"\n");
  const std::string library = vorm::testing::BuildLibraryFolder() + "/libVormWord.so";
  Word::AddInPtr added = app->GetAddIns()->Add(library.c_str());
  RestoreOutput();

  // With the resource library loaded, the 24 names are the library's exports.
  ASSERT_TRUE(vorm::addin::LoadResourceLibrary());
  EXPECT_EQ(vorm::addin::wdAutoOpen(1), 1);
  RestoreOutput();
  EXPECT_EQ(HelpTopicMap().size(), 13u);
  EXPECT_EQ(HelpTopicMap()["Getting Started"], kResTopicGettingStarted);
  EXPECT_EQ(HelpTopicMap().count("Remote Reports"), 0u);
  added->PutInstalled(VARIANT_FALSE);  // wdAutoRemove of the deliverable
}

// Deliberately a message of its own, not 584, which names a command.
TEST_F(AddInLibraryRoad, AFailedRegistrationNamesTheCommandsInAMessageOfItsOwn) {
  ASSERT_TRUE(vorm::addin::LoadResourceLibrary());
  Answer("messagebox ok text \"could not be registered\" text \"GettingStarted, AboutVorm\" text \"RemoteReportWizard\"\n");
  EXPECT_EQ(vorm::addin::wdAutoOpen(42), 0);  // no add-in library has that id
  RestoreOutput();
  EXPECT_TRUE(HelpTopicMap().empty());
}

using ShutDown = ShellTest;

// Deliberately every step runs and each failure is logged: no session or
// log-in stays open because an earlier step failed.
TEST_F(ShutDown, EveryStepRunsWhenAnEarlierOneFails) {
  ShellDomain* failing = RegisterShellDomain("Failing");
  failing->failClean = true;
  RegisterShellDomain("Other");
  vorm::addin::CommandBuilderWindowHandle =
      CreateWindowExA(0, WC_DIALOG, "Command Builder", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND window = vorm::addin::CommandBuilderWindowHandle;
  ASSERT_TRUE(IsWindow(window));

  ::testing::internal::CaptureStderr();
  vorm::addin::wdAutoRemove();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("*** wdAutoRemove: CleanAllDomains failed: the test domain refuses to clean"), std::string::npos)
      << log;
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 0u);  // destroyed all the same
  EXPECT_FALSE(vorm::addin::CommandBuilderWindowHandle);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

using Initialisation = ShellTest;

TEST_F(Initialisation, NamesADomainFileThatDoesNotReadAndGoesOn) {
  const std::string other = vorm::testing::NewFolder("home-with-domains");
  std::filesystem::copy(home, other, std::filesystem::copy_options::recursive);
  vorm::testing::WriteFile(other + "/domains/models.dom", "this is no domain description\n");
  setenv("VORM_HOME", other.c_str(), 1);
  Answer("messagebox ok text \"A domain could not be loaded:\" text \"models.dom\" text \"line 1\"\n");
  vorm::addin::InitializeForDocumentEvent();
  RestoreOutput();
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos);
  EXPECT_NE(LogText().find("models.dom"), std::string::npos);  // and written to the log
  EXPECT_EQ(HelpTopicMap().size(), 14u);
  EXPECT_FALSE(vorm::addin::StartupDialog);  // closed again
}

// The shipped home describes the real-time model domain: the start-up loads
// it as a legacy domain and the log's list of loaded domains names it; its
// model opens by the model file's name and its packages inherit the
// attributes of model elements.
TEST_F(Initialisation, LoadsTheShippedRealTimeModelDomain) {
  vorm::addin::InitializeForDocumentEvent();
  RestoreOutput();
  const std::string log = LogText();
  const size_t line = log.find("Remote domains loaded: ");
  ASSERT_NE(line, std::string::npos) << log;
  EXPECT_NE(log.substr(line, log.find('\n', line) - line).find("ZeltRT"), std::string::npos) << log;
  VormStatus status;
  VormDomainHandle domain("ZeltRT", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str() << "\n" << log;
  EXPECT_TRUE(domain.isExternal());
  EXPECT_FALSE(domain.isKdviDomain() || domain.isDaskinDomain());
  VormClass model(domain, "CModel", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  ASSERT_EQ(model.getConnectorArguments().Length(), 1u);
  EXPECT_EQ(model.getConnectorArguments().ItemAt(0)->getName().str(), "ModelFile");
  VormClass package(domain, "CLogicalPackage", status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  for (const char* attribute : {"Name", "Documentation", "IsRootPackage"}) {
    package.findAttribute(attribute, status);
    EXPECT_TRUE(status.isOk()) << attribute;
  }
  CleanAllDomains();
  DestroyAllDomains();
}

#ifdef VORM_FOLVAN
// Calls an entry (DllRegisterServer, DllUnregisterServer) of a COM server
// of the build, in the test's registry.
HRESULT CallServer(const char* path, const char* name) {
  HMODULE library = LoadLibraryA(path);
  auto entry = library ? reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, name)) : nullptr;
  const HRESULT hr = entry ? entry() : E_FAIL;
  if (library) FreeLibrary(library);
  return hr;
}

// The servers of the data-service and the bridge domains, registered while
// it lives; at its end they go, with the bridge's fixture setting, for the
// later tests of the process (the add-in-library road expects none).
class RemoteServers {
 public:
  static constexpr const char* kBridgeKey = "SOFTWARE\\Halvern Software\\Daskin";
  RemoteServers() {
    for (const char* server : kServers) {
      const HRESULT hr = CallServer(server, "DllRegisterServer");
      EXPECT_EQ(hr, S_OK) << server;
      registered_ = registered_ && hr == S_OK;
    }
    vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kBridgeKey, "Fixture",
                                   std::string(VORM_SOURCE_DIR) + "/home/bridge/sample.json");
  }
  ~RemoteServers() {
    for (const char* server : kServers) CallServer(server, "DllUnregisterServer");
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kBridgeKey);
  }
  RemoteServers(const RemoteServers&) = delete;
  RemoteServers& operator=(const RemoteServers&) = delete;
  bool registered() const { return registered_; }

 private:
  static constexpr const char* kServers[] = {VORM_KDVI_CORE, VORM_SCRIPTING, VORM_IMAGING, VORM_FOLVAN, VORM_BRIDGE};
  bool registered_ = true;
};

TEST_F(Initialisation, LoadsTheDataServiceTheBridgeAndTheLegacyDomains) {
  const RemoteServers servers;
  ASSERT_TRUE(servers.registered());
  const std::string other = vorm::testing::NewFolder("home-with-remote-domains");
  std::filesystem::copy(home, other, std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(VORM_ORCHARD_DOM, other + "/domains/orchard.dom");
  std::filesystem::copy_file(VORM_ORCHARD_LIBRARY, other + "/domains/libOrchard.so");
  setenv("VORM_HOME", other.c_str(), 1);
  vorm::addin::InitializeForDocumentEvent();
  RestoreOutput();
  struct Expected {
    const char* name;
    bool kdvi, bridge;
  };
  for (const Expected& e : {Expected{"Folvan", true, false}, Expected{"Archive", false, true},
                            Expected{"Orchard", false, false}}) {
    VormStatus status;
    VormDomainHandle domain(e.name, status);
    ASSERT_TRUE(status.isOk()) << e.name << ": " << status.getText().c_str() << "\n" << LogText();
    EXPECT_TRUE(domain.isExternal()) << e.name;
    EXPECT_EQ(domain.isKdviDomain(), e.kdvi) << e.name;
    EXPECT_EQ(domain.isDaskinDomain(), e.bridge) << e.name;
  }
  EXPECT_NE(LogText().find("Remote domains loaded: "), std::string::npos);
  // The file-system domain's old name reaches it too.
  VormStatus status;
  EXPECT_EQ(VormDomainHandle("Unix", status).getName().str(), "Folvan");
  // As the shut-down does: the sessions go while their servers are loaded.
  CleanAllDomains();
  DestroyAllDomains();
  vorm::addin::ReleaseDataServicesSession();
  vorm::addin::ReleaseBridgeSession();
}
#endif

TEST_F(Initialisation, TheSummaryOfADocumentOpenInWordComesFromWord) {
  const std::string path = SystemDocument("summary.docx", [](vorm::word::Document& d) { AppendText(d, "x"); });
  vorm::addin::InitializeForDocumentEvent();
  RestoreOutput();
  _DocumentPtr doc = Open(path);
  Office::DocumentPropertiesPtr props(doc->GetBuiltInDocumentProperties());
  props->GetItem(_variant_t(2))->PutValue(0, _variant_t("Not saved yet"));
  CSummaryInfoDoc summary;
  SummaryInfoRecord record;
  ASSERT_TRUE(summary.readSummary(path.c_str(), record));
  EXPECT_EQ(record.subject, "Not saved yet");
}

}  // namespace
}  // namespace shelltest
