// Command elements: reading a template's commands into elements with their
// nesting, the lookup at the cursor or selection, references, and the new
// command at the cursor.
#include <memory>
#include <utility>

#include "base/messageids.h"
#include "document/documentmap.h"
#include "document/elementlookup.h"
#include "document/elementreference.h"
#include "document/tests/document_support.h"
#include "document/wordelement.h"
#include "document/wordoperation.h"
#include "document/worddocument.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"

using namespace doctest;

namespace {

// Builds small templates, reads their marks back as command elements and checks nesting, cursor
// lookup, references and the insertion of new commands. The helpers turn elements into strings, so
// that one expectation covers kind, range, cursor and status together. Each mark takes up one
// character, so positions count marks and text alike. The lookups start from the current
// selection, so Select has to come before them, and they may move it.
const char* KindName(int kind) {
  // Indexed by the element's numeric kind, so the order here must follow those values; anything
  // outside 0 to 7 prints as "?".
  static const char* names[] = {"OPEN", "DISPLAY", "REPEAT", "MASTER", "LIMIT", "LINK", "SELECTION", "NONE"};
  return kind >= 0 && kind <= 7 ? names[kind] : "?";
}

// Walk prints a whole subtree, Top supplies the element to start from, and At runs one lookup from
// a given selection.
class ElementTest : public DocumentTest {
 protected:
  // The children of a region, each with its own children, as the tree walk
  // finds them.
  std::string Walk(const VorWordGenericVormElement& parent) {
    std::string s;
    VormStatus status;
    // On a const element the moves return a new element; on a non-const one they move the element
    // itself. The walk needs the first form, hence as_const further down.
    std::unique_ptr<VorWordGenericVormElement> child(parent.toFirstChild(status));
    while (child) {
      if (!s.empty()) s += " ";
      s += std::string(KindName(child->kind())) + "(" + child->annotationText().str() + ")";
      // Only nodes are descended into; their children follow in square brackets, as in
      // "REPEAT(R:r)[DISPLAY(F:d)]".
      if (child->isNode()) {
        const std::string inner = Walk(*child);
        if (!inner.empty()) s += "[" + inner + "]";
      }
      // The next sibling is found before the assignment releases the current child, so the old
      // element is still alive while it is used.
      child = std::as_const(*child).toNextSibling(status);
    }
    // Checked at each level of the recursion: running out of siblings has to leave the status
    // without an error.
    EXPECT_TRUE(status.isOk()) << Describe(status);
    return s;
  }
  std::unique_ptr<VorWordGenericVormElement> Top() {
    VormStatus status;
    VormWordDocument document(status);
    return document.getHighestLevelElement(status);
  }
  // The element at the current cursor or selection, as "KIND start-end",
  // with the mode and the status.
  std::string At(int start, int end, bool bare = true, bool selection = true) {
    Select(start, end);
    VormStatus status;
    // A value the lookup does not report in these tests, so a mode that was never set would show
    // up in the string.
    int mode = -1;
    std::unique_ptr<VorWordGenericVormElement> e(FindElementAtCursor(status, 0, bare, selection, mode));
    std::string s = "mode " + std::to_string(mode) + " ";
    // Returns before the element is touched, because a failed lookup need not have produced one.
    if (!status.isOk()) return s + Describe(status);
    s += std::string(KindName(e->kind())) + " " + std::to_string(e->startPosition()) + "-" +
         std::to_string(e->endPosition());
    // Read after the lookup, since that may move the cursor: from 9 it ends at 2, just after the
    // REPEAT's start mark.
    auto [a, b] = Selected();
    return s + " @" + std::to_string(a) + (a == b ? "" : "-" + std::to_string(b));
  }
};

// Two levels of nesting: the REPEAT holds a DISPLAY and a LIMIT, and the LIMIT holds another
// DISPLAY. The AB mark is a reviewer's note, which must not appear among the commands.
const char* kTemplate =
    "a<OPEN|C:o>b<REPEAT|R:r>c<DISPLAY|F:d>v<ENDDISP|F:d>e<LIMIT|S:s>f<DISPLAY|F:g>w<ENDDISP|F:g>g<ENDLIM|S:s>h"
    "<ENDREP|R:r>i<AB|a note>j<DISPLAY|F:z>x<ENDDISP|F:z>k";

}  // namespace

TEST_F(ElementTest, EveryCommandOfATemplateIsReadWithItsNesting) {
  Build(kTemplate);
  WordOperation operation;
  std::unique_ptr<VorWordGenericVormElement> top = Top();
  ASSERT_TRUE(top);
  EXPECT_EQ(Walk(*top), "OPEN(C:o) REPEAT(R:r)[DISPLAY(F:d) LIMIT(S:s)[DISPLAY(F:g)]] DISPLAY(F:z)");
}

TEST_F(ElementTest, LastChildrenPreviousSiblingsAndParents) {
  Build(kTemplate);
  WordOperation operation;
  VormStatus status;
  std::unique_ptr<VorWordGenericVormElement> top = Top();
  std::unique_ptr<VorWordGenericVormElement> last(std::as_const(*top).toLastChild(status));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->annotationText(), "F:z");
  // Going back from the last DISPLAY passes the note and steps over the REPEAT's whole content,
  // landing on the REPEAT and not on something inside it.
  std::unique_ptr<VorWordGenericVormElement> repeat(std::as_const(*last).toPreviousSibling(status));
  ASSERT_TRUE(repeat) << Describe(status);
  EXPECT_EQ(repeat->annotationText(), "R:r");
  std::unique_ptr<VorWordGenericVormElement> limit(std::as_const(*repeat).toLastChild(status));
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->annotationText(), "S:s");
  std::unique_ptr<VorWordGenericVormElement> inner(std::as_const(*limit).toFirstChild(status));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->annotationText(), "F:g");

  // Parents: DISPLAY inside LIMIT inside REPEAT, then the document.
  std::unique_ptr<VorWordGenericVormElement> up(std::as_const(*inner).toParent(status));
  ASSERT_TRUE(up);
  // The way up is compared with the elements found on the way down, so both directions must agree
  // on the same command.
  EXPECT_EQ(*up, *limit);
  up = std::as_const(*up).toParent(status);
  ASSERT_TRUE(up);
  EXPECT_EQ(*up, *repeat);
  up = std::as_const(*up).toParent(status);
  ASSERT_TRUE(up) << Describe(status);
  EXPECT_EQ(*up, *top) << "a top-level command's parent is the document";
  EXPECT_EQ(std::as_const(*top).toParent(status), nullptr);
  EXPECT_EQ(Describe(status), "16:M40390");

  // Leaves and ends of sibling lists.
  VorWordGenericVormElement leaf(*inner);
  leaf.toFirstChild(status);
  EXPECT_TRUE(leaf.isNull());
  VorWordGenericVormElement lastInRepeat(*limit);
  lastInRepeat.toNextSibling(status);
  EXPECT_TRUE(lastInRepeat.isNull()) << "the next mark is the REPEAT's end";
  EXPECT_TRUE(status.isOk());
  VorWordGenericVormElement firstInRepeat(*repeat);
  // First moved down to the DISPLAY, whose preceding mark is the start of its own parent.
  firstInRepeat.toFirstChild(status);
  firstInRepeat.toPreviousSibling(status);
  EXPECT_TRUE(firstInRepeat.isNull()) << "the previous mark is the REPEAT's start";
  EXPECT_TRUE(status.isOk());
}

TEST_F(ElementTest, TheCursorOrSelectionDesignatesAnElement) {
  // x0 REPEAT1 a2 b3 DISPLAY4 v5 v6 ENDDISP7 c8 d9 ENDREP10 y11 OPEN12 z13 /14
  Build("x<REPEAT|R:r>ab<DISPLAY|F:d>vv<ENDDISP|F:d>cd<ENDREP|R:r>y<OPEN|C:o>z");
  struct Case {
    // The selection's end is exclusive while an element's end is its last mark: selecting 1 to 11
    // designates the REPEAT at 1-10.
    int start, end;
    // Whether a bare cursor and a plain selection are acceptable. With the matching one switched
    // off the lookup fails with its own message and reports mode 2.
    bool bare, selection;
    // Mode 1 is a bare cursor and mode 0 a selection. The number after "@" is where the cursor or
    // selection stands afterwards.
    const char* found;
  } cases[] = {
      {9, 9, 1, 1, "mode 1 REPEAT 1-10 @2"},  // a complete DISPLAY before the cursor is passed over
      {5, 5, 1, 1, "mode 1 DISPLAY 4-7 @5"},
      {13, 13, 1, 1, "mode 1 OPEN 12-12 @13"},
      {11, 11, 1, 1, "mode 1 12:M40365"},  // after complete commands, in none
      {0, 0, 1, 1, "mode 1 SELECTION 0-14 @1"},  // the whole document, the cursor after its "start"
      {12, 13, 1, 1, "mode 0 OPEN 12-12 @12-13"},
      {12, 14, 1, 1, "mode 0 SELECTION 12-14 @12-14"},
      {1, 11, 1, 1, "mode 0 REPEAT 1-10 @1-11"},
      {2, 4, 1, 1, "mode 0 SELECTION 2-4 @2-4"},
      {2, 6, 1, 1, "mode 0 SELECTION 2-6 @2-6"},  // a mark further in is not the mark at its start
      {10, 11, 1, 1, "mode 0 12:M40365"},  // a selection starting at an end mark
      {9, 9, 0, 1, "mode 2 6:M40374"},
      {2, 4, 1, 0, "mode 2 7:M40367"},
  };
  for (const Case& c : cases) EXPECT_EQ(At(c.start, c.end, c.bare, c.selection), c.found) << c.start << "-" << c.end;

  // The same cursor position gave the REPEAT above, so the failure comes from the preview alone.
  // It is switched off again because the checks below need the lookup to work.
  app->PutPrintPreview(VARIANT_TRUE);
  EXPECT_EQ(At(9, 9), "mode 2 16:M40235");
  app->PutPrintPreview(VARIANT_FALSE);

  Select(9, 9);
  EXPECT_FALSE(CursorIsInCommand()) << "the cursor does not stand just after a start mark";
  Select(2, 2);
  EXPECT_TRUE(CursorIsInCommand());
  EXPECT_EQ(Selected(), std::make_pair(2L, 2L));
  Select(1, 11);
  EXPECT_TRUE(CursorIsInCommand());
  Select(5, 5);
  EXPECT_TRUE(SelectionInDisplay());
  Select(8, 8);
  EXPECT_FALSE(SelectionInDisplay());
  Select(8, 9);
  EXPECT_TRUE(SelectionFitsOneElement());
  Select(2, 13);
  EXPECT_FALSE(SelectionFitsOneElement()) << "from inside the REPEAT to after it";
  // Both marks of the DISPLAY, 4 and 7, lie within 2 to 9, so no command is cut in half.
  Select(2, 9);
  EXPECT_TRUE(SelectionFitsOneElement());
  EXPECT_EQ(Selected(), std::make_pair(2L, 9L));
  Select(5, 9);
  EXPECT_FALSE(SelectionFitsOneElement()) << "from inside the DISPLAY to after it";
  EXPECT_EQ(Selected(), std::make_pair(5L, 9L));
  // No mark is crossed here, yet the answer is no: part of a DISPLAY's value does not count as
  // fitting.
  Select(5, 6);
  EXPECT_FALSE(SelectionFitsOneElement()) << "inside the DISPLAY";
  Select(4, 8);
  EXPECT_TRUE(SelectionFitsOneElement()) << "the whole DISPLAY";
}

// A reviewer's note is deliberately passed over: read as a command it would
// find no partner.
TEST_F(ElementTest, ADocumentWithoutCommandsIsOneElementAndAReviewerNoteIsNoCommand) {
  NewDocument("plain text");
  EXPECT_EQ(At(4, 4), "mode 1 SELECTION 0-10 @1");
  // The note occupies position 3, so the cursor at 4 stands directly behind it and the search has
  // to go on back to the LIMIT at 0.
  Build("<LIMIT|S:a>ab<AB|note>cd<ENDLIM|S:a>");
  EXPECT_EQ(At(4, 4), "mode 1 LIMIT 0-6 @1");
}

TEST_F(ElementTest, AStartWithoutItsEndIsReportedAndLogged) {
  Build("x<REPEAT|R:lost>abc");
  WordOperation operation;
  Select(1, 1);
  VormStatus status;
  // The missing partner is also logged with the mark's name and text; the capture checks that and
  // keeps it out of the test output.
  testing::internal::CaptureStderr();
  std::unique_ptr<VorWordGenericVormElement> e(ElementFromStartMarkerAtCursor(status));
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(e);
  EXPECT_EQ(Describe(status), "63:M40264");
  EXPECT_NE(log.find("### Element is missing END marker!  Annotation: [REPEAT1] R:lost"), std::string::npos) << log;
  Build("x<ENDREP|R:lost>abc");
  WordOperation inner;
  Select(1, 1);
  testing::internal::CaptureStderr();
  e = ElementFromEndMarkerAtCursor(status);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Describe(status), "63:M40265");

  // Where no mark stands at all there is no command to miss its partner.
  Select(3, 3);
  status = VormStatus();
  testing::internal::CaptureStderr();
  e = ElementFromStartMarkerAtCursor(status);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(e);
  EXPECT_EQ(Describe(status), "1:M40364");
}

TEST_F(ElementTest, ReferencesNameTheDocumentAndTheStartMark) {
  Build("x<REPEAT|R:r=Heading=Two>ab<ENDREP|R:r=Heading=Two>");
  WordOperation operation;
  VormStatus status;
  Select(1, 1);
  std::unique_ptr<VorWordGenericVormElement> e(ElementFromStartMarkerAtCursor(status));
  ASSERT_TRUE(e);
  VormString name;
  DocumentMapNameOf(name, status, e->documentId());
  EXPECT_EQ(e->doWriteImage(status).str(), name.str() + "@1");
  // The heading is what follows the first "=" of the command text, so a further "=" stays part of
  // it.
  EXPECT_EQ(e->doHeading(status), "Heading=Two");
  EXPECT_EQ(e->doImage(status), "ab") << "marks are left out of the text";

  // The reference alone leads back to an equal element, so its name and start position are enough
  // to find the command again.
  VorWordGenericVormElement again(status, e->doWriteImage(status), 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(again, *e);
  // Preset to 9 so that the 0 below shows the call writing it: the name is not registered, but the
  // position 1234 is still split off.
  int id = 9;
  EXPECT_EQ(SplitElementReference(status, "any name@1234", id), 1234);
  EXPECT_EQ(id, 0);
  VorWordGenericVormElement bad(status, "no position", 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Describe(status), "59:M40227 no position");
  EXPECT_TRUE(bad.isNull());

  VorWordGenericVormElement unregistered(*e);
  // 999 is an id the map does not know, so there is no name to build a reference from: the result
  // is empty and the status says why.
  unregistered.setContext(status, 999, 0, 0, 0, 0, 0, 0);
  status = VormStatus();
  EXPECT_EQ(unregistered.doWriteImage(status), "");
  EXPECT_EQ(status.getCode(), kStatusDocumentNotOpened);
  VorWordGenericVormElement plain;
  plain.setContext(status, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(plain.doHeading(status), "");
}

TEST_F(ElementTest, NewCommandsAtTheCursor) {
  NewDocument("abc");
  VormStatus status;
  {
    Select(1, 1);
    WordOperation operation;
    // Constructing the element from its text inserts the command at the cursor. "C:" yields a
    // connector, a single mark, so start and end are both 1.
    VorWordGenericVormElement open(status, "C:o");
    EXPECT_TRUE(status.isOk()) << Describe(status);
    EXPECT_TRUE(open.isConnector());
    EXPECT_EQ(open.startPosition(), 1);
    EXPECT_EQ(open.endPosition(), 1);
  }
  EXPECT_EQ(MainText(), "a{C}bc/");
  {
    // After the first insertion the text is a, mark, b, c, so 3 is the place between b and c.
    Select(3, 3);
    WordOperation operation;
    VorWordGenericVormElement display(status, "F:x");
    EXPECT_TRUE(status.isOk()) << Describe(status);
    EXPECT_TRUE(display.isField());
    EXPECT_TRUE(display.isTextField());
    EXPECT_EQ(display.startPosition(), 3);
    // The start mark is at 3, the eleven characters of "<new field>" fill 4 to 14, and the end
    // mark follows at 15.
    EXPECT_EQ(display.endPosition(), 15);
    EXPECT_EQ(display.valueText(), "<new field>");
  }
  EXPECT_EQ(MainText(), "a{C}b{C}<new field>{C}c/");
  EXPECT_EQ(Comments(), "[OPEN1]=C:o [DISPLAY2]=F:x [ENDDISP3]=F:x");
  _variant_t s(4), e(15);
  Word::FontPtr font = app->GetActiveDocument()->Range(&s, &e)->GetFont();
  // Word keeps colours with blue in the high byte, so this value is blue, not red.
  EXPECT_EQ(font->GetColor(), 0xFF0000);
  EXPECT_EQ(font->GetHidden(), 0);
  // Only the marks on either side of the value are hidden; the value between them stays visible.
  EXPECT_TRUE(Hidden(3));
  EXPECT_TRUE(Hidden(15));
}
