// The command builder's comment editor over real template documents: the
// commands it writes read back as comments with their keywords and stored
// texts, the user's initials and clipboard survive, a command that cannot be
// completed leaves nothing behind, and edits, deletions and moves report how
// far the following marks went.
#include <gtest/gtest.h>

#include "base/settingstore.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/om/application.h"
#include "platform/word/om/inlineshapes.h"
#include "platform/word/om/options.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "ui/builder/commandcommenteditor.h"
#include "ui/builder/pairedcommandlist.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using doctest::ScriptDialogs;
using doctest::TextOf;
using vorm::builder::CommandCommentEditor;
using vorm::builder::PairedCommandList;

namespace {

class CommentEditorTest : public BuilderTest {
 protected:
  // The marks are written without the blank a user's setting may ask for
  // after each: the expected positions do not depend on the environment.
  void SetUp() override {
    BuilderTest::SetUp();
    BindSettingOverride("AddSpaceAfterAnnotation", "FALSE");
  }
  PairedCommandList Read() { return PairedCommandList(app->GetActiveDocument()->GetComments()); }
  // "position:tag[/]" for every entry of the document's list, "/" on ends.
  std::string Entries() {
    PairedCommandList list(app->GetActiveDocument()->GetComments());
    std::string out;
    for (AnnotationCommand* e = list.head(); e != nullptr; e = e->next)
      out += (out.empty() ? "" : " ") + std::to_string(e->position) + ":" + e->tag() + (e->isEnd ? "/" : "");
    return out;
  }

  CommandCommentEditor editor;
};

// The user's initials come back on purpose: the keyword written as the
// comments' initials must not sign the user's own later comments.
TEST_F(CommentEditorTest, WrittenCommandsReadBackWithTheirKeywordsAndTheUsersInitialsComeBack) {
  Build("first\r<OPEN|" + std::string(kOpenStore) + ">\rlast");
  app->PutUserInitials("JQ");  // changed since start-up: the bracket alone would lose it
  PairedCommandList list = Read();
  AnnotationCommand* open = list.head();
  ASSERT_NE(open, nullptr);

  ASSERT_TRUE(editor.insertCommandText(open, kRepeatStock, 3));
  EXPECT_EQ(TextOf(app->GetUserInitials()), "JQ");
  EXPECT_EQ(Comments(), std::string("[OPEN1]=") + kOpenStore + " [MASTER2]=M:r:Shop:Book:shop:Shop:Store:N=Stock: [REPEAT3]=" +
                            kRepeatStock + " [ENDREP4]=" + kRepeatStock + " [ENDMAST5]=M:r:Shop:Book:shop:Shop:Store:N=Stock:");
  auto master = editor.takeMasterStart();
  auto start = editor.takeCommandStart();
  auto end = editor.takeCommandEnd();
  auto masterEnd = editor.takeMasterEnd();
  ASSERT_TRUE(master && start && end && masterEnd);
  EXPECT_EQ(Entries(), "6:C 8:M 9:R 12:R/ 13:M/");
  EXPECT_EQ(start->position, 9);
  EXPECT_EQ(end->position, 12);
  EXPECT_EQ(master->position, 8);
  EXPECT_EQ(masterEnd->position, 13);
  EXPECT_EQ(start->partner, end.get());
  EXPECT_EQ(master->partner, masterEnd.get());
  EXPECT_EQ(editor.shift(), 0) << "no mark followed the OPEN";

  // A DISPLAY inside the REPEAT: label, comment, blue value, end comment.
  ASSERT_TRUE(editor.insertCommandText(start.get(), kShowTitle, 1));
  EXPECT_EQ(TextOf(app->GetUserInitials()), "JQ");
  EXPECT_EQ(MainText(), "first/{C}/{C}{C}r Heading: {C}<b.Heading>{C}/{C}{C}/last/");
  EXPECT_EQ(Entries(), "6:C 8:M 9:R 21:F 33:F/ 35:R/ 36:M/");
  EXPECT_EQ(editor.shift(), 23) << "the ENDREP mark moved from 12 to 35";
}

TEST_F(CommentEditorTest, WithoutAnAnchorTheCommandGoesOneCharacterOnAndBeforeTheMarksAfterIt) {
  Build("ab\r<OPEN|" + std::string(kOpenBook) + ">\r");
  Select(1, 1);
  ASSERT_TRUE(editor.insertCommandText(nullptr, kOpenStore, 0));
  EXPECT_EQ(Entries(), "2:C 5:C");
  auto open = editor.takeCommandStart();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->partner, open.get());
  EXPECT_EQ(open->position, 2);
}

// On purpose the half-written command is taken out again: left in, the next
// pairing check would report it and drop it from the tree.
TEST_F(CommentEditorTest, ACommandThatCannotBeCompletedLeavesNothingBehind) {
  Build("ab\r");
  const std::string before = MainText();
  // The placeholder picture is missing: the word processor refuses it after
  // the label and the comments were written.
  BindSettingOverride("VORM_HOME", "/nonexistent");
  Select(0, 0);
  EXPECT_ANY_THROW(editor.insertCommandText(nullptr, kShowPicture, 1));
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(Comments(), "");
  EXPECT_EQ(TextOf(app->GetUserInitials()), "US");
}

// How a DISPLAY written without an anchor ends: its paragraph mark alone,
// or a blank and the mark when AddSpaceAfterAnnotation says TRUE in any
// letter case; a picture attribute gets a placeholder of 15 by 10 cm where
// the word processor measures in centimetres, 6 by 4 inches otherwise.
TEST_F(CommentEditorTest, ADisplayEndsAsTheSettingSaysAndAPictureTakesThePlaceholderOfTheUnit) {
  const std::string home = vorm::testing::NewFolder("home");
  doctest::PictureFile(home + "/placehld.wmf");
  const struct {
    const char* space;  // nullptr: not set
    const char* text;
    long unit;          // 0 inches, 1 centimetres
    const char* main;
    double width, height;  // of the placeholder, in points; 0: none
  } cases[] = {
      {nullptr, kShowTitle, 0, "a{C}/Heading: {C}<b.Heading>{C}/b/", 0, 0},
      {"tRUE", kShowTitle, 0, "a{C}/Heading: {C}<b.Heading>{C} /b/", 0, 0},
      {"FALSE", kShowPicture, 1, "a{C}/Picture: {C}{P}{C}/b/", 425.197, 283.465},
      {"FALSE", kShowPicture, 0, "a{C}/Picture: {C}{P}{C}/b/", 432, 288},
  };
  for (const auto& c : cases) {
    vorm::base::ResetSettingOverrides();
    BindSettingOverride("VORM_HOME", home.c_str());
    if (c.space != nullptr) BindSettingOverride("AddSpaceAfterAnnotation", c.space);
    ::unsetenv("AddSpaceAfterAnnotation");
    Build("a<OPEN|" + std::string(kOpenBook) + ">\rb");
    app->GetOptions()->PutMeasurementUnit(c.unit);
    Select(2, 2);
    ASSERT_TRUE(editor.insertCommandText(nullptr, c.text, 1)) << c.text;
    EXPECT_EQ(MainText(), c.main) << (c.space ? c.space : "unset");
    Word::InlineShapesPtr pictures = app->GetActiveDocument()->GetInlineShapes();
    EXPECT_EQ(pictures->GetCount(), c.width > 0 ? 1 : 0);
    if (c.width > 0 && pictures->GetCount() > 0) {
      EXPECT_NEAR(pictures->Item(1)->GetWidth(), c.width, 0.01);
      EXPECT_NEAR(pictures->Item(1)->GetHeight(), c.height, 0.01);
    }
  }
}

TEST_F(CommentEditorTest, TextsThatAreNoOpenDisplayOrRepeatAreNotWritten) {
  Build("ab");
  for (const char* text : {"S:l:Shop:Thing:t:Shop:Thing::", "not a command", "F:b:Shop:Nothing::Title:SAAA:"}) {
    auto driver = ScriptDialogs(std::string(text).rfind("F:", 0) == 0 ? "messagebox ok\n" : "");
    EXPECT_FALSE(editor.insertCommandText(nullptr, text, 1)) << text;

  }
  EXPECT_EQ(Comments(), "");
  EXPECT_EQ(MainText(), "ab/");
}

// On purpose a move goes in place, never through the user's clipboard.
TEST_F(CommentEditorTest, MovingACommandKeepsTheUsersClipboardAndReportsTheShifts) {
  Build("<OPEN|" + std::string(kOpenStore) + ">one\r<OPEN|" + std::string(kOpenBook) + ">two\rend");
  SetClipboardText("the user's text");
  PairedCommandList list = Read();
  AnnotationCommand* store = list.head();
  AnnotationCommand* book = store->next;
  ASSERT_TRUE(editor.moveCommandAfter(store, book));
  EXPECT_EQ(ClipboardText(), "the user's text");
  EXPECT_EQ(Comments(), std::string("[OPEN1]=") + kOpenBook + " [OPEN2]=" + kOpenStore);
  EXPECT_EQ(MainText(), "{C}two/{C}one/end/");
  // Forward: the block [0, 5) went behind [5, 10): it moved by 5, the
  // target back by 5.
  EXPECT_EQ(editor.shift(), 5);
  EXPECT_EQ(editor.shiftBetween(), -5);
  list.moveEntries(store, book, editor.shift(), editor.shiftBetween(), editor.blockLength(), true);
  EXPECT_EQ(list.head(), book);
  EXPECT_EQ(book->position, 0);
  EXPECT_EQ(store->position, 5);
  EXPECT_EQ(Entries(), "0:C 5:C");

  ASSERT_TRUE(editor.moveCommandBefore(store, book));
  EXPECT_EQ(MainText(), "{C}one/{C}two/end/");
  EXPECT_EQ(ClipboardText(), "the user's text");
}

TEST_F(CommentEditorTest, DeletingAsksTheEditorsAndReportsTheShiftOfTheMarksBehind) {
  Build("<OPEN|" + std::string(kOpenStore) + ">\r<MASTER|M:r:Shop:Book:shop:Shop:Store:N=Stock:><REPEAT|" +
        kRepeatStock + ">r <ENDREP|" + kRepeatStock + "><ENDMAST|M:r:Shop:Book:shop:Shop:Store:N=Stock:>\r<OPEN|" +
        kOpenBook + ">\r");
  PairedCommandList list = Read();
  AnnotationCommand* repeat = list.head()->next->next;
  ASSERT_TRUE(repeat->isRepeat());
  int mode = -1;
  editors.confirm = -1;
  EXPECT_FALSE(editor.deleteCommand(repeat, mode));
  EXPECT_EQ(Entries(), "0:C 2:M 3:R 6:R/ 7:M/ 9:C");

  editors.confirm = 0;  // the marks only
  ASSERT_TRUE(editor.deleteCommand(repeat, mode));
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(Entries(), "0:C 5:C");
  EXPECT_EQ(editor.shift(), -4);
  list.removeCommandEntries(repeat, editor.shift(), mode);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list.head()->next->position, 5);
}

TEST_F(CommentEditorTest, NewAndChangedCommandsComeFromTheEditors) {
  Build("<OPEN|" + std::string(kOpenStore) + ">\rtext\r");
  PairedCommandList list = Read();
  editors.openText = kOpenBook;
  ASSERT_TRUE(editor.createCommand(list.head(), 0));
  EXPECT_EQ(Comments(), std::string("[OPEN1]=") + kOpenStore + " [OPEN2]=" + kOpenBook);
  auto made = editor.takeCommandStart();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->position, 2);
  EXPECT_EQ(TextOf(app->GetUserInitials()), "US");

  editors.openText = "C:b2:Shop:Book:Code=^Ashop:Shop:Store::StoreName";
  list.setCurrent(list.head());
  list.shiftFrom(made.release(), editor.shift());
  AnnotationCommand* changed = &list.current();
  ASSERT_TRUE(editor.editCommand(changed, 0));
  EXPECT_EQ(std::string(changed->textString().c_str()), editors.openText);
  EXPECT_EQ(editor.shift(), 0);

  editors.openText.clear();  // cancelled
  EXPECT_FALSE(editor.createCommand(list.head(), 0));
  EXPECT_EQ(editors.calls, (std::vector<std::string>{"open", "connector", "open"}));
}

TEST_F(CommentEditorTest, ACancelledOmitTakesTheBlankItPutBeforeTheRepeatOutAgain) {
  Build("<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock + ">r <ENDREP|" + kRepeatStock + "><ENDMAST|" +
        kMasterStock + ">\rafter");
  const std::string before = MainText();
  SetClipboardText("the user's text");
  PairedCommandList list = Read();
  AnnotationCommand* masterEnd = list.head()->partner;
  ASSERT_TRUE(masterEnd != nullptr && masterEnd->isMaster() && masterEnd->isEnd);
  EXPECT_FALSE(editor.createCommand(masterEnd, 9));
  EXPECT_EQ(editors.calls, std::vector<std::string>{"omit"});
  EXPECT_EQ(MainText(), before);
  EXPECT_EQ(ClipboardText(), "the user's text");
}

// The marks after a section an OMIT wraps move by what the wrap wrote there,
// measured on purpose rather than taken as two places: here no paragraph
// mark is added, so they move by the ENDLIM mark alone, and a fixed two
// would leave the window's list one place off.
TEST_F(CommentEditorTest, TheMarksAfterAWrappedSectionMoveByWhatTheWrapWrote) {
  Build("<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock + ">r <ENDREP|" + kRepeatStock + "><ENDMAST|" +
        kMasterStock + ">\r<OPEN|" + std::string(kOpenStore) + ">\rafter");
  PairedCommandList list = Read();
  AnnotationCommand* masterEnd = list.head()->partner;
  ASSERT_TRUE(masterEnd != nullptr && masterEnd->isMaster() && masterEnd->isEnd);
  ASSERT_TRUE(masterEnd->next != nullptr && masterEnd->next->isOpen());
  const int openBefore = masterEnd->next->position;
  editors.omitText = "S:m:Shop:Book:r:Shop:Book:..OMIT";
  ASSERT_TRUE(editor.createCommand(masterEnd, 9));
  PairedCommandList after = Read();
  AnnotationCommand* open = after.head();
  while (open != nullptr && !open->isOpen()) open = open->next;
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->position, openBefore + editor.shift() + editor.shiftBetween()) << Entries();
  EXPECT_EQ(editor.shiftBetween(), 1) << Entries();
}

}  // namespace
