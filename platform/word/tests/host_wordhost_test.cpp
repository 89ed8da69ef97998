// The wordhost program run as a user runs it: a script opens a document,
// selects and types, clicks the template's button (the tests' add-in hears
// the click), answers a message box, saves and quits; a failing step stops
// the run with the step and its reason.
#include <filesystem>
#include <string>
#include <utility>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/word/model/document.h"
#include "platform/word/tests/host_support.h"

namespace hosttest {
namespace {

using Outcome = vorm::testing::ProgramRun;

Outcome RunWordHost(const std::string& arguments, const std::string& folder = std::string()) {
  return vorm::testing::RunBuildProgram("wordhost", arguments, folder);
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(WordHostProgram, PlaysAScriptEndToEnd) {
  TestAddIn addin = LoadTestAddIn(true);  // registered in this test's registry folder, which the program shares
  const std::string folder = vorm::testing::NewFolder("e2e");
  const std::string dot = MakeTemplate(folder + "/menu.dot", R"(<macros xmlns="urn:vorm:wordhost:macros">
      <menu caption="&amp;Test"><button caption="&amp;Go" tag="test" parameter="p" action="Greet"/></menu>
      <macro name="Greet" library="VormTestWordAddIn" export="TestAddInEcho" argument="hello"/>
    </macros>)");
  const std::string out = folder + "/out.docx";
  const std::string script = vorm::testing::WriteFile(folder + "/demo.script",
                                                      "# a longer session\n"
                                                      "new " + dot + "\n"
                                                      "type \"Hello there\"\n"
                                                      "select 0 5\n"
                                                      "type Howdy\n"
                                                      "click \"&Test\" \"&Go\"\n"
                                                      "click Go\n"
                                                      "answer messagebox yes\n"
                                                      "call TestAddInEcho bye\n"
                                                      "saveas " + out + "\n"
                                                      "close\n");
  Outcome o = RunWordHost("--script " + Quote(script));
  EXPECT_EQ(o.status, 0) << o.output;
  auto doc = vorm::word::Document::Open(out);
  EXPECT_EQ(doc->text(vorm::word::Story::Main, 0, doc->length(vorm::word::Story::Main)), "Howdy there\r");

  // --help documents the options and the script.
  o = RunWordHost("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* word : {"--script", "--answers", "--run", "click CAPTION", "call FUNCTION [ARG]", "Exit status"})
    EXPECT_NE(o.output.find(word), std::string::npos) << word;
}

// What an author does at a screen, from a script: finds text by its
// occurrence and types over it, puts a table in at the cursor and fills its
// cells moving between them, and shows the text with every mark and its
// position (a comment's with its text, a field's three, cell and row ends).
TEST(WordHostProgram, FindsTextMakesATableMovesBetweenItsCellsAndShowsTheMarks) {
  using vorm::word::Story;
  const std::string folder = vorm::testing::NewFolder("author");
  {
    auto doc = vorm::word::Document::New();
    doc->insertText(Story::Main, 0, "Part \"A\" ^ Part\rEnd\r");
    doc->addComment(0, 4, "DISPLAY row.Name", "Ann", "AA");
    doc->addField(Story::Main, 12, 12, " DATE ", "today");
    doc->saveAs(folder + "/d.docx");
  }
  const std::string script = vorm::testing::WriteFile(folder + "/s.script",
                                                      "open d.docx\n"
                                                      "find Part 2\n"
                                                      "type Piece\n"
                                                      "show\n"
                                                      "find End\n"
                                                      "table 2 2\n"
                                                      "type a\n"
                                                      "cell next\n"
                                                      "type b\n"
                                                      "cell next\n"
                                                      "type c\n"
                                                      "cell 1 1\n"
                                                      "type A\n"
                                                      "cell 2 2\n"
                                                      "type d\n"
                                                      "cell previous\n"
                                                      "type C\n"
                                                      "show\n"
                                                      "saveas out.docx\n");
  const Outcome o = RunWordHost("--no-addins --script s.script", folder);
  ASSERT_EQ(o.status, 0) << o.output;
  // The comment's mark after "Part" at 4, the field's begin, code,
  // separator, result and end behind the caret, the second "Part" typed
  // over; then the table put in at "End" (selected: its start is the
  // cursor), in a paragraph of its own.
  const std::string before =
      "0\t\"Part\" <comment 4 \"DISPLAY row.Name\"> \" \\\"A\\\" ^^ \" <field 12> \" DATE \" "
      "<field separator 19> \"today\" <field end 25> \"Piece\" <paragraph 31>\n";
  EXPECT_EQ(o.output, before +
                          "32\t\"End\" <paragraph 35>\n"
                          "36\t<paragraph 36>\n" +
                          before +
                          "32\t\"A\" <cell 33>\n"
                          "34\t\"b\" <cell 35>\n"
                          "36\t<row 36>\n"
                          "37\t\"C\" <cell 38>\n"
                          "39\t\"d\" <cell 40>\n"
                          "41\t<row 41>\n"
                          "42\t\"End\" <paragraph 45>\n"
                          "46\t<paragraph 46>\n");
  auto out = vorm::word::Document::Open(folder + "/out.docx");
  EXPECT_EQ(out->table(out->tableContaining(Story::Main, 32)).rows, 2);

  struct Case {
    const char* steps;
    const char* says;
  } failures[] = {
      {"find Nowhere\n", "line 2 (find Nowhere) failed: \"Nowhere\" is not in the document"},
      {"find Part 3\n", "the document holds \"Part\" 2 times, not 3"},
      {"find Part 0\n", "the occurrence to find counts from 1"},
      {"cell next\n", "the cursor is not in a table"},
      {"table 1 1\ncell next\n", "the cursor is in the table's last cell"},
      {"table 1 1\ncell previous\n", "the cursor is in the table's first cell"},
      {"table 2 2\ncell 3 1\n", "the table has no row 3"},
      {"table 2 2\ncell 1 3\n", "row 1 has no cell 3"},
      {"table 2 2\ncell left\n", "cell takes next, previous or ROW COLUMN, not \"left\""},
      {"table 0 2\n", "A table needs 1 or more rows and 1 to 63 columns."},
      {"show all\n", "wrong number of words for show"},
  };
  for (const Case& c : failures) {
    vorm::testing::WriteFile(folder + "/f.script", std::string("open d.docx\n") + c.steps + "type never\n");
    const Outcome f = RunWordHost("--no-addins --script f.script", folder);
    EXPECT_EQ(f.status, 1) << c.steps;
    EXPECT_NE(f.output.find(c.says), std::string::npos) << c.steps << f.output;
  }

  // --help lists the steps.
  const Outcome help = RunWordHost("--help");
  for (const char* step : {"find TEXT [N]", "table ROWS COLUMNS", "cell next|previous", "cell ROW COLUMN", "show "})
    EXPECT_NE(help.output.find(step), std::string::npos) << step;
}

TEST(WordHostProgram, CloseWithoutAWordAsksWhetherToSaveChanges) {
  const std::string folder = vorm::testing::NewFolder("close");
  struct Case {
    const char* answer;  // "" when nothing is asked, null when the answers do not expect the question
    const char* script;
    int status;
    const char* text;  // of the file afterwards
    const char* says;
  } cases[] = {
      {"yes", "type \"New \"\nclose\n", 0, "New Text\r\r", ""},
      {"no", "type \"New \"\nclose\n", 0, "Text\r\r", ""},
      {"cancel", "type \"New \"\nclose\ntype never\n", 1, "Text\r\r", "was cancelled"},
      {"", "close\n", 0, "Text\r\r", ""},  // nothing changed: nothing to ask
      // The question nobody answered is cancelled, and named with the step
      // that asked it, not with the quit after it.
      {nullptr, "type \"New \"\nclose\ntype never\n", 1, "Text\r\r",
       "wordhost: step at line 3 (close) showed unexpected message box \"Microsoft Word\": \"Do you want to save "
       "the changes you made to \\\"d.docx\\\"?\" [yes no cancel]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "unanswered");
    const std::string doc = MakeDocument(folder + "/d.docx", "Text");
    const std::string answers = vorm::testing::WriteFile(
        folder + "/a.answers", c.answer && *c.answer ? std::string("messagebox ") + c.answer + " text \"d.docx\"\n" : "");
    const std::string script = vorm::testing::WriteFile(folder + "/s.script", "open " + doc + "\n" + c.script);
    Outcome o = RunWordHost("--no-addins --answers " + Quote(answers) + " --script " + Quote(script));
    EXPECT_EQ(o.status, c.status) << o.output;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("quit failed"), std::string::npos) << o.output;
    auto reread = vorm::word::Document::Open(doc);
    EXPECT_EQ(reread->text(vorm::word::Story::Main, 0, reread->length(vorm::word::Story::Main)), c.text);
  }
}

TEST(WordHostProgram, AFailingStepStopsTheRunWithItsLineAndReason) {
  const std::string folder = vorm::testing::NewFolder("fail");
  const std::string doc = MakeDocument(folder + "/d.docx", "Text");
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {
      {"frobnicate\n", "line 2 (frobnicate) failed: unknown step \"frobnicate\""},
      {"click Nowhere\n", "no command-bar button Nowhere"},
      {"run NoSuchMacro\n", "Unable to run the specified macro"},
      {"select bookmark Missing\n", "line 2"},
      {"select 1 x\n", "\"x\" is not a number"},
  };
  for (const Case& c : cases) {
    const std::string script =
        vorm::testing::WriteFile(folder + "/s.script", "open " + doc + "\n" + c.script + "type never\n");
    Outcome o = RunWordHost("--no-addins --script " + Quote(script));
    EXPECT_EQ(o.status, 1) << c.script;
    EXPECT_NE(o.output.find(c.says), std::string::npos) << c.script << o.output;
  }
  // A wrong command line: one line that says what is wrong and where the usage is.
  for (const auto& [call, says] : {std::pair<const char*, const char*>{"--bogus", "unknown option --bogus"},
                                   {"--script", "--script needs a value"}}) {
    Outcome wrong = RunWordHost(call);
    EXPECT_EQ(wrong.status, 2) << call;
    EXPECT_EQ(wrong.output, std::string("wordhost: ") + says + " (wordhost --help tells how to call it)\n");
  }
  Outcome missing = RunWordHost("--no-addins " + Quote(folder + "/absent.docx"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("could not be found"), std::string::npos) << missing.output;
}

// A document in a folder whose name is not UTF-8 cannot be kept under its
// name (the word processor hands names out as UTF-16 texts): opened by a
// relative name from within that folder or by its full name, it is refused
// with a message that says so and shows the other bytes, and is left as it
// was, where its name once came back with U+FFFD and every save beside it
// failed with "No such file or directory".
TEST(WordHostProgram, ADocumentInAFolderWhoseNameIsNotUtf8IsRefusedSayingSo) {
  const std::string folder = vorm::testing::NewFolder("names") + "/bad\xFF\xFE" + "bytes";
  std::filesystem::create_directories(folder);
  const std::string doc = MakeDocument(folder + "/d.docx", "Text");
  const std::string before = vorm::testing::ReadFile(doc);
  for (const auto& [name, in] : {std::pair<std::string, std::string>{"d.docx", folder}, {doc, ""}}) {
    SCOPED_TRACE(in.empty() ? "full name" : "relative name");
    const std::string script = vorm::testing::WriteFile(vorm::testing::NewFolder("script") + "/s.script",
                                                        "open \"" + name + "\"\nsaveas copy.docx\n");
    Outcome o = RunWordHost("--no-addins --script " + Quote(script), in);
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("/bad\\xFF\\xFEbytes/d.docx is not UTF-8 text"), std::string::npos) << o.output;
    EXPECT_EQ(vorm::testing::ReadFile(doc), before);
    EXPECT_FALSE(std::filesystem::exists(folder + "/copy.docx"));
  }
}

// A copy of a document whose template is attached by a relative path that
// leads nowhere from where it runs: the user is told when it opens, with the
// path looked for, and again when a button of that template is missing.
TEST(WordHostProgram, ADocumentWhoseTemplateIsNotFoundSaysSoAndNamesThePathLookedFor) {
  const std::string folder = vorm::testing::NewFolder("copied");
  auto copy = vorm::word::Document::New();
  copy->setAttachedTemplate("../home/vorm.dot");
  copy->saveAs(folder + "/copy.docx");
  const std::string script = vorm::testing::WriteFile(folder + "/s.script", "click \"&Vorm\" \"&Generate Report\"\n");
  Outcome o = RunWordHost("--no-addins --script " + Quote(script) + " copy.docx", folder);
  const std::string lookedFor = (std::filesystem::path(folder).parent_path() / "home/vorm.dot").string();
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("wordhost: the template attached to copy.docx was not found: " + lookedFor +
                          " (its menus and macros are missing; --addin FILE loads a template by hand)\n"),
            std::string::npos)
      << o.output;
  EXPECT_NE(o.output.find("no command-bar button &Vorm > &Generate Report (the template attached to copy.docx was "
                          "not found: " + lookedFor + ")"),
            std::string::npos)
      << o.output;
}

}  // namespace
}  // namespace hosttest
