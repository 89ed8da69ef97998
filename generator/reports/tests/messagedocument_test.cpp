// Message documents: hypertext command texts, the cleaning of lines, lazy
// opening with the title, going back to the user's window, and copies.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "generator/reports/hypertextcommand.h"
#include "generator/reports/messagedocument.h"
#include "generator/reports/tests/reports_support.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"

using namespace reportstest;

namespace {

// Checks the text form of hypertext commands, the cleaning of message lines, and when a message
// document appears in Word. The first two groups need no Word fixture. The others compare document
// counts, captions and texts around each write. Written finds the Word document by the caption its
// writer holds, so the tests call it after a line has been written.
class MessageDocumentTest : public WordTest {
 protected:
  // The document a message document writes into.
  Word::_DocumentPtr Written(VormMessageDocument& document) {
    // The cast is to a reference, so a writer of another type throws instead of giving null.
    auto& writer = dynamic_cast<VormWordMessageWriter&>(document.writer());
    return DocumentByCaption(writer.documentCaption().str());
  }
};

}  // namespace

TEST(HypertextCommands, WordsKindsAndHyperlinkTexts) {
  // Kind 0 has a visible word of its own, while numbers outside the known kinds, 3 and -1, give an
  // empty one.
  struct WordCase {
    int kind;
    const char* word;
  } words[] = {{0, "<INVALID COMMAND>"}, {1, "gotoDocumentElement"}, {2, "gotoSourceObject"}, {3, ""}, {-1, ""}};
  for (const WordCase& c : words) EXPECT_EQ(HypertextCommandWord(c.kind).str(), c.word) << c.kind;
  EXPECT_EQ(HypertextCommandKind("gotoSourceObject"), 2);
  // The lookup minds upper and lower case, and an unknown word falls back to kind 0.
  EXPECT_EQ(HypertextCommandKind("GotoSourceObject"), 0);
  EXPECT_EQ(HypertextCommandKind("<INVALID COMMAND>"), 0);

  const VormHypertextCommand command(VormHypertextCommand::GotoDocumentElement, "plan.docx@12");
  EXPECT_EQ(command.hyperlinkText().str(), "message Vorm gotoDocumentElement plan.docx@12");

  // The blank after "message Vorm" decides: without it the marker syntax is invalid, with it and
  // nothing more the command is empty. Other leading words, or a capital M, give the second error
  // text.
  struct ParseCase {
    const char* text;
    const char* command;
  } parses[] = {
      {"message Vorm gotoSourceObject Files:File:Name=a b", "gotoSourceObject Files:File:Name=a b"},
      {"message Vorm", "<INVALID MARKER SYNTAX>"},
      {"message Vorm ", ""},
      {"Message Vorm gotoSourceObject x", "<INVALID HYPERTEXT COMMAND>"},
      {"other words gotoSourceObject x", "<INVALID HYPERTEXT COMMAND>"},
      {"", "<INVALID MARKER SYNTAX>"},
  };
  for (const ParseCase& c : parses) EXPECT_EQ(ParseHyperlinkText(c.text).str(), c.command) << c.text;

  // The parsed text gives the command back.
  const VormHypertextCommand back(ParseHyperlinkText(command.hyperlinkText()));
  EXPECT_EQ(back.kind(), 1);
  EXPECT_EQ(back.argument().str(), "plan.docx@12");
  // Without a blank there is no word to split off, so even a known word gives kind 0 and no
  // argument.
  const VormHypertextCommand noBlank(VormString("gotoSourceObject"));
  EXPECT_EQ(noBlank.kind(), 0);
  EXPECT_TRUE(noBlank.argument().isEmpty());
}

// In the third case \x5C becomes a backslash and \x20 a blank; in the fourth there is no \x5C, so
// \x20 stays as typed. The first literal is in two pieces because "\x08b" would be read as one hex
// escape.
TEST(CleanMessageText, MarkersGoAndEscapesResolveOnlyWithAnEscapedBackslash) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\x08:\x08" "b", "a:b"},
      {"x\xD2status\xD3y", "xstatusy"},
      {"C:\\x5Cdir\\x20name", "C:\\dir name"},
      {"C:\\dir\\x20name", "C:\\dir\\x20name"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanMessageText(VormString(c.in)).str(), c.out) << c.in;
  // A long line is cleaned whole, however long.
  std::string longLine, expected;
  // Each round adds six bytes and expects two back, so 18000 bytes shrink to 6000.
  for (int i = 0; i < 3000; ++i) {
    longLine += "a\\x5C\x08";
    expected += "a\\";
  }
  EXPECT_EQ(CleanMessageText(VormString(longLine)).str(), expected);
}

TEST_F(MessageDocumentTest, NothingShowsUntilTheFirstLine) {
  NewDocument("user text");
  // Counted after the user's document is there, so any further document would show as a
  // difference.
  const long before = DocumentCount();
  VormMessageDocument document("Title");
  EXPECT_TRUE(document.isEmpty());
  // All three calls must fail alike on an empty document, and none of them may open one.
  for (VormStatus status : {document.show(), document.finish(), document.finishWithArgument("x")})
    EXPECT_EQ(Describe(status), "63:M40255");
  // A layout position can be set before the document exists, and setting it does not open one
  // either.
  EXPECT_TRUE(document.addPosition(0.5f).isOk());
  EXPECT_EQ(DocumentCount(), before);
}

TEST_F(MessageDocumentTest, TheFirstLineBringsTheTitleAndTheUserKeepsHisWindow) {
  NewDocument("user text");
  // Kept for comparison: writing may open a document, but this caption must be the active one
  // again afterwards.
  const std::string user = ActiveCaption();

  VormMessageDocument titled("Messages of plan");
  EXPECT_TRUE(titled.writeLine("first \x08:\x08 line", 1).isOk());
  EXPECT_TRUE(titled.writeLine("second", 1).isOk());
  EXPECT_FALSE(titled.isEmpty());
  EXPECT_EQ(ActiveCaption(), user);
  EXPECT_EQ(TextOfDocument(Written(titled)), "Messages of plan//first : line/second//");

  // With no title the text starts with the paragraph from newParagraph, hence the leading slash.
  VormMessageDocument untitled;
  untitled.newParagraph(1);
  untitled.writeLineWithCommand("linked", VormHypertextCommand(1, "plan@3"));
  EXPECT_EQ(TextOfDocument(Written(untitled)), "/linked//");
  EXPECT_EQ(ActiveCaption(), user);
  EXPECT_EQ(MainText(), "user text/");

  // Show brings it to the front; once its window is gone, show says so.
  EXPECT_TRUE(titled.show().isOk());
  EXPECT_EQ(ActiveCaption(), dynamic_cast<VormWordMessageWriter&>(titled.writer()).documentCaption().str());
  // Zero is Word's "do not save changes", so closing asks nothing.
  _variant_t no(0L);
  Written(titled)->Close(&no);
  EXPECT_EQ(Describe(titled.show()), "13:M40223");
}

TEST_F(MessageDocumentTest, ALineWithTheMessageDocumentLeftActiveAndALineBeforeAnyDocument) {
  VormMessageDocument document;
  // No document open at all: the message document is the only one.
  document.writeLine("alone", 0);
  EXPECT_EQ(DocumentCount(), 1);
  EXPECT_EQ(MainText(), "alone//");
  // The message document is itself the active one here, and the second line must still land in it.
  document.writeLine("next", 0);
  EXPECT_EQ(MainText(), "alone/next//");
}

TEST_F(MessageDocumentTest, ACopyOfAnOpenedDocumentWritesIntoANewOneOfItsOwn) {
  NewDocument("user");
  VormMessageDocument original("T");
  original.writeLine("one", 1);
  // Taken once the original has opened its document, so the one more expected below is the copy's.
  const long opened = DocumentCount();

  VormMessageDocument copy(original);
  EXPECT_FALSE(copy.isEmpty());
  EXPECT_EQ(copy.title().str(), "T");
  // The copy has taken over the title and counts as not empty, yet its new document gets only this
  // line, without the title, and the original's text stays as it was.
  copy.writeLine("two", 1);
  EXPECT_EQ(DocumentCount(), opened + 1);
  EXPECT_EQ(TextOfDocument(Written(original)), "T//one//");
  EXPECT_EQ(TextOfDocument(Written(copy)), "two//");

  VormMessageDocument assigned;
  assigned = original;
  EXPECT_FALSE(assigned.isEmpty());
  EXPECT_EQ(assigned.title().str(), "T");
}
