// Shared by the add-in shell's tests: the word processor started in the
// test process, which creates and connects the add-in object at its start
// as it does the deliverable's (the object of the shell library, registered
// for the tests), an installation folder copied from
// the shipped one, documents made for a test, dialogs answered from a
// script, and a small domain and a web-page generator to work with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "addin/vormwordaddin.h"
#include "base/logstream.h"
#include "domains/domain.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_text.h"
#include "platform/win/driver_scripted.h"
#include "platform/word/om/impl/interfaces.h"

namespace vorm::word {
class Document;
}

namespace shelltest {

using namespace Word;
using vorm::testing::ShowText;
using vorm::testing::TextOf;

// A copy of the shipped installation folder (templates, vorm.rsc, vorm.ini)
// in the scratch folder, made once per process.
const std::string& ScratchHome();
// The repository's own folders.
std::string SourceFolder(const std::string& relative);

// A document built through the document model and saved at `path`, based on
// `attachedTemplate` when that is not empty.
std::string MakeDocument(const std::string& path, const std::function<void(vorm::word::Document&)>& build,
                         const std::string& attachedTemplate);
// Appends text, or a comment mark with these initials and text, at the end.
void AppendText(vorm::word::Document& document, const std::string& text);
void AppendComment(vorm::word::Document& document, const std::string& initials, const std::string& text);
void AppendField(vorm::word::Document& document, const std::string& code, const std::string& result);
// A small template of commands: an OPEN, a REPEAT around a DISPLAY.
void AppendCommands(vorm::word::Document& document);

// A domain of two classes: "Alpha" (alias "A1") and "Beta" (no alias).
// Counts its clean calls; throws from clean when told to.
class ShellDomain : public VormStandardDomain {
 public:
  explicit ShellDomain(const VormString& name);
  void makeSchema(VormStatus& status) override;
  void clean() override;
  int cleaned = 0;
  bool failClean = false;
};
// A new domain of that name in the registry, owned by the registry.
ShellDomain* RegisterShellDomain(const VormString& name);

// A stand-in for the web-page generator, registered in this process under
// its ProgID while `Register` holds: it reads registry strings for real and
// records the other calls, one line each.
struct FakeLindel {
  static void Register();
  static void Unregister();
  static std::vector<std::string>& Calls();
};

// The build's web-page generator, registered for one test (the later tests
// of the process expect none), and a desktop opener that does nothing with
// the page it is handed, on the PATH; both undone when it goes.
class PageGeneratorForTest {
 public:
  PageGeneratorForTest();
  ~PageGeneratorForTest();
  PageGeneratorForTest(const PageGeneratorForTest&) = delete;
  PageGeneratorForTest& operator=(const PageGeneratorForTest&) = delete;
  // Whether the generator's library registered itself.
  bool registered() const { return registered_; }

 private:
  bool registered_ = false;
  std::string path_;  // PATH before the opener
};

// A scratch copy of the shipped home (VORM_HOME) with the servers of a
// report over the file-system domain registered from the build, for tests
// that run the word processor as a program: the add-in, the data-services
// core, the script runtime, the imaging control and the Folvan adapter;
// with the web page also MSXML and the build's web-page generator
// (PageGeneratorForTest). Stop lets the web-page generator go, takes the
// add-in's registration out again (a word processor started later in this
// process would connect it beside a test's own), and VORM_HOME and COM with
// it.
class ServedHome {
 public:
  enum class WebPage { kWithout, kWith };

  // In a new folder named after `folder`; a server that does not register
  // fails the test.
  void Start(const std::string& folder, WebPage page);
  void Stop();
  // The folder holding home/.
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::unique_ptr<PageGeneratorForTest> pages_;
};

// A fixture (over ::testing::Test or ::testing::TestWithParam) whose tests
// each have a ServedHome of their own, its folder in `root`.
template <class Base>
class ServedHomeTest : public Base {
 protected:
  ServedHomeTest(std::string folder, ServedHome::WebPage page) : folder_(std::move(folder)), page_(page) {}
  void SetUp() override {
    home_.Start(folder_, page_);
    root = home_.root();
  }
  void TearDown() override { home_.Stop(); }

  std::string root;

 private:
  std::string folder_;
  ServedHome::WebPage page_;
  ServedHome home_;
};

// Keeps the test program's standard output and error: the add-in's start-up
// sends them into its log file, and they come back on Restore.
class OutputKeeper {
 public:
  OutputKeeper();
  ~OutputKeeper();
  void Restore();

 private:
  int out_ = -1, err_ = -1;
};

// Another add-in object, not connected; and letting go of one.
VormWordAddIn* NewAddIn();
inline void Release(VormWordAddIn* addIn) { static_cast<IVormWordAddIn*>(addIn)->Release(); }

// The add-in's log file of this process, as it stands.
std::string LogText();
std::string UserDataFolder();

// Everything the add-in shell keeps process-wide, back to its start.
void ResetShell();

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers the dialogs to come from the scripted driver's language; every
  // entry must be used by the end of the test.
  void Answer(const std::string& script);
  // What the dialogs showed since the last Answer: "messagebox: text" lines.
  std::string Shown() const;
  std::vector<vorm::win::TranscriptEntry> Transcript() const;

  // Opens a document (DocumentOpen fires) or makes one from a template
  // (NewDocument fires); the program's output is restored afterwards.
  _DocumentPtr Open(const std::string& path);
  _DocumentPtr New(const std::string& templatePath = "");
  // The program's own output back after the add-in sent it into its log.
  void RestoreOutput();
  // A document based on the scratch home's vorm.dot, saved under `name`.
  std::string SystemDocument(const std::string& name, const std::function<void(vorm::word::Document&)>& build);

  _ApplicationPtr app;
  VormWordAddIn* addIn = nullptr;  // the word processor holds it
  std::string home;

 private:
  std::shared_ptr<vorm::win::ScriptedDriver> driver_;
  std::unique_ptr<OutputKeeper> output_;
  // The standard streams as the test found them. An add-in library loaded
  // in the process (the deliverable, on the add-in-library road or
  // connected by the word processor) keeps them pointed at its log until
  // the process ends, as its start-up left them; the next test gets them
  // back.
  vorm::base::StandardStreamBuffers streams_;
  std::unique_ptr<EnvScope> homeVariable_;  // VORM_HOME, back as it was at the end
};

// The shell with the file-system domain's servers of the build registered;
// at the end its domains and the data-services session go while the
// servers are loaded, as the shut-down lets them go.
class FolvanShellTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace shelltest
