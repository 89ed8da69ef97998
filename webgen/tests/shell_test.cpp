// The web-page generator's shell: the deliverable's registration and COM
// class, its start-up (resource texts from the installation only, a log of
// its own that starts empty, a half-done start-up that runs again cleanly),
// registry strings, the levelled log, the
// error report, the login of object ids and the page's post-processing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "base/lindelerate.h"
#include "base/messageids.h"
#include "base/status.h"
#include "base/userdata.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "remote/kdvi/locate.h"
#include "webgen/tests/savedoutput.h"
#include "webgen/shell/errorreport.h"
#include "webgen/shell/log.h"
#include "webgen/shell/pagegenerator.h"
#include "webgen/shell/requests.h"
#include "webgen/shell/startup.h"

namespace fs = std::filesystem;

namespace {

const char kProductKey[] = "SOFTWARE\\Halvern Software\\VormWord";

std::string Utf8(BSTR text) { return text ? static_cast<const char*>(_bstr_t(text, true)) : std::string(); }

using webgentest::SavedOutput;

// libLindel.so registered in the test's registry and one object of its class.
class LindelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    HMODULE library = LoadLibraryA(VORM_LINDEL);
    ASSERT_NE(library, nullptr);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    ASSERT_EQ(lindel.CreateInstance(kLindelerateProgId), S_OK);
    home = vorm::testing::NewFolder("home");
    fs::create_directories(home + "/domains");
    fs::copy_file(std::string(VORM_SOURCE_DIR) + "/home/domains/vorm.rsc", home + "/domains/vorm.rsc");
    fs::copy_file(std::string(VORM_SOURCE_DIR) + "/home/vorm.ini", home + "/vorm.ini");
    setenv("VORM_HOME", home.c_str(), 1);
  }
  void TearDown() override {
    if (lindel) lindel->Clean();
    lindel = nullptr;
    unsetenv("VORM_HOME");
    unsetenv("VORM_RESOURCE");
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, kProductKey);
    CoUninitialize();
  }
  // The document class registered, or taken away (a test process may have
  // registered it before).
  static void OfferXmlDocument(bool offer = true) {
    HMODULE library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libMSXML.so").c_str());
    ASSERT_NE(library, nullptr);
    auto entry = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, offer ? "DllRegisterServer" : "DllUnregisterServer"));
    ASSERT_NE(entry, nullptr);
    entry();
  }
  LONG Init() {
    LONG success = -1;
    EXPECT_EQ(lindel->Init(&success), S_OK);
    return success;
  }
  std::string GetRegString(const char* root, const char* key, const char* value) {
    BSTR text = nullptr;
    EXPECT_EQ(lindel->GetRegString(_bstr_t(root), _bstr_t(key), _bstr_t(value), &text), S_OK);
    return Utf8(_bstr_t(text, false));
  }
  static std::string LogPath() { return std::string(std::getenv("USER_DATA")) + "/logs/lindel.log"; }

  ILindeleratePtr lindel;
  std::string home;
};

TEST_F(LindelTest, RegistersItsClassForAutomation) {
  const std::string classKey = "CLSID\\{45B15E68-B780-4E3C-B986-CF1DCFBB601D}";
  std::string value;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, classKey, "", value));
  EXPECT_EQ(value, "Lindelerate Class");
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, classKey + "\\TypeLib", "", value));
  EXPECT_EQ(value, "{DED5213A-9CD7-4C4A-BC27-072229692E93}");
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CLASSES_ROOT, "Lindel.Lindelerate\\CurVer", "", value));
  EXPECT_EQ(value, "Lindel.Lindelerate.1");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, (classKey + "\\Programmable").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);

  // Late binding reaches the methods by name, as scripts call them.
  IDispatchPtr dispatch(lindel);
  DISPID id = 0;
  LPOLESTR name = const_cast<LPOLESTR>(u"GetRegString");
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 10);
}

// Before Init nothing is done: the generating methods answer that no page
// was made, the others 0.
TEST_F(LindelTest, MethodsBeforeInitAnswerThatNothingWasDoneAndTouchNothing) {
  const std::string page = vorm::testing::WriteFile(vorm::testing::NewFolder("early") + "/page.htm", "<html/>");
  LONG success = -1;
  const _bstr_t file(page.c_str()), empty("");
  EXPECT_EQ(lindel->Generate(file, &success), S_OK);
  EXPECT_EQ(success, kPageFailed);
  success = -1;
  EXPECT_EQ(lindel->ConvertToXML(file, &success), S_OK);
  EXPECT_EQ(success, 0);
  success = -1;
  EXPECT_EQ(lindel->BuildVormNode(file, &success), S_OK);
  EXPECT_EQ(success, 0);
  success = -1;
  EXPECT_EQ(lindel->Merging(file, file, empty, 0, &success), S_OK);
  EXPECT_EQ(success, 0);
  success = -1;
  EXPECT_EQ(lindel->GenerateFromObjectIds(file, _bstr_t("Dom"), _bstr_t("Dom:C:a=1,UserName=u,Password=p"), &success),
            S_OK);
  EXPECT_EQ(success, kPageFailed);
  success = -1;
  EXPECT_EQ(lindel->GenerateFromLink(file, empty, empty, &success), S_OK);
  EXPECT_EQ(success, kPageFailed);
  EXPECT_EQ(lindel->RefreshDomains(), S_OK);
  EXPECT_EQ(lindel->Clean(), S_OK);
  EXPECT_EQ(vorm::testing::ReadFile(page), "<html/>");
}

// The paragraph texts of a page's file, in order, or "(none)" when there
// is no file.
std::string Paragraphs(const std::string& file) {
  if (!fs::exists(file)) return "(none)";
  const std::string text = vorm::testing::ReadFile(file);
  std::string out;
  for (size_t at = text.find("<p>"); at != std::string::npos; at = text.find("<p>", at + 1)) {
    const size_t end = text.find("</p>", at);
    out += (out.empty() ? "" : " ") + text.substr(at + 3, end - at - 3);
  }
  return out;
}

// Merging moves the source page's body into the target's before the child
// the index names (at the end past the last); a source or target that does
// not load, or has no body division, merges nothing and leaves both files
// as they were (on purpose: there is no body whose children could move).
TEST_F(LindelTest, MergingMovesTheSourceBodyIntoTheTargetOrLeavesBothAsTheyWere) {
  OfferXmlDocument();
  SavedOutput saved;
  ASSERT_EQ(Init(), 1);
  const std::string kTarget = "<html><body><div><p>one</p><p>two</p></div></body></html>";
  const std::string kSource = "<html><body><div><p>a</p><p>b</p></div></body></html>";
  struct Case {
    const char* name;
    const char* source;  // nullptr: no file
    const char* target;
    long index;
    LONG success;
    const char* merged;  // the target's paragraphs afterwards
    const char* dialogs;
  } cases[] = {
      {"before the first child", kSource.c_str(), kTarget.c_str(), 0, 1, "a b one two", ""},
      {"between two children", kSource.c_str(), kTarget.c_str(), 1, 1, "one a b two", ""},
      {"past the last child", kSource.c_str(), kTarget.c_str(), 5, 1, "one two a b", ""},
      {"a source that is not there", nullptr, kTarget.c_str(), 0, 0, "one two", ""},
      {"a source without a body division", "<html><body><p>x</p></body></html>", kTarget.c_str(), 0, 0, "one two", ""},
      {"a target that is not there", kSource.c_str(), nullptr, 0, 0, "(none)", "messagebox ok\n"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = vorm::testing::NewFolder("merge" + std::to_string(run++));
    const std::string source = folder + "/part.htm", target = folder + "/page.htm";
    if (c.source) vorm::testing::WriteFile(source, c.source);
    if (c.target) vorm::testing::WriteFile(target, c.target);
    auto driver = vorm::testing::ScriptDialogs(c.dialogs);
    LONG success = -1;
    EXPECT_EQ(lindel->Merging(_bstr_t(source.c_str()), _bstr_t(target.c_str()), _bstr_t(""), c.index, &success), S_OK);
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    EXPECT_EQ(Paragraphs(target), c.merged);
    if (c.source && c.success == 0) EXPECT_EQ(vorm::testing::ReadFile(source), c.source);
  }
}

// Registry strings read and write string values of keys that exist, under
// the roots named exactly as the table names them; no key is ever made.
TEST_F(LindelTest, RegistryStringsReachExistingKeysUnderTheNamedRoots) {
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "LOCATOR", "Murrel:1"), ERROR_SUCCESS);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kProductKey) + "\\Sub", "V", "deep"),
            ERROR_SUCCESS);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, "SOFTWARE\\Other", "Value", "theirs"), ERROR_SUCCESS);
  struct Case {
    const char* root;
    const char* key;
    const char* value;
    const char* expected;
  } cases[] = {
      {"HKCU", kProductKey, "LOCATOR", "Murrel:1"},
      {"HKEY_CURRENT_USER", "software\\halvern software\\vormword", "LOCATOR", "Murrel:1"},
      {"HKLM", "SOFTWARE\\Halvern Software\\VormWord\\Sub", "V", "deep"},
      {"HKCU", "SOFTWARE\\Other", "Value", "theirs"},
      {"hkcu", kProductKey, "LOCATOR", ""},                    // roots are named exactly
      {"HKEY_PERFORMANCE_DATA", kProductKey, "LOCATOR", ""},  // not a root of the table
      {"HKCU", kProductKey, "Missing", ""},
      {"HKCU", "SOFTWARE\\Nowhere", "Value", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRegString(c.root, c.key, c.value), c.expected) << c.root << " " << c.key;

  const auto set = [&](const char* root, const char* key, const char* value, const char* data) {
    EXPECT_EQ(lindel->SetRegString(_bstr_t(root), _bstr_t(key), _bstr_t(value), _bstr_t(data)), S_OK);
  };
  set("HKCU", kProductKey, "LOCATOR", "Murrel:2");
  set("HKCU", "SOFTWARE\\Other", "Value", "written");
  set("HKCU", "SOFTWARE\\Halvern Software\\VormWord\\Missing", "V", "x");
  set("HKCU ", kProductKey, "LOCATOR", "Murrel:3");
  std::string value;
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, kProductKey, "LOCATOR", value));
  EXPECT_EQ(value, "Murrel:2");
  EXPECT_TRUE(vorm::win::ReadRegistryString(HKEY_CURRENT_USER, "SOFTWARE\\Other", "Value", value));
  EXPECT_EQ(value, "written");
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Halvern Software\\VormWord\\Missing", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\Other");
}

// The document object outlives Clean and goes only with the library, which
// stays loaded: the test runs in a process of its own, where no Init of an
// earlier test made one.
TEST_F(LindelTest, InitWritesALogOfItsOwnThatStartsEmptyAndRunsAgainAfterHalfAStart) {
  if (!vorm::testing::RunsInFreshProcess()) return;
  const std::string log = LogPath();
  fs::create_directories(fs::path(log).parent_path());
  vorm::testing::WriteFile(log, std::string(4000, 'x') + "\n");
  SavedOutput saved;
  OfferXmlDocument(false);
  // No document object yet: the start-up stops at the end, with its log open.
  vorm::testing::ScriptDialogs("messagebox ok text \"MSXML.DOMDocument\"\n");
  EXPECT_EQ(Init(), 0);
  const std::string first = vorm::testing::ReadFile(log);
  EXPECT_EQ(first.find('x'), std::string::npos) << "the old log's tail is kept";
  EXPECT_NE(first.find("***Vorm for Word lindel.dll Initializing"), std::string::npos);

  // Again, with the document class there: the log goes on in the same file.
  OfferXmlDocument();
  EXPECT_EQ(Init(), 1);
  lindel->Clean();
  const std::string both = vorm::testing::ReadFile(log);
  size_t count = 0;
  for (size_t at = both.find("Initializing"); at != std::string::npos; at = both.find("Initializing", at + 1)) ++count;
  EXPECT_EQ(count, 2u) << both;
  EXPECT_NE(both.find("lindel.dll Unloading"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(std::string(std::getenv("USER_DATA")) + "/samples"));
}

// The generator runs in its caller's process: its lines go to its log while
// its calls run, and the caller's standard error (the add-in's log, a
// program's terminal) stays the caller's between them. On purpose: the
// process's descriptors are the caller's.
TEST_F(LindelTest, ItsLogTakesTheCallersOutputOnlyWhileItsCallsRun) {
  OfferXmlDocument();
  SavedOutput saved;
  const std::string callers = vorm::testing::NewFolder("caller") + "/stderr.txt";
  FILE* file = std::fopen(callers.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fflush(stderr);
  ::dup2(::fileno(file), 2);
  std::fclose(file);
  EXPECT_EQ(Init(), 1);
  std::cerr << "the caller's line" << std::endl;
  lindel->Clean();
  std::cerr << "the caller's last line" << std::endl;

  const std::string caller = vorm::testing::ReadFile(callers);
  const std::string log = vorm::testing::ReadFile(LogPath());
  EXPECT_NE(caller.find("the caller's line"), std::string::npos) << caller;
  EXPECT_NE(caller.find("the caller's last line"), std::string::npos) << caller;
  EXPECT_EQ(caller.find("lindel.dll"), std::string::npos) << caller;
  EXPECT_NE(log.find("lindel.dll Initializing"), std::string::npos) << log;
  EXPECT_NE(log.find("lindel.dll Unloading"), std::string::npos) << log;
  EXPECT_EQ(log.find("caller's"), std::string::npos) << log;
}

TEST_F(LindelTest, InitLoadsTheTextsFromTheInstallationOnly) {
  OfferXmlDocument();
  SavedOutput saved;
  // Neither folder set: a vorm.rsc in the current folder is not taken, on
  // purpose (a file planted beside a document would supply every message).
  unsetenv("VORM_HOME");
  const fs::path before = fs::current_path();
  fs::current_path(home + "/domains");
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"vorm.rsc does not exist\"\n");
  const LONG fromCurrentFolder = Init();
  fs::current_path(before);
  EXPECT_EQ(fromCurrentFolder, 0);

  // The resource folder alone is enough.
  setenv("VORM_RESOURCE", (home + "/domains").c_str(), 1);
  auto boxes = vorm::testing::ScriptDialogs("messagebox ok\nmessagebox ok\n");  // no home: folders and settings not prepared
  EXPECT_EQ(Init(), 1);
  EXPECT_EQ(Init(), 1);  // a second Init changes nothing
  // The generator's boxes carry its own caption; the one shown before any
  // text was loaded, the add-in's.
  EXPECT_EQ(dialogs->Transcript().at(0).title, "VormWord");
  ASSERT_EQ(boxes->Transcript().size(), 2u);
  for (const auto& box : boxes->Transcript()) EXPECT_EQ(box.title, "Vorm Web Page Generator");
}

// Init makes the generator's user-data folders, samples among them, also
// when the home folder holds no settings file to copy; with the user-data
// folder equal to the home folder it makes none, in neither folder.
TEST_F(LindelTest, InitMakesTheUserDataFoldersOnlyOutsideTheHomeFolder) {
  OfferXmlDocument();
  SavedOutput saved;
  const std::string elsewhere = vorm::testing::NewFolder("userdata") + "/data";
  struct Case {
    const char* name;
    std::string userData;
    bool settings;  // the home folder holds vorm.ini
    const char* dialogs;
    bool made;
  } cases[] = {
      {"user data is the home folder", home, true, "", false},
      {"no settings file", elsewhere, false, "messagebox ok text \"vorm.ini is missing\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.settings) fs::remove(home + "/vorm.ini");
    EnvScope userData("USER_DATA", c.userData);
    auto dialogs = vorm::testing::ScriptDialogs(c.dialogs);
    EXPECT_EQ(Init(), 1);
    lindel->Clean();
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    for (const char* folder : {"/logs", "/samples", "/temp"})
      EXPECT_EQ(fs::is_directory(c.userData + folder), c.made) << folder;
    EXPECT_EQ(fs::exists(c.userData + "/vorm.ini"), c.settings);
  }
}

// ------------------------------------------------------------------ the log

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kProductKey);
    vorm::webgen::ResetLogLevel();
  }
  // What the log writes with debugLevel at `setting` (none when null).
  static std::string Written(const char* setting) {
    if (setting)
      vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "debugLevel", setting);
    else
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, kProductKey);
    vorm::webgen::ResetLogLevel();
    const std::string file = vorm::testing::NewFolder("log") + "/err.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* target = std::fopen(file.c_str(), "w");
    ::dup2(::fileno(target), 2);
    for (int level = 0; level <= 5; ++level) vorm::webgen::LogMessage(VormString("line"), level);
    std::cerr.flush();
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(target);
    return vorm::testing::ReadFile(file);
  }
};

TEST_F(LogTest, TheSettingChoosesTheLevelsWritten) {
  struct Case {
    const char* setting;
    const char* labels;  // the labels written, in order
  } cases[] = {
      {nullptr, "IC"},
      {"5", "IICEWND"},  // the first line says which level was set
      {"2", "IICE"},
      {"0", "II"},
      {"abc", "II"},
      {"-1", ""},
  };
  for (const Case& c : cases) {
    const std::string text = Written(c.setting);
    std::string labels;
    static const struct {
      const char* label;
      char letter;
    } kLabels[] = {{" Informational: ", 'I'}, {" Critical error: ", 'C'}, {" Error: ", 'E'},
                   {" Warning: ", 'W'},       {" Notice: ", 'N'},         {" Debug: ", 'D'}};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      for (const auto& l : kLabels)
        if (line.find(l.label) != std::string::npos) labels.push_back(l.letter);
    EXPECT_EQ(labels, c.labels) << (c.setting ? c.setting : "none") << "\n" << text;
    if (c.setting && std::string(c.setting) == "5") {
      EXPECT_NE(text.find(" Informational: Setting debug level to 5\n"), std::string::npos) << text;
    }
  }
}

// --------------------------------------------------------- the error report

TEST(ErrorReport, RecordsStatusesWithAndWithoutContext) {
  vorm::webgen::ErrorReport report("page.htm");
  EXPECT_FALSE(report.hasRecords());
  report.addText("plain");
  report.addStatus(VormStatus(kStatusNotAvailable, "missing"), "Step");
  report.addStatus(VormStatus(kStatusNotAvailable, "missing"), "");
  // A context that is a sentence of its own gives its full stop way to the
  // reason; a status without a text of its own says its code's phrase.
  report.addStatus(VormStatus(kStatusNotAvailable, "The class File has no relation Norecs."),
                   "The REPEAT command cannot be read.");
  report.addStatus(VormStatus(kStatusNotAvailable, ""), "Step");
  // A reason that begins with the context's words says them once.
  report.addStatus(VormStatus(kStatusNotAvailable, "The OPEN command could not be evaluated for domain Folvan: gone"),
                   "The OPEN command could not be evaluated");
  ASSERT_EQ(report.records().size(), 6u);
  const std::string codeMessage = VormStatus(kStatusNotAvailable, "").getCodeMessage().str();
  EXPECT_EQ(report.records()[0].str(), "plain");
  EXPECT_EQ(report.records()[1].str(), "Step: missing");
  EXPECT_EQ(report.records()[2].str(), "missing");
  EXPECT_EQ(report.records()[3].str(), "The REPEAT command cannot be read: The class File has no relation Norecs.");
  EXPECT_EQ(report.records()[4].str(), "Step: " + codeMessage);
  EXPECT_EQ(report.records()[5].str(), "The OPEN command could not be evaluated for domain Folvan: gone");
}

TEST(ErrorReport, TheErrorPageLiesBesideThePage) {
  struct Case {
    const char* page;
    const char* errors;
  } cases[] = {
      {"report.htm", "reportERR.htm"},
      {"report", "reportERR"},
      // Deliberately the file name's "." only, not a folder's.
      {"/pages/a.b/report", "/pages/a.b/reportERR"},
      {"/pages/report.final.html", "/pages/report.finalERR.html"},
      {".htm", ".htmERR"},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::webgen::ErrorPagePath(c.page), c.errors) << c.page;
}

TEST(ErrorPage, HoldsAHeadingAndOneParagraphPerRecordInTheTemplatesDivision) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so"));
  const std::string home = vorm::testing::NewFolder("errhome");
  fs::copy_file(std::string(VORM_SOURCE_DIR) + "/home/errreport.htm", home + "/errreport.htm");
  setenv("VORM_HOME", home.c_str(), 1);
  const std::string pages = vorm::testing::NewFolder("errpages");
  vorm::webgen::ErrorReport report(pages + "/report.htm");
  report.addText("first <failure> & more");
  report.addText("second");
  report.writePage(pages + "/reportERR.htm", false);
  const std::string page = vorm::testing::ReadFile(pages + "/reportERR.htm");
  const size_t heading = page.find("report.htm</p>");
  const size_t first = page.find("<p>first &lt;failure&gt; &amp; more</p>");
  const size_t second = page.find("<p>second</p>");
  EXPECT_NE(heading, std::string::npos) << page;
  EXPECT_LT(heading, first) << page;
  EXPECT_LT(first, second) << page;

  // A template without a body division: an interactive request shows the
  // records, an unattended one shows nothing; no page is written either way.
  vorm::testing::WriteFile(home + "/errreport.htm", "<html><body><p/></body></html>");
  report.writePage(pages + "/quietERR.htm", false);
  auto dialogs = vorm::testing::ScriptDialogs("messagebox ok text \"first\"\nmessagebox ok text \"second\"\n");
  report.writePage(pages + "/shownERR.htm", true);
  EXPECT_FALSE(fs::exists(pages + "/quietERR.htm"));
  EXPECT_FALSE(fs::exists(pages + "/shownERR.htm"));
  EXPECT_EQ(dialogs->Transcript().size(), 2u);
  unsetenv("VORM_HOME");
  CoUninitialize();
}

// The message numbers and status codes of the web-page generator's failures,
// as the resource library and the callers know them. One number differs on
// purpose: the question whether to open the error page has its own number,
// as the library's 40001 asks the add-in's question about an error summary.
TEST(WebPageMessages, AreTheNumbersTheResourceLibraryHoldsForThem) {
  const struct {
    long code;
    long number;
    const char* what;
  } cases[] = {
      {kMsgWebPageNotLoaded, 40529, "a template that cannot be loaded"},
      {kMsgXmlDocumentNotCreated, 40531, "no MSXML document"},
      {kMsgErrorPageHeading, 40532, "the error page's heading"},
      {kMsgWebPageProgress, 40533, "the progress window's text"},
      {kMsgGenerateProgressStart, 40095, "the progress of the passes"},
      {kMsgFoldersNotSet, 40185, "home or user data not set"},
      {kMsgFolderNotCreated, 40170, "a folder not made"},
      {kMsgSettingsFileMissing, 40188, "no settings file"},
      {kMsgDomainNotLoaded, 40168, "a domain not registered"},
      {kMsgExtensionsNotLoaded, 40167, "domain extensions not loaded"},
      {kMsgCommentNotHandled, 40530, "a comment discovery cannot handle"},
      {kMsgDisplayOutsideReference, 40625, "a DISPLAY outside a comment reference"},
      {kMsgOpenNotReadAt, 40191, "an OPEN the schema pass cannot read"},
      {kMsgRememberedOpenNotRead, 40192, "a remembered OPEN that does not read"},
      {kMsgArgumentPathMissing, 40046, "an OPEN's file that is not there"},
      {kMsgOpenNotEvaluated, 40440, "a schema or OPEN not evaluated"},
      {kMsgRepeatCommandKind, 56002, "the REPEAT's prompt"},
      {kMsgLimitCommandKind, 56003, "the LIMIT's prompt"},
      {kMsgLinkImageNotWritten, 40069, "an instance's image not written"},
      {kMsgRepeatNotRead, 40210, "a REPEAT that does not read"},
      {kMsgRepeatNotEvaluated, 40441, "a REPEAT not evaluated"},
      {kMsgMasterSpanWithoutRepeat, 40528, "a MASTER without its REPEAT"},
      {kMsgFieldNotReadable, 40205, "a DISPLAY that does not read"},
      {kMsgFieldNotEvaluated, 40090, "a DISPLAY not evaluated"},
      {kMsgPictureNotEvaluated, 40076, "a picture not evaluated"},
      {kMsgProcessNamedRepeatNotEvaluated, 40127, "the REPEAT of an OMIT or OTHERWISE"},
      {kMsgProcessLimitNotEvaluated, 40129, "a LIMIT not evaluated"},
      {kMsgOmitMasterNotFound, 40134, "no MASTER for an OMIT or OTHERWISE"},
      {kMsgDateFieldNotWritten, 40700, "a date field not written"},
      {kStatusDocumentNotOpened, 4, "a page file that is not there"},
      {kStatusUnusableArgument, 38, "an OPEN's file that is not there"},
      {kStatusRegionUnavailable, 54, "an empty result"},
      {kStatusCommandFailed, 62, "discovery failed"},
      {vorm::webgen::kStatusUserCancelled, 64, "the user cancelled"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, c.number) << c.what;
}

TEST(GenerationDriver, RecursiveRepeatsAreAlwaysBounded) {
  struct Case {
    const char* setting;
    int limit;
  } cases[] = {
      {"", vorm::webgen::kDefaultMaxRecursionLevel},   {"0", vorm::webgen::kDefaultMaxRecursionLevel},
      {"abc", vorm::webgen::kDefaultMaxRecursionLevel}, {"-3", vorm::webgen::kDefaultMaxRecursionLevel},
      {"5", 5},                                         {"200", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(vorm::webgen::RecursionLimitFromSetting(c.setting), c.limit) << c.setting;
}

// ------------------------------------------------------------- the requests

TEST(ObjectIdLogin, ComesOffByNameAndNeverTravelsOn) {
  struct Case {
    const char* ids;
    bool taken;
    const char* rest;
    const char* user;
    const char* password;
  } cases[] = {
      {"Dom:Cls:a=1,b=2", false, "Dom:Cls:a=1,b=2", "", ""},
      {"Dom:Cls:a=1,UserName=ann,Password=secret", true, "Dom:Cls:a=1", "ann", "secret"},
      {"Dom:Cls:a=1,UserName=ann,Password=", true, "Dom:Cls:a=1", "ann", ""},
      {"Dom:Cls:a=1,UserName=a=b,Password=x", true, "Dom:Cls:a=1", "a=b", "x"},
      // An unquoted password runs to the end, whatever it holds.
      {"Dom:Cls:a=1,UserName=ann,Password=a,b:c|d=e", true, "Dom:Cls:a=1", "ann", "a,b:c|d=e"},
      // Quoted values may hold the separators; items are found by name only.
      {"Dom:Cls:Path='x,UserName=eve',UserName='ann',Password='p\\'w'", true, "Dom:Cls:Path='x,UserName=eve'", "ann",
       "p'w"},
      // A password before the user name runs to the end: no login, nothing kept.
      {"Dom:Cls:a=1,Password=secret,UserName=ann", false, "Dom:Cls:a=1", "", ""},
      // A password without a user name is no login, and is dropped all the
      // same (on purpose: it would be bound to an OPEN and kept in the page).
      {"Dom:Cls:a=1,Password=secret", false, "Dom:Cls:a=1", "", ""},
      {"Dom:Cls:a=1,username=ann,PASSWORD=x", true, "Dom:Cls:a=1", "ann", "x"},
  };
  for (const Case& c : cases) {
    std::string ids = c.ids, user, password;
    EXPECT_EQ(vorm::webgen::TakeLogin(ids, user, password), c.taken) << c.ids;
    EXPECT_EQ(ids, c.rest) << c.ids;
    EXPECT_EQ(user, c.user) << c.ids;
    EXPECT_EQ(password, c.password) << c.ids;
  }
}

TEST(ObjectIdLogin, LastsForItsRequestOnly) {
  const std::string page = vorm::testing::WriteFile(vorm::testing::NewFolder("login") + "/page.htm", "<html/>");
  // Without a start-up there is no document object: no page, and no error
  // page either, which a message says (its text is the resource library's,
  // not loaded here), whoever runs the request; nor does the request leave
  // one behind, though the class could be made.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libMSXML.so"));
  vorm::testing::ScriptDialogs("messagebox ok\n");
  const VormStatus status =
      vorm::webgen::GenerateFromObjectIds({page, "Dom", "Dom:Cls:a=1,UserName=ann,Password=secret", false});
  EXPECT_FALSE(status.isOk());
  EXPECT_FALSE(vorm::webgen::SharedDocument());
  VormString domain, user, password;
  vorm::kdvi::PeekPendingLogin(domain, user, password);
  EXPECT_TRUE(domain.isEmpty());
  EXPECT_TRUE(user.isEmpty());
  EXPECT_TRUE(password.isEmpty());
  CoUninitialize();
}

// On purpose only the blanks after the last "</html>" are cut: a script or
// comment holding "</html>" keeps what follows it.
TEST(PagePostProcessing, ResolvesTheMarkersAndCutsOnlyBlanksAfterTheLastHtmlEnd) {
  const std::string folder = vorm::testing::NewFolder("nbsp");
  struct Case {
    const char* text;
    const char* fixed;
  } cases[] = {
      {"<p class=x><!-- nbsp=\"True\"-->text</p>", "<p class=x><![if !supportEmptyParas]>&nbsp;<![endif]>text</p>"},
      {"<p nbsp=\"True\">a</p>", "<p><![if !supportEmptyParas]>&nbsp;<![endif]>a</p>"},
      {"<span><!--nbsp;--></span><b><!--nbsp;--></b>", "<span>&nbsp;</span><b>&nbsp;</b>"},
      // Several markers of each kind, side by side, and one left open at the end.
      {"<p nbsp=\"True\">a</p><p nbsp=\"True\">b</p><!-- nbsp=\"True\"--><!--nbsp;--><!--nbsp;-->c<p nbsp=\"True\"",
       "<p><![if !supportEmptyParas]>&nbsp;<![endif]>a</p><p><![if !supportEmptyParas]>&nbsp;<![endif]>b</p>"
       "<![if !supportEmptyParas]>&nbsp;<![endif]>&nbsp;&nbsp;c<p"},
      {"<html><body/></html>\n\n  \n", "<html><body/></html>"},
      {"<html><body/></html>\n<!-- kept -->\n", "<html><body/></html>\n<!-- kept -->\n"},
      {"<html><body><p>&lt;/html&gt;</p></body></html>  ", "<html><body><p>&lt;/html&gt;</p></body></html>"},
      {"no end at all  ", "no end at all  "},
  };
  for (const Case& c : cases) {
    const std::string file = vorm::testing::WriteFile(folder + "/page.htm", c.text);
    ASSERT_TRUE(vorm::webgen::FixNonBreakingSpaces(file)) << c.text;
    EXPECT_EQ(vorm::testing::ReadFile(file), c.fixed) << c.text;
  }
  // More inserts than the room read beside a page: the page grows all the same.
  std::string many, manyFixed;
  for (int i = 0; i < 3000; ++i) {
    many += "<p nbsp=\"True\">" + std::to_string(i) + "</p>";
    manyFixed += "<p><![if !supportEmptyParas]>&nbsp;<![endif]>" + std::to_string(i) + "</p>";
  }
  const std::string manyFile = vorm::testing::WriteFile(folder + "/many.htm", many);
  ASSERT_TRUE(vorm::webgen::FixNonBreakingSpaces(manyFile));
  EXPECT_EQ(vorm::testing::ReadFile(manyFile), manyFixed);
  EXPECT_FALSE(vorm::webgen::FixNonBreakingSpaces(folder + "/missing.htm"));
  EXPECT_FALSE(fs::exists(folder + "/missing.htm"));
  // Replaced through a new file: a reader holding the old one keeps it
  // whole. A page with nothing to resolve is not written again.
  const struct {
    const char* text;
    bool replaced;
  } swaps[] = {{"<html></html>  ", true}, {"<html><p>a</p></html>", false}};
  for (const auto& swap : swaps) {
    const std::string file = vorm::testing::WriteFile(folder + "/swap.htm", swap.text);
    struct stat before {};
    ::stat(file.c_str(), &before);
    ASSERT_TRUE(vorm::webgen::FixNonBreakingSpaces(file));
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_EQ(before.st_ino != after.st_ino, swap.replaced) << swap.text;
  }
}

// On purpose: the desktop's opener starts whatever a file's type names.
TEST(PagePostProcessing, OnlyWebPagesAreOpenedInTheBrowser) {
  for (const char* path : {"/tmp/x.exe", "/tmp/page.htm.sh", "/tmp/page", "/tmp/htm"})
    EXPECT_FALSE(vorm::webgen::OpenInShell(path)) << path;
}

}  // namespace
