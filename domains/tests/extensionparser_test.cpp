// The scanner and the parser of domain-extension files, with actions that
// only record their calls and the token text each one received.
#include "domains/extensionparser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "domains/extensionscanner.h"

namespace {

// Keeps the callbacks as text in the order they arrive, so that a test can compare a whole parse
// with one list. A syntax error is not put among the calls; it goes to its own two fields, and the
// list still shows what ran before it.
class RecordingActions : public DomainExtensionActions {
 public:
  std::vector<std::string> calls;
  std::string error;
  int errorLine = 0;

  // Writes one entry as the name with the token text in parentheses. A token that is just a line
  // feed is spelled as a backslash and an n, so that a failing comparison stays on one line; other
  // texts, quotes and percent signs included, are kept as they come.
  void record(const char* name, const VormString& token) {
    std::string text = token.str();
    if (text == "\n") text = "\\n";
    calls.push_back(std::string(name) + "(" + text + ")");
  }
  // For callbacks that carry no token: the entry is the bare name without parentheses, so it
  // cannot be mistaken for a call with an empty token.
  void record(const char* name) { calls.push_back(name); }

  void makeSubclass(const VormString& t) override { record("makeSubclass", t); }
  void addSubclassName(const VormString& t) override { record("addSubclassName", t); }
  void addClassName(const VormString& t) override { record("addClassName", t); }
  void addCriteria(const VormString& t) override { record("addCriteria", t); }
  void addScriptName(const VormString& t) override { record("addScriptName", t); }
  void addScriptArg(const VormString& t) override { record("addScriptArg", t); }
  void addRemoveAttr(const VormString& t) override { record("addRemoveAttr", t); }
  void addRemoveReln(const VormString& t) override { record("addRemoveReln", t); }
  void finishSubclass(const VormString& t) override { record("finishSubclass", t); }
  void startAddition(const VormString& t) override { record("startAddition", t); }
  // The flag becomes part of the recorded name, since there is no token text to show it.
  void startRelation(bool unary) override { record(unary ? "startUnary" : "startNary"); }
  void enterRelnName(const VormString& t) override { record("enterRelnName", t); }
  void relationTargetClass(const VormString& t) override { record("relationTargetClass", t); }
  void relationAttribute(const VormString& t) override { record("relationAttribute", t); }
  void relationText(const VormString& t) override { record("relationText", t); }
  void keepRelation() override { record("keepRelation"); }
  void startAttribute() override { record("startAttribute"); }
  void attributeName(const VormString& t) override { record("attributeName", t); }
  void attributeScript(const VormString& t) override { record("attributeScript", t); }
  void attributeArgument(const VormString& t) override { record("attributeArgument", t); }
  void keepAttribute() override { record("keepAttribute"); }
  void startSource() override { record("startSource"); }
  void sourceAttribute(const VormString& t) override { record("sourceAttribute", t); }
  void startKeyword() override { record("startKeyword"); }
  void keywordName(const VormString& t) override { record("keywordName", t); }
  void startText(const VormString& t) override { record("startText", t); }
  void endText(const VormString& t) override { record("endText", t); }
  void keepKeyword() override { record("keepKeyword"); }
  void keepSource() override { record("keepSource"); }
  void finishAddition(const VormString& t) override { record("finishAddition", t); }
  // Stores the message and line and returns normally, so ending the parse is left to the parser.
  // The line stays 0 as long as no error is reported.
  void syntaxError(const VormString& message, int line) override {
    error = message.str();
    errorLine = line;
  }
};

// CLASSES is an identifier because the longer match wins over the keyword CLASS, and Class is one
// because keywords are matched with their case. SOURCE.x shows that a dot continues a word, so the
// keyword at its start does not count.
TEST(ExtensionScannerTest, TokensByLongestMatchWithKeywordsFirst) {
  // The scanner echoes unmatched characters to standard output, so the capture has to begin before
  // it reads anything.
  testing::internal::CaptureStdout();
  // The comment and the line end after it give two Eol tokens, the first with the comment's text
  // and the second with a plain line feed, the carriage return dropped. The quoted text left open
  // runs to the end of the input and is still a Quoted token.
  DomainExtensionScanner scanner("CLASS CLASSES Class SOURCE.x \"a\nb\" %File Name% %9 x # note\r\n\"open");
  struct Expected {
    ExtensionToken token;
    const char* text;
  } expected[] = {
      {ExtensionToken::Class, "CLASS"},
      {ExtensionToken::Ident, "CLASSES"},
      {ExtensionToken::Ident, "Class"},
      {ExtensionToken::Ident, "SOURCE.x"},
      {ExtensionToken::Quoted, "\"a\nb\""},
      {ExtensionToken::PercentName, "%File Name%"},
      {ExtensionToken::Ident, "x"},
      {ExtensionToken::Eol, "# note"},
      {ExtensionToken::Eol, "\n"},
      {ExtensionToken::Quoted, "\"open"},
      {ExtensionToken::End, ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.text);
    // The order matters: the token text belongs to the token that next() has just read.
    EXPECT_EQ(scanner.next(), e.token);
    EXPECT_EQ(scanner.tokenText(), e.text);
  }
  // Two line feeds are passed, one inside the quoted a and b and one after the note, and counting
  // starts at 1, which gives 3.
  EXPECT_EQ(scanner.lineNumber(), 3) << "line ends inside a quoted text count too";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%9") << "characters that start no token are echoed";
}

TEST(ExtensionParserTest, ActionsReceiveTheTokenReadLast) {
  // The first block makes a new class and the second adds to an existing one. After REMOVE
  // ATTRIBUTE the form of the name decides the action: %Size% reaches addRemoveAttr, the plain
  // Parent reaches addRemoveReln. ATTRIBUTE also has two meanings: a script attribute directly in
  // the block, a keyword inside SOURCE.
  const char* file =
      "# extension\n"
      "CLASS TextFile Folvan.FileObject\n"
      "  CRITERIA \"*.txt\"\n"
      "  CONSTRUCTOR conv %A% %B%\n"
      "  REMOVE ATTRIBUTE %Size%\n"
      "  REMOVE ATTRIBUTE Parent\n"
      "END_CLASS\n"
      "EXISTING_CLASS Shop.Thing\n"
      "  UNARY_RELATIONSHIP Doc Folvan.FileObject %Code% \".doc\"\n"
      "  ATTRIBUTE Shown show %Title% %Code%\n"
      "  SOURCE %Note%\n"
      "    ATTRIBUTE Owner \"Owner:\" \";\"\n"
      "    ATTRIBUTE Room \"Room:\" # to the line end\n"
      "    ATTRIBUTE Floor \"Floor:\"\n"
      "\n"
      "  END_SOURCE\n"
      "END_CLASS\n";
  RecordingActions actions;
  EXPECT_TRUE(ParseDomainExtensionText(file, actions));
  // TextFile appears twice because two actions run while it is still the last token. The end text
  // of a keyword is whatever token follows the start text: the quoted semicolon for Owner, the
  // comment for Room, the line end for Floor. Floor's own line end is spent that way, and the
  // empty line below it supplies a further one.
  std::vector<std::string> expected = {"makeSubclass(TextFile)",
                                       "addSubclassName(TextFile)",
                                       "addClassName(Folvan.FileObject)",
                                       "addCriteria(\"*.txt\")",
                                       "addScriptName(conv)",
                                       "addScriptArg(%A%)",
                                       "addScriptArg(%B%)",
                                       "addRemoveAttr(%Size%)",
                                       "addRemoveReln(Parent)",
                                       "finishSubclass(END_CLASS)",
                                       "startAddition(Shop.Thing)",
                                       "startUnary",
                                       "enterRelnName(Doc)",
                                       "relationTargetClass(Folvan.FileObject)",
                                       "relationAttribute(%Code%)",
                                       "relationText(\".doc\")",
                                       "keepRelation",
                                       "startAttribute",
                                       "attributeName(Shown)",
                                       "attributeScript(show)",
                                       "attributeArgument(%Title%)",
                                       "attributeArgument(%Code%)",
                                       "keepAttribute",
                                       "startSource",
                                       "sourceAttribute(%Note%)",
                                       "startKeyword",
                                       "keywordName(Owner)",
                                       "startText(\"Owner:\")",
                                       "endText(\";\")",
                                       "keepKeyword",
                                       "startKeyword",
                                       "keywordName(Room)",
                                       "startText(\"Room:\")",
                                       "endText(# to the line end)",
                                       "keepKeyword",
                                       "startKeyword",
                                       "keywordName(Floor)",
                                       "startText(\"Floor:\")",
                                       "endText(\\n)",
                                       "keepKeyword",
                                       "keepSource",
                                       "finishAddition(END_CLASS)"};
  // Comparing whole vectors also catches an additional, missing or misplaced call.
  EXPECT_EQ(actions.calls, expected);
  EXPECT_EQ(actions.error, "");
}

TEST(ExtensionParserTest, SyntaxErrorsEndTheParseWithTheirLine) {
  struct Case {
    const char* name;
    const char* file;
    int line;
  } cases[] = {
      {"a block needs a line", "CLASS A Folvan.FileObject\nEND_CLASS\n", 2},
      {"no final line end", "EXISTING_CLASS Shop.Thing\n\nEND_CLASS", 3},
      {"lower-case keyword", "# one\n\nclass A Folvan.FileObject\n", 3},
      {"quoted text over lines", "CLASS A B.C\nCRITERIA \"x\ny\" z\nEND_CLASS\n", 3},
      {"missing script argument", "CLASS A B.C\nCONSTRUCTOR conv\nEND_CLASS\n", 3},
      {"keyword outside a source", "EXISTING_CLASS Shop.Thing\nATTRIBUTE a \"x\"\nEND_CLASS\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that an error kept from the case before cannot satisfy the
    // checks.
    RecordingActions actions;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseDomainExtensionText(c.file, actions));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(actions.error, "syntax error");
    EXPECT_EQ(actions.errorLine, c.line);
    // An exact comparison: one log line per failed parse, with the blank before the colon.
    EXPECT_EQ(log, "syntax error Line number : " + std::to_string(c.line) + "\n");
  }
  // The last block's actions ran before the missing line end was found.
  RecordingActions actions;
  testing::internal::CaptureStderr();
  ParseDomainExtensionText("EXISTING_CLASS Shop.Thing\n\nEND_CLASS", actions);
  testing::internal::GetCapturedStderr();
  // A failed parse does not take back the actions already run, so whoever implements them must
  // expect a complete block followed by a syntax error.
  EXPECT_EQ(actions.calls.back(), "finishAddition(END_CLASS)");
}

// Read as text: only the carriage return of a line end goes; any other
// parts two words and is echoed.
TEST(ExtensionScannerTest, ACarriageReturnOutsideALineEndSeparatesWords) {
  testing::internal::CaptureStdout();
  // Of the two carriage returns before the first line feed, the first stands alone and is echoed,
  // and the second belongs to the line end. With the one between the words that makes the two
  // echoed below.
  DomainExtensionScanner scanner("EXISTING_CLASS\rFolvan.File\r\r\nEND_CLASS\r\n");
  const std::pair<ExtensionToken, const char*> expected[] = {
      {ExtensionToken::ExistingClass, "EXISTING_CLASS"}, {ExtensionToken::Ident, "Folvan.File"},
      {ExtensionToken::Eol, "\n"},                      {ExtensionToken::EndClass, "END_CLASS"},
      {ExtensionToken::Eol, "\n"},                      {ExtensionToken::End, ""},
  };
  for (const auto& [token, text] : expected) {
    SCOPED_TRACE(text);
    EXPECT_EQ(scanner.next(), token);
    EXPECT_EQ(scanner.tokenText(), text);
  }
  EXPECT_EQ(scanner.lineNumber(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\r");
  RecordingActions actions;
  // The empty line is the one line that a block needs between its header and END_CLASS.
  EXPECT_TRUE(ParseDomainExtensionText("EXISTING_CLASS\rFolvan.File\r\n\r\nEND_CLASS\r\n", actions)) << actions.error;
}

// Both parses share one recorder, so the empty list at the end covers the two inputs together. A
// line of blanks and a tab counts as empty, and a text with nothing in it is a valid file.
TEST(ExtensionParserTest, CommentsAndEmptyLinesAloneParse) {
  RecordingActions actions;
  EXPECT_TRUE(ParseDomainExtensionText("# only\n\n   \t\n# comments\n", actions));
  EXPECT_TRUE(ParseDomainExtensionText("", actions));
  EXPECT_TRUE(actions.calls.empty());
}

}  // namespace
