// Generate Web Page over sections shaped as users write them by hand, end
// to end: templates built through the document model, saved by the word
// processor program (wordhost) with the add-in, which has the web-page
// generator fill each page over the file-system domain. The page, read
// back through MSXML as the generator wrote it, must show every value and
// every piece of the user's text once, in the lines of the document, in
// one table where the document has one, its numbered paragraphs numbered
// on and its anchors named apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/runtime.h"
#include "platform/msxml/msxml.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/testsupport/test_servers.h"
#include "platform/word/model/document.h"
#include "webgen/page/tests/shapedocument.h"

namespace {

namespace fs = std::filesystem;
using vorm::webgen::testing::BuildShapeDocument;
using vorm::webgen::testing::ReadShownPage;
using vorm::webgen::testing::ShapeMarkup;
using vorm::webgen::testing::ShownPage;
using vorm::word::Document;

using NodePtr = MSXML::IXMLDOMNodePtr;

// Three records of four fields, with the first field as the key, so UniqueKey reads K-1, K-2 and
// K-3. The expected lines in kShapes are written out from these values, so a change here must be
// made there too.
const char* const kThings = "#FIELD_DELIMITER ,\n#KEY_FIELDS 1\nK-1,Anvil,iron,3\nK-2,Bell,bronze,7\nK-3,Chisel,steel,11\n";

// A stored command's text for a path: "/" and "." written as the command
// model writes them.
std::string Escaped(const std::string& path) {
  std::string out;
  // The backslash is doubled, so the four characters \x2F end up in the text itself:
  // "data/things.dat" becomes "data\x2Fthings\x2Edat".
  for (const char c : path) out += c == '/' ? "\\x2F" : c == '.' ? "\\x2E" : std::string(1, c);
  return out;
}

// Built when the program starts, as is kShapes, which uses it. Within one file such constants are
// initialised in the order they are defined, so this one must stay above the table. The relative
// path matches the file the test writes under its work folder.
const std::string kOpen = "{OPEN|C:things:Folvan:File:File.FilePath=^S" + Escaped("data/things.dat") + "}";

std::string Records(const std::string& source) { return source + ":Folvan:FileRecord:things:Folvan:File:N=Records:"; }
// Start and End both take their text from here, so a MASTER and its ENDMAST carry the same words
// when called with the same arguments. The TABLEINFO part is added only for a table text that is
// not empty: Master("1") ends in "N=Records:TABLEINFO:A:1:". The table pointer must not be null,
// as its first character is read.
std::string Master(const char* table = "", const std::string& source = "row") {
  return "M:" + Records(source) + (*table ? std::string("TABLEINFO:A:") + table + ":" : "");
}
std::string Start(const char* table = "", const std::string& source = "row") {
  return "{MASTER|" + Master(table, source) + "}";
}
std::string End(const char* table = "", const std::string& source = "row") {
  return "{ENDMAST|" + Master(table, source) + "}";
}
std::string Repeat(const std::string& source = "row") { return "{REPEAT|R:" + Records(source) + "}"; }
std::string EndRepeat(const std::string& source = "row") { return "{ENDREP|R:" + Records(source) + "}"; }
// The "x" stands where the value belongs. No expected line holds a lone "x", so a field that is
// left unfilled shows up as a difference.
std::string Show(const char* field, const std::string& source = "row") {
  const std::string text = "F:" + source + ":Folvan:FileRecord::" + field + ":SAAA:";
  return "{DISPLAY|" + text + "}x{ENDDISP|" + text + "}";
}
std::string Key(const std::string& source = "row") { return Show("UniqueKey", source); }
// Field numbers count from one in two digits, the key included: for the first record Field02 is
// Anvil, Field03 iron and Field04 3.
std::string Name(const std::string& source = "row") { return Show("Field02", source); }
std::string Material(const std::string& source = "row") { return Show("Field03", source); }
std::string Count(const std::string& source = "row") { return Show("Field04", source); }

// A template (see ShapeMarkup) and what its page shows.
struct Shape {
  const char* what;
  ShapeMarkup markup;
  const char* shown;  // the lines (see ShownPage), joined by " / "
  size_t tables;
  // Repeating a block repeats its bookmark, and each copy needs a name of its own: three records
  // turn Mark into Mark, Mark_2 and Mark_3.
  const char* anchors;  // the anchors' names, joined by " "
};

// Each markup is the text before the table, the table's rows, and the text after it; empty rows
// mean no table. "\r" ends a paragraph, a leading "#" numbers it, and [[Mark|...]] puts a bookmark
// round its text. Numbering runs on through the repeats: two numbered paragraphs for three records
// give 1 to 6. The first two shapes differ in the place of ENDMAST: a footer row that it opens is
// kept, while one lying between ENDREP and an ENDMAST after the table is expected to vanish.
const Shape kShapes[] = {
    {"a footer row opened by ENDMAST",
     {kOpen + "Things\rTable" + Start("1") + "\r",
     {{"Key", "Name"}, {Repeat() + Key(), Name() + EndRepeat()}, {End("1") + "Total", "row"}},
     "End"},
     "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / Total|row / End",
     1,
     ""},
    {"a footer row, ENDMAST after the table",
     {kOpen + "Things\rTable" + Start("1") + "\r",
     {{"Key", "Name"}, {Repeat() + Key(), Name() + EndRepeat()}, {"Total", "row"}},
     End("1") + "End"},
     "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / End",
     1,
     ""},
    {"ENDMAST in the last cell of a block of two rows",
     {kOpen + "Things\rTable" + Start("0") + "\r",
     {{Repeat() + Key(), Name()}, {Material(), Count() + EndRepeat() + End("0")}},
     "End"},
     "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
     1,
     ""},
    {"text after ENDMAST in the last cell of a block of two rows",
     {kOpen + "Things\rTable" + Start("0") + "\r",
     {{Repeat() + Key(), Name()}, {Material(), Count() + EndRepeat() + End("0") + " tail"}},
     "End"},
     "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 tail / End",
     1,
     ""},
    {"two sections in one table",
     {kOpen + "Things\rTable" + Start("0") + "\r",
     {{Repeat() + Key(), Name()},
      {Material(), Count() + EndRepeat()},
      {End("0") + "Middle", "row" + Start("1", "two")},
      {Repeat("two") + Key("two"), Name("two")},
      {Material("two"), Count("two") + EndRepeat("two")}},
     End("1", "two") + "End"},
     "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / Middle|row / "
     "K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
     1,
     ""},
    {"numbered paragraphs in a block",
     {kOpen + "Things\r#" + Start() + Repeat() + Key() + "\r#" + Name() + "\r" + EndRepeat() + End() + "End",
     {},
     ""},
     "Things / 1. K-1 / 2. Anvil / 3. K-2 / 4. Bell / 5. K-3 / 6. Chisel / End",
     0,
     ""},
    {"a block inside a paragraph, text after ENDMAST",
     {kOpen + "Things\r" + Start() + Repeat() + Key() + " " + EndRepeat() + End() + "and more\rEnd",
     {},
     ""},
     "Things / K-1 K-2 K-3 and more / End",
     0,
     ""},
    {"a bookmark in a block",
     {kOpen + "Things\r" + Start() + Repeat() + Key() + " [[Mark|" + Name() + "]]\r" + EndRepeat() + End() + "End",
     {},
     ""},
     "Things / K-1 Anvil / K-2 Bell / K-3 Chisel / End",
     0,
     "Mark Mark_2 Mark_3"},
};

// Gives the test an installation folder of its own, a COM apartment and a harmless page opener.
// The environment is changed for the whole process, so TearDown puts it back.
class PageShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    root = vorm::testing::NewFolder("shapes");
    fs::copy(std::string(VORM_SOURCE_DIR) + "/home", root + "/home", fs::copy_options::recursive);
    setenv("VORM_HOME", (root + "/home").c_str(), 1);
    // Must come before any COM object is made. The test's COM pointers are locals of its body, so
    // they are released before TearDown uninitialises COM.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    for (const char* server : {"libVormWord.so", "libKDVICore.so", "libVormScripting.so", "libVormImaging.so",
                               "libQYXFolvan.so", "libMSXML.so", "libLindel.so"})
      ASSERT_TRUE(vorm::testing::RegisterBuildServer(server)) << server;
    // The finished page goes to the desktop's opener: this test's does nothing.
    const std::string tools = vorm::testing::NewFolder("opener");
    vorm::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nexit 0\n");
    // Without the execute permission the search through PATH would pass over this script and could
    // find the desktop's real opener.
    fs::permissions(tools + "/xdg-open", fs::perms::owner_all);
    // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
    path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder goes first, so its xdg-open is found before another one.
    setenv("PATH", (tools + ":" + path).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", path.c_str(), 1);
    unsetenv("VORM_HOME");
    CoUninitialize();
  }

  std::string root;
  std::string path;  // PATH before the test's opener
};

// All shapes go through a single run of the word processor: the first loop saves the documents and
// collects one script, and the second reads the pages back. Both loops number the files by the
// shape's index, so shape 0 is shape0.docx, shape0.htm and, on errors, shape0ERR.htm.
TEST_F(PageShapes, GenerateWebPageShowsEveryShapeWhole) {
  const std::string folder = root + "/work";
  fs::create_directories(folder + "/data");
  vorm::testing::WriteFile(folder + "/data/things.dat", kThings);
  // Relative to the work folder the program runs in, which lies beside the home folder.
  std::string script = "addin ../home/vormmacros.dot\n";
  for (size_t i = 0; i < std::size(kShapes); ++i) {
    const std::string name = "shape" + std::to_string(i) + ".docx";
    const std::unique_ptr<Document> doc = BuildShapeDocument(kShapes[i].markup, vorm::testing::NewFolder("template"));
    doc->setAttachedTemplate(root + "/home/vorm.dot");
    doc->saveAs(folder + "/" + name);
    script += "open " + name + "\nsave\nclick \"&Vorm\" \"Generate &Web Page\"\n";
  }
  script += "quit nosave\n";
  vorm::testing::WriteFile(folder + "/run.script", script);
  vorm::testing::WriteFile(folder + "/run.answers", "");
  const vorm::testing::ProgramRun run =
      vorm::testing::RunBuildProgram("wordhost", "--answers run.answers --script run.script", folder);
  // Only an EXPECT, so that after a failed run the pages are still examined and the trace names
  // the shapes that went wrong.
  EXPECT_EQ(run.status, 0) << run.output;

  for (size_t i = 0; i < std::size(kShapes); ++i) {
    const Shape& shape = kShapes[i];
    SCOPED_TRACE(shape.what);
    const std::string page = folder + "/shape" + std::to_string(i) + ".htm";
    const std::string errors = folder + "/shape" + std::to_string(i) + "ERR.htm";
    // An error page is a failure even when the page itself looks right; its text is put into the
    // message.
    EXPECT_FALSE(fs::exists(errors)) << vorm::testing::ReadFile(errors);
    MSXML::IXMLDOMDocumentPtr document;
    ASSERT_EQ(document.CreateInstance(MSXML::kDOMDocumentProgId), S_OK);
    // MSXML loads only well-formed XML, so this also checks the page's markup. Being an ASSERT, it
    // ends the test and leaves the later shapes unchecked.
    ASSERT_TRUE(document->load(_variant_t(page.c_str()))) << page;
    // The path is relative to the root element, so only a body directly beneath it is found.
    const NodePtr body = document->GetdocumentElement()->selectSingleNode(_bstr_t("body"));
    ASSERT_TRUE(body);
    const ShownPage shown = ReadShownPage(body);
    // The whole text is compared at once, so a value that is lost, doubled or out of order fails.
    EXPECT_EQ(shown.lines, shape.shown);
    EXPECT_EQ(shown.tables, shape.tables);
    EXPECT_EQ(shown.anchors, shape.anchors);
  }
}

}  // namespace
