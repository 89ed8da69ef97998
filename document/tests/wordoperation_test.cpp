// Word operation brackets: what the outermost bracket sets and puts back,
// nesting, the guard on every way out, and the cursor helpers that go with
// them.
#include <stdexcept>

#include "wordops/wordcursor.h"
#include "document/clipboardkeeper.h"
#include "document/cursorhelpers.h"
#include "document/tests/document_support.h"
#include "document/wordoperation.h"
#include "platform/testsupport/test_clipboard.h"
#include "platform/word/om/application.h"
#include "platform/word/om/document.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/range.h"
#include "platform/word/om/options.h"
#include "platform/word/om/windows.h"

using namespace doctest;

namespace {

// Checks that a Word operation bracket switches Word to a working state and gives the user's state
// back at the end. Settings is a snapshot of that state: a test writes one, opens and closes
// brackets, and compares a fresh Read with it. Just the outermost begin and end touch Word, so the
// nesting depth decides what a call does. The remaining tests cover helpers used with brackets:
// screen freezing, jumping to targets, the clipboard and the saved selection.
struct Settings {
  VARIANT_BOOL showAll, fieldCodes, prompt, documentMap;
  LONG interval;
  std::string saveFormat, initials;
  LONG split;
  // Compares all eight members, so one call checks the whole snapshot, initials and split
  // included.
  bool operator==(const Settings&) const = default;
};


class WordOperationTest : public DocumentTest {
 protected:
  Settings Read() {
    // The values below are listed in the order of the members of Settings. A new member must be
    // added at the same place in both, and in the literals of the tests.
    Word::WindowPtr w = app->GetActiveWindow();
    return {w->GetView()->GetShowAll(), w->GetView()->GetShowFieldCodes(), app->GetOptions()->GetSavePropertiesPrompt(),
            w->GetDocumentMap(), app->GetOptions()->GetSaveInterval(), TextOf(app->GetDefaultSaveFormat()),
            TextOf(app->GetUserInitials()), w->GetView()->GetSplitSpecial()};
  }
  // Initials and split are not written. A snapshot to be compared later must therefore name the
  // values Word already has, "US" and 0 in these tests.
  void Write(const Settings& s) {
    Word::WindowPtr w = app->GetActiveWindow();
    w->GetView()->PutShowAll(s.showAll);
    w->GetView()->PutShowFieldCodes(s.fieldCodes);
    app->GetOptions()->PutSavePropertiesPrompt(s.prompt);
    w->PutDocumentMap(s.documentMap);
    app->GetOptions()->PutSaveInterval(s.interval);
    app->PutDefaultSaveFormat(s.saveFormat.c_str());
  }
};

using vorm::testing::ClipboardText;
using vorm::testing::SetClipboardText;

}  // namespace

TEST_F(WordOperationTest, TheOutermostBracketSetsTheWorkingStateAndPutsEverythingBack) {
  NewDocument("one two three\r");
  const Settings user{0, 0, -1, -1, 10, "Rich Text", "US", 0};
  Write(user);
  Select(4, 7);
  // Set after Write, which leaves the split alone. The bracket closes the pane and does not open
  // it again, which is why the expected split stays 0.
  app->GetActiveWindow()->GetView()->PutSplitSpecial(15);  // the comments pane open

  BeginWordOperation();
  // Against the user's settings, hidden marks and field codes are shown, the prompt and the
  // document map are off and the save format is empty. The interval of 10 is left as it was.
  const Settings working{-1, -1, 0, 0, 10, "", "US", 0};
  EXPECT_TRUE(Read() == working);
  EXPECT_EQ(Selected(), std::make_pair(4L, 7L));
  BeginWordOperation();
  // Changed inside the inner bracket to show that its end puts nothing back; the outer end
  // restores the initials.
  app->PutUserInitials("REPEAT");
  Select(0, 1);
  EXPECT_EQ(EndWordOperation(true, false), 1);  // inner: nothing touched
  EXPECT_EQ(TextOf(app->GetUserInitials()), "REPEAT");
  EXPECT_EQ(Selected(), std::make_pair(0L, 1L));
  // The answer is the depth that remains, so 0 marks the outermost end, the one that restores.
  EXPECT_EQ(EndWordOperation(true, false), 0);

  Settings expected = user;
  EXPECT_TRUE(Read() == expected) << "user settings back, the comments pane stays closed";
  EXPECT_EQ(Selected(), std::make_pair(4L, 7L));
  EXPECT_EQ(WordOperationDepth(), 0);
}

TEST_F(WordOperationTest, ShownSettingsStayAndTheSaveIntervalIsWrittenBackOnlyWhenValid) {
  NewDocument("text\r");
  struct Case {
    LONG saved;
    // 0 and 120 are written back over the 5 set inside; 200 and -1 are not, and the 5 stays.
    LONG after;  // the interval once the bracket closed; 5 was set inside
  } cases[] = {{0, 0}, {120, 120}, {200, 5}, {-1, 5}};
  for (const Case& c : cases) {
    Write({-1, -1, 0, 0, c.saved, "", "US", 0});
    BeginWordOperation();
    app->GetOptions()->PutSaveInterval(5);
    EndWordOperation(false, false);
    EXPECT_EQ(app->GetOptions()->GetSaveInterval(), c.after) << c.saved;
    EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowAll(), VARIANT_TRUE);
    EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_TRUE);
  }
}

TEST_F(WordOperationTest, TheClosingFlagsChooseSelectionCursorOrNeither) {
  NewDocument("abcdefghij\r");
  struct Case {
    bool restoreSelection, restoreCursor;
    // The selection is 2 to 5 when the bracket opens and 7 to 8 when it closes. Restoring the
    // selection wins when both flags are set; the cursor flag alone gives a cursor at the old
    // start, 2; with neither flag the work's own selection stays.
    std::pair<long, long> after;
  } cases[] = {{true, false, {2, 5}}, {true, true, {2, 5}}, {false, true, {2, 2}}, {false, false, {7, 8}}};
  for (const Case& c : cases) {
    Select(2, 5);
    BeginWordOperation();
    Select(7, 8);
    EndWordOperation(c.restoreSelection, c.restoreCursor);
    EXPECT_EQ(Selected(), c.after) << c.restoreSelection << c.restoreCursor;
  }
}

TEST_F(WordOperationTest, TheDocumentMapComesBackWithTheCursorWhereTheSelectionStarted) {
  NewDocument("abcdefghij\r");
  app->GetActiveWindow()->PutDocumentMap(VARIANT_TRUE);
  BeginWordOperation();
  EXPECT_EQ(app->GetActiveWindow()->GetDocumentMap(), VARIANT_FALSE);
  Select(3, 6);
  // Both flags are false, yet 3 to 6 does not survive: bringing the document map back leaves a
  // cursor at 3. With the map off, as in the flag cases above, the selection stays.
  EndWordOperation(false, false);
  EXPECT_EQ(app->GetActiveWindow()->GetDocumentMap(), VARIANT_TRUE);
  EXPECT_EQ(Selected(), std::make_pair(3L, 3L));
}

// Deliberately -1, not 0: an unbalanced begin and end shows.
TEST_F(WordOperationTest, UnbalancedEndAnswersMinusOne) {
  NewDocument("x\r");
  EXPECT_EQ(EndWordOperation(true, true), -1);
  // The surplus end does not push the depth below 0, so the next begin is again the outermost.
  EXPECT_EQ(WordOperationDepth(), 0);
}

TEST_F(WordOperationTest, TheGuardPutsEverythingBackWhenTheOperationFails) {
  NewDocument("abcdef\r");
  const Settings user{0, 0, -1, 0, 10, "", "US", 0};
  Write(user);
  Select(1, 2);
  EXPECT_THROW(
      {
        WordOperation operation(true, false);
        app->PutUserInitials("LIMIT");
        Select(4, 4);
        throw std::runtime_error("the operation failed");
      },
      std::runtime_error);
  EXPECT_TRUE(Read() == user);
  EXPECT_EQ(Selected(), std::make_pair(1L, 2L));
  EXPECT_EQ(WordOperationDepth(), 0);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
}

// A report's field pass gives the window the user's field-code setting
// before it updates; the pass of a document generated within itself leaves
// the bracket's. The bracket's close keeps what the pass left.
TEST_F(WordOperationTest, TheFieldPassOfAReportGivesTheFieldCodeSettingBackFirst) {
  const struct Case {
    bool report;
    VARIANT_BOOL userCodes;
    VARIANT_BOOL during;  // shown after the pass, inside the bracket
  } cases[] = {{true, 0, 0}, {true, -1, -1}, {false, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report ? "report" : "document") + (c.userCodes ? ", codes shown" : ""));
    NewDocument("a b\r");
    _variant_t at(2), sequence(Word::wdFieldSequence), name("n");
    // Both fields go in at position 2, one before the other.
    for (int i = 0; i < 2; ++i)
      app->GetActiveDocument()->GetFields()->Add(app->GetActiveDocument()->Range(&at, &at), &sequence, &name);
    // The same stale result in both fields shows that the pass really updates them: numbered in
    // sequence they read 1 and 2, not 7 and 7.
    for (LONG i = 1; i <= 2; ++i) app->GetActiveDocument()->GetFields()->Item(i)->GetResult()->PutText("7");
    app->GetActiveWindow()->GetView()->PutShowFieldCodes(c.userCodes);
    {
      // The inner scope closes the bracket before the user's setting is checked again.
      WordOperation operation;
      FinishFieldPass(c.report);
      EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), c.during);
    }
    EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), c.userCodes);
    Word::FieldsPtr fields = app->GetActiveDocument()->GetFields();
    EXPECT_EQ(TextOf(fields->Item(1)->GetResult()->GetText()) + TextOf(fields->Item(2)->GetResult()->GetText()), "12");
  }
  // Outside a bracket there is no saved setting to give back.
  app->GetActiveWindow()->GetView()->PutShowFieldCodes(VARIANT_TRUE);
  RestoreSavedFieldCodes();
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowFieldCodes(), VARIANT_TRUE);
}

// Deliberately closed at each export: a bracket left open would swallow the
// restore of every later call.
TEST_F(WordOperationTest, AnExportCallClosesBracketsAnEarlierCallLeftOpen) {
  NewDocument("abcdef\r");
  const Settings user{0, 0, -1, 0, 10, "", "US", 0};
  Write(user);
  BeginWordOperation();
  BeginWordOperation();  // an earlier call that never closed its brackets
  app->PutUserInitials("OPEN");
  // One call closes both open brackets and restores the settings saved at the first begin,
  // initials included.
  ResetWordOperations();
  EXPECT_EQ(WordOperationDepth(), 0);
  EXPECT_TRUE(Read() == user);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);

  // The next call's bracket is the outermost one again.
  BeginWordOperation();
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowAll(), VARIANT_TRUE);
  EndWordOperation(false, false);
  EXPECT_TRUE(Read() == user);
}

TEST_F(WordOperationTest, FreezingSwitchesScreenUpdatingWhenNoWindowCanBeLocked) {
  NewDocument("x\r");
  // The argument true allows updates again and false freezes them. The answer tells whether the
  // call changed anything, so a caller can thaw just what it froze itself.
  EXPECT_FALSE(EnableWordWindowUpdates(true)) << "not frozen: nothing to do";
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
  EXPECT_TRUE(EnableWordWindowUpdates(false));
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_FALSE);
  EXPECT_FALSE(EnableWordWindowUpdates(false)) << "never frozen twice";
  // One thaw is enough after two attempts to freeze, so freezes are not counted.
  EXPECT_TRUE(EnableWordWindowUpdates(true));
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
}

TEST_F(WordOperationTest, GoingToATargetAnswersWhetherTheCursorMoved) {
  _DocumentPtr doc = NewDocument("abcdefghij\r");
  _variant_t s(3), e(3);
  _variant_t where(static_cast<IDispatch*>(doc->Range(&s, &e)));
  doc->GetBookmarks()->Add("here", &where);
  Select(3, 3);
  // False also means the cursor was already at the target. A caller cannot tell that from a name
  // that does not exist.
  EXPECT_FALSE(GoToTarget("here"));
  Select(8, 8);
  EXPECT_TRUE(GoToTarget("here"));
  EXPECT_EQ(Selected(), std::make_pair(3L, 3L));
  EXPECT_TRUE(GoToTarget("\\StartOfDoc"));
  EXPECT_FALSE(GoToTarget("nowhere"));
  // A failed jump leaves the cursor where the one before put it, at 0.
  EXPECT_FALSE(GoToTarget("t+")) << "no table follows";
  EXPECT_EQ(Selected(), std::make_pair(0L, 0L));
}

// Deliberately the outermost bracket gives the user's clipboard back.
TEST_F(WordOperationTest, CopyingInsideABracketGivesTheUserTheirClipboardBack) {
  NewDocument("alpha beta\r");
  SetClipboardText("the user's text");
  {
    WordOperation operation;
    Select(0, 5);
    // Passed to the copy as a variable because the copy sets it to false; the pastes then receive
    // that value.
    bool flag = true;
    CopyToClipboard(flag);
    EXPECT_FALSE(flag);
    // Position 11 is the empty last paragraph. Pasting there first leaves position 6, before beta,
    // unmoved for the second paste.
    Select(11, 11);
    PasteAtSelection(flag);
    Select(6, 6);
    PasteAtSelection(flag);  // the copy serves as often as it is needed
  }
  EXPECT_EQ(MainText(), "alpha alphabeta/alpha/");
  // Read after the scope has ended, since the user's text comes back when the bracket closes.
  EXPECT_EQ(ClipboardText(), "the user's text");
}

TEST_F(WordOperationTest, SelectionHelpers) {
  NewDocument("abcdefghij\r");
  VormStatus status;
  Select(2, 4);
  SaveSelection(status);
  EXPECT_TRUE(HasSelection());
  MoveCursorTo(status, 6);
  EXPECT_FALSE(HasSelection());
  EXPECT_EQ(CursorPosition(status), 6);
  SelectRange(status, 1, 9);
  EXPECT_EQ(SelectionEndPosition(), 9);
  EXPECT_FALSE(SelectionInTable());
  // A negative column means the position is not in a table. The next check shows that asking did
  // not move the selection from 1 to 9.
  EXPECT_LT(ColumnAtPosition(3), 0);
  EXPECT_EQ(Selected(), std::make_pair(1L, 9L));
  // The saved selection outlasts the cursor move and the new selection made in between.
  RestoreSavedSelection(status);
  EXPECT_EQ(Selected(), std::make_pair(2L, 4L));
  EXPECT_TRUE(status.isOk());
}
