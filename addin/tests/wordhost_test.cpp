// The deliverable end to end, as a user meets it: registered by its own
// registration, the word processor program connects it at start; opening
// the sample template (based on vorm.dot) initialises it; its menu, the
// macro library's macros and every exported command run from a script and
// either do their work or say why not, and a generation that made no good
// report fails its step. (The demo as a whole plays in the web-page
// generator's end-to-end tests, which have every server it needs.)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/templates/templatecontent.h"
#include "addin/tests/shell_support.h"
#include "platform/testsupport/registry_scope.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_terminal.h"
#include "platform/testsupport/test_text.h"
#include "platform/testsupport/test_office.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/docx/image_info.h"
#include "platform/word/docx/package.h"
#include "platform/word/docx/xml.h"
#include "platform/word/host/startup.h"
#include "platform/word/model/document.h"

namespace shelltest {
namespace {

using Outcome = vorm::testing::ProgramRun;

// A text as an HTML page shows it in a <pre>.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

class WordHostProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // An installation beside the examples, as in the repository.
    root = vorm::testing::NewFolder("installed");
    std::filesystem::copy(SourceFolder("home"), root + "/home", std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(root + "/examples");
    std::filesystem::copy(SourceFolder("examples/sample.docx"), root + "/examples/sample.docx");
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    library = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
    ASSERT_TRUE(library);
    ASSERT_EQ(Entry("DllRegisterServer")(), S_OK);  // in this test's registry, which the program shares
    // The file-system domain is left out unless a test registers it: other
    // tests of this program may have registered it in the shared registry,
    // and get it back at the end.
    dataServicesBefore = DataServicesRegistered();
    RegisterDataServices(false);
  }
  void TearDown() override {
    RegisterDataServices(dataServicesBefore);
    if (library) {
      Entry("DllUnregisterServer")();
      FreeLibrary(library);
    }
    unsetenv("VORM_HOME");
  }
  using Server = HRESULT (*)();
  Server Entry(const char* name) { return reinterpret_cast<Server>(GetProcAddress(library, name)); }

  // Whether the data-services core is registered.
  static bool DataServicesRegistered() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "KDVICore.Session", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // Registers (or unregisters) the servers of the file-system domain as the
  // set-up program does.
  static void RegisterDataServices(bool on) {
    for (const char* server : {"libKDVICore.so", "libVormScripting.so", "libVormImaging.so", "libQYXFolvan.so"}) {
      HMODULE module = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/" + server).c_str());
      ASSERT_TRUE(module) << server;
      auto entry = reinterpret_cast<Server>(GetProcAddress(module, on ? "DllRegisterServer" : "DllUnregisterServer"));
      ASSERT_TRUE(entry) << server;
      if (on) {
        ASSERT_EQ(entry(), S_OK) << server;
      } else {
        entry();
      }
    }
  }

  // Runs the program in the examples folder with a script and its answers:
  // what it wrote itself, on its standard output and error.
  Outcome RunAlone(const std::string& script, const std::string& answers, const std::string& arguments) {
    const std::string folder = root + "/examples";
    vorm::testing::WriteFile(folder + "/run.script", script);
    vorm::testing::WriteFile(folder + "/run.answers", answers);
    return vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script " + arguments, folder);
  }
  // The same, followed by the add-in's log, to show what went wrong.
  Outcome Run(const std::string& script, const std::string& answers, const std::string& arguments) {
    Outcome o = RunAlone(script, answers, arguments);
    o.output += LogText();
    return o;
  }

  std::string root;
  HMODULE library = nullptr;
  bool dataServicesBefore = false;
};

// In a sanitizer build the programs a user or a test starts leave dynamic
// TLS to themselves at the leak check, as the test programs do: otherwise
// the check may crash at exit over the add-in's or a domain library's
// thread-local data. A build without sanitizers prints no flags.
TEST(SanitizerBuild, EveryProgramLeavesDynamicTlsAloneAtTheLeakCheck) {
  setenv("ASAN_OPTIONS", "help=1", 1);
  for (const char* program : {"wordhost", "vormrttemplate", "vormrtdescription"}) {
    SCOPED_TRACE(program);
    const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(program, "");
    const std::size_t flag = run.output.find("intercept_tls_get_addr");
    if (flag == std::string::npos) continue;
    const std::size_t value = run.output.find("Current Value: ", flag);
    ASSERT_NE(value, std::string::npos) << run.output.substr(flag, 200);
    EXPECT_EQ(run.output.substr(value + 15, 5), "false");
  }
  unsetenv("ASAN_OPTIONS");
}

TEST_F(WordHostProgram, OpensTheSampleTemplateWithTheAddInAndItsMenu) {
  Outcome o = Run("addin ../home/vormmacros.dot\n"
                  "click \"&Vorm\" \"Show &Commands\"\n"
                  "click \"&Vorm\" \"Help &Topics\" \"Commands\"\n"
                  "click \"&Vorm\" \"Save as Web Pa&ge\"\n"
                  "quit\n",
                  "messagebox ok text \"A template's commands are its comments\"\n"
                  "messagebox ok text \"There is no help for the topic Commands.\"\n",
                  "sample.docx");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos) << o.output;
  struct stat info;
  EXPECT_EQ(::stat((UserDataFolder() + "/temp").c_str(), &info), 0);
  EXPECT_TRUE(std::filesystem::exists(root + "/examples/sample.htm"));  // the macro library's macro ran
}

TEST_F(WordHostProgram, RunsEveryExportedCommandFromAScript) {
  struct Call {
    const char* step;
    const char* says;       // "" when nothing is shown
    const char* asks = "";    // a question answered Yes first
    const char* dialog = "";  // the answers of a dialog it opens
  } calls[] = {
      {"call AboutVorm", "", "", "dialog 400 title \"About Vorm\"\n  click ok\n"},
      {"call VormHelp", ""},  // the help opens
      {"call VormOptions", "", "", "dialog 500 title Options\n  click cancel\n"},
      {"call GettingStarted", "", "", "dialog 1502 title \"Getting Started: Welcome\"\n  click cancel\n"},
      // The generator dialog opens; cancelled, nothing is generated.
      {"call GenerateDoc", "", "", "dialog 412\n  click cancel\n"},
      // (GenerateReport and GenerateBatch fail their step here, where the
      // sample's domain is not registered: see the test after this one.)
      {"call GenerateSection", "", "Generate it all the same?", "dialog 412\n  click cancel\n"},
      {"call RefreshDomains", ""},
      // The sample's REPEATs stand without a MASTER: the window says so first.
      // It leaves the command it showed selected: the OPEN, which the calls
      // after it work on.
      {"call SectionWizard", "", "",
       "dialog 131 title \"Command Builder\"\n  click cancel\n"},
      {"call AddVormCommand", "", "", "dialog 415 title \"Add a Command\"\n  click cancel\n"},
      // The sample's domain is not registered here, so its OPEN does not read.
      {"call ModifyVormCommand", "", "",
       "messagebox ok text \"The OPEN command could not be read.\"\n"
       "messagebox no text \"Start a new command in its place?\"\n"},
      {"call DeleteVormCommand", "", "", "dialog 426 title \"Delete OPEN Command\"\n  click cancel\n"},
      {"call EditVormLink", "The command at the cursor is not a LINK."},
      // The OPEN the calls before left selected: its domain is not
      // registered here, which is what the user is told.
      {"call VisitSource", "No domain named Folvan is registered."},
      {"call AdjustVormLinks", "The links were not adjusted: ", "", "dialog 432\n  click ok\n"},
      {"call SelElement", ""},
      {"call ShowCommands", "A template's commands are its comments"},
      {"call OnExtHelp", "The class identifier text is not valid."},  // the suite library is not registered here
      {"call CommandsVisible", ""},
      {"call SetShowCommands 1", ""},
      {"call QYXHelp Commands", ""},
      {"call RemoteReportWizard Nowhere:Alpha:1", "No domain named Nowhere is registered."},
      {"call UpgradeDocument", "Upgrade it now?"},
  };
  std::string script = "save\n", answers;
  for (const Call& c : calls) {
    script += std::string(c.step) + "\n";
    if (*c.asks) answers += std::string("messagebox yes text \"") + c.asks + "\"\n";
    answers += c.dialog;
    if (*c.says) answers += std::string("messagebox ") + (std::string(c.step) == "call UpgradeDocument" ? "no" : "ok") +
                            " text \"" + c.says + "\"\n";
  }
  script += "quit nosave\n";
  Outcome o = Run(script, answers, "sample.docx");
  EXPECT_EQ(o.status, 0) << o.output;
}

// A generating command that did not make its report fails the step that ran
// it, whichever way it ran (a button, a macro, the export): the program says
// why on the standard error it was started with, not in the add-in's log,
// and ends with 1 without the steps after it.
// The sample's first OPEN names the file-system domain, which is not registered.
constexpr const char* kNoDomain = "No report was made: No domain named Folvan is registered.";
constexpr const char* kNoDomainInDocument =
    "The document was not generated: No domain named Folvan is registered. sample.docx was left as it was.";

// A save that fails (here under a file-size limit, which the word processor
// takes as a failed write instead of dying of its signal) names its step,
// its file and the system's reason, on standard error and in the log, and
// leaves the user's files as they were.
TEST_F(WordHostProgram, AFailedSaveSaysItsStepItsFileAndTheSystemsReason) {
  RegisterDataServices(true);
  // The web-page generator, which Generate Web Page creates before it saves.
  HMODULE lindel = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libLindel.so").c_str());
  ASSERT_TRUE(lindel);
  ASSERT_EQ(reinterpret_cast<Server>(GetProcAddress(lindel, "DllRegisterServer"))(), S_OK);
  const std::string folder = root + "/examples";
  std::filesystem::copy(SourceFolder("examples/files"), folder + "/files", std::filesystem::copy_options::recursive);
  const std::string sample = vorm::testing::ReadFile(folder + "/sample.docx");
  const struct {
    const char* step;
    long limit;  // bytes
    const char* said;
    const char* file;  // after the template's name
  } cases[] = {
      {"click \"&Vorm\" \"&Generate Report\"", 4096, "The report ", "Rpt.docx"},
      {"click \"&Vorm\" \"&Generate Batch\"", 4096, "The previous copy ", "Prev.docx"},
      {"click \"&Vorm\" \"&Generate Batch\"", 8192, "The template ", ".docx"},
      {"click \"&Vorm\" \"Generate &Web Page\"", 4096, "The web page ", ".htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.limit));
    vorm::testing::WriteFile(folder + "/sample.docx", sample);
    std::filesystem::remove(folder + "/sampleRpt.docx");
    std::filesystem::remove(folder + "/samplePrev.docx");
    std::filesystem::remove(UserDataFolder() + "/logs/vorm.log");
    // The limit holds for the program this process starts, which writes
    // nothing itself meanwhile.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(c.limit);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Outcome o = RunAlone("addin ../home/vormmacros.dot\n" + std::string(c.step) + "\nquit nosave\n",
                               "messagebox ok text \" could not be saved: \"\n", "sample.docx");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    const std::string log = LogText();
    EXPECT_EQ(o.status, 1) << o.output << log;
    for (const std::string& text : {o.output, log}) {
      const std::size_t at = text.find(c.said + folder + "/sample" + c.file + " could not be saved: ");
      ASSERT_NE(at, std::string::npos) << text;
      EXPECT_NE(text.find("File too large", at), std::string::npos) << text;
    }
    EXPECT_EQ(o.output.find("data service"), std::string::npos) << o.output;
    EXPECT_TRUE(vorm::testing::ReadFile(folder + "/sample.docx") == sample) << "the template was changed";
    EXPECT_FALSE(std::filesystem::exists(folder + "/sampleRpt.docx"));
    // Nor are the pictures the failed run copied beside its report left.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_NE(entry.path().extension(), ".pictures") << entry.path();
  }
  reinterpret_cast<Server>(GetProcAddress(lindel, "DllUnregisterServer"))();
  FreeLibrary(lindel);
}

TEST_F(WordHostProgram, AGenerationThatMadeNoGoodReportFailsItsStep) {
  const std::string notEvaluated = "messagebox ok text \"The OPEN command could not be evaluated\"\n"
                                   "messagebox ok text \"Generation ends.\"\n";
  struct Case {
    const char* step;
    bool domain;  // the file-system domain registered (the sample's files are not there)
    std::string answers;
    const char* reason;
  } cases[] = {
      {"click \"&Vorm\" \"&Generate Report\"", false, notEvaluated, kNoDomain},
      {"run VORM.GenerateReport", false, notEvaluated, kNoDomain},
      {"call GenerateReport", false, notEvaluated, kNoDomain},
      {"call GenerateBatch", false, notEvaluated, kNoDomainInDocument},
      // The OPEN's file is not there: no report is made, which the user
      // learns first, with why; no summary is offered of markers that no
      // document holds.
      {"click \"&Vorm\" \"&Generate Report\"", true, "messagebox ok text \"No report was made: \"\n",
       "No report was made: "},
      {"call GenerateBatch", true, "messagebox ok text \"The document was not generated: \"\n",
       "The document was not generated: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    RegisterDataServices(c.domain);
    const Outcome o = RunAlone(std::string(c.step) + "\ncall AboutVorm\nquit nosave\n", c.answers, "sample.docx");
    const std::string log = LogText();
    EXPECT_EQ(o.status, 1) << o.output << log;
    const std::string said = std::string("wordhost: step at line 1 (") + c.step + ") failed: " + c.reason;
    EXPECT_NE(o.output.find(said), std::string::npos) << o.output << log;
    EXPECT_EQ(log.find("wordhost:"), std::string::npos) << log;
    EXPECT_EQ(log.find("About Vorm"), std::string::npos) << "the step after the failure ran: " << log;
    // The log says why, and a message that sends its reader there says where it is.
    EXPECT_NE(log.find(c.domain ? "*** Error marked: " : "*** The OPEN command could not be evaluated"), std::string::npos)
        << log;
    if (c.domain) {
      EXPECT_NE(o.output.find("See the log " + UserDataFolder() + "/logs/vorm.log for details"), std::string::npos)
          << o.output;
      // The cause comes first, after the domain, and the log's place after it.
      EXPECT_NE(o.output.find("for domain Folvan: "), std::string::npos) << o.output;
      EXPECT_LT(o.output.find("does not exist"), o.output.find("See the log ")) << o.output;
    }
  }
}

// A step that failed says why once: in its own line, which names the step.
// The message box that told the user the same, which no answer expected,
// is named with the step without its text again.
TEST_F(WordHostProgram, AFailedStepSaysItsReasonOnce) {
  RegisterDataServices(true);
  const Outcome o = RunAlone("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n", "", "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  const std::string reason = "File or Directory does not exist: files/data/parts.dat";
  const size_t at = o.output.find("wordhost: step at line 1 (click \"&Vorm\" \"&Generate Report\") failed: No report was made: ");
  ASSERT_NE(at, std::string::npos) << o.output;
  EXPECT_NE(o.output.find(reason, at), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find(reason), o.output.rfind(reason)) << o.output;
  EXPECT_NE(o.output.find("wordhost: step at line 1 (click \"&Vorm\" \"&Generate Report\") showed unexpected message "
                          "box \"VormWord\""),
            std::string::npos)
      << o.output;
}

TEST_F(WordHostProgram, ShowsTheCommandsAsTextFromAScriptAndHidesThemAgain) {
  // Opening the sample hid its marks; a number given to the export is its flag.
  Outcome o = Run("call SetShowCommands 1\n"
                  "save shown.docx\n"
                  "call SetShowCommands 0\n"
                  "save hidden.docx\n"
                  "quit\n",
                  "", "sample.docx");
  ASSERT_EQ(o.status, 0) << o.output;
  using vorm::word::Story;
  vorm::word::TextOptions visible;
  visible.includeHidden = false;
  auto shown = vorm::word::Document::Open(root + "/examples/shown.docx");
  auto sample = vorm::word::Document::Open(root + "/examples/sample.docx");
  EXPECT_EQ(shown->fieldCount(Story::Main), sample->commentCount());
  const std::string text = shown->text(Story::Main, 0, shown->length(Story::Main), visible);
  EXPECT_EQ(ShowText(text).rfind("Parts and files/The parts of parts.dat[OPEN1]:[MASTER2]/Key", 0), 0u) << ShowText(text);
  auto hidden = vorm::word::Document::Open(root + "/examples/hidden.docx");
  EXPECT_EQ(hidden->fieldCount(Story::Main), 0);
  EXPECT_EQ(hidden->length(Story::Main), sample->length(Story::Main));
}

TEST_F(WordHostProgram, AWizardTemplateGivesANewTemplateOnVormDot) {
  Outcome o = Run("new ../home/vorm.wiz\n"
                  "click \"&Vorm\" \"&About Vorm\"\n"
                  "quit\n",
                  "dialog 400 title \"About Vorm\"\n  click ok\n", "");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos);
}

// Deliberately a failed step, without a message box: Generate Batch over a
// document without comments does nothing, and a script learns that nothing
// was generated, and why.
TEST_F(WordHostProgram, GenerateBatchWithoutCommentsShowsNothingAndFailsItsStep) {
  const std::string script = "new\n"
                             "type \"No commands here\"\n"
                             "save plain.docx\n"
                             "addin ../home/vorm.dot\n"
                             "click \"&Vorm\" \"Generate &Batch\"\n"
                             "quit nosave\n";
  const Outcome o = Run(script, "", "");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("wordhost: step at line 5 (click \"&Vorm\" \"Generate &Batch\") failed: "
                          "The document has no comments, so it holds no commands to generate."),
            std::string::npos)
      << o.output;
  EXPECT_EQ(o.output.find("message box"), std::string::npos) << o.output;
  EXPECT_FALSE(std::filesystem::exists(root + "/examples/plainPrev.docx"));
}

// Deliberately started, not returned from at once: a menu that does nothing
// says nothing.
TEST_F(WordHostProgram, AMenuCommandBeforeTheAddInStartedStartsItFirst) {
  // The macro template loaded by hand over a document of another template:
  // no document event started the add-in.
  const std::string script = "new\n"
                             "addin ../home/vorm.dot\n"
                             "click \"&Vorm\" \"&About Vorm\"\n"
                             "click \"&Vorm\" \"&Generate Report\"\n"
                             "quit nosave\n";
  Outcome o = Run(script,
                  "dialog 400 title \"About Vorm\"\n  click ok\n"
                  "messagebox ok text \"The document has no comments\" title VormWord\n",
                  "");
  // The add-in started and answered the click; a document without commands
  // gives no report, so the script's step fails with the reason.
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("step at line 4"), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("The document has no comments"), std::string::npos) << o.output;
  EXPECT_NE(LogText().find("***Vorm Word DLL Initializing"), std::string::npos) << o.output;
  // Without its texts the add-in cannot start: each command says so and does nothing.
  const std::string nowhere = vorm::testing::NewFolder("nowhere");
  setenv("VORM_HOME", nowhere.c_str(), 1);
  const std::string missing = "messagebox ok text \"" + nowhere + "/domains/vorm.rsc does not exist\" title VormWord\n";
  o = Run(script, missing + missing, "");
  EXPECT_EQ(o.status, 0) << o.output;
}

// The lines of a text file, without a byte-order mark or carriage returns.
std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The records of a delimited data file of the samples: comma-separated
// fields (a quoted field may hold commas), comment lines left out.
std::vector<std::vector<std::string>> RecordsOf(const std::string& path) {
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : LinesOf(path)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) fields.emplace_back();
      else fields.back() += c;
    }
    records.push_back(fields);
  }
  return records;
}

// The help's worked example, as its files give it (so the guide cannot
// drift from what runs): from an empty document, with the macro template
// loaded by hand, every command added through its editor from the script
// with the dialogs answered from the file, then the report.
TEST_F(WordHostProgram, TheGuidesExampleGoesFromAnEmptyDocumentToItsReport) {
  const std::string folder = vorm::testing::NewFolder("guide");
  const std::vector<std::string> files = {"parts.dat", "first-report.script", "first-report.answers"};
  for (const std::string& file : files)
    std::filesystem::copy(SourceFolder("home/help/example/" + file), folder + "/" + file);
  RegisterDataServices(true);
  const Outcome o = vorm::testing::RunBuildProgram(
      "wordhost",
      "--addin '" + root + "/home/vorm.dot' --answers first-report.answers --script first-report.script", folder);
  ASSERT_EQ(o.status, 0) << o.output << LogText();
  ASSERT_TRUE(std::filesystem::exists(folder + "/first-report.docx")) << o.output;
  auto report = vorm::word::Document::Open(folder + "/first-reportRpt.docx");
  std::string text;
  for (char c : report->text(vorm::word::Story::Main, 0, report->length(vorm::word::Story::Main)))
    if (c == '\r' || static_cast<unsigned char>(c) >= 0x20) text += c == '\r' ? '\n' : c;
  EXPECT_EQ(text, "\nParts\nPart Bracket\nmade of steel\nPart Hinge\nPart Screw, M4\nmade of steel\n\nEnd of the list\n");
  // The help page and the dialogs' README show the files as they are.
  const std::string page = vorm::testing::ReadFile(SourceFolder("home/help/first-template.html"));
  const std::string readme = vorm::testing::ReadFile(SourceFolder("ui/dialogs/README.md"));
  for (const std::string& file : files) {
    const std::string shown = vorm::testing::ReadFile(SourceFolder("home/help/example/" + file));
    EXPECT_NE(page.find(HtmlEscaped(shown)), std::string::npos) << file << " differs in first-template.html";
    EXPECT_NE(readme.find(shown), std::string::npos) << file << " differs in ui/dialogs/README.md";
  }
  EXPECT_NE(page.find("<pre>" + HtmlEscaped(text.substr(0, text.size() - 1)) + "</pre>"), std::string::npos)
      << "the report differs in first-template.html";
}

// The text of a report, a line for each paragraph, cell and row.
std::string ReportLines(const std::string& path) {
  auto report = vorm::word::Document::Open(path);
  std::string text;
  for (char c : report->text(vorm::word::Story::Main, 0, report->length(vorm::word::Story::Main)))
    if (c == '\r' || static_cast<unsigned char>(c) >= 0x20) text += c == '\r' ? '\n' : c;
  return text;
}

// The guide's table template, as its files give it: a table made and
// filled from the script, a REPEAT over its second row with a DISPLAY in
// each cell, two values on one line and a DISPLAY over a selected word;
// what its show steps print and its files stand in the dialogs' README.
TEST_F(WordHostProgram, TheGuidesTableTemplateGoesFromAnEmptyDocumentToItsReport) {
  const std::string folder = vorm::testing::NewFolder("tableguide");
  const std::vector<std::string> files = {"parts.dat", "table-report.script", "table-report.answers"};
  for (const std::string& file : files)
    std::filesystem::copy(SourceFolder("home/help/example/" + file), folder + "/" + file);
  RegisterDataServices(true);
  const Outcome o = vorm::testing::RunBuildProgram(
      "wordhost",
      "--addin '" + root + "/home/vorm.dot' --answers table-report.answers --script table-report.script", folder);
  ASSERT_EQ(o.status, 0) << o.output << LogText();
  EXPECT_EQ(ReportLines(folder + "/table-reportRpt.docx"),
            "\nParts in stock\nKey\nName\nMaterial\n\n"
            "P-100\nBracket\nsteel\n\nP-200\nHinge\nbrass\n\nP-300\nScrew, M4\nsteel\n\n"
            "From parts.dat of kind dat\nNamed after the parts\nfile\n\n");
  const std::string readme = vorm::testing::ReadFile(SourceFolder("ui/dialogs/README.md"));
  for (const std::string& file : {"table-report.script", "table-report.answers"}) {
    const std::string shown = vorm::testing::ReadFile(SourceFolder("home/help/example/" + file));
    EXPECT_NE(readme.find("`" + file + "`:\n\n```\n" + shown + "```"), std::string::npos)
        << file << " differs in ui/dialogs/README.md";
  }
  EXPECT_NE(readme.find("```\n" + o.output + "```"), std::string::npos) << "show's lines differ in the README:\n"
                                                                      << o.output;
}

// A picture DISPLAY added through Add Command with the shipped home: the
// placeholder picture stands in the template (a metafile of the size its
// header gives), and the report has the value's picture in its place.
// Without the placeholder in the home the command failed ("This file could
// not be found: .../placehld.wmf").
TEST_F(WordHostProgram, APictureDisplayAddedWithTheShippedHomeHoldsThePlaceholderUntilTheReport) {
  const std::string folder = vorm::testing::NewFolder("picturedisplay");
  std::filesystem::copy(SourceFolder("examples/files/pictures/logo.png"), folder + "/logo.png");
  vorm::testing::WriteFile(folder + "/logo.script",
                           "new\n"
                           "type \"Logo: \"\n"
                           "select 0 0\n"
                           "click \"&Vorm\" \"&Add Command...\"\n"
                           "select 8 8\n"
                           "click \"&Vorm\" \"&Add Command...\"\n"
                           "saveas logo.docx\n"
                           "click \"&Vorm\" \"&Generate Report\"\n");
  vorm::testing::WriteFile(folder + "/logo.answers",
                           "dialog 415\n  radio 1649\n  click ok\n"
                           "dialog 408\n  tree 1626 Folvan File\n  set 1665 logo\n  cell 1030 0 2 logo.png\n  click ok\n"
                           "dialog 415\n  click ok\n"
                           "dialog 404\n  tree 1608 logo Image\n  click ok\n");
  RegisterDataServices(true);
  // The add-in finds its home where set-up writes it; the value goes again
  // at the end, as the later tests of this process expect none.
  const RegistryValueScope home(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                root + "/home");
  ASSERT_TRUE(home.written());
  const Outcome o = vorm::testing::RunBuildProgram(
      "wordhost", "--addin '" + root + "/home/vorm.dot' --answers logo.answers --script logo.script", folder);
  ASSERT_EQ(o.status, 0) << o.output << LogText();

  auto first = [](const std::string& path) {
    auto doc = vorm::word::Document::Open(path);
    EXPECT_EQ(doc->pictureCount(vorm::word::Story::Main), 1) << path;
    const vorm::word::ObjectId id = doc->pictureAt(vorm::word::Story::Main, 0);
    return std::make_pair(doc->picture(id), doc->pictureData(id));
  };
  const auto [placeholder, held] = first(folder + "/logo.docx");
  EXPECT_EQ(placeholder.linkSource, root + "/home/placehld.wmf");
  EXPECT_EQ(held.extension, "wmf");
  const vorm::word::docx::ImageInfo info = vorm::word::docx::ReadImageInfo(held.bytes);
  EXPECT_TRUE(info.known);
  EXPECT_EQ(info.widthPt, 72);
  EXPECT_EQ(info.heightPt, 54);
  const auto [value, bytes] = first(folder + "/logoRpt.docx");
  EXPECT_NE(value.linkSource.find(".png"), std::string::npos) << value.linkSource;
  EXPECT_EQ(value.linkSource.find("placehld"), std::string::npos) << value.linkSource;
}

TEST_F(WordHostProgram, GeneratesTheSampleReportWhichAnotherWordProcessorReads) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  Outcome o = Run("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n", "", "sample.docx");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string report = root + "/examples/sampleRpt.docx";
  ASSERT_TRUE(std::filesystem::exists(report)) << o.output;

  // Another word processor reads it: LibreOffice (installed by the test
  // set-up) turns it into text, one line per paragraph and table cell.
  const std::string out = vorm::testing::NewFolder("converted");
  ASSERT_EQ(vorm::testing::ConvertWithOffice(report, "txt:Text", out), 0)
      << "soffice failed: see " << out << "/convert.log";
  const std::vector<std::string> lines = LinesOf(out + "/sampleRpt.txt");

  // What the data says, row by row: the table's heading and a row per
  // record of parts.dat, then a paragraph per record.
  std::vector<std::string> expected = {"Parts and files", "The parts of parts.dat:", "Key", "Part", "Material",
                                       "Count", "Line"};
  std::vector<std::string> paragraphs = {"Each part:"};
  int line = 0;
  for (const std::vector<std::string>& fields : RecordsOf(SourceFolder("examples/files/data/parts.dat"))) {
    ASSERT_EQ(fields.size(), 4u) << fields[0];
    expected.insert(expected.end(), {fields[0], fields[1], Upper(fields[2]), fields[3], std::to_string(++line)});
    paragraphs.push_back("Part " + fields[1] + " (" + fields[0] + ")" + (fields[2] == "steel" ? ", made of steel" : ""));
  }
  expected.insert(expected.end(), paragraphs.begin(), paragraphs.end());
  expected.insert(expected.end(), {"The data files:", "File parts.dat holds P-100 P-200 P-300 P-400",
                                   "File regions.tsv holds Oslo\tnorth Napoli\tsouth Bergen\tnorth",
                                   "File staff.txt holds anna bruno chiara"});
  ASSERT_GE(lines.size(), expected.size() + 2);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  // The picture stands in its paragraph; the template's last line follows.
  EXPECT_EQ(lines[expected.size()].rfind("The logo:", 0), 0u);
  EXPECT_EQ(lines[expected.size() + 1], "End of the report");

  // The report keeps its picture: moved elsewhere with what stands beside
  // it, once the session's temporary files are gone, it still shows the
  // logo, which LibreOffice puts into a PDF of it as an image of the logo's
  // size (the width and height of the PNG's header).
  const std::string moved = vorm::testing::NewFolder("moved") + "/reports";
  std::filesystem::rename(root + "/examples", moved);
  std::filesystem::remove_all(UserDataFolder() + "/temp");
  ASSERT_EQ(vorm::testing::ConvertWithOffice(moved + "/sampleRpt.docx", "pdf", out), 0)
      << "soffice failed: see " << out << "/convert.log";
  const std::string logo = vorm::testing::ReadFile(SourceFolder("examples/files/pictures/logo.png"));
  ASSERT_GT(logo.size(), 24u);
  const auto number = [&](size_t at) {
    return (static_cast<unsigned char>(logo[at]) << 24) | (static_cast<unsigned char>(logo[at + 1]) << 16) |
           (static_cast<unsigned char>(logo[at + 2]) << 8) | static_cast<unsigned char>(logo[at + 3]);
  };
  const std::string image = "/Subtype/Image/Width " + std::to_string(number(16)) + "/Height " + std::to_string(number(20));
  const std::string document = vorm::testing::ReadFile(out + "/sampleRpt.pdf");
  size_t images = 0;
  for (size_t at = document.find(image); at != std::string::npos; at = document.find(image, at + 1)) ++images;
  EXPECT_EQ(images, 1u) << "the PDF is " << out << "/sampleRpt.pdf";
}

// The main text of a document as a reader sees it: hidden text (the
// command marks among it) left out; paragraphs end in "/", cells in "#".
std::string ShownText(const vorm::word::Document& document) {
  vorm::word::TextOptions shown;
  shown.includeHidden = false;
  const int32_t end = document.length(vorm::word::Story::Main);
  return vorm::testing::ShowText(document.text(vorm::word::Story::Main, 0, end, shown));
}

// The first command mark of the document that does not pair with its start
// or end, with its text; empty when every region's marks pair up.
std::string UnpairedMark(const vorm::word::Document& document) {
  std::vector<std::pair<std::string, std::string>> open;
  for (int i = 1; i <= document.commentCount(); ++i) {
    const vorm::word::CommentInfo c = document.comment(document.commentAt(i));
    const std::string text = document.text(vorm::word::Story::Comments, c.textStart, c.textEnd);
    if (c.initials == "OPEN") continue;
    if (c.initials.rfind("END", 0) != 0) {
      open.emplace_back(c.initials, text);
      continue;
    }
    const std::string start = c.initials == "ENDMAST" ? "MASTER"
                              : c.initials == "ENDREP" ? "REPEAT"
                              : c.initials == "ENDLIM" ? "LIMIT"
                              : c.initials == "ENDDISP" ? "DISPLAY"
                                                        : c.initials.substr(3);
    if (open.empty() || open.back() != std::make_pair(start, text)) return c.markText + " " + text;
    open.pop_back();
  }
  return open.empty() ? "" : open.back().first + " " + open.back().second + " has no end";
}

// Generate Batch writes the sample within itself again and again while its
// data changes: a record removed and one added after the first run. Every
// run pairs the LINK marks of what it writes, the text shown is what the
// data says, and the copy before the run stays beside it.
// A report cancelled from its progress window keeps the earlier report as
// it was: what it wrote is kept beside it, ending with a line that says
// where it stopped, and the step that ran it fails saying so and where it
// is: the script stops and the program ends with 1. Cancelled at the very
// start, the step says it was cancelled.
TEST_F(WordHostProgram, AReportCancelledFromItsProgressWindowKeepsTheEarlierReportAndFailsItsStep) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string step = "click \"&Vorm\" \"&Generate Report\"";
  const std::string report = root + "/examples/sampleRpt.docx", kept = root + "/examples/sampleRptCancelled.docx";
  ASSERT_EQ(Run(step + "\nquit nosave\n", "", "sample.docx").status, 0);
  const std::string earlier = vorm::testing::ReadFile(report);
  Outcome o = RunAlone(step + "\ncall AboutVorm\nquit nosave\n",
                       "progress cancel at 20\nmessagebox ok text \"Generating was cancelled at\"\n", "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  const std::string said = "wordhost: step at line 1 (" + step + ") failed: Generating was cancelled at ";
  EXPECT_NE(o.output.find(said), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("the earlier report sampleRpt.docx was kept as it was, and what was written before is in " +
                          kept + "."),
            std::string::npos)
      << o.output;
  EXPECT_EQ(LogText().find("About Vorm"), std::string::npos) << "the step after the cancel ran";
  EXPECT_TRUE(vorm::testing::ReadFile(report) == earlier) << "the earlier report changed";
  auto cut = vorm::word::Document::Open(kept);
  EXPECT_NE(ShownText(*cut).find("this report holds only what was written before."), std::string::npos) << ShownText(*cut);

  // The window's Cancel reaches the run from the window's side: seen before
  // the report is named, nothing was generated; seen just after, the report
  // begun is kept beside the earlier one. Either way the step says the run
  // was cancelled at its start.
  o = RunAlone(step + "\nquit nosave\n", "progress cancel at 0\nmessagebox ok text \"Generating was cancelled at\"\n", "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find(said + "the start, before the template's commands were read"), std::string::npos)
      << o.output;
  EXPECT_TRUE(vorm::testing::ReadFile(report) == earlier) << "the earlier report changed";
}

TEST_F(WordHostProgram, GeneratesTheSampleWithinItselfAgainAfterItsDataChanged) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string batch = "click \"&Vorm\" \"Generate &Batch\"\nquit nosave\n";
  const std::string sample = root + "/examples/sample.docx";
  const std::string data = root + "/examples/files/data/parts.dat";
  Outcome o = Run(batch, "", "sample.docx");
  ASSERT_EQ(o.status, 0) << o.output;
  // P-200 goes; P-350 comes after P-300.
  std::string changed;
  for (const std::string& line : LinesOf(data)) {
    if (line.rfind("P-200,", 0) == 0) continue;
    changed += line + "\n";
    if (line.rfind("P-300,", 0) == 0) changed += "P-350,Spring,steel,8\n";
  }
  vorm::testing::WriteFile(data, changed);

  // What the data says: a row and a paragraph per record, and in the list
  // of the data files the keys of parts.dat.
  std::string rows, paragraphs, keys;
  int line = 0;
  for (const std::vector<std::string>& f : RecordsOf(data)) {
    rows += f[0] + "#" + f[1] + "#" + Upper(f[2]) + "#" + f[3] + "#" + std::to_string(++line) + "##";
    paragraphs += "Part " + f[1] + " (" + f[0] + ")" + (f[2] == "steel" ? ", made of steel" : "") + "/";
    keys += " " + f[0];
  }
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " after the change");
    o = Run(batch, "", "sample.docx");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(std::filesystem::exists(root + "/examples/samplePrev.docx"));
    auto document = vorm::word::Document::Open(sample);
    EXPECT_EQ(UnpairedMark(*document), "");
    const std::string shown = ShownText(*document);
    const std::string said = "Line##" + rows + "Each part:/" + paragraphs + "The data files:/File parts.dat holds" + keys;
    EXPECT_NE(shown.find(said + "/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("End of the report"), std::string::npos) << shown;
  }
}

// The generator dialog's document process over the whole sample, from the
// menu: it checks the template in place to its end (its table REPEAT's row
// captured as text shortens the document under the user's selection) and
// offers what it found; the template on disk stays as it was.
TEST_F(WordHostProgram, TheGeneratorDialogsProcessChecksTheWholeSampleToItsEnd) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string sample = vorm::testing::ReadFile(root + "/examples/sample.docx");
  // The sample's REPEATs stand without LINK sections: each record is an error line.
  const Outcome o = Run("click \"&Vorm\" \"Generate &Section\"\nquit nosave\n",
                        "messagebox yes text \"Generate it all the same?\"\n"
                        "dialog 412\n  check 1638 on\n  click ok\n"
                        "messagebox no text \"Errors were marked in the document.\"\n",
                        "sample.docx");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(o.output.find("unexpected error"), std::string::npos) << o.output;
  EXPECT_TRUE(vorm::testing::ReadFile(root + "/examples/sample.docx") == sample) << "the template was changed";
}

// Replaces every `from` in the text of the document's comments (the stored
// commands) by `to`; false when there is none.
bool ReplaceInComments(const std::string& document, const std::string& from, const std::string& to) {
  auto package = vorm::word::docx::Package::Read(document);
  std::string comments = package.data("word/comments.xml");
  if (comments.find(from) == std::string::npos) return false;
  for (size_t at = comments.find(from); at != std::string::npos; at = comments.find(from, at + to.size()))
    comments.replace(at, from.size(), to);
  package.set("word/comments.xml", comments);
  package.Write(document);
  return true;
}

// What a document holds, as the generator reads it: its text, hidden or
// not (the add-in hides the command marks of a document it opens), then
// each comment's initials and text.
std::string Contents(const vorm::word::Document& document) {
  const int32_t end = document.length(vorm::word::Story::Main);
  std::string contents = vorm::testing::ShowText(document.text(vorm::word::Story::Main, 0, end));
  for (int i = 1; i <= document.commentCount(); ++i) {
    const vorm::word::CommentInfo c = document.comment(document.commentAt(i));
    contents += "\n" + c.initials + " " + document.text(vorm::word::Story::Comments, c.textStart, c.textEnd);
  }
  return contents;
}

// Generate Batch over a template with a command that fails, twice: whether
// the run marks the error and saves the document or fails and leaves it
// as it was, after each run every command's marks pair up, in the document
// and in the copy kept before the run, and that copy is the document as it
// was before the last run that saved it (else the earlier copy, untouched).
TEST_F(WordHostProgram, GenerateBatchOverAFailingCommandKeepsTheTemplateRunAfterRun) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string folder = root + "/examples", sample = folder + "/sample.docx", copy = folder + "/samplePrev.docx";
  const std::string original = vorm::testing::ReadFile(SourceFolder("examples/sample.docx"));
  const std::string marked = "messagebox no text \"Errors were marked in the document\"\n";
  const std::string kept = "messagebox ok text \"The document was not generated: \"\n";
  const struct {
    const char* what;
    const char* from;  // in the comments' text
    const char* to;
    std::string answers;
    const char* reason;
    bool saved;  // the run saves the document
  } cases[] = {
      {"a DISPLAY of an attribute the class does not have", "File::SimpleName:SAAA:", "File::NoSuchName:SAAA:", marked,
       "Errors were marked where they occurred (3); the first: The DISPLAY command cannot be read (DISPLAY "
       "file.NoSuchName): The class File has no attribute named NoSuchName", true},
      {"an OPEN of a file that is not there", "parts\\x2Edat", "missing\\x2Edat", kept,
       "The document was not generated: ", false},
      {"a REPEAT without its MASTER", "M:part:Folvan:FileRecord:parts:Folvan:File:N=Records:", "A note", kept,
       "The document was not generated: ", false},
      // The second run marks the copy of the LIMIT in each block the first wrote.
      {"a LIMIT that cannot be evaluated", "FileRecord::Field03:Ssteel", "FileRecord::Nothing:Ssteel", marked,
       "the first: The LIMIT command cannot be read (LIMIT steel): the class it reads has no attribute named Nothing",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorm::testing::WriteFile(sample, original);
    ASSERT_TRUE(ReplaceInComments(sample, c.from, c.to)) << c.from;
    // The copy a good run kept before.
    vorm::testing::WriteFile(copy, original);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      const std::string before = vorm::testing::ReadFile(sample), copyBefore = vorm::testing::ReadFile(copy);
      const std::string contentsBefore = Contents(*vorm::word::Document::Open(sample));
      const Outcome o = RunAlone("click \"&Vorm\" \"Generate &Batch\"\nquit nosave\n", c.answers, "sample.docx");
      EXPECT_EQ(o.status, 1) << o.output;
      const size_t failed = o.output.find("failed: ");
      EXPECT_NE(failed, std::string::npos) << o.output;
      EXPECT_NE(o.output.find(c.reason, failed), std::string::npos) << o.output;
      EXPECT_EQ(vorm::testing::ReadFile(sample) != before, c.saved);
      auto document = vorm::word::Document::Open(sample);
      auto previous = vorm::word::Document::Open(copy);
      EXPECT_EQ(UnpairedMark(*document), "");
      EXPECT_EQ(UnpairedMark(*previous), "");
      if (c.saved)
        EXPECT_EQ(Contents(*previous), contentsBefore);
      else
        EXPECT_TRUE(vorm::testing::ReadFile(copy) == copyBefore) << "the copy kept before the run changed";
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".sample", 0), 0u) << entry.path();
    }
  }
}

// Puts `markup` at the start of the body of `document` (a body start tag
// of its own when `bodyTag` is given), as another tool writes it.
void PutAtBodyStart(const std::string& document, const std::string& markup, const std::string& bodyTag = "<w:body>") {
  auto package = vorm::word::docx::Package::Read(document);
  std::string main = package.data("word/document.xml");
  const size_t at = main.find("<w:body>");
  ASSERT_NE(at, std::string::npos);
  main.replace(at, 8, bodyTag + markup);
  package.set("word/document.xml", main);
  package.Write(document);
}

// Why a document would not read back, told by libxml2 and our reader apart
// from the check of saving: "" when every XML part of it parses with its
// namespaces and the document opens.
std::string Unreadable(const std::string& document) {
  try {
    auto package = vorm::word::docx::Package::Read(document);
    for (const std::string& part : package.partNames()) {
      const bool xmlPart = part.size() > 4 && (part.substr(part.size() - 4) == ".xml" || part.substr(part.size() - 5) == ".rels");
      if (xmlPart) vorm::word::xml::Parse(package.data(part), document, part);
    }
    vorm::word::Document::Open(document);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// A copy of `document` whose part `part` holds `bytes`, written as another
// tool writes it, past the checks of our own saving.
void WithPart(const std::string& document, const std::string& part, const std::string& bytes) {
  int err = 0;
  zip_t* za = zip_open(document.c_str(), 0, &err);
  ASSERT_NE(za, nullptr) << document;
  zip_source_t* source = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
  ASSERT_NE(source, nullptr);
  ASSERT_GE(zip_file_add(za, part.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0) << zip_strerror(za);
  ASSERT_EQ(zip_close(za), 0);
}

// Markup of another tool in namespaces declared below the root, and an
// element whose prefix "w" is bound to another namespace, at the start of
// the sample: a plain save, Generate Report over the report of a run
// before, and Generate Batch write files that read back, the markup in them.
TEST_F(WordHostProgram, ADocumentHoldingAnotherToolsMarkupIsSavedAndGeneratedToFilesThatReadBack) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string folder = root + "/examples", sample = folder + "/sample.docx";
  const std::string original = vorm::testing::ReadFile(sample);
  const std::string x = " xmlns:x=\"urn:example:x\"";
  const struct {
    const char* what;
    std::string markup;
    std::string bodyTag;
  } cases[] = {
      {"declared on a paragraph, a run, paragraph properties and a table",
       "<w:p" + x + "><x:note x:v=\"1\"/><w:r><w:t>Markup of another tool.</w:t></w:r></w:p>"
       "<w:p><w:pPr" + x + "><w:jc w:val=\"left\" x:v=\"1\"/></w:pPr><w:r" + x + "><x:mark/><w:t>In a run.</w:t></w:r></w:p>"
       "<w:tbl" + x + "><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\" x:v=\"1\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
       "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\" x:v=\"2\"/></w:tcPr><w:p><x:note/><w:r>"
       "<w:t>In a cell.</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
       "<w:p xmlns:w=\"urn:example:other\"><w:r><w:t>Not a paragraph.</w:t></w:r></w:p>",
       "<w:body>"},
      {"declared on the body", "<w:p><x:note x:v=\"1\"/><w:r><w:t>Markup of another tool.</w:t></w:r></w:p>",
       "<w:body" + x + ">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorm::testing::WriteFile(sample, original);
    PutAtBodyStart(sample, c.markup, c.bodyTag);
    for (const char* made : {"sampleRpt.docx", "samplePrev.docx"}) std::filesystem::remove(folder + "/" + made);
    Outcome o = Run("save\nclick \"&Vorm\" \"&Generate Report\"\nquit nosave\n", "", "sample.docx");
    ASSERT_EQ(o.status, 0) << o.output;
    o = Run("click \"&Vorm\" \"&Generate Report\"\nactivate sample.docx\nclick \"&Vorm\" \"Generate &Batch\"\nquit nosave\n",
            "", "sample.docx");
    ASSERT_EQ(o.status, 0) << o.output;
    for (const char* made : {"sample.docx", "sampleRpt.docx", "samplePrev.docx"}) {
      SCOPED_TRACE(made);
      const std::string file = folder + "/" + made;
      EXPECT_EQ(Unreadable(file), "");
      const std::string main = vorm::word::docx::Package::Read(file).data("word/document.xml");
      EXPECT_NE(main.find("<x:note xmlns:x=\"urn:example:x\""), std::string::npos) << main.substr(0, 3000);
      if (c.markup.find("urn:example:other") != std::string::npos)
        EXPECT_NE(main.find("<w:p xmlns:w=\"urn:example:other\"><w:r><w:t>Not a paragraph.</w:t></w:r></w:p><w:p>"),
                  std::string::npos);
    }
  }
}

// A file of the user's is never replaced by one that does not read back: a
// document holding a part of another tool's that does not parse is not
// saved over itself (the save is kept beside it as sampleFailed.docx), nor
// does Generate Report replace a good report or Generate Batch the
// document or its previous copy; each step fails naming the part and why.
TEST_F(WordHostProgram, ASaveThatWouldNotReadBackReplacesNoneOfTheUsersFiles) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string folder = root + "/examples", sample = folder + "/sample.docx";
  // A good report and a good previous copy of a run before.
  ASSERT_EQ(Run("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n", "", "sample.docx").status, 0);
  const std::string original = vorm::testing::ReadFile(sample);
  ASSERT_EQ(Run("click \"&Vorm\" \"Generate &Batch\"\nquit nosave\n", "", "sample.docx").status, 0);
  vorm::testing::WriteFile(sample, original);
  WithPart(sample, "customXml/item1.xml", "<x:data><x:v>1</x:v></x:data>");
  const std::string reason = "part customXml/item1.xml is malformed XML: Namespace prefix x on data is not defined";
  const struct {
    const char* what;
    const char* step;
    const char* kept;  // what the failed save left beside the document, "" nothing
  } cases[] = {
      {"a plain save", "save", "sampleFailed.docx"},
      {"Generate Report", "click \"&Vorm\" \"&Generate Report\"", ""},
      {"Generate Batch", "click \"&Vorm\" \"Generate &Batch\"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> before;
    for (const char* name : {"sample.docx", "sampleRpt.docx", "samplePrev.docx"})
      before[name] = vorm::testing::ReadFile(folder + "/" + name);
    const Outcome o = RunAlone(std::string(c.step) + "\nquit nosave\n",
                               "messagebox ok text \" could not be saved: \"\n", "sample.docx");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find(reason), std::string::npos) << o.output;
    // The add-in logs what its generating steps could not save.
    if (!*c.kept) EXPECT_NE(LogText().find(reason), std::string::npos) << LogText();
    for (const auto& [name, bytes] : before) EXPECT_TRUE(vorm::testing::ReadFile(folder + "/" + name) == bytes) << name;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("Failed") != std::string::npos) {
        EXPECT_EQ(name, c.kept);
        EXPECT_NE(o.output.find("kept as " + entry.path().string()), std::string::npos) << o.output;
        std::filesystem::remove(entry.path());
      }
      EXPECT_NE(name.rfind(".sample", 0), 0u) << name;
    }
  }
}

// A run that fails on the sample's data before it writes any of the report
// tells the user first that no report was made, and why, and offers no
// summary of markers no document holds; Generate Report adds nothing that
// is not so (the command once said the build lacked generating within the
// document).
TEST_F(WordHostProgram, AReportThatFailsOnItsDataSaysSoOnlyThroughItsMarkers) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  // The section's REPEAT follows a relation that files do not have.
  const std::string sample = root + "/examples/sample.docx";
  auto package = vorm::word::docx::Package::Read(sample);
  std::string comments = package.data("word/comments.xml");
  const std::string relation = "parts:Folvan:File:N=Records:";
  for (size_t at = comments.find(relation); at != std::string::npos; at = comments.find(relation, at))
    comments.replace(at, relation.size(), "parts:Folvan:File:N=Nothing:");
  package.set("word/comments.xml", comments);
  package.Write(sample);
  Outcome o = Run("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n",
                  "messagebox ok text \"No report was made: The class File has no relation Nothing.\"\n",
                  "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  // The relation is named with the class it was looked for in.
  EXPECT_NE(o.output.find("failed: No report was made: The class File has no relation Nothing."), std::string::npos)
      << o.output;
  EXPECT_EQ(o.output.find("is not available"), std::string::npos) << o.output;
}

// A template writer who misspells a word of a command learns, in the
// message, which command, which word and where: the command as the
// template shows it, not its stored form or the grammar's names.
TEST_F(WordHostProgram, AMisspellingIsSaidInTheTemplateWritersWords) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string sample = root + "/examples/sample.docx";
  const std::string original = vorm::testing::ReadFile(sample);
  const struct {
    const char* what;
    const char* from;  // in the comments' text
    const char* to;
    const char* answers;
    std::vector<std::string> said;
  } cases[] = {
      {"a DISPLAY of an attribute the class does not have", "F:part:Folvan:FileRecord::Field02:", "F:part:Folvan:FileRecord::Feild02:",
       "messagebox no\n",
       {"the first: The DISPLAY command cannot be read (DISPLAY part.Feild02): "
        "The class FileRecord has no attribute named Feild02\n"}},
      {"a LIMIT with an operator it does not know", "::==A:Folvan:FileRecord::Field03:Ssteel",
       "::=?A:Folvan:FileRecord::Field03:Ssteel", "messagebox no\n",
       {"the first: The LIMIT command cannot be read (LIMIT steel): a comparison whose operator is none of ==, "
        "!=, <, <=, >, >=, =~ and !~\n"}},
      {"a LIMIT comparing a text with a number", "::==A:Folvan:FileRecord::Field03:Ssteel",
       "::==A:Folvan:FileRecord::Field03:N1", "messagebox no\n",
       {"The LIMIT could not be evaluated (LIMIT steel", "): the two values it compares are not of one type\n"}},
      {"a DISPLAY of a domain that is not registered", "F:row:Folvan:FileRecord::UniqueKey:",
       "F:row:Nodomain:FileRecord::UniqueKey:", "messagebox no\n", {"): No domain named Nodomain is registered.\n"}},
      {"an OPEN of a domain that is not registered", "C:parts:Folvan:File:", "C:parts:Nodomain:File:",
       "messagebox ok text \"no domain named Nodomain is registered\"\nmessagebox ok text \"Generation ends.\"\n",
       {"failed: No report was made: No domain named Nodomain is registered.\n"}},
      // The section's ENDREP made a note: the REPEAT's region has no end.
      {"a REPEAT whose end is missing",
       "R:part:Folvan:FileRecord:parts:Folvan:File:N=Records:</w:t></w:r></w:p></w:comment><w:comment w:id=\"24\"",
       "A note</w:t></w:r></w:p></w:comment><w:comment w:id=\"24\"", "messagebox ok\n",
       {"failed: No report was made: This region has no end (REPEAT part over FileRecord along parts.Records, "
        "before \"Part name (key), made of steel\")."}},
      {"a REPEAT whose MASTER is missing", "M:part:Folvan:FileRecord:parts:Folvan:File:N=Records:</w:t>",
       "A note</w:t>", "messagebox ok\n",
       {"failed: No report was made: A REPEAT must stand directly inside a MASTER section (REPEAT part over "
        "FileRecord along parts.Records, before \"Part name (key), made of steel\")."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vorm::testing::WriteFile(sample, original);
    ASSERT_TRUE(ReplaceInComments(sample, c.from, c.to)) << c.from;
    const Outcome o = RunAlone("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n", c.answers, "sample.docx");
    EXPECT_EQ(o.status, 1) << o.output;
    for (const std::string& said : c.said) EXPECT_NE(o.output.find(said), std::string::npos) << said << "\n" << o.output;
    // Neither the stored form, nor the grammar's names, nor doubled stops.
    for (const char* unsaid : {"[F:", "[S:", "Expression", ".:", "was not found", "unexpected"})
      EXPECT_EQ(o.output.find(unsaid), std::string::npos) << unsaid << "\n" << o.output;
  }
}

// The sample's logo DISPLAY shows a picture in the template, which holds
// the place of the value's: when the logo's file is no picture, the marker
// names that file, not the placeholder that stood in for the template's.
TEST_F(WordHostProgram, APictureWhoseFileIsNoPictureNamesThatFile) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string logo = root + "/examples/files/pictures/logo.png";
  vorm::testing::WriteFile(logo, "no picture at all");
  Outcome o = Run("click \"&Vorm\" \"&Generate Report\"\nquit nosave\n",
                  "messagebox no text \"Errors were marked in the document\"\n", "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("the first: This picture has no value: logo.Image: "), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("No picture can be made of " + logo), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("placehld"), std::string::npos) << o.output;
}

// The copy of the logo beside the report cannot be written (a folder has
// its name): the marker names the DISPLAY, as for a value that cannot be
// had, and the copy, its folder and why, not the file the domain drew.
TEST_F(WordHostProgram, APictureThatCannotBeKeptNamesItsDisplayAndTheCopy) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string script = "click \"&Vorm\" \"&Generate Report\"\nquit nosave\n";
  Outcome o = Run(script, "", "sample.docx");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string pictures = root + "/examples/sampleRpt.docx.pictures";
  std::string copy;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) copy = entry.path().filename().string();
  ASSERT_FALSE(copy.empty());
  std::filesystem::remove(pictures + "/" + copy);
  std::filesystem::create_directory(pictures + "/" + copy);
  o = Run(script, "messagebox no text \"Errors were marked in the document\"\n", "sample.docx");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("the first: This picture has no value: logo.Image: The picture " + copy +
                          " could not be kept in " + pictures + ", the folder of the report's pictures: " +
                          std::strerror(EISDIR)),
            std::string::npos)
      << o.output;
  EXPECT_EQ(o.output.find("value::"), std::string::npos) << o.output;
}

// A person at a terminal: the word processor runs on a terminal of its own
// with no answers given, so its dialogs come there: Show Commands' message
// box, the About box (a dialog that waits for its steps; it shows the build
// and the versions of the libraries), the question whether to save the
// template the script changed, and the report's progress as a bar redrawn
// in place. What is typed at each prompt is the answer taken. The add-in's
// log goes to its file, and nothing shown on the terminal goes there.
TEST_F(WordHostProgram, AtATerminalShowsItsDialogsAndTakesTheAnswersTypedThere) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string folder = root + "/examples";
  vorm::testing::WriteFile(folder + "/run.script",
                           "click \"&Vorm\" \"Show &Commands\"\n"
                           "click \"&Vorm\" \"&About Vorm\"\n"
                           "select 0 0\n"
                           "type \"Checked: \"\n"
                           "click \"&Vorm\" \"&Generate Report\"\n"
                           "quit nosave\n");
  const std::string report = folder + "/sampleRpt.docx";
  const std::string sample = vorm::testing::ReadFile(folder + "/sample.docx");
  struct Case {
    const char* answer;  // whether to save the changed template first
    bool made;           // the template saved and its report made
  } cases[] = {{"no", false}, {"yes", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    vorm::testing::WriteFile(folder + "/sample.docx", sample);
    std::filesystem::remove(report);
    vorm::testing::TerminalSession session("wordhost", {"--script", "run.script", "sample.docx"}, folder,
                                           {"VORM_DIALOGS=", "VORM_ANSWERS="});
    ASSERT_TRUE(session.Started());
    const std::string prompts[][2] = {{"A template's commands are its comments", "[ok] > "},
                                      {"== About Vorm (dialog 400) ==", "\n> "},
                                      {"Save them now?", "[yes] no > "}};
    const std::string typed[] = {"ok", "ok", c.answer};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(session.WaitFor(prompts[i][0])) << session.Screen() << LogText();
      if (i == 1) {
        // The About box shows the build, the last part of the version the
        // add-in's library carries, and the version of each library.
        const std::string version = VORM_VERSION;
        ASSERT_TRUE(session.WaitFor("\"Build " + version.substr(version.rfind('.') + 1) + "\"")) << session.Screen();
        ASSERT_TRUE(session.WaitFor("libvormword.so | " + version)) << session.Screen();
      }
      ASSERT_TRUE(session.WaitFor(prompts[i][1])) << session.Screen();
      session.Type(typed[i]);
    }
    const int status = session.Finish();
    const std::string screen = session.Screen();
    const std::string log = LogText();
    EXPECT_EQ(status, c.made ? 0 : 1) << screen << log;
    ASSERT_EQ(std::filesystem::exists(report), c.made) << screen << log;
    const bool saved = ShownText(*vorm::word::Document::Open(folder + "/sample.docx")).rfind("Checked: ", 0) == 0;
    EXPECT_EQ(saved, c.made) << screen;
    if (c.made) {
      EXPECT_EQ(ShownText(*vorm::word::Document::Open(report)).rfind("Checked: Parts and files", 0), 0u);
      // The bar, redrawn in place, reaches its end.
      EXPECT_NE(screen.find("] 100%"), std::string::npos) << screen;
      EXPECT_NE(screen.find("\rVorm is working ["), std::string::npos) << screen;
    } else {
      EXPECT_NE(screen.find("wordhost: step at line 5"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("] 100%"), std::string::npos) << screen;
    }
    EXPECT_NE(log.find("***Vorm Word DLL Initializing"), std::string::npos) << log;
    for (const char* shown : {"commands are its comments", "About Vorm", "Save them now?", "wordhost:", "] 100%"})
      EXPECT_EQ(log.find(shown), std::string::npos) << shown << " went into the log: " << log;
  }
}

// Starts the word processor program in `folder` on the sample with the
// script and answers written there (standard output and error into
// `output`), without waiting for it.
pid_t StartWordHost(const std::string& folder, const std::string& output) {
  const std::string program = vorm::testing::BuildProgramFolder() + "/wordhost";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(program.c_str(), "wordhost", "--answers", "run.answers", "--script", "run.script", "sample.docx",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Whether the folder holds a file of a save under way beside `name`, not
// counting the report's working copy.
bool SaveUnderWay(const std::string& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("." + name + ".", 0) == 0 && file.find(".run.tmp") == std::string::npos) return true;
  }
  return false;
}

// A long report over an earlier one, killed at points spread over its run
// and in the middle of a save: the earlier report stays whole each time. A
// run that finishes replaces it, and its save leaves no file of the killed
// runs beside it.
// Whether the report of the 3,000 records below is whole: it opens and
// holds the last record's paragraph.
bool HoldsEveryRecord(const std::string& report) {
  auto written = vorm::word::Document::Open(report);
  if (!written) return false;
  const std::string text = written->text(vorm::word::Story::Main, 0, written->length(vorm::word::Story::Main));
  return text.find("Part Part 2999 (K-2999)") != std::string::npos;
}

TEST_F(WordHostProgram, AReportKilledAtAnyPointKeepsTheEarlierReportWhole) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string script = "click \"&Vorm\" \"&Generate Report\"\nquit nosave\n";
  Outcome first = Run(script, "", "sample.docx");
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string folder = root + "/examples", report = folder + "/sampleRpt.docx";
  std::string earlier = vorm::testing::ReadFile(report);
  ASSERT_FALSE(earlier.empty());
  // Enough records for a run of several seconds, made once whole: the kills
  // are spread over the time that run took, whatever the machine's speed.
  std::string records = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 0; i < 3000; ++i) records += "K-" + std::to_string(i) + ",Part " + std::to_string(i) + ",steel,1\n";
  vorm::testing::WriteFile(folder + "/files/data/parts.dat", records);
  const auto wholeStart = std::chrono::steady_clock::now();
  Outcome whole = Run(script, "", "sample.docx");
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto wholeRun = std::chrono::steady_clock::now() - wholeStart;
  ASSERT_TRUE(HoldsEveryRecord(report));
  earlier = vorm::testing::ReadFile(report);
  // Hundredths of the whole run after the start; -1: as soon as a save is
  // under way.
  for (const int after : {10, 35, 60, 85, -1}) {
    SCOPED_TRACE("killed " + (after < 0 ? std::string("in a save") : "at " + std::to_string(after) + "% of a run"));
    const pid_t pid = StartWordHost(folder, folder + "/killed.log");
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    bool ended = false;
    while (!ended && (after < 0 ? !SaveUnderWay(folder, "sampleRpt.docx") && elapsed() < std::chrono::minutes(3)
                                : elapsed() < wholeRun * after / 100)) {
      ::usleep(200);
      ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    // A run that got its report in place before the kill (or ended first,
    // the machine being quicker than for the whole run) leaves the new
    // report, which must be whole; the later kills must keep that one.
    const std::string now = vorm::testing::ReadFile(report);
    if (now != earlier) {
      EXPECT_TRUE(HoldsEveryRecord(report)) << "the report was replaced by one cut short";
      EXPECT_TRUE(after >= 0 || ended) << "a run killed in its save replaced the report";
      earlier = now;
    }
    EXPECT_TRUE(now == earlier) << "the earlier report changed";
  }
  Outcome done = Run(script, "", "sample.docx");
  ASSERT_EQ(done.status, 0) << done.output;
  EXPECT_TRUE(HoldsEveryRecord(report));
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".sampleRpt.docx."), std::string::npos) << entry.path();
}

// Where a working copy of the previous copy a run left stands in `folder`;
// empty when there is none.
std::string LeftWorkingCopy(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(".samplePrev.docx.", 0) == 0 && entry.path().extension() == ".before") return entry.path().string();
  }
  return {};
}

// Generate Batch over a long template, killed halfway and as soon as it
// has written the document: the document as it was before the killed run
// is never lost. Killed before it wrote the document, the document and its
// previous copy are as they were, and the next run in the folder adds no
// copy; killed after, the copy is in place, or the run left it under its
// working name and the next run in the folder (here over another document)
// puts it in place, saying where.
TEST_F(WordHostProgram, AGenerateBatchKilledAtAnyPointKeepsTheDocumentAsItWas) {
  std::filesystem::copy(SourceFolder("examples/files"), root + "/examples/files",
                        std::filesystem::copy_options::recursive);
  RegisterDataServices(true);
  const std::string script = "click \"&Vorm\" \"Generate &Batch\"\nquit nosave\n";
  const std::string folder = root + "/examples", sample = folder + "/sample.docx", copy = folder + "/samplePrev.docx";
  const std::string data = folder + "/files/data/parts.dat", fewRecords = vorm::testing::ReadFile(data);
  const std::string templateBytes = vorm::testing::ReadFile(sample);
  std::filesystem::copy_file(sample, folder + "/other.docx");
  // Enough records for a run of several seconds; a whole run first, whose
  // time spreads the kills. What it made serves as an earlier previous copy
  // that differs from the template.
  std::string records = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\n";
  for (int i = 0; i < 1000; ++i) records += "K-" + std::to_string(i) + ",Part " + std::to_string(i) + ",steel,1\n";
  vorm::testing::WriteFile(data, records);
  const auto wholeStart = std::chrono::steady_clock::now();
  const Outcome whole = Run(script, "", "sample.docx");
  ASSERT_EQ(whole.status, 0) << whole.output;
  const auto wholeRun = std::chrono::steady_clock::now() - wholeStart;
  const std::string generated = vorm::testing::ReadFile(sample);
  const std::string asItWas = Contents(*vorm::word::Document::Open(copy));
  // Hundredths of the whole run after the start; -1: as soon as the
  // document is replaced.
  for (const int after : {50, -1}) {
    SCOPED_TRACE(after < 0 ? std::string("killed once it wrote the document") : "killed at " + std::to_string(after) + "%");
    vorm::testing::WriteFile(data, records);
    vorm::testing::WriteFile(copy, generated);
    std::filesystem::last_write_time(copy, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    vorm::testing::WriteFile(sample, templateBytes);
    struct stat before {};
    ASSERT_EQ(::stat(sample.c_str(), &before), 0);
    const auto replaced = [&] {
      struct stat now {};
      return ::stat(sample.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    };
    vorm::testing::WriteFile(folder + "/run.answers", "");
    const pid_t pid = StartWordHost(folder, folder + "/killed.log");
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    bool ended = false;
    while (!ended && (after < 0 ? !replaced() && elapsed() < std::chrono::minutes(3) : elapsed() < wholeRun * after / 100)) {
      ::usleep(200);
      ended = ::waitpid(pid, nullptr, WNOHANG) == pid;
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    const bool written = vorm::testing::ReadFile(sample) != templateBytes;
    const std::string left = LeftWorkingCopy(folder);
    if (!written) {
      EXPECT_TRUE(vorm::testing::ReadFile(copy) == generated) << "the previous copy changed";
    } else if (left.empty()) {
      EXPECT_TRUE(Contents(*vorm::word::Document::Open(copy)) == asItWas) << "the document as it was is lost";
    } else {
      EXPECT_TRUE(Contents(*vorm::word::Document::Open(left)) == asItWas) << left << " is not the document as it was";
    }
    // The next run in the folder finds what the killed one left.
    vorm::testing::WriteFile(data, fewRecords);
    const bool kept = written && !left.empty();
    const std::string answers = kept ? "messagebox ok text \"it is now " + copy + ".\"\n" : "";
    const Outcome next = RunAlone(script, answers, "other.docx");
    ASSERT_EQ(next.status, 0) << next.output << LogText();
    EXPECT_EQ(LeftWorkingCopy(folder), "");
    EXPECT_TRUE(written ? Contents(*vorm::word::Document::Open(copy)) == asItWas
                        : vorm::testing::ReadFile(copy) == generated);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find("samplePrev ("), std::string::npos) << entry.path();
  }
}

// A report that holds a diagram over the example model: only the running
// modelling tool draws diagrams, and the model-server adapter's setting
// StartTool has the adapter start the tool in the word processor's process.
TEST_F(WordHostProgram, GeneratesAReportWithADiagramWhenTheSettingStartsTheModellingTool) {
  const std::string folder = root + "/examples/modelserver";
  std::filesystem::copy(SourceFolder("examples/modelserver"), folder, std::filesystem::copy_options::recursive);
  const auto registerModelServers = [](const char* entry) {
    for (const char* server : {"libKDVICore.so", "libVormImaging.so", "libJYLModelServer.so", "libQYXZeltPask.so"}) {
      HMODULE module = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/" + server).c_str());
      ASSERT_TRUE(module) << server;
      ASSERT_EQ(reinterpret_cast<Server>(GetProcAddress(module, entry))(), S_OK) << server << " " << entry;
    }
  };
  registerModelServers("DllRegisterServer");
  setenv("SaveGraphics", "TRUE", 1);  // the picture is stored in the report
  const std::string report = folder + "/shopRpt.docx";
  const auto generate = [&](const std::string& answers) {
    vorm::testing::WriteFile(folder + "/run.answers", answers);
    Outcome o = vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script shop.script shop.docx", folder);
    o.output += LogText();
    return o;
  };

  // The tool is not running: the picture is refused, naming the tool.
  Outcome refused = generate("messagebox no text \"Errors were marked in the document\"\n");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("The Halvern Zelt modelling tool is not running."), std::string::npos)
      << refused.output;

  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\KDVI\\Adapters\\Zelt8",
                                           "StartTool", "1"),
            ERROR_SUCCESS);
  std::filesystem::remove(report);
  Outcome drawn = generate("");
  unsetenv("SaveGraphics");
  registerModelServers("DllUnregisterServer");
  ASSERT_EQ(drawn.status, 0) << drawn.output;
  // The saved report holds the drawing as a placeable metafile.
  const auto package = vorm::word::docx::Package::Read(report);
  std::string drawing;
  for (const std::string& part : package.partNames())
    if (part.rfind("word/media/", 0) == 0) drawing = package.data(part);
  ASSERT_GT(drawing.size(), 100u) << drawn.output;
  EXPECT_EQ(drawing.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));
  EXPECT_EQ(drawn.output.find("not running"), std::string::npos) << drawn.output;
}

// A connector view's bend points listed in a report: a section over the
// connector views of the shop's class diagram, each holding a section over
// its points with their coordinates. Each point is named by its connector
// view and its index there (the report's LINK comments say so), so every
// point has its block and the report is made without a marker.
TEST_F(WordHostProgram, AReportListsTheBendPointsOfEachConnectorView) {
  using vorm::addin::templates::Display;
  using vorm::addin::templates::Section;
  using vorm::addin::templates::StoredString;
  const std::string folder = vorm::testing::NewFolder("points");
  for (const char* server : {"libKDVICore.so", "libJYLModelServer.so", "libQYXZeltPask.so"})
    ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
  std::filesystem::copy_file(SourceFolder("examples/modelserver/shop.json"), folder + "/shop.json");
  const std::string point = "F:p:Mox:UMLPoint::";
  vorm::addin::templates::WriteMarkedDocument(
      folder + "/points.docx",
      "Connectors<OPEN|C:d:Mox:Diagram:Path=" + StoredString("shop.json") +
          ",FullyQualifiedName=" + StoredString("Orders::Order classes") + ">\r" +
          Section("v:Mox:ConnectorView:d:Mox:Diagram:N=ConnectorViews:",
                  "Line" + Section("p:Mox:UMLPoint:v:Mox:ConnectorView:N=Points:",
                                   " " + Display(point + "Index:SAAA:", "i") + ":(" + Display(point + "x:SAAA:", "x") +
                                       "," + Display(point + "y:SAAA:", "y") + ")") +
                      "\r") +
          "End\r",
      root + "/home/vorm.dot");
  vorm::testing::WriteFile(folder + "/run.script", "click \"&Vorm\" \"&Generate Report\"\nquit nosave\n");
  vorm::testing::WriteFile(folder + "/run.answers", "");
  Outcome o = vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script points.docx", folder);
  o.output += LogText();
  ASSERT_EQ(o.status, 0) << o.output;
  auto report = vorm::word::Document::Open(folder + "/pointsRpt.docx");
  std::string text = report->text(vorm::word::Story::Main, 0, report->length(vorm::word::Story::Main));
  text.erase(std::remove(text.begin(), text.end(), '\x05'), text.end());  // the marks' comment anchors
  EXPECT_EQ(text, "Connectors\rLine 1:(240,95) 2:(400,85)\rLine 1:(140,260) 2:(140,150)\rEnd\r\r");
  const auto package = vorm::word::docx::Package::Read(folder + "/pointsRpt.docx");
  const std::string comments = package.data("word/comments.xml");
  EXPECT_NE(comments.find("Element(GUID='{vLines}')|UMLPoint(Index='2')"), std::string::npos)
      << comments;
}

#ifdef VORM_ZELTRT_LIBRARY

// The real-time model example as a user runs it after set-up: the domain
// library beside its description in the home, the modelling tool
// registered, the example's script played in its folder. The report holds
// what the plant model says, every kind of element, without an error
// marker (an analysis state machine without a use case among them), and
// its class diagram stored as a metafile, which LibreOffice reads back as
// the text and as a picture of the size the metafile gives (the diagram of
// the model is about 8 by 2 inches).
TEST_F(WordHostProgram, GeneratesAReportOverTheRealTimeModelWhichAnotherWordProcessorReads) {
  const std::string folder = root + "/examples/rtmodel";
  std::filesystem::copy(SourceFolder("examples/rtmodel"), folder, std::filesystem::copy_options::recursive);
  std::filesystem::create_symlink(VORM_ZELTRT_LIBRARY, root + "/home/domains/libZeltRT.so");
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libZeltRTModeller.so"));
  // The domain library finds its home where set-up writes it; the value
  // goes again at the end, as the later tests of this process expect none.
  const RegistryValueScope home(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvern Software\\VormWord", "VORM_HOME",
                                root + "/home");
  ASSERT_TRUE(home.written());
  setenv("SaveGraphics", "TRUE", 1);  // the picture is stored in the report
  vorm::testing::WriteFile(folder + "/run.answers", "");
  Outcome o = vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script plant.script plant.docx", folder);
  unsetenv("SaveGraphics");
  ASSERT_EQ(o.status, 0) << o.output << LogText();
  const std::string report = folder + "/plantRpt.docx";

  const std::string out = vorm::testing::NewFolder("converted");
  const auto convert = [&](const std::string& to) { return vorm::testing::ConvertWithOffice(report, to, out); };
  ASSERT_EQ(convert("txt:Text"), 0) << "soffice failed: see " << out << "/convert.log";
  // Line by line the example's expected text: every kind of element of the
  // model, each package, use case, class, capsule with its state machine,
  // protocol, component and the deployment (the last paragraph of the
  // template stays, empty).
  std::vector<std::string> lines = LinesOf(out + "/plantRpt.txt");
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  const std::vector<std::string> expected = LinesOf(folder + "/plantRpt.expected.txt");
  ASSERT_GT(expected.size(), 90u);
  for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i)
    ASSERT_EQ(i < lines.size() ? lines[i] : "(end)", i < expected.size() ? expected[i] : "(end)") << "line " << i + 1;

  // The diagram is stored as a placeable metafile; its header gives its size
  // in units of its own (left, top, right, bottom, then units an inch).
  const auto package = vorm::word::docx::Package::Read(report);
  std::string metafile;
  for (const std::string& part : package.partNames())
    if (part.rfind("word/media/", 0) == 0) metafile = package.data(part);
  ASSERT_GT(metafile.size(), 22u);
  ASSERT_EQ(metafile.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));
  const auto word = [&](size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(metafile[at]) | static_cast<unsigned char>(metafile[at + 1]) << 8);
  };
  const double perInch = word(14);
  const double width = (word(10) - word(6)) / perInch, height = (word(12) - word(8)) / perInch;
  EXPECT_NEAR(width, 8.0, 0.05);
  EXPECT_NEAR(height, 2.0, 0.05);
  ASSERT_EQ(convert("fodt"), 0) << "soffice failed: see " << out << "/convert.log";
  const std::string flat = vorm::testing::ReadFile(out + "/plantRpt.fodt");
  const auto inches = [&](const std::string& name) {
    const size_t at = flat.find(name + "=\"", flat.find("<draw:frame"));
    return at == std::string::npos ? 0.0 : std::stod(flat.substr(at + name.size() + 2));
  };
  EXPECT_NEAR(inches("svg:width"), width, 0.01) << flat.substr(flat.find("<draw:frame"), 300);
  EXPECT_NEAR(inches("svg:height"), height, 0.01);
  EXPECT_NE(flat.find("draw:mime-type=\"image/x-wmf\""), std::string::npos);
}
#endif

// A whole number of each adapter shows in the report as its digits (a
// version-control repository's count of groups, a test step's, a diagram
// view's and a file record's 32-bit integers, a tracker's integer field,
// which the tracker hands over as text): a number the add-in could not
// read as text would leave the DISPLAY empty.
TEST_F(WordHostProgram, AWholeNumberOfEachAdapterShowsInTheReport) {
  struct Case {
    const char* name;                      // the template's and its report's
    std::vector<const char*> servers;      // registered for the run
    std::function<void(const std::string&)> prepare;  // the tool's data in the folder
    const char* answers;                   // the run's answers (a log-in)
    std::string open;                      // the template's OPEN
    std::string body;                      // after it, the number's DISPLAY within
    const char* shown;                     // what the report shows
  };
  using vorm::addin::templates::Display;
  using vorm::addin::templates::Section;
  using vorm::addin::templates::StoredString;
  const auto set = [](const std::string& variable, const std::string& type, const std::string& owner,
                      const std::string& ownerType, const std::string& relationship) {
    return variable + ":Gorvane:" + type + ":" + owner + ":Gorvane:" + ownerType + ":N=" + relationship + ":";
  };
  const Case cases[] = {
      {"groups",
       {"libKDVICore.so", "libKestroveTool.so", "libQYXKestrove.so"},
       [](const std::string& folder) {
         std::filesystem::copy_file(SourceFolder("examples/versioncontrol/shop.sql"), folder + "/shop.sql");
         std::ofstream(folder + "/shop.sql", std::ios::app)
             << "INSERT INTO members VALUES ('shop', 'NumberOfAdditionalGroups', 3);\n";
         ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Kestrove\\CurrentVersion",
                                                  "Store", folder + "/shop.sql"),
                   ERROR_SUCCESS);
       },
       "", "C:r:Kestrove:ProjectDYX:TagName=" + StoredString("shop"),
       Display("F:r:Kestrove:ProjectDYX::NumberOfAdditionalGroups:SAAA:", "n") + ".", "Number 3."},
      {"steps",
       {"libKDVICore.so", "libGorvane.so", "libQYXWrenmark.so"},
       [](const std::string& folder) {
         const vorm::testing::ProgramRun made = vorm::testing::RunBuildProgram(
             "gorvaneproject", "'" + SourceFolder("examples/testmanager/project.sql") + "' project.db", folder);
         ASSERT_EQ(made.status, 0) << made.output;
       },
       "dialog 487\n  set 1728 \"tester\"\n  set 1729 \"Br3w-Kt7\"\n  click ok\n",
       "C:p:Gorvane:Project:Path=" + StoredString("project.db"),
       Section(set("tp", "TestPlan", "p", "Project", "TestPlans"),
               Section(set("f", "TestCaseFolder", "tp", "TestPlan", "TestCaseFolders"),
                       Section(set("tc", "TestCase", "f", "TestCaseFolder", "TestCases"),
                               Section(set("st", "Step", "tc", "TestCase", "DesignSteps"),
                                       " " + Display("F:st:Gorvane:Step::CollIndex:SAAA:", "n") + ": " +
                                           Display("F:st:Gorvane:Step::Description:SAAA:", "step"))))),
       "2: Switch the kettle on"},
      {"views",
       {"libKDVICore.so", "libJYLModelServer.so", "libQYXZeltPask.so"},
       [](const std::string& folder) {
         std::filesystem::copy_file(SourceFolder("examples/modelserver/shop.json"), folder + "/shop.json");
       },
       "", "C:d:Mox:Diagram:Path=" + StoredString("shop.json") + ",FullyQualifiedName=" + StoredString("Orders::Order classes"),
       Section("v:Mox:PositionalGeneralView:d:Mox:Diagram:N=Children:",
               " " + Display("F:v:Mox:PositionalGeneralView::ExtentX:SAAA:", "n") + " wide"),
       "200 wide"},
      {"defects",
       {"libKDVICore.so", "libMurrelTracker.so", "libQYXMurrel.so"},
       [](const std::string& folder) {
         // The database where the tracker looks by default, in a data folder of the test's own.
         RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Murrel\\Tracker");
         setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
         const std::string database = folder + "/data/murrel/Defects.db";
         vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(
             "murreldb", "create '" + database + "' '" + SourceFolder("examples/tracker/defects.sql") + "'", folder);
         ASSERT_EQ(run.status, 0) << run.output;
         setenv("MURRELDB_PASSWORD", "Br3w-Kt7", 1);
         run = vorm::testing::RunBuildProgram("murreldb", "password '" + database + "' ann", folder);
         unsetenv("MURRELDB_PASSWORD");
         ASSERT_EQ(run.status, 0) << run.output;
       },
       "dialog 487\n  set 1728 \"ann\"\n  set 1729 \"Br3w-Kt7\"\n  click ok\n",
       "C:db:Murrel:MurqDatabase:Name=" + StoredString("Defects"),
       Section("d:Murrel:Defect:db:Murrel:MurqDatabase:N=Allopen:",
               " " + Display("F:d:Murrel:Defect::Id:SAAA:", "id") + " effort " +
                   Display("F:d:Murrel:Defect::Effort:SAAA:", "n")),
       "DEF00001 effort 5"},
      {"records",
       {"libKDVICore.so", "libVormScripting.so", "libVormImaging.so", "libQYXFolvan.so"},
       [](const std::string& folder) {
         std::filesystem::create_directories(folder + "/data");
         vorm::testing::WriteFile(folder + "/data/parts.dat",
                                  "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\nP-100,Bracket,steel,4\nP-200,Hinge,brass,2\n");
       },
       "", "C:parts:Folvan:File:File.FilePath=" + StoredString("data/parts.dat"),
       Section("row:Folvan:FileRecord:parts:Folvan:File:N=Records:",
               " " + Display("F:row:Folvan:FileRecord::UniqueKey:SAAA:", "key") + " at " +
                   Display("F:row:Folvan:FileRecord::Position:SAAA:", "n")),
       "P-200 at 2"},
  };
  std::optional<std::string> data;
  if (const char* set = std::getenv("XDG_DATA_HOME")) data = set;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = vorm::testing::NewFolder(c.name);
    for (const char* server : c.servers) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    c.prepare(folder);
    const std::string path = folder + "/" + c.name + ".docx";
    vorm::addin::templates::WriteMarkedDocument(
        path, "Number <OPEN|" + c.open + ">" + c.body + "\r", root + "/home/vorm.dot");
    vorm::testing::WriteFile(folder + "/run.script", "click \"&Vorm\" \"&Generate Report\"\nquit nosave\n");
    vorm::testing::WriteFile(folder + "/run.answers", c.answers);
    Outcome o = vorm::testing::RunBuildProgram(
        "wordhost", "--answers run.answers --script run.script " + std::string(c.name) + ".docx", folder);
    o.output += LogText();
    ASSERT_EQ(o.status, 0) << o.output;
    auto report = vorm::word::Document::Open(folder + "/" + c.name + "Rpt.docx");
    std::string text = report->text(vorm::word::Story::Main, 0, report->length(vorm::word::Story::Main));
    text.erase(std::remove(text.begin(), text.end(), '\x05'), text.end());  // the marks' comment anchors
    EXPECT_NE(text.find(c.shown), std::string::npos) << ::testing::PrintToString(text) << "\n" << o.output;
  }
  if (data) {
    setenv("XDG_DATA_HOME", data->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace shelltest
