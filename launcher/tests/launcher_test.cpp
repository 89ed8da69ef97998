// The launcher: the locator it builds from its fields or is given (cut
// path, prefix, quoted values, refused record identifiers and locators),
// its command line, and the program run against the word processor of the
// build: the installation folder found and copied, failures said on its
// standard error with their exit codes, and, with the add-in and the
// web-page generator, the remote report end to end over the file-system
// domain (a web page, or a document) and over the data-services test
// adapter, whose login is handed over in process and never stands in
// LOCATOR or is printed anywhere.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <zip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/locator.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"

namespace fs = std::filesystem;
using namespace vorm::launcher;

namespace {

constexpr const char* kProductKey = "SOFTWARE\\Halvern Software\\VormWord";

TEST(Locator, IsBuiltFromTheFields) {
  struct Case {
    ReportFields fields;
    const char* locator;
  } cases[] = {
      {{"DEF00001", "Project\\Sub : extra", "ann", "", ""}, "Murrel:DEF00001:Path=Project\\Sub,UserName=ann,Password="},
      {{"DEF00001", "Project\\Sub : extra", "ann", "", "Repo"},
       "Murrel:DEF00001:Path=Repo::Project\\Sub,UserName=ann,Password="},
      {{"D1", "Top", "ann", "a,b=c|d", ""}, "Murrel:D1:Path=Top,UserName=ann,Password=a,b=c|d"},
      // A field that could end its item is quoted, so it cannot add one.
      {{"D1", "a,UserName=eve", "ann", "x", ""}, "Murrel:D1:Path='a,UserName=eve',UserName=ann,Password=x"},
      {{"D1", "it's\\here|x", "ann", "x", ""}, "Murrel:D1:Path='it\\'s\\\\here|x',UserName=ann,Password=x"},
      {{"D1", "Top", "ann,Password=guess", "x", ""}, "Murrel:D1:Path=Top,UserName='ann,Password=guess',Password=x"},
      // A quote anywhere: a reader takes "='" for the start of a quoted value.
      {{"D1", "a='b", "ann", "x", ""}, "Murrel:D1:Path='a=\\'b',UserName=ann,Password=x"},
      {{"D1", "Top", "ann", "'x", ""}, "Murrel:D1:Path=Top,UserName=ann,Password='\\'x'"},
      {{"D1", "", "", "", ""}, "Murrel:D1:Path=,UserName=,Password="},
  };
  for (const Case& c : cases) {
    const auto locator = BuildLocatorString(c.fields);
    ASSERT_TRUE(locator) << c.locator;
    EXPECT_EQ(*locator, c.locator);
  }
  // Refused on purpose: the record stands where the class is named, never quoted.
  for (const char* record : {"D:1", "D,1", "D|1", "D=1"})
    EXPECT_FALSE(BuildLocatorString({record, "p", "u", "x", ""})) << record;
}

TEST(Locator, AGivenLocatorIsCheckedAndGetsItsLogin) {
  for (const char* good : {"Folvan:Directory:DirectoryPath=/data", "Shop:Alpha:a=1,b=|Beta:c=x:y",
                           "Shop:Alpha:a='it\\'s'|Beta:c='\\\\'",
                           // A quoted value holds separators of its own, a login's name too.
                           "Gorvane:Project:Path='/srv/projects/a,b.db'", "Shop:Alpha:a='x|y:z',b=1|Beta:c='k=v'",
                           "Shop:Alpha:a='x,UserName=y'"})
    EXPECT_TRUE(IsReportLocator(good)) << good;
  for (const char* bad : {"", "Folvan", "Folvan:Directory", "Folvan:Directory:", "Folvan:Directory:=x",
                          "Folvan:Directory:path", ":Directory:a=1", "Fol van:Directory:a=1", "Shop:Alpha:a=1|",
                          "Shop:Alpha:a=1,UserName=ann", "Shop:Alpha:a=1,Password=x", "Shop:Alpha:Password=x", "Shop:Alpha:a=1,username=eve",
                          "Shop:Alpha:a=1, Password=z", "Shop:Alpha:a=1,\t UserName=eve", "Shop:Alpha: password=z",
                          "Shop:Alpha:a='x',Password=y", "Shop:Alpha:a='x,y'|Beta:b",
                          // a quote the readers would take for the start of a value that never ends
                          "Shop:Alpha:a='x", "Shop:Alpha:a=it's", "Shop:Alpha:a='x'y", "Shop:Alpha:a='x\\'"})
    EXPECT_FALSE(IsReportLocator(bad)) << bad;
  EXPECT_EQ(GivenLocator("Shop:Alpha:a=1", "", "x").text(), "Shop:Alpha:a=1");
  const ReportLocator located = GivenLocator("Shop:Alpha:a=1", "ann,Password=guess", "p,w");
  EXPECT_EQ(located.objects, "Shop:Alpha:a=1");
  EXPECT_EQ(located.text(), "Shop:Alpha:a=1,UserName='ann,Password=guess',Password=p,w");
  // The tracker's locator keeps its login apart too: only the objects go to LOCATOR.
  EXPECT_EQ(TrackerLocator({"D1", "Top", "ann", "secret", ""})->objects, "Murrel:D1:Path=Top");
}

TEST(Locator, FieldsComeFromQuotedTextOrArguments) {
  const ReportFields quoted =
      FieldsFromQuotedText(R"("DEF00001" "Project\Sub : extra" "ann" "" "Repo" "ignored")");
  EXPECT_EQ(quoted.record, "DEF00001");
  EXPECT_EQ(quoted.recordPath, "Project\\Sub : extra");
  EXPECT_EQ(quoted.user, "ann");
  EXPECT_EQ(quoted.password, "");
  EXPECT_EQ(quoted.pathPrefix, "Repo");
  const ReportFields cut = FieldsFromQuotedText(R"("A" "B" "C)");  // a field without its closing quote
  EXPECT_EQ(cut.record, "A");
  EXPECT_EQ(cut.recordPath, "B");
  EXPECT_EQ(cut.user, "");
  const ReportFields listed = FieldsFromArguments({"A", "B"});
  EXPECT_EQ(listed.recordPath, "B");
  EXPECT_EQ(listed.password, "");
}

// The usage's exit codes, one line each, say what the program does: a
// refused or cancelled log-in ends without a report.
void ExpectOneLinePerExitCode(const std::string& usage) {
  const size_t codes = usage.find("Exit codes");
  ASSERT_NE(codes, std::string::npos) << usage;
  std::istringstream lines(usage.substr(usage.find('\n', codes) + 1));
  std::vector<int> listed;
  std::string nothingMade;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(line.size() > 5 && line.compare(0, 2, "  ") == 0 && std::isdigit(static_cast<unsigned char>(line[2])))
        << "not a line of its own: " << line;
    listed.push_back(std::stoi(line.substr(2)));
    if (listed.back() == kExitNothingMade) nothingMade = line;
  }
  EXPECT_EQ(listed, (std::vector<int>{kExitOk, kExitUsage, kExitNoWordProcessor, kExitNoInstallation,
                                      kExitTemplateMissing, kExitDocumentNotCreated, kExitWordProcessorFailed,
                                      kExitReportNotStarted, kExitNothingMade}));
  EXPECT_NE(nothingMade.find("log-in refused"), std::string::npos) << nothingMade;
}

TEST(LauncherArguments, HelpAndBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
    int code;
    const char* said;  // on standard error
  } cases[] = {
      {{"--help"}, kExitOk, ""},
      {{}, kExitUsage, "no record identifier"},
      {{"--password", "x"}, kExitUsage, "unknown option --password"},
      {{"a", "b", "c", "d", "e", "f"}, kExitUsage, "at most five"},
      // On purpose: a record identifier would end the locator's class early.
      {{"D:1", "p", "u", "secret"}, kExitUsage, "separator"},
      {{"--locator"}, kExitUsage, "--locator needs a value"},
      {{"--locator", "Folvan"}, kExitUsage, "does not read as"},
      {{"--locator", "Folvan:Directory:DirectoryPath=/x,Password=secret"}, kExitUsage, "does not read as"},
      // A quote left open would take the login put after it into the value.
      {{"--locator", "Folvan:Directory:DirectoryPath='unterminated"}, kExitUsage, "does not read as"},
      {{"--locator", "Folvan:Directory:DirectoryPath='unterminated", "--user", "ann"}, kExitUsage, "does not read as"},
      {{"--locator", "Folvan:Directory:DirectoryPath=/x", "extra"}, kExitUsage, "--locator alone"},
      {{"--user", "ann", "D1"}, kExitUsage, "--user goes with --locator"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(RunLauncher(c.arguments, out, err), c.code) << err.str();
    EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("secret"), std::string::npos);
    if (c.code == kExitOk) {
      EXPECT_NE(out.str().find("Usage: vormreport"), std::string::npos);
      ExpectOneLinePerExitCode(out.str());
    } else {
      // One line, which says where the usage is; the usage only for --help.
      const std::string said = err.str();
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(err.str().find("vormreport --help"), std::string::npos) << err.str();
    }
  }
}

// The program against the word processor of the build, with no add-in.
class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vorm::testing::RegisterBuildServer("libVormWordProcessor.so"));
    home = vorm::testing::NewFolder("home");
  }
  void TearDown() override {
    unsetenv(kPasswordVariable);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeA(root, kProductKey);
  }
  static std::string Value(HKEY root, const char* name) {
    std::string value;
    vorm::win::ReadRegistryString(root, kProductKey, name, value);
    return value;
  }
  std::string home;
};

TEST_F(LauncherRun, SaysWhatIsMissingAndLeavesNoLogin) {
  setenv(kPasswordVariable, "secret", 1);
  vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("vormreport", "DEF1 Top ann");
  EXPECT_EQ(run.status, kExitNoInstallation) << run.output;
  EXPECT_NE(run.output.find("vormreport: VORM_HOME registry key does not exit in HKCU or HKLM\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");

  // The machine's installation folder becomes the user's; the template is missing.
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  run = vorm::testing::RunBuildProgram("vormreport", "DEF1 Top ann");
  EXPECT_EQ(run.status, kExitTemplateMissing) << run.output;
  EXPECT_NE(run.output.find("vormreport: Installation file \"" + home + "/wizards/vorm remote report.wiz\" is missing!\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "VORM_HOME"), home);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
  EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;

  // No password anywhere (none in the environment, standard input no
  // terminal): the user learns that none reached the program.
  unsetenv(kPasswordVariable);
  run = vorm::testing::RunBuildProgram("vormreport", "DEF1 Top ann");
  EXPECT_NE(run.output.find("vormreport: no password given for ann (VORMREPORT_PASSWORD is not set and standard "
                            "input is no terminal to ask at): the log-in is tried without one\n"),
            std::string::npos)
      << run.output;
}

// The new document comes from the wizard template, but without the add-in
// nobody takes the locator: the run says so, and the launcher takes it back.
TEST_F(LauncherRun, SaysWhenNoAddInStartedTheReport) {
  fs::create_directories(home + "/wizards");
  fs::copy_file(std::string(VORM_SOURCE_DIR) + "/home/wizards/vorm remote report.wiz",
                home + "/wizards/vorm remote report.wiz");
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("vormreport", "'\"DEF1\" \"Top\" \"ann\" \"secret\" \"\"'");
  EXPECT_EQ(run.status, kExitReportNotStarted) << run.output;
  EXPECT_NE(run.output.find("did not start the remote report"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("secret"), std::string::npos) << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
}

// With the add-in and the web-page generator registered: the add-in starts
// in the launcher's process and gets the new document from the wizard
// template (its remote-report wizard may show the masked locator and say
// that the tracker's domain is not registered here; those answers are
// ready). No report is made, which the launcher says with its reason and
// code; no password is kept or written anywhere.
TEST_F(LauncherRun, HandsTheLocatorWithItsLoginToTheAddIn) {
  for (const char* server : {"libMSXML.so", "libLindel.so"}) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server));
  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_NE(addIn, nullptr);
  using Entry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<Entry>(GetProcAddress(addIn, "DllRegisterServer"))(), S_OK);
  fs::remove_all(home);
  fs::copy(std::string(VORM_SOURCE_DIR) + "/home", home, fs::copy_options::recursive);
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
  const std::string answers = vorm::testing::WriteFile(
      vorm::testing::NewFolder("answers") + "/remote.answers",
      "messagebox ok text \"LocatorStr: Murrel:DEF1:Path=Top,UserName=ann,Password=********\"\n"
      "messagebox ok text \"No domain named Murrel is registered.\"\n");
  setenv("VORM_ANSWERS", answers.c_str(), 1);
  setenv("VORM_HOME", home.c_str(), 1);
  setenv("DebugArea", "VORMWORD", 1);
  setenv(kPasswordVariable, "secret", 1);
  const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram("vormreport", "DEF1 'Top : x' ann");
  unsetenv("VORM_ANSWERS");
  unsetenv("VORM_HOME");
  unsetenv("DebugArea");
  reinterpret_cast<Entry>(GetProcAddress(addIn, "DllUnregisterServer"))();

  EXPECT_EQ(run.status, kExitNothingMade) << run.output;
  EXPECT_NE(run.output.find("vormreport: No report was made: No domain named Murrel is registered."), std::string::npos) << run.output;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
  const std::string log = vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/vorm.log");
  EXPECT_NE(log.find("***Vorm Word DLL Initializing"), std::string::npos) << run.output << log;
  EXPECT_EQ((run.output + log).find("secret"), std::string::npos) << run.output << log;
}

// The remote report end to end over the file-system domain: the launcher
// with a locator (and a login) starts the word processor in its process,
// the add-in takes the locator, the user picks the domain's template (as a
// web page, which the web-page generator fills, or as a document), and the
// report shows the files of the folder the locator names.
class RemoteReportRun : public LauncherRun {
 protected:
  void SetUp() override {
    LauncherRun::SetUp();
    for (const char* server : {"libMSXML.so", "libLindel.so", "libKDVICore.so", "libVormScripting.so",
                               "libVormImaging.so", "libQYXFolvan.so"})
      ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
    ASSERT_NE(addIn, nullptr);
    ASSERT_EQ(Entry("DllRegisterServer")(), S_OK);
    fs::remove_all(home);
    fs::copy(std::string(VORM_SOURCE_DIR) + "/home", home, fs::copy_options::recursive);
    fs::create_directories(home + "/template/Folvan");
    fs::copy_file(std::string(VORM_SOURCE_DIR) + "/launcher/tests/data/folder-files.doc",
                  home + "/template/Folvan/folder-files.doc", fs::copy_options::overwrite_existing);
    ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, kProductKey, "VORM_HOME", home), ERROR_SUCCESS);
    data = vorm::testing::NewFolder("data");
    vorm::testing::WriteFile(data + "/first.txt", "alpha\nbeta\n");
    vorm::testing::WriteFile(data + "/second.txt", "gamma\n");
    pages = vorm::testing::NewFolder("pages");
    // The desktop's opener of this run records what it was given, and the
    // environment it was started with.
    const std::string tools = vorm::testing::NewFolder("opener");
    opened = tools + "/opened.txt";
    openerEnvironment = tools + "/environment.txt";
    vorm::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\nenv > '" +
                                                      openerEnvironment + "'\n");
    fs::permissions(tools + "/xdg-open", fs::perms::owner_all);
    path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tools + ":" + path).c_str(), 1);
    display.emplace("DISPLAY", ":0");  // a display it shows the page on
    setenv("GeneratedRptDir", pages.c_str(), 1);
    setenv("VORM_HOME", home.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", path.c_str(), 1);
    for (const char* name : {"GeneratedRptDir", "VORM_HOME", "VORM_ANSWERS"}) unsetenv(name);
    if (addIn) Entry("DllUnregisterServer")();
    LauncherRun::TearDown();
  }
  using ServerEntry = HRESULT (*)();
  ServerEntry Entry(const char* name) { return reinterpret_cast<ServerEntry>(GetProcAddress(addIn, name)); }
  vorm::testing::ProgramRun Run(const std::string& arguments, const std::string& answers) {
    const std::string file = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/run.answers", answers);
    setenv("VORM_ANSWERS", file.c_str(), 1);
    return vorm::testing::RunBuildProgram("vormreport", arguments);
  }

  HMODULE addIn = nullptr;
  std::string data, pages, opened, openerEnvironment, path;
  std::optional<EnvScope> display;
};

// The texts a reader sees in the page, read by libxml2's HTML parser as a
// browser reads it (what a style hides is left out, a "br" is "|", a
// paragraph ends in a blank), each run of blanks one blank.
std::string VisibleText(const std::string& page) {
  htmlDocPtr html = htmlReadFile(page.c_str(), nullptr, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  if (html == nullptr) return "<unreadable>";
  std::string text;
  std::function<void(xmlNodePtr)> collect = [&](xmlNodePtr node) {
    for (xmlNodePtr child = node->children; child; child = child->next) {
      if (child->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(child->content);
      if (child->type != XML_ELEMENT_NODE) continue;
      if (xmlStrcasecmp(child->name, BAD_CAST "br") == 0) text += "|";
      xmlChar* style = xmlGetProp(child, BAD_CAST "style");
      const bool hidden = style && std::strstr(reinterpret_cast<char*>(style), "display:none");
      xmlFree(style);
      if (hidden || xmlStrcasecmp(child->name, BAD_CAST "head") == 0) continue;
      collect(child);
      if (xmlStrcasecmp(child->name, BAD_CAST "p") == 0) text += " ";
    }
  };
  collect(xmlDocGetRootElement(html));
  xmlFreeDoc(html);
  std::string single;
  for (char c : text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c));
    if (!(blank && !single.empty() && single.back() == ' ')) single.push_back(blank ? ' ' : c);
  }
  return single;
}

// The text of a report's document part, read from its package; empty when
// it cannot be read.
std::string ReportBody(const std::string& report) {
  int error = 0;
  zip_t* archive = zip_open(report.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return {};
  std::string body;
  zip_stat_t info;
  zip_file_t* part = nullptr;
  if (zip_stat(archive, "word/document.xml", 0, &info) == 0 && (part = zip_fopen(archive, "word/document.xml", 0))) {
    body.resize(info.size);
    if (zip_fread(part, body.data(), info.size) != static_cast<zip_int64_t>(info.size)) body.clear();
    zip_fclose(part);
  }
  zip_close(archive);
  return body;
}

constexpr const char* kChooseAsWebPage =
    "dialog 458\n  select 1030 \"Files of a folder\"\n  check 1723 on\n  click ok\n";

// A report whose OPEN fails before any of it is written is not made: the
// launcher says why and ends with its code, and no report file is left.
TEST_F(RemoteReportRun, SaysSoWhenTheOpenFailsAndNoReportIsMade) {
  const vorm::testing::ProgramRun run =
      Run("--locator 'Folvan:Directory:DirectoryPath=" + data + "/missing'",
          "dialog 458\n  select 1030 \"Files of a folder\"\n  click ok\nmessagebox ok text \"No report was made\"\n");
  EXPECT_EQ(run.status, kExitNothingMade) << run.output;
  EXPECT_NE(run.output.find("vormreport: No report was made: "), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(pages)) << run.output;
}

// The reason of a report not made is said whole, whatever the password:
// nothing searches the message for the password's text, which would show
// it to whoever reads the terminal (here the domain asks for no log-in).
TEST_F(RemoteReportRun, ItsReasonIsSaidWholeWhateverThePassword) {
  for (const char* password : {"not", "e"}) {
    SCOPED_TRACE(password);
    setenv(kPasswordVariable, password, 1);
    const vorm::testing::ProgramRun run =
        Run("--locator 'Folvan:Directory:DirectoryPath=/no/such' --user ann",
            "dialog 458\n  select 1030 \"Files of a folder\"\n  click ok\nmessagebox no\n");
    EXPECT_EQ(run.status, kExitNothingMade) << run.output;
    for (const char* whole : {"The OPEN command could not be evaluated", "does not exist: /no/such"})
      EXPECT_NE(run.output.find(whole), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('*'), std::string::npos) << run.output;
  }
}

// A quoted value of a given locator may hold the locator's separators and
// a quote: it reaches the template's OPEN as it is, and the report lists
// the files of the folder it names.
TEST_F(RemoteReportRun, AQuotedValueReachesTheOpenAsItIs) {
  for (const char* name : {"a,b", "x|y:z", "it's", "k=v"}) {
    SCOPED_TRACE(name);
    const std::string folder = data + "/" + name;
    fs::create_directories(folder);
    vorm::testing::WriteFile(folder + "/inside.txt", "delta\n");
    std::string quoted;  // the value in the locator, then for the shell
    for (char c : folder) quoted += c == '\'' ? std::string("\\'") : std::string(1, c);
    std::string argument;
    for (char c : "Folvan:Directory:DirectoryPath='" + quoted + "'")
      argument += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const vorm::testing::ProgramRun run =
        Run("--locator '" + argument + "'", "dialog 458\n  select 1030 \"Files of a folder\"\n  click ok\n");
    EXPECT_EQ(run.status, kExitOk) << run.output;
    const std::string body = ReportBody(pages + "/folder-filesRpt.doc");
    EXPECT_NE(body.find("inside.txt"), std::string::npos) << body;
    EXPECT_EQ(body.find("first.txt"), std::string::npos) << body;
    fs::remove(pages + "/folder-filesRpt.doc");
  }
}

// What others can read of a running launcher in /proc once it waits at
// its first dialog (answered at the terminal, here a pipe), what it showed,
// and how it ended when the dialog was cancelled.
struct WatchedRun {
  std::string commandLine, environment, shown;
  int status = -1;
};

WatchedRun RunWatched(std::vector<std::string> arguments, const std::string& waitFor) {
  WatchedRun watched;
  int input[2], output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return watched;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  std::string program = vorm::testing::BuildProgramFolder() + "/vormreport";
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const EnvScope terminal("VORM_DIALOGS", "terminal");
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  if (spawned != 0) return watched;
  char buffer[4096];
  while (watched.shown.find(waitFor) == std::string::npos) {
    const ssize_t n = read(output[0], buffer, sizeof buffer);
    if (n <= 0) break;
    watched.shown.append(buffer, static_cast<size_t>(n));
  }
  const std::string proc = "/proc/" + std::to_string(pid);
  watched.commandLine = vorm::testing::ReadFile(proc + "/cmdline");
  watched.environment = vorm::testing::ReadFile(proc + "/environ");
  EXPECT_EQ(write(input[1], "cancel\n", 7), 7);
  close(input[1]);
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) watched.shown.append(buffer, static_cast<size_t>(n));
  close(output[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) watched.status = WEXITSTATUS(status);
  return watched;
}

// While the report runs, neither its command line nor its first
// environment block, which others read in /proc, holds the password it was
// given there; the rest of the command line stays as it was.
TEST_F(RemoteReportRun, ThePasswordIsInNeitherTheCommandLineNorTheEnvironmentWhileItRuns) {
  constexpr const char* kPassword = "Sekr3t-in-proc";
  const std::string where = "Folvan:Directory:DirectoryPath=" + data;
  struct Case {
    std::vector<std::string> arguments;
    bool inEnvironment;
    const char* waitFor;  // the first dialog of the run
    const char* kept;     // of the command line
  } cases[] = {
      {{"--locator", where, "--user", "ann"}, true, "Report Templates", "--user"},
      {{"DEF1", "Top", "ann", kPassword}, false, "Murrel", "DEF1"},
      {{"DEF1", "Top", "ann", kPassword, "Repo"}, false, "Murrel", "Repo"},
      {{"\"DEF1\" \"Top\" \"ann\" \"" + std::string(kPassword) + "\" \"Repo\""}, false, "Murrel", "\"Repo\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    std::optional<EnvScope> password;
    if (c.inEnvironment) password.emplace(kPasswordVariable, kPassword);
    const WatchedRun run = RunWatched(c.arguments, c.waitFor);
    EXPECT_NE(run.shown.find(c.waitFor), std::string::npos) << run.shown;
    EXPECT_NE(run.environment.find("VORM_HOME="), std::string::npos) << "not read while it ran";
    EXPECT_NE(run.commandLine.find(c.kept), std::string::npos) << run.commandLine;
    for (const std::string& seen : {run.commandLine, run.environment, run.shown})
      EXPECT_EQ(seen.find(kPassword), std::string::npos) << seen;
    EXPECT_EQ(run.status, kExitNothingMade) << run.shown;
  }
}

// A report cancelled from its progress window is not made: the earlier
// report stays as it was, and the launcher says it was cancelled, with
// where what was written is kept, and ends with its code.
TEST_F(RemoteReportRun, ACancelledReportKeepsTheEarlierOneAndEndsWithoutAReport) {
  const std::string locator = "--locator 'Folvan:Directory:DirectoryPath=" + data + "'";
  const std::string chosen = "dialog 458\n  select 1030 \"Files of a folder\"\n  click ok\n";
  const std::string report = pages + "/folder-filesRpt.doc";
  ASSERT_EQ(Run(locator, chosen).status, kExitOk);
  const std::string earlier = vorm::testing::ReadFile(report);
  const vorm::testing::ProgramRun run =
      Run(locator, chosen + "progress cancel at 50\nmessagebox ok text \"Generating was cancelled at\"\n");
  EXPECT_EQ(run.status, kExitNothingMade) << run.output;
  EXPECT_NE(run.output.find("vormreport: No report was made: Generating was cancelled at "), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("what was written before is in " + pages + "/folder-filesRptCancelled.doc."),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(vorm::testing::ReadFile(report) == earlier) << "the earlier report changed";
  EXPECT_TRUE(fs::exists(pages + "/folder-filesRptCancelled.doc"));
  // Where it stopped is said as the template's writer knows it: no stored
  // command, no internal locator of the record.
  for (const char* internal : {"Folvan|", "(FilePath=", "F:"})
    EXPECT_EQ(run.output.find(internal), std::string::npos) << internal << "\n" << run.output;
}

TEST_F(RemoteReportRun, GeneratesTheWebPageOfTheObjectsTheLocatorNames) {
  // A password no path or variable of the run holds by chance.
  constexpr const char* kPassword = "Sekr3t-of-the-page";
  setenv(kPasswordVariable, kPassword, 1);
  const vorm::testing::ProgramRun run =
      Run("--locator 'Folvan:Directory:DirectoryPath=" + data + "' --user ann", kChooseAsWebPage);
  EXPECT_EQ(run.status, kExitOk) << run.output;
  const std::string page = pages + "/folder-files.htm";
  ASSERT_TRUE(fs::exists(page)) << run.output;
  EXPECT_NE(run.output.find("vormreport: The report is " + page + "\n"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(pages + "/folder-filesERR.htm")) << vorm::testing::ReadFile(pages + "/folder-filesERR.htm");
  // An instance per file, with its lines as lines.
  const std::string text = VisibleText(page);
  EXPECT_NE(text.find("File first.txt holds: alpha|beta|"), std::string::npos) << text;
  EXPECT_NE(text.find("File second.txt holds: gamma|"), std::string::npos) << text;
  EXPECT_EQ(text.find("File name holds"), std::string::npos) << "the template is hidden: " << text;
  // The page went to the desktop's opener; the locator is gone, and the
  // password was taken out of the environment before anything was started.
  EXPECT_EQ(vorm::testing::ReadFile(opened), page + "\n");
  const std::string environment = vorm::testing::ReadFile(openerEnvironment);
  EXPECT_NE(environment.find("GeneratedRptDir="), std::string::npos) << environment;
  EXPECT_EQ(environment.find(kPasswordVariable), std::string::npos) << environment;
  EXPECT_EQ(Value(HKEY_CURRENT_USER, "LOCATOR"), "");
  const std::string logs = std::string(std::getenv("USER_DATA")) + "/logs/";
  for (const std::string& written : {run.output, vorm::testing::ReadFile(page), environment, vorm::testing::ReadFile(logs + "vorm.log"),
                                     vorm::testing::ReadFile(logs + "lindel.log")})
    EXPECT_EQ(written.find(kPassword), std::string::npos) << written;
}

// The add-in that starts with the word processor sends the process's
// standard output and error to its log; the launcher's own messages still
// reach the standard error it was started with.
// Here the add-in cannot read the locator: the web-page generator, which
// reads it, is not registered.
TEST_F(RemoteReportRun, ItsMessagesStayOnItsStandardError) {
  HMODULE lindel = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libLindel.so").c_str());
  ASSERT_NE(lindel, nullptr);
  using ServerEntry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(lindel, "DllUnregisterServer"))(), S_OK);
  const vorm::testing::ProgramRun run = Run("--locator 'Folvan:Directory:DirectoryPath=" + data + "'",
                                            "messagebox ok text \"could not be created\"\n");
  ASSERT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(lindel, "DllRegisterServer"))(), S_OK);
  EXPECT_EQ(run.status, kExitReportNotStarted) << run.output;
  EXPECT_NE(run.output.find("did not start the remote report"), std::string::npos) << run.output;
}

// Run from a terminal, the report's dialogs are shown on the terminal, not
// in the add-in's log. The user cancels the choice of template: no report
// is made, which the launcher says.
TEST_F(RemoteReportRun, OnATerminalItsDialogsStayOnTheTerminal) {
  unsetenv("VORM_ANSWERS");
  const std::string command = "printf 'cancel\\n' | VORM_DIALOGS=terminal script -qec \"" + vorm::testing::BuildProgramFolder() +
                              "/vormreport --locator 'Folvan:Directory:DirectoryPath=" + data + "'\" /dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string shown;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) shown.append(buffer, n);
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), kExitNothingMade) << shown;
  EXPECT_NE(shown.find("Report Templates for Folvan"), std::string::npos) << shown;
  EXPECT_NE(shown.find("No report was made: No report template was chosen."), std::string::npos) << shown;
}

// The launcher hands the login to the add-in in its process: the password
// never stands in LOCATOR (which a watcher of the registry's file would
// see while the add-in has not taken it yet), and still reaches the domain,
// whose libraries want a login. A wrong one is refused: the report asks
// for the login again, and a log-in the user cancels ends the run as a
// cancel: no record and no error list (the user knows why), and no page
// claimed as the report.
TEST_F(RemoteReportRun, TheLoginReachesTheDomainWithoutPassingThroughTheRegistry) {
  using ServerEntry = HRESULT (*)();
  HMODULE adapter = LoadLibraryA(VORM_KDVI_TEST_ADAPTER);
  ASSERT_NE(adapter, nullptr);
  ASSERT_EQ(reinterpret_cast<ServerEntry>(GetProcAddress(adapter, "DllRegisterServer"))(), S_OK);
  fs::create_directories(home + "/template/Shelf");
  fs::copy_file(std::string(VORM_SOURCE_DIR) + "/launcher/tests/data/library-books.doc",
                home + "/template/Shelf/library-books.doc");
  const std::string choose = "dialog 458\n  select 1030 \"Books of a library\"\n  check 1723 on\n  click ok\n";
  const std::string chooseDocument = "dialog 458\n  select 1030 \"Books of a library\"\n  click ok\n";
  // A cancelled log-in ends the page's run at once: the add-in says that it
  // was cancelled and where what it wrote was kept.
  const std::string cancelLogin =
      choose + "messagebox ok text \"The user name or password was not accepted.\"\ndialog 487\n  click cancel\n"
               "messagebox ok text \"The log-in was cancelled. Generating the web page was cancelled\"\n";
  struct Case {
    const char* password;
    std::string answers;
    bool earlier;  // whether the page of the run before is there
    int status;
    const char* said;
    bool books;  // whether the page shows the library's books
  } cases[] = {
      {"secret", choose, false, kExitOk, "vormreport: The report is ", true},
      // Refused: the question comes again, saying why. Cancelled, it ends
      // the run as a cancel: the earlier page is kept as it was, or none is
      // left, and no report is claimed.
      {"wrong", cancelLogin, true, kExitNothingMade, "vormreport: No report was made: The log-in was cancelled.", true},
      {"wrong", cancelLogin, false, kExitNothingMade, "vormreport: No report was made: The log-in was cancelled.", false},
      // As a document the same: the add-in says so too, and no document is left.
      {"wrong",
       chooseDocument + "messagebox ok text \"The user name or password was not accepted.\"\ndialog 487\n  click cancel\n"
                        "messagebox ok text \"No report was made: The log-in was cancelled.\"\n",
       false, kExitNothingMade, "vormreport: No report was made: The log-in was cancelled.\n", false},
  };
  const std::string hive = std::string(std::getenv("VORM_REGISTRY")) + "/HKEY_CURRENT_USER.reg";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.password) + (c.earlier ? " over an earlier page" : ""));
    setenv(kPasswordVariable, c.password, 1);
    const std::string page = pages + "/library-books.htm";
    if (!c.earlier) fs::remove(page);
    std::atomic<bool> running{true};
    std::string seen;  // what the watcher saw of LOCATOR
    std::thread watcher([&] {
      while (running) {
        const std::string file = vorm::testing::ReadFile(hive);
        const size_t at = file.find("\"LOCATOR\"=");
        if (at != std::string::npos) seen += file.substr(at, file.find('\n', at) - at) + "\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const vorm::testing::ProgramRun run = Run("--locator 'Shelf:Library:Name=City' --user ann", c.answers);
    running = false;
    watcher.join();
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unexpected"), std::string::npos) << run.output;
    EXPECT_EQ(seen.find(c.password), std::string::npos) << seen;
    EXPECT_EQ(fs::exists(page), c.earlier || c.books) << run.output;
    EXPECT_FALSE(fs::exists(pages + "/library-booksRpt.doc")) << run.output;
    const std::string errors = pages + "/library-booksERR.htm";
    const std::string shown = VisibleText(page);
    EXPECT_EQ(shown.find("Book Dune Book Emma Book Ulysses") != std::string::npos, c.books) << shown;
    EXPECT_EQ(fs::exists(errors), false) << VisibleText(errors);
    fs::remove(errors);
  }
}

// The remote report's page is replaced only as a report is: while another
// program holds the earlier page, or when it is read-only, no report is
// made, the reason names the page and why, and the page stays as it was.
// On purpose: the other program's page, or one the user protected, is theirs.
TEST_F(RemoteReportRun, AHeldOrReadOnlyPageIsNotReplaced) {
  const std::string locator = "--locator 'Folvan:Directory:DirectoryPath=" + data + "'";
  ASSERT_EQ(Run(locator, kChooseAsWebPage).status, kExitOk);
  const std::string page = pages + "/folder-files.htm";
  // Marked, so that a page made again the same is told from it.
  const std::string earlier = vorm::testing::ReadFile(page) + "<!-- earlier -->";
  vorm::testing::WriteFile(page, earlier);
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "read-only");
    std::optional<vorm::testing::LockHolder> holder;
    std::string reason = page + ": it is read-only; it was not replaced";
    if (held) {
      holder.emplace(page, vorm::testing::LockHolder::Kind::kFlock);
      ASSERT_TRUE(holder->held());
      reason = page + ": it is in use by process " + std::to_string(holder->pid());
    } else {
      fs::permissions(page, fs::perms::owner_read | fs::perms::group_read);
    }
    const vorm::testing::ProgramRun run =
        Run(locator, std::string(kChooseAsWebPage) + "messagebox ok text \"was not replaced\"\n"
                                                     "messagebox no text \"Open the list of errors?\"\n");
    EXPECT_EQ(run.status, kExitNothingMade) << run.output;
    EXPECT_NE(run.output.find("vormreport: No report was made: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(reason), std::string::npos) << run.output;
    EXPECT_EQ(vorm::testing::ReadFile(page), earlier);
    fs::permissions(page, fs::perms::owner_write, fs::perm_options::add);
  }
}

// Without the web-page box ticked, the report is a document of the word
// processor: the locator binds the template's OPEN, and the report is saved
// beside the pages.
TEST_F(RemoteReportRun, GeneratesTheDocumentReportOfTheObjectsTheLocatorNames) {
  const vorm::testing::ProgramRun run = Run("--locator 'Folvan:Directory:DirectoryPath=" + data + "'",
                                            "dialog 458\n  select 1030 \"Files of a folder\"\n  click ok\n");
  EXPECT_EQ(run.status, kExitOk) << run.output;
  const std::string report = pages + "/folder-filesRpt.doc";
  ASSERT_TRUE(fs::exists(report)) << run.output;
  // A newcomer learns where it went.
  EXPECT_NE(run.output.find("vormreport: The report is " + report + "\n"), std::string::npos) << run.output;
  const std::string body = ReportBody(report);
  for (const char* shown : {"first.txt", "second.txt", "alpha", "gamma"})
    EXPECT_NE(body.find(shown), std::string::npos) << shown;
}

}  // namespace
