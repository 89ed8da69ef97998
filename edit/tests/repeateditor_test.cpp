// The REPEAT editor over a real template and the test domain Shop: adding
// a REPEAT with a condition and sort keys through the launcher, changing
// one, the name it proposes, what is refused, and what folding the lower
// part away does to a stored condition, keys and unique flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "base/messageids.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/tests/edit_support.h"

namespace edittest {
namespace {

constexpr const char* kOpen = "C:shop:Shop:Store:StoreName=^SMain";
constexpr const char* kStock = "R:Thing:Shop:Thing:shop:Shop:Store:N=Stock:";
// Title is "Lamp"; sorted by price as a number, then by title in reverse.
constexpr const char* kLampByPrice = "==A:Shop:Thing::Title:SLamp::FN:Shop:Thing::Price,FR:Shop:Thing::Title";

class RepeatEditorTest : public EditorTest {
 protected:
  void StoreTemplate() {
    Build(std::string("<OPEN|") + kOpen + ">Items\r");
    Select(1, 6);
  }
  // A stored REPEAT around "Items" in its MASTER; the cursor on it.
  void StoredRepeat(const std::string& text) {
    const std::string master = "M" + text.substr(text.empty() ? 0 : 1);
    Build(std::string("<OPEN|") + kOpen + "><MASTER|" + master + "><REPEAT|" + text + ">Items\r<ENDREP|" + text +
          "><ENDMAST|" + master + ">\r");
    Select(3, 3);
  }
  std::string RepeatText() {
    const std::string comments = Comments();
    const size_t at = comments.find("[REPEAT");
    if (at == std::string::npos) return comments;
    const size_t start = comments.find('=', at) + 1;
    return comments.substr(start, comments.find(' ', start) - start);
  }
  int Add(const std::string& script) {
    EditorLauncher launcher;
    int result = -1;
    Edit(kEditorModeAdding, script, [&] { result = launcher.addRepeatCommand(nullptr); });
    return result;
  }
  int Modify(const std::string& script) {
    EditorLauncher launcher;
    int result = -1;
    Edit(kEditorModeChanging, script, [&] { result = launcher.runReplicatorEditor(nullptr); });
    return result;
  }
};

TEST_F(RepeatEditorTest, AddWritesTheRelationTheConditionAndTheSortKeys) {
  StoreTemplate();
  EXPECT_EQ(Add("dialog 427\n"
                "  tree 1663 shop Stock\n"
                "  check 1657 on\n"
                "  cell 1666 0 0 Self Heading\n"
                "  cell 1666 0 2 Literal\n"
                "  cell 1666 0 2 Lamp\n"
                "  cell 1669 0 0 Price\n"
                "  cell 1669 0 1\n"
                "  cell 1669 1 0 Heading\n"
                "  cell 1669 1 2\n"
                "  click ok\n"),
            1);
  EXPECT_EQ(RepeatText(), std::string(kStock) + kLampByPrice);
  EXPECT_EQ(MainText(), "{C}{C}{C}Items/{C}{C}//");
}

TEST_F(RepeatEditorTest, ChangingTheNameKeepsTheConditionAndTheKeysInTheirOrder) {
  StoredRepeat(std::string(kStock) + kLampByPrice);
  EXPECT_EQ(Modify("dialog 427\n  set 1665 thing\n  check 1710 on\n  click ok\n"), 1);
  EXPECT_EQ(RepeatText(), std::string("Q:thing:Shop:Thing:shop:Shop:Store:N=Stock:") + kLampByPrice);
}

TEST_F(RepeatEditorTest, TheProposedNameIsTheClassThenTheRelationThenNothing) {
  struct Case {
    const char* openName;
    const char* expected;
  };
  // A name already in scope is not proposed again.
  const Case cases[] = {{"shop", "R:Thing:"}, {"Thing", "R:Stock:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openName);
    Build(std::string("<OPEN|C:") + c.openName + ":Shop:Store:StoreName=^SMain>Items\r");
    Select(1, 6);
    EXPECT_EQ(Add(std::string("dialog 427\n  tree 1663 ") + c.openName + " Stock\n  click ok\n"), 1);
    EXPECT_EQ(RepeatText().rfind(c.expected, 0), 0u) << RepeatText();
  }
  // Both taken: the name stays empty and OK asks for one.
  Build("<OPEN|C:Thing:Shop:Store:StoreName=^SMain><OPEN|C:Stock:Shop:Store:StoreName=^SMain>Items\r");
  Select(2, 7);
  EXPECT_EQ(Add("dialog 427\n  tree 1663 Thing Stock\n  click ok\n  set 1665 \"a b\"\n  click ok\n"
                "  set 1665 items\n  click ok\n"
                "messagebox ok text \"" + Message(kMsgEnterObjectsName) + "\"\n"
                "messagebox ok text \"" + Message(kMsgRepeatNameHasBlank) + "\"\n"),
            1);
  EXPECT_EQ(RepeatText().rfind("R:items:Shop:Thing:Thing:", 0), 0u) << RepeatText();
}

// An IS row of a REPEAT offers the classes of its source, as a LIMIT's does,
// on purpose: refilling both trees as other rows do would leave it no class
// to pick (edit/README.md, Decisions).
TEST_F(RepeatEditorTest, AnIsRowOffersTheClassesOfItsSource) {
  StoreTemplate();
  EXPECT_EQ(Add("dialog 427\n"
                "  tree 1663 shop Stock\n"
                "  check 1657 on\n"
                "  cell 1666 0 1 IS\n"
                "  cell 1666 0 0 Self\n"
                "  cell 1666 0 2 Book\n"
                "  click ok\n"),
            1);
  EXPECT_EQ(RepeatText(), std::string(kStock) + "C:Shop:Book");
}

// The question before dropping a folded part is asked on purpose
// (edit/README.md, Decisions).
TEST_F(RepeatEditorTest, FoldingAwayAStoredConditionAsksBeforeDroppingIt) {
  StoredRepeat(std::string(kStock) + kLampByPrice);
  const std::string before = Comments();
  // No keeps the dialog open; Cancel then leaves the REPEAT as it was.
  EXPECT_EQ(Modify("dialog 427\n  check 1657 off\n  click ok\n  click cancel\n"
                   "messagebox no text \"" + Message(kMsgDropHiddenParts) + "\"\n"),
            0);
  EXPECT_EQ(Comments(), before);
  EXPECT_EQ(Modify("dialog 427\n  check 1657 off\n  click ok\n"
                   "messagebox yes text \"" + Message(kMsgDropHiddenParts) + "\"\n"),
            1);
  EXPECT_EQ(RepeatText(), kStock);
}

// The unique flag without keys is kept on purpose, so that a change does not
// drop it (edit/README.md, Decisions).
TEST_F(RepeatEditorTest, TheUniqueFlagIsKeptWithoutKeys) {
  StoreTemplate();
  EXPECT_EQ(Add("dialog 427\n  tree 1663 shop Stock\n  check 1657 on\n  check 1680 on\n  click ok\n"), 1);
  EXPECT_EQ(RepeatText(), std::string(kStock) + ":U:");
  // The new REPEAT stands in a MASTER: the cursor goes after the REPEAT's own mark.
  Select(3, 3);
  auto driver = Edit(kEditorModeChanging, "dialog 427\n  set 1665 again\n  click ok\n",
                     [&] { EditorLauncher().runReplicatorEditor(nullptr); });
  EXPECT_EQ(RepeatText(), "R:again:Shop:Thing:shop:Shop:Store:N=Stock::U:");
}

TEST_F(RepeatEditorTest, TheRowMenuOfTheGridsInsertsAndDeletesRows) {
  StoreTemplate();
  std::shared_ptr<vorm::win::ScriptedDriver> driver;
  // A key goes in before the title, then the price goes; the condition
  // grid, holding only the row for the next entry, offers only Insert.
  driver = Edit(kEditorModeAdding,
                "dialog 427\n"
                "  tree 1663 shop Stock\n"
                "  check 1657 on\n"
                "  cell 1669 0 0 Price\n"
                "  cell 1669 1 0 Heading\n"
                "  rclick 1669 #1\n"
                "  menu 4000\n"
                "  cell 1669 1 0 Code\n"
                "  rclick 1669 #0\n"
                "  menu 4001\n"
                "  rclick 1666 #0\n"
                "  menu cancel\n"
                "  click ok\n",
                [] { EXPECT_EQ(EditorLauncher().addRepeatCommand(nullptr), 1); });
  const std::string keys = RepeatText().substr(std::string(kStock).size());
  EXPECT_EQ(keys.find("Price"), std::string::npos) << keys;
  ASSERT_NE(keys.find("::Code"), std::string::npos) << keys;
  EXPECT_LT(keys.find("::Code"), keys.find("::Title")) << keys;
  std::vector<std::vector<int>> menus;
  for (const vorm::win::TranscriptEntry& shown : driver->Transcript()) {
    if (shown.kind != "menu") continue;
    menus.emplace_back();
    for (const vorm::win::ControlState& item : shown.controls) menus.back().push_back(item.id);
  }
  EXPECT_EQ(menus, (std::vector<std::vector<int>>{{4000, 4001}, {4000, 4001}, {4000}}));
}

TEST_F(RepeatEditorTest, ARecursionStepIsEditedInTheDialogAndChainedToTheRepeat) {
  StoreTemplate();
  // Books, then again the books of each book's writer.
  EXPECT_EQ(Add("dialog 427\n"
                "  tree 1663 shop Stock\n"
                "  select 1664 Book\n"
                "  click 1042\n"
                "  tree 1663 Book Writer Books\n"
                "  click ok\n"
                "  click ok\n"),
            1);
  const std::string text = RepeatText();
  const size_t bar = text.find('|');
  ASSERT_NE(bar, std::string::npos) << text;
  EXPECT_EQ(text.substr(0, bar), "R:Book:Shop:Book:shop:Shop:Store:N=Stock:");
  EXPECT_TRUE(std::regex_match(text.substr(bar + 1), std::regex("Book[0-9]{14}:Shop:Book:Book:Shop:Book:.*Books.*")))
      << text;
}

TEST_F(RepeatEditorTest, AStoredRecursionStepIsChangedKeptOrRemoved) {
  const std::string repeat = "R:Book:Shop:Book:shop:Shop:Store:N=Stock:";
  const std::string step = "Book1:Shop:Book:Book:Shop:Book:U=Author.N=Books:";
  struct Case {
    std::string steps;
    int result;
    std::string expected;
  } cases[] = {
      // Cancel on the step goes back to the REPEAT, which OK then keeps.
      {"  click 1042\n  click cancel\n  click ok\n", 1, repeat + "|" + step},
      {"  click 1042\n  click 10\n  click ok\n", 1, repeat},
      {"  click 1042\n  cell 1669 0 0 Pages\n  click ok\n  click ok\n", 1,
       repeat + "|" + step + "::F:Shop:Book::Pages"},
      // The step starts from the REPEAT under its new name, on purpose
      // (edit/README.md, Decisions).
      {"  set 1665 Volume\n  click ok\n", 1,
       "R:Volume:Shop:Book:shop:Shop:Store:N=Stock:|Book1:Shop:Book:Volume:Shop:Book:U=Author.N=Books:"},
      // An incomplete condition row keeps the dialog on the REPEAT.
      {"  cell 1666 0 0 Self Heading\n  click 1042\n  click cancel\n"
       "messagebox ok text \"" + Message(kMsgConditionRowIncomplete) + "\"\n",
       0, repeat + "|" + step},
      // So does a REPEAT that does not build, on purpose: its step would
      // have no name to start from (edit/README.md, Decisions).
      {"  set 1665 \"\"\n  click 1042\n  click cancel\n"
       "messagebox ok text \"" + Message(kMsgRepeatNameEmpty) + "\"\n",
       0, repeat + "|" + step},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    StoredRepeat(repeat + "|" + step);
    EXPECT_EQ(Modify("dialog 427\n" + c.steps), c.result);
    EXPECT_EQ(RepeatText(), c.expected);
  }
}

TEST_F(RepeatEditorTest, CancelLeavesTheDocumentExactlyAsItWas) {
  StoreTemplate();
  EXPECT_EQ(Add("dialog 427\n  tree 1663 shop Stock\n  check 1657 on\n  cell 1669 0 0 Price\n  click cancel\n"), 0);
  EXPECT_EQ(Comments(), std::string("[OPEN1]=") + kOpen);
  EXPECT_EQ(MainText(), "{C}Items//");
  StoredRepeat(std::string(kStock) + kLampByPrice);
  const std::string text = MainText(), comments = Comments();
  EXPECT_EQ(Modify("dialog 427\n  set 1665 other\n  cell 1669 0 2\n  click cancel\n"), 0);
  EXPECT_EQ(MainText(), text);
  EXPECT_EQ(Comments(), comments);
}

TEST_F(RepeatEditorTest, AStoredRepeatThatCannotBeShownIsReportedAndChangesNothing) {
  struct Case {
    std::string text;
    unsigned reason;
  };
  const Case cases[] = {
      {"R:broken", kMsgStoredRegionNotRead},
      {std::string(kStock) + "N==A:Shop:Thing::Title:SLamp", kMsgConditionNotInRows},
      // A source that is not in scope at the cursor.
      {"R:Thing:Shop:Thing:other:Shop:Store:N=Stock:", kMsgSourceNotInScope},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StoredRepeat(c.text);
    const std::string before = Comments();
    EXPECT_EQ(Modify("messagebox ok text \"" + Message(c.reason).substr(0, Message(c.reason).find('%')) + "\"\n"
                     "messagebox no text \"" + Message(kMsgRepeatContinueWithNew) + "\"\n"),
              0);
    EXPECT_EQ(Comments(), before);
  }
}

TEST_F(RepeatEditorTest, AddCommandReachesTheRepeatAndLimitEditorsByTheKindChosen) {
  struct Case {
    int radio;
    const char* editor;
    const char* expected;
  };
  const Case cases[] = {
      {1203, "dialog 427\n  tree 1663 shop Stock\n  click ok\n", "[REPEAT3]=R:Thing:"},
      {1652, "dialog 429\n  set 1665 main\n  click ok\n", "[LIMIT2]=S:main:Shop:Store:shop:Shop:Store::"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    StoreTemplate();
    EditorLauncher launcher;
    Edit(kEditorModeAdding, "dialog 415\n  radio " + std::to_string(c.radio) + "\n  click ok\n" + c.editor,
         [&] { EXPECT_EQ(launcher.addCommand(), 1); });
    EXPECT_NE(Comments().find(c.expected), std::string::npos) << Comments();
  }
}

// In a table a new REPEAT wraps a blank at the cursor and nothing else: no
// paragraph mark goes into the cell; a cancelled one leaves the cell as it was
// (its blank goes again on purpose: an add that added nothing changes nothing).
TEST_F(RepeatEditorTest, ARepeatAddedInATableCellTakesNoParagraphMarks) {
  BuildTable(std::string("<OPEN|") + kOpen + ">\r", 1, 2, "after\r");
  const std::string before = MainText();
  const size_t cell = before.find("r1c1");
  ASSERT_NE(cell, std::string::npos) << before;
  const int inCell = static_cast<int>(cell) + 2;
  struct Case {
    const char* editor;
    int result;
  };
  const Case cases[] = {{"dialog 427\n  click cancel\n", 0}, {"dialog 427\n  tree 1663 shop Stock\n  click ok\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Select(inCell, inCell);
    EditorLauncher launcher;
    Edit(kEditorModeAdding, std::string("dialog 415\n  radio 1203\n  click ok\n") + c.editor,
         [&] { EXPECT_EQ(launcher.addCommand(), c.result); });
    const std::string after = MainText();
    EXPECT_EQ(std::count(after.begin(), after.end(), '/'), std::count(before.begin(), before.end(), '/')) << after;
    if (c.result == 0) EXPECT_EQ(after, before);
    else EXPECT_NE(Comments().find("[REPEAT"), std::string::npos) << Comments();
  }
}

}  // namespace
}  // namespace edittest
