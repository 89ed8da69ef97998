// Values asked at generation time: which comparisons of a condition are
// listed, how they are labelled, and the dialog driven from an answers
// file: values typed, one missing, Enter while typing, Cancel.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "base/resources.h"
#include "commands/predicate.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "domains/attribute.h"
#include "domains/class.h"
#include "domains/relation.h"
#include "generator/prompts/promptcontroller.h"
#include "generator/prompts/promptdialog.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"

namespace {

using vorm::win::ScriptedDriver;

// Fills the function argument that a VormRelation constructor takes; it returns an empty object
// and leaves the status as it was.
VormObject NoObject(VormAbstractObject&, VormStatus&) { return VormObject(); }

// Each test runs with a small message table of its own, so that titles, headers and warnings have
// texts the expectations can spell out. The helpers build conditions and read them back.
class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each listed message gets the text "M" and its number, so an expected text such as "M54629"
    // tells which message was shown.
    std::string lines;
    for (unsigned id : {kMsgPromptAttributeHeader, kMsgPromptOperatorHeader, kMsgPromptValueHeader,
                        kMsgPromptInstructions, kMsgPromptValueMissing, kMsgRepeatCommandKind, kMsgLimitCommandKind,
                        kMsgBoxCaption})
      lines += std::to_string(id) + "\tM" + std::to_string(id) + "\n";
    // The caption pattern puts its second argument first, which is why the titles below read kind
    // and then name, as in "M56003 Docs". The separator is the dot between the parts of a row's
    // label.
    lines += std::to_string(kMsgPromptCaption) + "\t%2 %1\n" + std::to_string(kMsgPromptLabelSeparator) + "\t.\n";
    const std::string path = vorm::testing::WriteFile(vorm::testing::NewFolder("messages") + "/vorm.rsc", lines);
    // A fatal failure here keeps the test body from running with message texts that were not
    // loaded.
    ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
  }
  // The message table outlives the fixture, so it is reset to keep these texts out of later tests
  // in the same program.
  void TearDown() override { vorm::base::ResetResourceStrings(); }

  // "<source>.<relation alias>.<attribute alias>" compared with `right`.
  static RelationalExpression Compare(const char* source, const char* attribute, const Primary& right,
                                      int op = EqualOperator, const char* relation = nullptr) {
    VormAttribute attr(attribute, 2, VormClass::undefinedClass());
    // The alias differs from the name, so the expected "NameAlias" shows that the label is built
    // from the alias.
    attr.setAlias(VormString(std::string(attribute) + "Alias"));
    RelationPath path;
    if (relation != nullptr) {
      VormRelation step(VormClass::undefinedClass(), relation, VormClass::undefinedClass(), &NoObject);
      step.setAlias(VormString(std::string(relation) + "Alias"));
      path.Append(step);
      // An is-a step names no part of the label.
      path.Append(VormRelation(VormClass::undefinedClass(), VormClass::undefinedClass(), 0));
    }
    // Without a source the primary receives a null pointer, not the address of this empty name.
    // The expected label of such a comparison then starts with the command's own name:
    // "Docs.FolderAlias.TitleAlias".
    const VormString name(source == nullptr ? "" : source);
    return RelationalExpression(AttributePrimary(attr, path, VormClass::undefinedClass(), source ? &name : nullptr),
                                right, op);
  }
  // The right operand that makes a comparison a prompted one: a constant whose text is exactly the
  // prompt marker.
  static ConstantPrimary Marker() { return ConstantPrimary(VormValue(PromptMarker(), false)); }
  static ConstantPrimary Text(const char* text) { return ConstantPrimary(VormValue(VormString(text), false)); }
  static ConstantPrimary Number(double n) { return ConstantPrimary(VormValue(n)); }

  // The command is named "Docs"; that name is expected in the dialog title and in front of labels
  // that have no source.
  static Stipulator Limit(const Predicate& condition) {
    return Stipulator("Docs", VormClass::undefinedClass(), "Files", VormClass::undefinedClass(), RelationPath(),
                      &condition);
  }
  // The constants of the comparisons along the logical chain, as texts.
  static std::vector<std::string> Constants(const GeneralPredicate& condition) {
    // Follows the same route as the controller: the left operand counts as one entry and the loop
    // goes on into the right one, so A AND (B AND C) gives A, B, C. The last node is not logical
    // and is its own entry.
    std::vector<std::string> out;
    GeneralPredicate node = condition;
    for (;;) {
      const bool logical = node.typeId() == LogicalExpression::classId();
      const GeneralPredicate head = logical ? node.getLeft() : node;
      // A plain comparison gives its bare constant. Any other entry is put in parentheses, so the
      // expectations can tell a value under NOT or in parentheses from one the walk reaches.
      if (head.typeId() == RelationalExpression::classId())
        out.push_back(head.getRightPrimary().getValue().toString().str());
      else
        out.push_back("(" + ConstantsInside(head) + ")");
      if (!logical) break;
      node = node.getRight();
    }
    return out;
  }
  // Removes one level of NOT or parentheses. What lies inside must itself be a comparison, because
  // its right primary is read without a further check.
  static std::string ConstantsInside(const GeneralPredicate& node) {
    const GeneralPredicate inner =
        node.typeId() == NotExpression::classId() ? node.getOperand() : node.getInner();
    return inner.getRightPrimary().getValue().toString().str();
  }
  // The rows the dialog showed when it opened, "label | operator | value".
  static std::vector<std::string> ShownRows(const ScriptedDriver& driver) {
    // The search stops at the first transcript entry that holds the list. The rows therefore still
    // read "Click here to add", although the script types values afterwards.
    for (const vorm::win::TranscriptEntry& entry : driver.Transcript())
      for (const vorm::win::ControlState& control : entry.controls)
        if (control.id == kPromptList) return control.items;
    return {};
  }
};

}  // namespace

// Codes 0 to 7 have texts; 8, 9 and -1 check both sides of that range, where the result must be
// empty and not a read outside a table.
TEST(PromptOperators, EveryCodeHasItsTextAndOthersNone) {
  const char* texts[] = {"=", "!=", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "", ""};
  for (int code = 0; code < 10; ++code) EXPECT_EQ(PromptOperatorText(code), texts[code]) << code;
  EXPECT_EQ(PromptOperatorText(-1), "");
}

// Four of the five comparisons carry the marker, but just two become rows: Name, and Title at the
// end of the chain. Those under NOT and in parentheses must come through unchanged.
TEST_F(PromptTest, OnlyComparisonsAlongTheChainAreAskedAndTheirValuesApplied) {
  // A prompted comparison, a number, one under NOT and one in parentheses,
  // then one with a relation on its path and an operator code out of range.
  const LogicalExpression condition(
      Compare("Files", "Name", Marker()),
      LogicalExpression(Compare("Files", "Size", Number(5), GreaterOperator),
                        LogicalExpression(NotExpression(Compare("Files", "Kind", Marker())),
                                          LogicalExpression(ParenExpression(Compare(nullptr, "Owner", Marker())),
                                                            Compare(nullptr, "Title", Marker(), NoRelationalOperator,
                                                                    "Folder"),
                                                            OrOperator),
                                          AndOperator),
                        AndOperator),
      AndOperator);
  Stipulator limit = Limit(condition);
  VormPromptController controller(limit);
  ASSERT_TRUE(controller.hasPrompts());
  ASSERT_NE(controller.dialog(), nullptr);
  EXPECT_EQ(controller.dialog()->getTitle().str(), "M56003 Docs");

  // Selecting a row opens its editor, which the following set types into; selecting row 1 also
  // ends the edit of row 0. OnOK closes the dialog when no edit is open, so the edit of row 1 must
  // already have ended through the editor's loss of focus when the single click arrives.
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 1508\n"
      "  select 1735 #0\n"
      "  set 1701 \"report.txt\"\n"
      "  select 1735 #1\n"
      "  set 1701 \"Guide\"\n"
      "  click ok\n");
  EXPECT_EQ(controller.runDialog(), IDOK);
  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  // Rows are numbered by prompt, not by position in the condition: Title is the fifth comparison
  // but row 1. Its operator code has no text, so that column is empty.
  EXPECT_EQ(ShownRows(*driver), (std::vector<std::string>{"Files.NameAlias | = | Click here to add",
                                                          "Docs.FolderAlias.TitleAlias |  | Click here to add"}));
  EXPECT_TRUE(controller.dialog()->accepted());
  ASSERT_TRUE(limit.hasCondition());
  const std::string marker = PromptMarker().str();
  // "5.000" is the text form of the number 5, which was never asked for. The two markers in
  // parentheses were not listed and so remain.
  EXPECT_EQ(Constants(limit.getCondition()),
            (std::vector<std::string>{"report.txt", "5.000", "(" + marker + ")", "(" + marker + ")", "Guide"}));
  EXPECT_FALSE(controller.hasPrompts()) << "no marker is left to ask for along the chain";
}

// The chain starts with an entry that has no prompt and is not a plain comparison; the walk must
// pass it and still find both markers behind it.
TEST_F(PromptTest, ANegationBeforeThePromptsDoesNotHideThem) {
  const LogicalExpression condition(NotExpression(Compare("Files", "Kind", Text("dir"))),
                                    LogicalExpression(Compare("Files", "Name", Marker()),
                                                      Compare("Files", "Size", Marker(), LessOperator), AndOperator),
                                    AndOperator);
  Replicator repeat("Rows", false, VormClass::undefinedClass(), "Files", VormClass::undefinedClass(), RelationPath(),
                    false, &condition, nullptr, 0);
  VormPromptController controller(repeat);
  ASSERT_TRUE(controller.hasPrompts());
  EXPECT_EQ(controller.dialog()->getTitle().str(), "M56002 Rows");
  vorm::testing::ScriptDialogs(
      "dialog 1508\n"
      "  select 1735 #0\n  set 1701 \"a*\"\n"
      "  select 1735 #1\n  set 1701 \"100\"\n"
      "  click ok\n");
  EXPECT_EQ(controller.runDialog(), IDOK);
  // "(dir)" is the constant under NOT, untouched. The typed 100 reads back as "100" and not
  // "100.000", since it is stored as text.
  EXPECT_EQ(Constants(repeat.getCondition()), (std::vector<std::string>{"(dir)", "a*", "100"}));
}

// Row 1 gets a value and row 0 none, so the first OK finds row 0, warns and leaves the dialog open
// for the Cancel that follows.
TEST_F(PromptTest, AMissingValueKeepsTheDialogOpenAndCancelChangesNothing) {
  const LogicalExpression condition(Compare("Files", "Name", Marker()), Compare("Files", "Size", Marker()),
                                    AndOperator);
  Stipulator limit = Limit(condition);
  VormPromptController controller(limit);
  ASSERT_TRUE(controller.hasPrompts());
  // The messagebox entry answers the warning that comes up between the two clicks, although it
  // stands last in the script.
  auto driver = vorm::testing::ScriptDialogs(
      "dialog 1508\n"
      "  select 1735 #1\n  set 1701 \"10\"\n"
      "  click ok\n"
      "  click cancel\n"
      "messagebox ok text M54629\n");
  EXPECT_EQ(controller.runDialog(), IDCANCEL);
  EXPECT_FALSE(controller.dialog()->accepted());
  const std::string marker = PromptMarker().str();
  // The 10 typed into row 1 is lost as well: values reach the condition through applyValues, which
  // OnOK calls once no row is empty.
  EXPECT_EQ(Constants(limit.getCondition()), (std::vector<std::string>{marker, marker}));
}

TEST_F(PromptTest, NoConditionOrNoPromptOpensNoDialog) {
  // This constructor takes no condition, which is the case where no dialog object exists and
  // runDialog returns -1.
  Stipulator plain("Docs", VormClass::undefinedClass(), "Files", VormClass::undefinedClass(), false);
  VormPromptController none(plain);
  EXPECT_FALSE(none.hasPrompts());
  EXPECT_EQ(none.dialog(), nullptr);
  EXPECT_EQ(none.runDialog(), -1);

  // A single comparison with an ordinary constant: there is a condition to walk, but nothing in it
  // to ask for.
  const RelationalExpression fixed = Compare("Files", "Name", Text("a"));
  Stipulator limit = Limit(fixed);
  VormPromptController controller(limit);
  EXPECT_FALSE(controller.hasPrompts());
}
