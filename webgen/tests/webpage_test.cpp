// The web-page generator end to end through its COM class: the sample
// template, saved as a web page by the word processor of the build, is
// generated over the file-system domain (the files of examples/files) by
// Lindel.Lindelerate, read back with an HTML parser, and generated again
// after the data changed: the instances of files still there are kept, the
// one of a file removed goes, a file added gets one.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/files/settings.h"
#include "base/lindelerate.h"
#include "platform/com/runtime.h"
#include "platform/testsupport/env_scope.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/testsupport/test_waits.h"
#include "platform/win/modules.h"
#include "platform/win/registry.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/host/startup.h"
#include "webgen/tests/savedoutput.h"

namespace fs = std::filesystem;

namespace {

const char* const kServers[] = {"libMSXML.so",        "libLindel.so",      "libKDVICore.so",        "libVormScripting.so",
                                "libVormImaging.so",  "libQYXFolvan.so",   "libVormWordProcessor.so"};

// The texts a reader sees of the elements a pattern selects (what a style
// hides is left out), read by libxml2's HTML parser as a browser reads the page.
class HtmlPage {
 public:
  explicit HtmlPage(const std::string& path)
      : doc_(htmlReadFile(path.c_str(), "utf-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER)) {}
  ~HtmlPage() {
    if (doc_) xmlFreeDoc(doc_);
  }
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  bool read() const { return doc_ != nullptr; }
  // The visible text of the whole body, each run of white space one blank.
  std::string visibleText() const {
    std::string text;
    xmlNode* body = find(xmlDocGetRootElement(doc_), "body");
    collect(body, text);
    std::string single;
    for (char c : text) {
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (blank && !single.empty() && single.back() == ' ') continue;
      single.push_back(blank ? ' ' : c);
    }
    return single;
  }
  // The visible text of each paragraph shown, as a reader sees it: the
  // blanks are the page's own, none is put between two elements.
  std::vector<std::string> paragraphs() const {
    std::vector<std::string> texts;
    collectParagraphs(find(xmlDocGetRootElement(doc_), "body"), texts);
    return texts;
  }

 private:
  static xmlNode* find(xmlNode* node, const char* name) {
    for (xmlNode* n = node; n; n = n->next) {
      if (n->type == XML_ELEMENT_NODE && xmlStrcasecmp(n->name, BAD_CAST name) == 0) return n;
      if (xmlNode* inner = find(n->children, name)) return inner;
    }
    return nullptr;
  }
  static bool hidden(xmlNode* node) {
    xmlChar* style = xmlGetProp(node, BAD_CAST "style");
    const bool none = style && std::string(reinterpret_cast<char*>(style)).find("display:none") != std::string::npos;
    xmlFree(style);
    return none;
  }
  static void collect(xmlNode* node, std::string& text) {
    for (xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
      if (n->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(n->content);
      if (n->type == XML_ELEMENT_NODE && !hidden(n) && xmlStrcasecmp(n->name, BAD_CAST "script") != 0) {
        collect(n, text);
        text += ' ';
      }
    }
  }
  static void collectParagraphs(xmlNode* node, std::vector<std::string>& texts) {
    for (xmlNode* n = node ? node->children : nullptr; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || hidden(n)) continue;
      if (xmlStrcasecmp(n->name, BAD_CAST "p") != 0) {
        collectParagraphs(n, texts);
        continue;
      }
      std::string text;
      inlineText(n, text);
      texts.push_back(text);
    }
  }
  static void inlineText(xmlNode* node, std::string& text) {
    for (xmlNode* n = node->children; n; n = n->next) {
      if (n->type == XML_TEXT_NODE) text += reinterpret_cast<const char*>(n->content);
      if (n->type == XML_ELEMENT_NODE && !hidden(n) && xmlStrcasecmp(n->name, BAD_CAST "script") != 0) inlineText(n, text);
    }
  }
  xmlDoc* doc_;
};

size_t Count(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

using webgentest::SavedOutput;

class WebGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::make_unique<SavedOutput>();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    for (const char* server : kServers) ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    root = vorm::testing::NewFolder("web");
    fs::copy(std::string(VORM_SOURCE_DIR) + "/home", root + "/home", fs::copy_options::recursive);
    fs::create_directories(root + "/examples");
    fs::copy(std::string(VORM_SOURCE_DIR) + "/examples/files", root + "/examples/files", fs::copy_options::recursive);
    fs::copy_file(std::string(VORM_SOURCE_DIR) + "/examples/sample.docx", root + "/examples/sample.docx");
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    page = root + "/examples/sample.htm";
  }
  void TearDown() override {
    if (path) setenv("PATH", path->c_str(), 1);
    if (lindel) lindel->Clean();
    lindel = nullptr;
    unsetenv("VORM_HOME");
    CoUninitialize();
    saved.reset();
    if (HasFailure())
      std::cerr << vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/lindel.log");
  }

  // The word processor saves the template as a web page beside it, after
  // `change` when one is given.
  void SaveTemplateAsWebPage(const std::function<void(Word::_DocumentPtr&)>& change = {}) {
    Word::_ApplicationPtr app;
    ASSERT_EQ(app.CreateInstance("Word.Application"), S_OK);
    _variant_t source((root + "/examples/sample.docx").c_str()), target(page.c_str()), html(8L);
    Word::_DocumentPtr document = app->GetDocuments()->Open(&source);
    if (change) change(document);
    document->SaveAs(&target, &html);
    _variant_t no(false);
    document->Close(&no);
  }

  // The text of every command (a comment) that `replaced` picks becomes `text`.
  static void ReplaceCommands(Word::_DocumentPtr& document, const std::function<bool(const std::string&)>& replaced,
                              const std::string& text) {
    Word::CommentsPtr comments = document->GetComments();
    for (LONG i = 1; i <= comments->GetCount(); ++i) {
      Word::RangePtr range = comments->Item(i)->GetRange();
      if (replaced(static_cast<const char*>(range->GetText()))) range->PutText(text.c_str());
    }
  }

  // One unattended request, which gives no list of errors: every command
  // of the sample has its value, the logo's picture included.
  void Generate() {
    Start();
    LONG success = -1;
    const HRESULT hr =
        InExamples([&] { return lindel->GenerateFromLink(_bstr_t(page.c_str()), _bstr_t(""), _bstr_t(""), &success); });
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(success, 0);
    const std::string errors = root + "/examples/sampleERR.htm";
    EXPECT_FALSE(fs::exists(errors)) << vorm::testing::ReadFile(errors);
  }

  void Start() {
    if (lindel) return;
    ASSERT_EQ(lindel.CreateInstance(kLindelerateProgId), S_OK);
    LONG ready = 0;
    ASSERT_EQ(lindel->Init(&ready), S_OK);
    ASSERT_EQ(ready, 1);
  }
  // The sample's paths are relative to the folder the word processor runs in.
  HRESULT InExamples(const std::function<HRESULT()>& request) {
    const fs::path before = fs::current_path();
    fs::current_path(root + "/examples");
    const HRESULT hr = request();
    fs::current_path(before);
    return hr;
  }
  // The desktop's opener of this test records what it was given, in the
  // file whose path is answered, until the test ends.
  std::string RecordOpenedPages() {
    const std::string tools = vorm::testing::NewFolder("opener");
    const std::string opened = tools + "/opened.txt";
    vorm::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    fs::permissions(tools + "/xdg-open", fs::perms::owner_all);
    path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (tools + ":" + *path).c_str(), 1);
    display.emplace("DISPLAY", ":0");  // a display it shows the page on
    return opened;
  }

  std::string root;
  std::string page;
  std::optional<std::string> path;  // PATH before RecordOpenedPages
  std::optional<EnvScope> display;
  ILindeleratePtr lindel;
  std::unique_ptr<SavedOutput> saved;
};

TEST_F(WebGeneration, FillsThePageOverTheFileSystemDomainAndKeepsItsInstancesInStepWithTheData) {
  SaveTemplateAsWebPage();
  ASSERT_TRUE(fs::exists(page));
  Generate();
  {
    HtmlPage html(page);
    ASSERT_TRUE(html.read());
    const std::string text = html.visibleText();
    // One instance per file of files/data, each with its name.
    for (const char* name : {"File parts.dat holds", "File regions.tsv holds", "File staff.txt holds"})
      EXPECT_EQ(Count(text, name), 1u) << name << "\n" << text;
    // The table of the parts file has a row per record, the template row hidden.
    for (const char* key : {"P-100", "P-200", "P-300", "P-400"}) EXPECT_GE(Count(text, key), 1u) << key;
  }
  {
    // The logo's shape shows the picture the domain exported beside the
    // page in place of the template's (a JPEG, as the page asks for).
    const std::string markup = vorm::testing::ReadFile(page);
    const std::string source = "<v:imagedata src=\"./";
    const size_t at = markup.find(source);
    ASSERT_NE(at, std::string::npos) << markup;
    const size_t from = at + source.size();
    const std::string picture = markup.substr(from, markup.find('"', from) - from);
    EXPECT_EQ(vorm::testing::ReadFile(root + "/examples/" + picture).substr(0, 2), "\xFF\xD8") << picture;
  }

  // The data changes: a file goes, another comes; the page is generated again.
  fs::remove(root + "/examples/files/data/regions.tsv");
  vorm::testing::WriteFile(root + "/examples/files/data/added.txt", "new\n");
  Generate();
  HtmlPage again(page);
  ASSERT_TRUE(again.read());
  const std::string text = again.visibleText();
  EXPECT_EQ(Count(text, "regions.tsv"), 0u) << text;
  for (const char* name : {"File parts.dat holds", "File staff.txt holds", "File added.txt holds new"})
    EXPECT_EQ(Count(text, name), 1u) << name << "\n" << text;
}

// The add-in's Generate Web Page, clicked in the word processor's menu: the
// add-in saves the template as a web page and has Lindel.Lindelerate fill
// it, which then hands the page to the desktop's opener.
TEST_F(WebGeneration, TheAddInsGenerateWebPageFillsThePageAndOpensIt) {
  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_NE(addIn, nullptr);
  using Entry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<Entry>(GetProcAddress(addIn, "DllRegisterServer"))(), S_OK);
  const std::string opened = RecordOpenedPages();

  const std::string folder = root + "/examples";
  vorm::testing::WriteFile(folder + "/run.script", "addin ../home/vormmacros.dot\nclick \"&Vorm\" \"Generate &Web Page\"\nquit\n");
  // Nothing to answer: a page without errors opens without a question.
  vorm::testing::WriteFile(folder + "/run.answers", "");
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script sample.docx", folder);
  reinterpret_cast<Entry>(GetProcAddress(addIn, "DllUnregisterServer"))();
  EXPECT_EQ(run.status, 0) << run.output;

  HtmlPage html(page);
  ASSERT_TRUE(html.read());
  const std::string text = html.visibleText();
  for (const char* name : {"File parts.dat holds", "File regions.tsv holds", "File staff.txt holds"})
    EXPECT_EQ(Count(text, name), 1u) << name << "\n" << text << "\n" << run.output;
  // Each file's records stand in the line of its file, after the blank
  // that stands between the inline REPEAT's mark and its DISPLAY: one
  // blank before each record, as in the report.
  const std::vector<std::string> paragraphs = html.paragraphs();
  for (const char* line : {"File parts.dat holds P-100 P-200 P-300 P-400", "File staff.txt holds anna bruno chiara"})
    EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), line), paragraphs.end())
        << line << "\n" << vorm::testing::ReadFile(page);
  vorm::testing::WaitUntil([&opened] { return fs::exists(opened); });
  EXPECT_EQ(vorm::testing::ReadFile(opened), page + "\n");
}

// A document generated within itself (Generate Batch) holds its blocks
// between LINK marks, which no page can be made from: Generate Web Page
// refuses it at once, saying why (and its step fails with that reason), and
// writes no page, no error page and no picture folder.
TEST_F(WebGeneration, TheAddInRefusesAWebPageOfADocumentGeneratedWithinItself) {
  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_NE(addIn, nullptr);
  using Entry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<Entry>(GetProcAddress(addIn, "DllRegisterServer"))(), S_OK);
  RecordOpenedPages();

  const std::string folder = root + "/examples";
  vorm::testing::WriteFile(folder + "/run.script", "addin ../home/vormmacros.dot\n"
                                                  "click \"&Vorm\" \"Generate &Batch\"\n"
                                                  "click \"&Vorm\" \"Generate &Web Page\"\n"
                                                  "quit nosave\n");
  vorm::testing::WriteFile(folder + "/run.answers",
                           "messagebox ok text \"The document holds blocks generated within it\"\n");
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script sample.docx", folder);
  reinterpret_cast<Entry>(GetProcAddress(addIn, "DllUnregisterServer"))();
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("(click \"&Vorm\" \"Generate &Web Page\") failed: The document holds blocks generated "
                            "within it"),
            std::string::npos)
      << run.output;
  for (const char* written : {"sample.htm", "sampleERR.htm", "sample_files"})
    EXPECT_FALSE(fs::exists(folder + "/" + written)) << written;
}

// The demo, played as `make demo` plays it: the add-in connected at start,
// the macro library in the word processor's start-up folder, every dialog
// taking its default answer. It ends well; the report, the page and the
// batch run's copy of the template are there; the page is the template's,
// generated over the sample files; the add-in's log goes on after the page.
TEST_F(WebGeneration, PlaysTheDemo) {
  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_NE(addIn, nullptr);
  using Entry = HRESULT (*)();
  ASSERT_EQ(reinterpret_cast<Entry>(GetProcAddress(addIn, "DllRegisterServer"))(), S_OK);
  RecordOpenedPages();
  const std::string startup = vorm::testing::NewFolder("startup");
  fs::create_symlink(root + "/home/vormmacros.dot", startup + "/vormmacros.dot");
  ASSERT_EQ(vorm::win::WriteRegistryString(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey,
                                           vorm::word::host::kStartupPathValue, startup),
            ERROR_SUCCESS);
  const std::string folder = root + "/examples";
  fs::copy_file(std::string(VORM_SOURCE_DIR) + "/examples/demo.script", folder + "/demo.script");
  const vorm::testing::ProgramRun run = [&] {
    const EnvScope dialogs("VORM_DIALOGS", "noninteractive");
    return vorm::testing::RunBuildProgram("wordhost", "--script demo.script sample.docx", folder);
  }();
  RegDeleteTreeA(HKEY_CURRENT_USER, vorm::word::host::kFileLocationsKey);
  reinterpret_cast<Entry>(GetProcAddress(addIn, "DllUnregisterServer"))();
  const std::string log = vorm::testing::ReadFile(std::string(std::getenv("USER_DATA")) + "/logs/vorm.log");
  ASSERT_EQ(run.status, 0) << run.output << log;

  for (const char* made : {"sampleRpt.docx", "samplePrev.docx", "sample.htm"})
    EXPECT_TRUE(fs::exists(folder + "/" + made)) << made;
  HtmlPage html(page);
  ASSERT_TRUE(html.read());
  const std::string text = html.visibleText();
  for (const char* shown : {"File parts.dat holds", "File regions.tsv holds", "P-100", "P-400", "Bracket"})
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  // Its list of errors, when there is one, holds only the record of the
  // sample's logo, whose picture this build's file-system domain does not
  // give as a value yet.
  const std::string errors = folder + "/sampleERR.htm";
  if (fs::exists(errors)) {
    const std::string listed = vorm::testing::ReadFile(errors);
    EXPECT_EQ(Count(listed, "<p>"), 1 + Count(listed, "This picture has no value")) << listed;
  }
  // Generate Batch came after the page: its timer report is in the add-in's
  // log, after the report's; its progress window, shown by the dialog
  // driver, on the program's standard error.
  EXPECT_EQ(Count(log, "ACCOUNT "), 2u) << log;
  EXPECT_NE(run.output.find("Writing the document"), std::string::npos) << run.output;
}

// A DISPLAY the file-system domain refuses is listed in the page's errors
// with the domain's reason after the message that the value could not be
// read: for a file too large to read as text, its size and the limit. The
// file within the limit shows its text.
TEST_F(WebGeneration, TheErrorsOfAPageGiveTheReasonADisplayWasRefused) {
  const std::string name = "F:file:Folvan:File::SimpleName:SAAA:";
  SaveTemplateAsWebPage([&](Word::_DocumentPtr& document) {
    ReplaceCommands(document, [&](const std::string& text) { return text == name; }, "F:file:Folvan:File::Text:SAAA:");
  });
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, folvan::kAdapterKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const DWORD limit = 100;
  ASSERT_EQ(RegSetValueExA(key, folvan::kTextLimitValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit),
                           sizeof limit),
            ERROR_SUCCESS);
  RegCloseKey(key);
  Start();
  LONG success = -1;
  ASSERT_EQ(InExamples([&] { return lindel->GenerateFromLink(_bstr_t(page.c_str()), _bstr_t(""), _bstr_t(""), &success); }),
            S_OK);
  const std::string listed = vorm::testing::ReadFile(root + "/examples/sampleERR.htm");
  const std::string notRead = "The attribute Text of domain Folvan could not be read.";
  for (const char* file : {"parts.dat (132 bytes", "regions.tsv (109 bytes"})
    EXPECT_NE(listed.find(notRead + " File too large to read as text: " + root + "/examples/files/data/" + file +
                          "; the limit is 100 bytes)"),
              std::string::npos)
        << file << "\n" << listed;
  EXPECT_EQ(Count(listed, "<p>"), 3u) << listed;
  HtmlPage html(page);
  ASSERT_TRUE(html.read());
  EXPECT_NE(html.visibleText().find("anna 1984 design"), std::string::npos) << html.visibleText();
}

// A REPEAT over a mistyped relation is listed as the report says it: the
// command in its writer's words, then the reason, without the stored form
// or a status code's phrase.
TEST_F(WebGeneration, TheErrorsOfAPageNameAREPEATThatCannotBeRead) {
  const std::string keys = "R:key:Folvan:FileRecord:file:Folvan:File:N=Records:";
  SaveTemplateAsWebPage([&](Word::_DocumentPtr& document) {
    ReplaceCommands(document, [&](const std::string& text) { return text == keys; },
                    "R:key:Folvan:FileRecord:file:Folvan:File:N=Norecs:");
  });
  Start();
  LONG success = -1;
  ASSERT_EQ(InExamples([&] { return lindel->GenerateFromLink(_bstr_t(page.c_str()), _bstr_t(""), _bstr_t(""), &success); }),
            S_OK);
  const std::string listed = vorm::testing::ReadFile(root + "/examples/sampleERR.htm");
  EXPECT_NE(listed.find("The REPEAT command cannot be read (REPEAT "), std::string::npos) << listed;
  EXPECT_NE(listed.find("): The class File has no relation Norecs"), std::string::npos) << listed;
  EXPECT_EQ(listed.find(".:"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("help topic or file is not available"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("N=Norecs"), std::string::npos) << listed;
}

// An interactive request whose OPEN leaves its file empty asks for it in
// the OPEN editor, although no document of the word processor is open in
// the generator, keeps the answer in the page and fills the page with the
// records of the file named.
TEST_F(WebGeneration, AnInteractiveRequestAsksForAnEmptyOpenArgumentAndUsesTheAnswer) {
  const std::string parts = "C:parts:Folvan:File:File.FilePath=^S";
  SaveTemplateAsWebPage([&](Word::_DocumentPtr& document) {
    ReplaceCommands(document, [&](const std::string& text) { return text.rfind(parts, 0) == 0; }, parts);
  });
  // The page goes to the desktop's opener at the end: this test's records it.
  RecordOpenedPages();
  // The OPEN editor asks, and nothing else: the page has no errors.
  auto dialogs = vorm::testing::ScriptDialogs("dialog 408\n  cell 1030 0 2 files/data/parts.dat\n  click ok\n");
  Start();
  LONG success = -1;
  ASSERT_EQ(InExamples([&] { return lindel->Generate(_bstr_t(page.c_str()), &success); }), S_OK);
  EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();

  HtmlPage html(page);
  ASSERT_TRUE(html.read());
  const std::string text = html.visibleText();
  for (const char* key : {"P-100", "P-200", "P-300", "P-400"}) EXPECT_GE(Count(text, key), 1u) << key << "\n" << text;
  EXPECT_NE(vorm::testing::ReadFile(page).find(parts + "files\\x2Fdata\\x2Fparts\\x2Edat"), std::string::npos);
}

// The generated page in a real browser: Chromium, headless, renders it to a
// picture of the window's size and runs its scripts; the text it shows holds
// the generated values.
TEST_F(WebGeneration, RendersInAHeadlessBrowser) {
  const char* const browser = "/usr/bin/chromium";
  if (!fs::exists(browser)) GTEST_SKIP() << "Chromium is not installed (scripts/install-deps --test installs it)";
  SaveTemplateAsWebPage();
  Generate();
  const std::string shot = root + "/page.png", dom = root + "/page.dom", profile = root + "/browser";
  const std::string common = std::string("timeout 120 ") + browser +
                             " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir='" + profile +
                             "' --window-size=800,600 ";
  ASSERT_EQ(std::system((common + "--screenshot='" + shot + "' 'file://" + page + "' >/dev/null 2>&1").c_str()), 0);
  ASSERT_EQ(std::system((common + "--dump-dom 'file://" + page + "' >'" + dom + "' 2>/dev/null").c_str()), 0);

  // The picture: a PNG whose header says 800 by 600.
  const std::string png = vorm::testing::ReadFile(shot);
  ASSERT_GT(png.size(), 24u);
  ASSERT_EQ(png.substr(1, 3), "PNG");
  const auto number = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(number(16), 800);
  EXPECT_EQ(number(20), 600);
  // A page with text and a table is more than one colour.
  EXPECT_GT(png.size(), 5000u);

  // The text the browser built, scripts run.
  const std::string rendered = vorm::testing::ReadFile(dom);
  for (const char* shown : {"parts.dat", "regions.tsv", "staff.txt", "P-100", "Bracket"})
    EXPECT_NE(rendered.find(shown), std::string::npos) << shown << "\n" << rendered.substr(0, 2000);
}

// One object fills the page of a folder, then the page of another folder
// whose files hold more records: the paths of the sample are relative to the
// folder the generator works in, and the second page shows its own folder's
// records, the last ones included, not those of the folder before.
TEST_F(WebGeneration, OneObjectFillsThePagesOfTwoFoldersEachFromItsOwnFiles) {
  SaveTemplateAsWebPage();
  const std::string other = root + "/other";
  fs::copy(root + "/examples", other, fs::copy_options::recursive);
  vorm::testing::WriteFile(other + "/files/data/parts.dat",
                           vorm::testing::ReadFile(other + "/files/data/parts.dat") + "P-500,Washer,steel,8\n");
  Generate();
  const fs::path before = fs::current_path();
  fs::current_path(other);
  LONG success = -1;
  const HRESULT hr =
      lindel->GenerateFromLink(_bstr_t((other + "/sample.htm").c_str()), _bstr_t(""), _bstr_t(""), &success);
  fs::current_path(before);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(success, 0);
  HtmlPage html(other + "/sample.htm");
  ASSERT_TRUE(html.read());
  const std::vector<std::string> paragraphs = html.paragraphs();
  const char* const line = "File parts.dat holds P-100 P-200 P-300 P-400 P-500";
  EXPECT_NE(std::find(paragraphs.begin(), paragraphs.end(), line), paragraphs.end())
      << line << "\n" << html.visibleText();
  EXPECT_NE(html.visibleText().find("Part Washer (P-500 ), made of steel"), std::string::npos) << html.visibleText();
}

}  // namespace
