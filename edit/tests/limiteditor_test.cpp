// The LIMIT editor over a real template and the test domain Shop: adding a
// LIMIT with a condition through the launcher, changing one, what is
// refused and why, stored LIMITs that cannot be shown, and Cancel.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/settingstore.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/tests/edit_support.h"

namespace edittest {
namespace {

class LimitEditorTest : public EditorTest {
 protected:
  // An OPEN on Ann, then "Report" as the text a new LIMIT goes around.
  void PersonTemplate() {
    Build("<OPEN|C:p:Shop:Person:Name=^SAnn>Report\r");
    Select(1, 7);
  }
  // A LIMIT "adult" on Ann whose condition is `condition`, around "Report".
  void StoredLimit(const std::string& condition) {
    const std::string limit = "S:adult:Shop:Person:p:Shop:Person::" + condition;
    Build("<OPEN|C:p:Shop:Person:Name=^SAnn><LIMIT|" + limit + ">Report\r<ENDLIM|" + limit + ">\r");
    Select(2, 2);
  }
  std::string Limit(const std::string& condition) {
    return "S:adult:Shop:Person:p:Shop:Person::" + condition;
  }
  std::string Stored(const std::string& condition) {
    const std::string limit = Limit(condition);
    return "[OPEN1]=C:p:Shop:Person:Name=^SAnn [LIMIT2]=" + limit + " [ENDLIM3]=" + limit;
  }
  int Add(const std::string& script) {
    EditorLauncher launcher;
    int result = -1;
    Edit(kEditorModeAdding, script, [&] { result = launcher.addLimitCommand(nullptr); });
    return result;
  }
  int Modify(const std::string& script) {
    EditorLauncher launcher;
    int result = -1;
    Edit(kEditorModeChanging, script, [&] { result = launcher.runStipulatorEditor(nullptr); });
    return result;
  }
};

constexpr const char* kAgeAtLeast18 = ">=A:Shop:Person::Age:N18.000";

TEST_F(LimitEditorTest, AddWrapsTheSelectionInALimitWithItsCondition) {
  PersonTemplate();
  EXPECT_EQ(Add("dialog 429\n"
                "  set 1665 adult\n"
                "  cell 1666 0 0 Self Age\n"
                "  cell 1666 0 1 \">=\"\n"
                "  cell 1666 0 2 Literal\n"
                "  cell 1666 0 2 18\n"
                "  click ok\n"),
            1);
  EXPECT_EQ(Comments(), Stored(kAgeAtLeast18));
  EXPECT_EQ(MainText(), "{C}{C}Report/{C}//");
}

TEST_F(LimitEditorTest, RowsJoinedByOrReadBackInTheSameOrderWhenChanged) {
  PersonTemplate();
  // Rows are numbered from the bottom: the row entered last is the first comparison.
  Add("dialog 429\n"
      "  set 1665 adult\n"
      "  select 1686 OR\n"
      "  cell 1666 0 0 Self Age\n"
      "  cell 1666 0 2 Literal\n"
      "  cell 1666 0 2 40\n"
      "  cell 1666 1 0 p Name\n"
      "  cell 1666 1 2 Self Email\n"
      "  click ok\n");
  const std::string comments = Comments();
  ASSERT_NE(comments.find("[LIMIT2]=S:adult:Shop:Person:p:Shop:Person::O"), std::string::npos) << comments;
  // Changing only the name keeps the condition exactly.
  const std::string before = comments.substr(comments.find("[LIMIT2]=") + 9);
  Select(2, 2);
  EXPECT_EQ(Modify("dialog 429\n  set 1665 grown\n  click ok\n"), 1);
  std::string expected = before.substr(0, before.find(" [ENDLIM3]"));
  expected.replace(expected.find("adult"), 5, "grown");
  EXPECT_NE(Comments().find("[LIMIT2]=" + expected), std::string::npos) << Comments();
}

TEST_F(LimitEditorTest, OkRefusesAnEmptyNameANameWithABlankAndAnIncompleteRow) {
  PersonTemplate();
  EXPECT_EQ(Add("dialog 429\n"
                "  set 1665 \"\"\n"
                "  click ok\n"
                "  set 1665 \"two words\"\n"
                "  click ok\n"
                "  set 1665 adult\n"
                "  cell 1666 0 0 Self Age\n"
                "  click ok\n"
                "  cell 1666 0 2 Literal\n"
                "  cell 1666 0 2 18\n"
                "  click ok\n"
                "messagebox ok text \"" + Message(kMsgEnterObjectsName) + "\"\n"
                "messagebox ok text \"" + Message(kMsgLimitNameHasBlank) + "\"\n"
                "messagebox ok text \"" + Message(kMsgConditionRowIncomplete) + "\"\n"),
            1);
  EXPECT_EQ(Comments(), Stored("==A:Shop:Person::Age:N18.000"));
}

// The general message is followed by the row's own reason on purpose, and a
// prompt is taken for text attributes only (edit/README.md, Decisions).
TEST_F(LimitEditorTest, ComparisonsThatCannotBeBuiltAreRefusedWithTheirReason) {
  struct Case {
    const char* valueSteps;
    unsigned reason;
  };
  const Case cases[] = {
      // A number compared with a text attribute.
      {"  cell 1666 0 2 Self Name\n", kMsgComparisonTypesDiffer},
      // A value asked for at generation time comes as text.
      {"  cell 1666 0 3\n", kMsgPromptNeedsText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valueSteps);
    PersonTemplate();
    const std::string before = Comments();
    EXPECT_EQ(Add(std::string("dialog 429\n  set 1665 adult\n  cell 1666 0 0 Self Age\n") + c.valueSteps +
                  "  click ok\n  click cancel\n"
                  "messagebox ok text \"" + Message(c.reason) + "\"\n"),
              0);
    EXPECT_EQ(Comments(), before);
    EXPECT_EQ(MainText(), "{C}Report//");
  }
}

TEST_F(LimitEditorTest, APromptedTextValueIsStoredAndShownAsAPromptAgain) {
  PersonTemplate();
  Add("dialog 429\n"
      "  set 1665 named\n"
      "  cell 1666 0 0 Self Name\n"
      "  cell 1666 0 3\n"
      "  click ok\n");
  const std::string comments = Comments();
  ASSERT_NE(comments.find("[LIMIT2]=S:named:Shop:Person:p:Shop:Person::==A:Shop:Person::Name:S"), std::string::npos)
      << comments;
  // Shown again, the row is marked and its value cannot be typed.
  Select(2, 2);
  auto driver = Edit(kEditorModeChanging,
                     "dialog 429\n  cell 1666 0 2\n  click ok\n"
                     "messagebox ok text \"" + Message(kMsgPromptedValueFixed) + "\"\n",
                     [&] { EditorLauncher().runStipulatorEditor(nullptr); });
  EXPECT_EQ(Comments(), comments);
}

// A condition the rows cannot show is reported on purpose, not shown in
// part and rewritten on OK (edit/README.md, Decisions).
TEST_F(LimitEditorTest, AStoredLimitThatCannotBeShownIsReportedAndChangesNothing) {
  struct Case {
    std::string condition;
    unsigned reason;
  };
  const Case cases[] = {
      // AND and OR mixed: the rows have one connector.
      {"OA==A:Shop:Person::Age:N1.000:==A:Shop:Person::Age:N2.000:==A:Shop:Person::Age:N3.000", kMsgConditionNotInRows},
      {"N==A:Shop:Person::Age:N1.000", kMsgConditionNotInRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    StoredLimit(c.condition);
    const std::string before = Comments();
    ASSERT_NE(before.find(c.condition), std::string::npos) << before;
    EXPECT_EQ(Modify("messagebox ok text \"" + Message(c.reason) + "\"\n"
                     "messagebox no text \"" + Message(kMsgLimitContinueWithNew) + "\"\n"),
              0);
    EXPECT_EQ(Comments(), before);
  }
}

TEST_F(LimitEditorTest, OmitAndUnreadableLimitsAreReportedAndMayBeReplaced) {
  const std::string omit = "S:Omit_r:Shop:Thing:r:Shop:Thing:..OMIT";
  Build("<OPEN|C:p:Shop:Person:Name=^SAnn><LIMIT|" + omit + ">Report\r<ENDLIM|" + omit + ">\r");
  Select(2, 2);
  const std::string before = Comments();
  EXPECT_EQ(Modify("messagebox ok text \"" + Message(kMsgOmitNotEditable) + "\"\n"
                   "messagebox no text \"" + Message(kMsgLimitContinueWithNew) + "\"\n"),
            0);
  EXPECT_EQ(Comments(), before);
  // Answering yes starts a new LIMIT in the old one's place.
  Build("<OPEN|C:p:Shop:Person:Name=^SAnn><LIMIT|S:broken>Report\r<ENDLIM|S:broken>\r");
  Select(2, 2);
  EXPECT_EQ(Modify("messagebox ok\n"
                   "messagebox yes text \"" + Message(kMsgLimitContinueWithNew) + "\"\n"
                   "dialog 429\n  set 1665 adult\n  click ok\n"),
            1);
  EXPECT_EQ(Comments(), "[OPEN1]=C:p:Shop:Person:Name=^SAnn [LIMIT2]=" + Limit("") + " [ENDLIM3]=" + Limit(""));
}

TEST_F(LimitEditorTest, CancelLeavesTheDocumentExactlyAsItWas) {
  StoredLimit(kAgeAtLeast18);
  const std::string text = MainText(), comments = Comments();
  EXPECT_EQ(Modify("dialog 429\n  set 1665 other\n  cell 1666 0 2 Literal\n  cell 1666 0 2 3\n  click cancel\n"), 0);
  EXPECT_EQ(MainText(), text);
  EXPECT_EQ(Comments(), comments);
  PersonTemplate();
  EXPECT_EQ(Add("dialog 429\n  set 1665 adult\n  click cancel\n"), 0);
  EXPECT_EQ(MainText(), "{C}Report//");
  EXPECT_EQ(Comments(), "[OPEN1]=C:p:Shop:Person:Name=^SAnn");
}

TEST_F(LimitEditorTest, ASubclassChosenNamesTheLimitAndThePathFollowsTheRelations) {
  const std::string repeat = "R:item:Shop:Thing:shop:Shop:Store:N=Stock:";
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain><REPEAT|" + repeat + ">Item\r<ENDREP|" + repeat + ">\r");
  Select(2, 6);
  // The reached class is offered with its subclasses; a subclass names the LIMIT.
  EXPECT_EQ(Add("dialog 429\n"
                "  tree 1663 item Self\n"
                "  select 1664 Book\n"
                "  click ok\n"),
            1);
  const std::string comments = Comments();
  EXPECT_NE(comments.find("[LIMIT3]=S:Book:Shop:Book:item:Shop:Thing::"), std::string::npos) << comments;
}

TEST_F(LimitEditorTest, AnIsRowTestsTheClassAndCannotBeAskedFor) {
  PersonTemplate();
  EXPECT_EQ(Add("dialog 429\n"
                "  set 1665 ann\n"
                "  cell 1666 0 1 IS\n"
                "  cell 1666 0 3\n"
                "  cell 1666 0 0 Self\n"
                "  cell 1666 0 2 Person\n"
                "  click ok\n"
                "messagebox ok text \"" + Message(kMsgIsCannotBePrompted) + "\"\n"),
            1);
  const std::string comments = Comments();
  const std::string limit = "S:ann:Shop:Person:p:Shop:Person::C:Shop:Person";
  ASSERT_NE(comments.find("[LIMIT2]=" + limit), std::string::npos) << comments;
  // It reads back into the same row.
  Select(2, 2);
  EXPECT_EQ(Modify("dialog 429\n  click ok\n"), 1);
  EXPECT_EQ(Comments(), comments);
}

TEST_F(LimitEditorTest, ChangingARowToIsAsksForWhatIsOffersAgain) {
  PersonTemplate();
  // Self.Age is no choice of an IS row: the row is incomplete until both cells are picked again.
  EXPECT_EQ(Add("dialog 429\n"
                "  set 1665 ann\n"
                "  cell 1666 0 0 Self Age\n"
                "  cell 1666 0 2 Literal\n"
                "  cell 1666 0 2 18\n"
                "  cell 1666 0 1 IS\n"
                "  click ok\n"
                "  cell 1666 0 0 Self\n"
                "  cell 1666 0 2 Person\n"
                "  click ok\n"
                "messagebox ok text \"" + Message(kMsgConditionRowIncomplete) + "\"\n"),
            1);
  EXPECT_NE(Comments().find("[LIMIT2]=S:ann:Shop:Person:p:Shop:Person::C:Shop:Person"), std::string::npos)
      << Comments();
}

TEST_F(LimitEditorTest, WithoutThePromptColumnTheGridHasThreeColumns) {
  BindSettingOverride(VormString("HelmswayApplication"), VormString("true"));
  PersonTemplate();
  auto driver = Edit(kEditorModeAdding, "dialog 429\n  click cancel\n",
                     [&] { EditorLauncher().addLimitCommand(nullptr); });
  const auto transcript = driver->Transcript();
  ASSERT_FALSE(transcript.empty());
  for (const auto& control : transcript.front().controls)
    if (control.id == 1666) {
      ASSERT_EQ(control.items.size(), 1u);
      EXPECT_EQ(control.items[0], "Click here to add | = | Click here to add");
    }
}

TEST_F(LimitEditorTest, OmitAndOtherwiseAreWrittenForTheRepeatTheyFollow) {
  const std::string repeat = "Thing:Shop:Thing:shop:Shop:Store:N=Stock:";
  const std::string open = "<OPEN|C:shop:Shop:Store:StoreName=^SMain>a";
  const std::string bare = open + "<REPEAT|R:" + repeat + ">Items\r<ENDREP|R:" + repeat + ">b\rz\r";
  // As the REPEAT editor writes it: in its MASTER, where an OMIT looks on
  // purpose (the element's children alone hold no REPEAT then).
  const std::string inMaster = open + "<MASTER|M:" + repeat + "><REPEAT|R:" + repeat + ">Items\r<ENDREP|R:" + repeat +
                               "><ENDMAST|M:" + repeat + ">b\rz\r";
  struct Case {
    const std::string& layout;
    int radio;
    int start, end;
    const char* expected;
  };
  // OMIT: the selection holds the REPEAT; OTHERWISE: the REPEAT stands before it.
  const Case cases[] = {
      {bare, 1653, 1, 11, "S:Omit_Thing:Shop:Thing:Thing:Shop:Thing:..OMIT"},
      {bare, 1654, 12, 13, "S:Otherwise_Thing:Shop:Thing:Thing:Shop:Thing:..OTHERWISE"},
      {inMaster, 1653, 1, 13, "S:Omit_Thing:Shop:Thing:Thing:Shop:Thing:..OMIT"},
      {inMaster, 1654, 14, 15, "S:Otherwise_Thing:Shop:Thing:Thing:Shop:Thing:..OTHERWISE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Build(c.layout);
    Select(c.start, c.end);
    EditorLauncher launcher;
    Edit(kEditorModeAdding, "dialog 415\n  radio " + std::to_string(c.radio) + "\n  click ok\n",
         [&] { EXPECT_EQ(launcher.addCommand(), 1); });
    EXPECT_NE(Comments().find(std::string("=") + c.expected), std::string::npos) << Comments();
  }
}

TEST_F(LimitEditorTest, OmitAndOtherwiseWithoutARepeatAreRefusedAndChangeNothing) {
  struct Case {
    int radio;
    unsigned reason;
  };
  const Case cases[] = {{1653, kMsgOmitWithoutRepeat}, {1654, kMsgOtherwiseWithoutRepeat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    Build("Report\r");
    Select(0, 6);
    const std::string text = MainText();
    EditorLauncher launcher;
    Edit(kEditorModeAdding,
         "dialog 415\n  radio " + std::to_string(c.radio) + "\n  click ok\n"
         "messagebox ok text \"" + Message(c.reason) + "\"\n",
         [&] { EXPECT_EQ(launcher.addCommand(), 0); });
    EXPECT_EQ(Comments(), "");
    EXPECT_EQ(MainText(), text);
  }
}

}  // namespace
}  // namespace edittest
