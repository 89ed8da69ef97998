// Region editing: wrapping selections into REPEAT (with its MASTER, also over
// a table row) and LIMIT, removing commands, rewriting and re-tagging their
// comments, DISPLAY values, erasing, unhiding and copying for replication.
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "base/messageids.h"
#include "document/elementlookup.h"
#include "document/tests/document_support.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "platform/testsupport/test_clipboard.h"
#include "platform/win/clipboard.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"
#include "platform/word/om/tables.h"

using namespace doctest;

namespace {

class EditingTest : public DocumentTest {
 protected:
  // The element the selection [start, end) designates (a bare cursor when equal).
  std::unique_ptr<VorWordGenericVormElement> At(int start, int end) {
    Select(start, end);
    VormStatus status;
    int mode = 2;
    std::unique_ptr<VorWordGenericVormElement> e(FindElementAtCursor(status, 0, true, true, mode));
    EXPECT_TRUE(status.isOk()) << start << "-" << end << " " << Describe(status);
    return e;
  }
  void Hide(int start, int end) {
    _variant_t s(start), e(end);
    app->GetActiveDocument()->Range(&s, &e)->GetFont()->PutHidden(1);
  }
};

}  // namespace

TEST_F(EditingTest, ASelectionIsWrappedIntoARepeatInsideItsMaster) {
  Build("abcdef");
  VormStatus status;
  {
    WordOperation operation;
    std::unique_ptr<VorWordGenericVormElement> selection = At(1, 3);
    ASSERT_TRUE(selection->isSelection());
    selection->wrapWithRepeat(status, "R:x");
    EXPECT_TRUE(status.isOk()) << Describe(status);
    EXPECT_EQ(Selected(), std::make_pair(3L, 3L)) << "the cursor inside the REPEAT";
  }
  EXPECT_EQ(MainText(), "a{C}{C}bc{C}{C}def/");
  EXPECT_EQ(Comments(), "[MASTER1]=M:x [REPEAT2]=R:x [ENDREP3]=R:x [ENDMAST4]=M:x");
  WordOperation operation;
  std::unique_ptr<VorWordGenericVormElement> repeat = At(4, 4);
  EXPECT_TRUE(repeat->isReplicator());
  std::unique_ptr<VorWordGenericVormElement> master(std::as_const(*repeat).toParent(status));
  ASSERT_TRUE(master);
  EXPECT_TRUE(master->isMaster());

  repeat->wrapWithRepeat(status, "R:y");
  EXPECT_EQ(Describe(status), "16:M40323") << "only a plain selection is wrapped";
  repeat->wrapWithLimit(status, "S:y");
  EXPECT_EQ(Describe(status), "16:M40323");
}

TEST_F(EditingTest, ASelectionIsWrappedIntoALimit) {
  Build("abcdef");
  VormStatus status;
  {
    WordOperation operation;
    At(2, 4)->wrapWithLimit(status, "S:w");
  }
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(MainText(), "ab{C}cd{C}ef/");
  EXPECT_EQ(Comments(), "[LIMIT1]=S:w [ENDLIM2]=S:w");
}

TEST_F(EditingTest, ATableRowIsWrappedWithItsTableInfo) {
  struct Case {
    int rows;
    int start, end;  // the row selected
    const char* text;
    const char* comments;
  } cases[] = {
      // x/ then the table: the MASTER before it, the REPEAT around the row's
      // cells, the ENDMAST after its end mark.
      {1, 2, 13, "x{C}/{C}r1c1#r1c2{C}##{C}y/",
       "[MASTER1]=M:tTABLEINFO:A:0: [REPEAT2]=R:t [ENDREP3]=R:t [ENDMAST4]=M:tTABLEINFO:A:0:"},
      // Two rows: the first stays outside the REPEAT and inside the MASTER.
      {2, 13, 24, "x{C}/r1c1#r1c2##{C}r2c1#r2c2{C}##{C}y/",
       "[MASTER1]=M:tTABLEINFO:A:1: [REPEAT2]=R:t [ENDREP3]=R:t [ENDMAST4]=M:tTABLEINFO:A:1:"},
  };
  for (const Case& c : cases) {
    BuildTable("x\r", c.rows, 2, "y");
    VormStatus status;
    {
      WordOperation operation;
      std::unique_ptr<VorWordGenericVormElement> row = At(c.start, c.end);
      ASSERT_TRUE(row->isSelection());
      row->wrapWithRepeat(status, "R:t");
    }
    EXPECT_TRUE(status.isOk()) << Describe(status);
    EXPECT_EQ(MainText(), c.text) << c.rows;
    EXPECT_EQ(Comments(), c.comments) << c.rows;
  }

  BuildTable("x\r", 3, 2, "y");
  VormStatus status;
  WordOperation operation;
  testing::internal::CaptureStderr();
  At(2, 13)->wrapWithRepeat(status, "R:t");
  EXPECT_EQ(Describe(status), "61:M40432");
  BuildTable("x\r", 2, 2, "y");
  WordOperation second;
  At(2, 20)->wrapWithRepeat(status, "R:t");
  EXPECT_EQ(Describe(status), "61:M40412");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("*** attempt to REPEAT table with more than two rows"), std::string::npos);
  EXPECT_NE(log.find("*** attempt to span REPEAT command across table rows"), std::string::npos);
  EXPECT_EQ(Comments(), "");
}

// The repeated row is no heading row, while the heading row above it stays
// one, in the document and in the saved file.
TEST_F(EditingTest, ARepeatedTableRowIsNoHeadingRow) {
  _DocumentPtr doc = BuildTable("x\r", 2, 2, "y");
  Word::RowsPtr rows = doc->GetTables()->Item(1)->GetRows();
  rows->Item(1)->PutHeadingFormat(-1);
  rows->Item(2)->PutHeadingFormat(-1);
  VormStatus status;
  {
    WordOperation operation;
    At(13, 24)->wrapWithRepeat(status, "R:t");
  }
  ASSERT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(rows->Item(1)->GetHeadingFormat(), -1);
  EXPECT_EQ(rows->Item(2)->GetHeadingFormat(), 0);
  doc->Save();
  const std::string xml =
      vorm::word::docx::Package::Read(static_cast<const char*>(doc->GetFullName())).data("word/document.xml");
  const size_t first = xml.find("<w:tblHeader/>");
  EXPECT_NE(first, std::string::npos) << "the first row's";
  EXPECT_EQ(xml.find("<w:tblHeader/>", first + 1), std::string::npos) << "only the first row's";
}

// Deliberately only the MASTER made for the REPEAT goes with it: another
// parent is no part of the command.
TEST_F(EditingTest, RemovingACommandTakesItsOwnMarksAndOnlyTheMasterItWasWrappedIn) {
  struct Case {
    const char* document;
    int at;  // a bare cursor in the command
    bool wholeSpan;
    const char* text;
    const char* comments;
  } cases[] = {
      {"a<MASTER|M:x><REPEAT|R:x>bc<ENDREP|R:x><ENDMAST|M:x>d", 3, 0, "abcd/", ""},
      {"a<MASTER|M:x><REPEAT|R:x>bc<ENDREP|R:x><ENDMAST|M:x>d", 3, 1, "ad/", ""},
      {"a<MASTER|M:xTABLEINFO:A:0:><REPEAT|R:x>bc<ENDREP|R:x><ENDMAST|M:xTABLEINFO:A:0:>d", 3, 0, "abcd/", ""},
      // A REPEAT that was never wrapped: the LIMIT around it stays.
      {"<LIMIT|S:l>x<REPEAT|R:r>y<ENDREP|R:r>z<ENDLIM|S:l>", 3, 0, "{C}xyz{C}/", "[LIMIT1]=S:l [ENDLIM2]=S:l"},
      {"<LIMIT|S:l>x<REPEAT|R:r>y<ENDREP|R:r>z<ENDLIM|S:l>", 3, 1, "{C}xz{C}/", "[LIMIT1]=S:l [ENDLIM2]=S:l"},
      // A MASTER of another text is not this REPEAT's.
      {"<MASTER|M:other>x<REPEAT|R:r>y<ENDREP|R:r>z<ENDMAST|M:other>", 3, 1, "{C}xz{C}/",
       "[MASTER1]=M:other [ENDMAST2]=M:other"},
      // At the top of the document the parent is the document itself.
      {"ab<REPEAT|R:r>cd<ENDREP|R:r>ef", 4, 1, "abef/", ""},
      {"ab<OPEN|C:o>cd", 3, 0, "abcd/", ""},
      {"ab<DISPLAY|F:d>cd<ENDDISP|F:d>ef", 4, 0, "abef/", ""},
      {"ab<LIMIT|S:s>cd<ENDLIM|S:s>ef", 4, 0, "abcdef/", ""},
      {"ab<LIMIT|S:s>cd<ENDLIM|S:s>ef", 4, 1, "abef/", ""},
      {"ab<LINK|L:k>cd<ENDLINK|L:k>ef", 4, 1, "ab{C}cd{C}ef/", "[LINK1]=L:k [ENDLINK2]=L:k"},
  };
  for (const Case& c : cases) {
    Build(c.document);
    VormStatus status;
    {
      WordOperation operation;
      std::unique_ptr<VorWordGenericVormElement> command = At(c.at, c.at);
      command->removeCommand(status, c.wholeSpan);
      EXPECT_TRUE(command->isNull());
    }
    EXPECT_EQ(MainText(), c.text) << c.document << " " << c.wholeSpan;
    EXPECT_EQ(Comments(), c.comments) << c.document << " " << c.wholeSpan;
  }
}

TEST_F(EditingTest, CommentsAreRewrittenAndRetagged) {
  Build("<OPEN|C:o>a<REPEAT|R:old>b<ENDREP|R:old>c");
  VormStatus status;
  WordOperation operation;
  At(1, 1)->setCommandText(status, "C:new");
  EXPECT_EQ(Comments(), "[OPEN1]=C:new [REPEAT2]=R:old [ENDREP3]=R:old");
  std::unique_ptr<VorWordGenericVormElement> repeat = At(3, 3);
  repeat->setCommandText(status, "R:new");
  EXPECT_EQ(Comments(), "[OPEN1]=C:new [REPEAT2]=R:new [ENDREP3]=R:new");
  repeat->retag(status, MarkerLimit, "S:now");
  EXPECT_EQ(Comments(), "[OPEN1]=C:new [LIMIT2]=S:now [ENDLIM3]=S:now");
  EXPECT_TRUE(repeat->isStipulator());
  EXPECT_EQ(repeat->annotationText(), "S:now");
  EXPECT_TRUE(status.isOk());
}

TEST_F(EditingTest, ATableRepeatTakesItsNewTextInMasterAndRepeat) {
  Build("a<MASTER|M:oldTABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:0:><REPEAT|R:old>b<ENDREP|R:old>"
        "<ENDMAST|M:oldTABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:0:>c");
  VormStatus status;
  WordOperation operation;
  std::unique_ptr<VorWordGenericVormElement> master = At(2, 2);
  ASSERT_TRUE(master->isMaster());
  master->setTableCommandText(status, "R:new");
  const std::string info = "M:newTABLEINFO:A:0:Table:.15\":0:0:0:0:0:0:0:0:";
  EXPECT_EQ(Comments(), "[MASTER1]=" + info + " [REPEAT2]=R:new [ENDREP3]=R:new [ENDMAST4]=" + info);
}

TEST_F(EditingTest, DisplayValuesErasingAndUnhiding) {
  Build("ab<DISPLAY|F:d>old<ENDDISP|F:d>cd\rnext");
  VormStatus status;
  WordOperation operation;
  std::unique_ptr<VorWordGenericVormElement> display = At(4, 4);
  display->setValueText(status, "a longer value", false);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(display->valueText(), "a longer value");
  EXPECT_EQ(display->endPosition(), 17) << "the end mark after the new value";
  EXPECT_EQ(MainText(), "ab{C}a longer value{C}cd/next/");

  Hide(0, 22);
  std::unique_ptr<VorWordGenericVormElement> again = At(4, 4);
  again->unhide(status);
  EXPECT_FALSE(Hidden(4));
  EXPECT_TRUE(Hidden(2)) << "the marks stay hidden";
  EXPECT_TRUE(Hidden(17));
  EXPECT_TRUE(Hidden(0)) << "outside the command";

  again->erase(status);
  EXPECT_TRUE(again->isNull());
  EXPECT_EQ(MainText(), "abcd/next/");
  EXPECT_EQ(Comments(), "");
}

TEST_F(EditingTest, CopyingForReplicationLeavesTheDocumentAndCopiesAParagraphEnd) {
  Build("first\r<REPEAT|R:r>row<ENDREP|R:r>\rlast");
  VormStatus status;
  WordOperation operation;  // the generator's bracket around copy and paste
  const std::string before = MainText();
  std::unique_ptr<VorWordGenericVormElement> repeat = At(8, 8);
  Select(1, 2);
  repeat->copyToClipboard(status, true);
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(Selected(), std::make_pair(1L, 2L)) << "the selection put back";
  const long end = app->GetActiveDocument()->GetContent()->GetEnd() - 1;
  Select(end, end);
  Sel()->Paste();
  EXPECT_EQ(MainText(), "first/{C}row{C}/last{C}row{C}//");
  EXPECT_EQ(Comments(), "[REPEAT1]=R:r [ENDREP2]=R:r [REPEAT3]=R:r [ENDREP4]=R:r");
}

// Without an outer bracket the copy is what the caller asked for: it stays
// on the clipboard (an outer bracket gives the user's content back when it
// closes, as the test above relies on).
TEST_F(EditingTest, ACopyForReplicationWithoutAnOuterBracketStaysOnTheClipboard) {
  Build("first\r<REPEAT|R:r>row<ENDREP|R:r>\rlast");
  std::unique_ptr<VorWordGenericVormElement> repeat = At(8, 8);
  const std::string before = MainText();
  vorm::testing::SetClipboardText("the user's text");
  ASSERT_EQ(WordOperationDepth(), 0);
  VormStatus status;
  repeat->copyToClipboard(status, false);
  EXPECT_TRUE(status.isOk()) << Describe(status);
  EXPECT_EQ(MainText(), before);
  EXPECT_NE(vorm::testing::ClipboardText(), "the user's text");
  const long end = app->GetActiveDocument()->GetContent()->GetEnd() - 1;
  Select(end, end);
  Sel()->Paste();
  EXPECT_EQ(MainText(), "first/{C}row{C}/last{C}row{C}//");
}

// A copy the word processor refuses (another program holds the clipboard)
// is reported in the status, and the document is left as it was.
TEST_F(EditingTest, ARefusedCopyForReplicationIsReportedAndLeavesTheDocument) {
  Build("first\r<REPEAT|R:r>row<ENDREP|R:r>\rlast");
  std::unique_ptr<VorWordGenericVormElement> repeat = At(8, 8);
  const std::string before = MainText();
  std::promise<void> opened, release;
  std::shared_future<void> released = release.get_future().share();
  std::thread holder([&] {
    const bool open = OpenClipboard(nullptr) != FALSE;
    opened.set_value();
    released.wait();
    if (open) CloseClipboard();
  });
  ASSERT_EQ(opened.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  VormStatus status;
  EXPECT_NO_THROW(repeat->copyToClipboard(status, false));
  release.set_value();
  holder.join();
  EXPECT_EQ(status.getCode(), kStatusWordProcessorError) << Describe(status);
  EXPECT_NE(status.getText().indexOf("clipboard"), -1) << Describe(status);
  EXPECT_EQ(MainText(), before);
}
