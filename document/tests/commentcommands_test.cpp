// Command comments at the cursor: inserting them with their keyword as
// initials, re-tagging them, replacing the text between two marks, and the
// remembered comments.
#include <cstdlib>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "document/commentcommands.h"
#include "document/marker.h"
#include "document/tests/document_support.h"
#include "document/wordoperation.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/font.h"

using namespace doctest;

namespace {

// Checks the commands that write, re-tag and read comment marks, with character positions worked
// out by hand from the layouts given to Build. A mark takes one position, so inserting one shifts
// what follows, while re-tagging leaves positions alone. Editing calls run inside a WordOperation,
// and where the effect of its end is checked, it has a block of its own that closes first.
class CommentCommandsTest : public DocumentTest {};


}  // namespace

TEST_F(CommentCommandsTest, ACommandCommentCarriesItsKeywordAndGoesBeforeAMarkAlreadyThere) {
  Build("ab<X|a note>cd");
  VormStatus status;
  {
    WordOperation operation;
    // The flag true picks the closing keyword, here ENDREP. The MASTER inserted next at the same
    // position lands before it, so the order in the document is the reverse of the order of the
    // calls.
    InsertCommandComment(status, 2, MarkerRepeat, true, "R:x");
    EXPECT_EQ(Selected(), std::make_pair(3L, 3L)) << "the cursor after the new mark";
    InsertCommandComment(status, 2, MarkerMaster, false, "M:x");
    InsertCommandComment(status, 0, MarkerOpen, false, "C:o");
  }
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(Comments(), "[OPEN1]=C:o [MASTER2]=M:x [ENDREP3]=R:x [X4]=a note");
  EXPECT_EQ(MainText(), "{C}ab{C}{C}{C}cd/");
  // After the three inserts the marks stand at 0, 3, 4 and 5, and 6 is the "c" that follows the
  // last of them.
  EXPECT_TRUE(Hidden(0));
  EXPECT_TRUE(Hidden(3));
  EXPECT_FALSE(Hidden(6)) << "text typed after a mark is not hidden";
  EXPECT_EQ(TextOf(app->GetUserInitials()), "US") << "the bracket gave the user's initials back";
}

TEST_F(CommentCommandsTest, DebugBoxesOnlyForTheExactSetting) {
  Build("abc");
  VormStatus status;
  setenv("DebugArea", "docword", 1);
  {
    WordOperation operation;
    InsertCommandComment(status, 1, MarkerRepeat, true, "R:x");  // no box: the empty script fails on any
  }
  // The script is installed only now, so a box during the first insert could not have used up this
  // answer.
  auto driver = ScriptDialogs("messagebox ok text \"Initials: ENDLIM\"\n");
  setenv("DebugArea", "DOCWORD", 1);
  {
    WordOperation operation;
    InsertCommandComment(status, 1, MarkerLimit, true, "S:x");
  }
  // The environment belongs to the whole process, so the variable would otherwise still be set for
  // the tests that run after this one.
  unsetenv("DebugArea");
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
}

TEST_F(CommentCommandsTest, RetaggingGivesNewInitialsAndTextAndKeepsRevisionTracking) {
  _DocumentPtr doc = Build("a<REPEAT|R:old>b<ENDREP|R:old>c");
  // With tracking on, a replaced mark could remain in the text as a deleted revision; the final
  // text with just two marks shows that none does.
  doc->PutTrackRevisions(VARIANT_TRUE);
  VormStatus status;
  {
    WordOperation operation;
    ReplaceCommandComment(status, 1, MarkerLimit, false, "S:new");
    ReplaceCommandComment(status, 3, MarkerLimit, true, "S:new");
  }
  EXPECT_EQ(Comments(), "[LIMIT1]=S:new [ENDLIM2]=S:new");
  EXPECT_EQ(doc->GetTrackRevisions(), VARIANT_TRUE);
  EXPECT_EQ(MainText(), "a{C}b{C}c/");
}

TEST_F(CommentCommandsTest, TheTextBetweenTwoMarksIsReplaced) {
  struct Case {
    const char* document;
    const char* text;
    bool paste;
    bool ok;
    const char* after;
  } cases[] = {
      {"<DISPLAY|F:v>old<ENDDISP|F:v>!", "new value", 0, true, "{C}new value{C}!/"},
      {"<DISPLAY|F:v>old<ENDDISP|F:v>!", "", 0, true, "{C}{C}!/"},
      {"<DISPLAY|F:v>old<ENDDISP|F:v>!", "x", 0, false, "{C}old{C}!/"},
      {"<DISPLAY|F:v>old<ENDDISP|F:v>!", "", 1, true, "{C}clip{C}!/"},
      // Nothing between the marks: deliberately nothing deleted, so the end
      // mark and its comment stay.
      {"<DISPLAY|F:v><ENDDISP|F:v>!", "", 0, true, "{C}{C}!/"},
      {"<DISPLAY|F:v><ENDDISP|F:v>!", "filled", 0, true, "{C}filled{C}!/"},
  };
  for (const Case& c : cases) {
    Build(std::string("clip ") + c.document);
    WordOperation operation;
    Select(0, 4);
    // Puts "clip" on the clipboard for the case that pastes. The blank after it is left out, and
    // the first mark therefore stands at 5.
    Sel()->Copy();
    // The cursor is parked away from the marks so that the test can see it put back at 1.
    Select(1, 1);
    VormStatus status = c.ok ? VormStatus() : VormStatus(kStatusNothingFound, "failed before");
    // The marks at 5 and the next one, given in either order.
    const int end = TextOf(app->GetActiveDocument()->GetContent()->GetText()).find('\x05', 6);
    ReplaceFieldText(status, end, 5, c.text, c.paste);
    EXPECT_EQ(MainText().substr(5), c.after) << c.document << " / " << c.text;
    EXPECT_EQ(Selected(), std::make_pair(1L, 1L));
    // Only inserted text has a look of its own to check: blue (the word processor keeps red in the
    // lowest byte) and not hidden, although it follows a hidden mark.
    if (c.ok && *c.text != '\0') {
      _variant_t s(6), e(7);
      Word::FontPtr font = app->GetActiveDocument()->Range(&s, &e)->GetFont();
      EXPECT_EQ(font->GetColor(), 0xFF0000);
      EXPECT_EQ(font->GetHidden(), 0);
    }
    EXPECT_EQ(app->GetActiveDocument()->GetComments()->GetCount(), 2);
  }
}

TEST_F(CommentCommandsTest, RememberedCommentsAreThoseBeforeTheCursorOrInARange) {
  Build("<OPEN|C:a>x<REPEAT|R:b>y<ENDREP|R:b>z");
  // The marks stand at 0, 2 and 4. The cursor at 3 has two of them before it, and the range from 2
  // to 5 below also holds two, a different pair.
  Select(3, 3);
  RememberCommentsBeforeCursor();
  ASSERT_TRUE(RememberedComments());
  EXPECT_EQ(RememberedComments()->GetCount(), 2);
  EXPECT_EQ(Selected(), std::make_pair(3L, 3L));
  VormStatus status;
  RememberCommentInRange(status, 2, 5);
  EXPECT_EQ(RememberedComments()->GetCount(), 2);
  RememberAllComments();
  EXPECT_EQ(RememberedComments()->GetCount(), 3);
  // The first mark stands at 0 itself, not before it, so nothing is remembered and the earlier
  // collection is dropped.
  Select(0, 0);
  RememberCommentsBeforeCursor();
  EXPECT_FALSE(RememberedComments()) << "nothing lies before the start";
}

TEST_F(CommentCommandsTest, TextsAndAnnotationsAtTheCursor) {
  Build("ab<DISPLAY|F:x>value<ENDDISP|F:x>");
  VormStatus status;
  WordOperation operation;
  // The marks enclose "value" at 3 to 7. The order of the two markers does not matter, and a
  // marker paired with itself encloses nothing.
  VormWordMarker a(status, 2, "[DISPLAY1]"), b(status, 8, "[ENDDISP2]");
  EXPECT_EQ(TextBetweenMarkers(status, a, b), "value");
  EXPECT_EQ(TextBetweenMarkers(status, b, a), "value");
  EXPECT_EQ(TextBetweenMarkers(status, a, a), "");
  Select(2, 2);
  EXPECT_EQ(AnnotationTextAtCursor(), "F:x");
  EXPECT_EQ(Selected(), std::make_pair(2L, 2L));
  Select(1, 1);
  EXPECT_EQ(AnnotationTextAtCursor(), "");
}
