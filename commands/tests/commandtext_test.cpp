// The readable lines of stored commands, on the Shop test domain: each kind
// built from its stored text, its fallbacks when it cannot be built, and the
// conditions, values and sort keys that commands share.
#include "commands/commandtext.h"

#include <gtest/gtest.h>

#include <string>

#include "base/resources.h"
#include "base/status.h"
#include "commands/predicate.h"
#include "commands/primary.h"
#include "commands/sortkey.h"
#include "domains/tests/testdomains.h"
#include "domains/value.h"

namespace {

// The four wrappers share one signature, so a table row can point to whichever renderer it needs
// and compare plain strings.
std::string Open(const std::string& stored) { return RenderOpenText(stored).str(); }
std::string Display(const std::string& stored) { return RenderDisplayText(stored).str(); }
std::string Repeat(const std::string& stored) { return RenderRepeatText(stored).str(); }
std::string Limit(const std::string& stored) { return RenderLimitText(stored).str(); }

// A stored command, the renderer of its kind, and the line it should give.
struct Rendered {
  std::string (*render)(const std::string&);
  const char* stored;
  const char* shown;
};

// The Shop domain's aliases (Title reads Heading, Author reads Writer) show
// that a line names what the user sees, not the stored names; the patterns
// are the shipped messages, as a user reads them.
class CommandTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal on purpose: if the messages cannot be loaded, the test body is skipped instead of
    // failing on one line after another.
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SHIPPED_HOME "/domains/vorm.rsc"));
    vorm::testing::ResetDomains();
    vorm::testing::MakeShopDomain();
  }
  // Runs even when SetUp stopped early, so a failed load does not leave its state to the next
  // test.
  void TearDown() override {
    vorm::testing::ResetDomains();
    vorm::base::ResetResourceStrings();
  }

  // The text of a condition given by its stored image.
  static std::string Condition(const std::string& image) {
    // The predicate is given a variable of its own, as the stored commands do with their body, and
    // `image` stays whole for the failure message.
    VormStatus status;
    VormString text(image);
    GeneralPredicate predicate(status, text);
    // EXPECT, because the ASSERT macros cannot be used in a function that returns a value. After a
    // failure the text is still rendered, but with the failed status.
    EXPECT_TRUE(status.isOk()) << image << ": " << status.getText().str();
    return RenderExpressionText(status, predicate).str();
  }
};

TEST_F(CommandTextTest, EachStoredKindReadsAsOneLine) {
  // In "F:b:Shop:Book:U=Author:Name:SLAA:" the step U=Author reads .Writer and the attribute Name
  // follows it, while an empty path field leaves just the source and the attribute. In a REPEAT
  // the key code NR reads "numeric reverse", and a U in the field before the keys reads "unique".
  const Rendered cases[] = {
      {Open, "C:shop:Shop:Store:StoreName=^SMain",
       "OPEN shop on Shop Store"},
      {Display, "F:b:Shop:Book::Title:SUAA:",
       "DISPLAY b.Heading"},
      {Display, "F:b:Shop:Book:U=Author:Name:SLAA:",
       "DISPLAY b.Writer.Name"},
      {Repeat, "R:r:Shop:Thing:shop:Shop:Store:N=Stock:",
       "REPEAT r over Thing along shop.Stock"},
      {Repeat,
       "R:r:Shop:Book:shop:Shop:Store:N=Stock:<A:Shop:Thing::Price:N10.000",
       "REPEAT r over Book along shop.Stock where <Self>.Price < \"10.000\""},
      {Repeat,
       "R:r:Shop:Thing:shop:Shop:Store:N=Stock:::NR:Shop:Thing::Version",
       "REPEAT r over Thing along shop.Stock sorted by numeric reverse <Self>.Version"},
      {Repeat,
       "R:r:Shop:Thing:shop:Shop:Store:N=Stock::U::Shop:Thing::InStock",
       "REPEAT r over Thing along shop.Stock sorted by unique <Self>.InStock"},
      {Limit,
       "S:lim:Shop:Person:b:Shop:Book:U=Author:>A:Shop:Person::Age:N30.000",
       "LIMIT lim to Person along b.Writer where <Self>.Age > \"30.000\""},
      {Limit, "S:lim:Shop:Book:b:Shop:Book::",
       "LIMIT lim to Book along b"},
      // OMIT and OTHERWISE show only whom they follow.
      {Limit, "S:m:Shop:Book:more:Shop:Book:..OMIT",
       "LIMIT OMIT after more"},
      {Limit, "S:m:Shop:Book:more:Shop:Book:..OTHERWISE",
       "LIMIT OTHERWISE after more"},
  };
  // The stored text is added to the message to tell which row failed; EXPECT lets the remaining
  // rows run.
  for (const auto& c : cases) EXPECT_EQ(c.render(c.stored), c.shown) << c.stored;
}

TEST_F(CommandTextTest, ASortByThreeKeysShowsTheFirstOnly) {
  // The keys are parted by commas. Title and Price leave no trace in the line, not even a sign
  // that more keys follow.
  EXPECT_EQ(RenderRepeatText("R:r:Shop:Thing:shop:Shop:Store:N=Stock:::NR:Shop:Thing::Version,F:Shop:Thing::Title,"
                             "A:Shop:Thing::Price"),
            "REPEAT r over Thing along shop.Stock sorted by numeric reverse <Self>.Version");
}

TEST_F(CommandTextTest, AChainedRepeatNamesItsChainInTheHead) {
  const std::string shown =
      RenderRepeatText("R:books:Shop:Book:b:Shop:Book:U=Author.N=Books:|x:Shop:Book:b:Shop:Book:U=Author.N=Books:")
          .str();
  // rfind from position 0 is a test for a prefix, so only the head is fixed here. The command x
  // after the bar must not change it.
  EXPECT_EQ(shown.rfind("REPEAT books (chained) over Book", 0), 0u) << shown;
}

TEST_F(CommandTextTest, ACommandThatCannotBeBuiltIsStillShown) {
  // With no domain to ask for aliases, the step U=Author reads Author here, where the Shop domain
  // gives Writer. The bare "LIMIT " keeps its trailing space, both for an unknown domain and for
  // an empty text.
  const Rendered cases[] = {
      // A domain that is not loaded: OPEN shows what is stored.
      {Open, "C:w:Nowhere:Thing:Code=^Sx",
       "C:w:Nowhere:Thing:Code=^Sx"},
      // DISPLAY and REPEAT read what they can from the text alone.
      {Display, "F:b:Nowhere:Book:U=Author:Name:SLAA:",
       "DISPLAY b.Author.Name"},
      {Repeat, "R:r:Nowhere:Thing:shop:Nowhere:Store:N=Stock:",
       "REPEAT r over Thing along shop.Stock"},
      // A LIMIT has nothing to read from.
      {Limit, "S:l:Nowhere:Book:b:Nowhere:Book::",
       "LIMIT "},
      {Limit, "", "LIMIT "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.render(c.stored), c.shown) << c.stored;
}

TEST_F(CommandTextTest, ConditionsReadAsTheirOperatorsAndValues) {
  // An image puts the operator first, then its operands: A joins two conditions parted by a colon,
  // O does so for OR, N negates and P brackets. An empty name after the operand's A reads <Self>,
  // while "At:" reads t. Numbers are shown with three decimals, so N2 becomes "2.000" and N0.5
  // becomes "0.500". The IN list ends in a space, which is part of the expected text.
  const struct {
    const char* image;
    const char* shown;
  } cases[] = {
      {"==A:Shop:Thing::Title:Sabc", "<Self>.Heading = \"abc\""},
      {"!=A:Shop:Thing::Title:S", "<Self>.Heading != \"\""},
      {"<=A:Shop:Thing::Price:N2", "<Self>.Price <= \"2.000\""},
      {">=A:Shop:Thing::Price:N0.5", "<Self>.Price >= \"0.500\""},
      {"=~At:Shop:Thing::Title:S\\x5Ea", "t.Heading LIKE \"^a\""},
      {"!~At:Shop:Thing::Title:Sa", "t.Heading NOT LIKE \"a\""},
      {"==A:Shop:Thing::InStock:T", "<Self>.InStock = \"TRUE\""},
      {"==A:Shop:Thing::InStock:F", "<Self>.InStock = \"FALSE\""},
      {"==At:Shop:Thing::Picture:Gpic.wmf", "t.Picture = \"<graphic>\""},
      // A value asked for at generation time.
      {"==A:Shop:Thing::Title:S\\x06", "<Self>.Heading = <PROMPT>"},
      {"==Ab:Shop:Book:U=Author:Name:SAnn", "b.Writer.Name = \"Ann\""},
      {"IAdoc:Shop:Thing::Code:SA,SB", "doc.Code IN [\"A\", \"B\"] "},
      // NOT (InStock) AND ((Price < 10) OR Price >= 100): a negation is not
      // shown, brackets are dropped.
      {"AN==A:Shop:Thing::InStock:T:OP<A:Shop:Thing::Price:N10:>=A:Shop:Thing::Price:N100",
       "<Expression type not supported> AND <Self>.Price < \"10.000\" OR <Self>.Price >= \"100.000\""},
      {"A==A:Shop:Thing::InStock:T:==A:Shop:Thing::Price:N1", "<Self>.InStock = \"TRUE\" AND <Self>.Price = \"1.000\""},
      {"Cb,Shop,Book:Shop:Novel", "b IS Novel"},
      {"C:Shop:Novel", "<Self> IS Novel"},
      {"N==A:Shop:Thing::Title:Sx", "<Expression type not supported>"},
      {"P==A:Shop:Thing::Title:Sx", "<Self>.Heading = \"x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Condition(c.image), c.shown) << c.image;
}

TEST_F(CommandTextTest, OperatorsOutsideTheKnownCodesReadUndef) {
  const VormStatus ok;
  ConstantPrimary one(VormValue(1.0));
  ConstantPrimary two(VormValue(2.0));
  // UNDEF replaces only the operator; both sides are still written.
  EXPECT_EQ(RenderExpressionText(ok, RelationalExpression(one, two, NoRelationalOperator)),
            "\"1.000\" UNDEF \"2.000\"");
  RelationalExpression equal(one, two, EqualOperator);
  EXPECT_EQ(RenderExpressionText(ok, LogicalExpression(equal, equal, NoLogicalOperator)),
            "\"1.000\" = \"2.000\" UNDEF \"1.000\" = \"2.000\"");
}

TEST_F(CommandTextTest, AFailedStatusStopsTheTextAfterTheLeftSide) {
  // The status is an input to the renderer: a failure from before the call is enough to cut the
  // text short.
  const VormStatus failed(1, "earlier failure", "");
  ConstantPrimary one(VormValue(1.0));
  EXPECT_EQ(RenderExpressionText(failed, RelationalExpression(one, one, EqualOperator)), "\"1.000\"");
  PrimaryList items;
  items.Append(GeneralPrimary(one));
  items.Append(GeneralPrimary(one));
  // Neither the IN word nor a bracket may appear: the list is dropped as a whole, not just its
  // items.
  EXPECT_EQ(RenderExpressionText(failed, InExpression(one, items)), "\"1.000\"");
}

TEST_F(CommandTextTest, ValuesOfOtherKindsHaveTheirMarks) {
  const VormStatus ok;
  // The second and third values are built alike and differ only in their text: the single
  // character \x06 gives the prompt mark without quotes, and a.doc is quoted as it stands.
  const struct {
    VormValue value;
    const char* shown;
  } cases[] = {
      {VormValue(), "\"<undefined>\""},
      {VormValue(VormString("\x06"), true), "<PROMPT>"},
      {VormValue(VormString("a.doc"), true), "\"a.doc\""},
      {VormValue(VormGraphic()), "\"<graphic>\""},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderValueText(ok, ConstantPrimary(c.value)), c.shown) << c.shown;
  // A primary that holds nothing gives empty text, unlike an undefined value, which has a mark of
  // its own.
  EXPECT_EQ(RenderValueText(ok, GeneralPrimary()), "");
}

TEST_F(CommandTextTest, APathIsItsStepsByAliasAndLeavesTheCallersPathWhole) {
  // No steps give no text, not even a dot.
  EXPECT_EQ(RenderPathText(RelationPath()), "");
  VormStatus status;
  VormString text("==Ab:Shop:Book:U=Author:Name:SAnn");
  GeneralPredicate predicate(status, text);
  ASSERT_TRUE(status.isOk());
  const RelationPath path = predicate.getLeftPrimary().getPath();
  // The leading dot lets the path follow a source name directly, as in b.Writer. Name is the
  // attribute and not a step, so the length below is 1.
  EXPECT_EQ(RenderPathText(path), ".Writer");
  EXPECT_EQ(path.Length(), 1u);
  // Rendered a second time on the same path: a renderer that used up the steps would give another
  // text now.
  EXPECT_EQ(RenderPathText(path), ".Writer");
}

TEST_F(CommandTextTest, AnEmptyKeyListShowsOnlyItsUniqueMark) {
  const VormStatus ok;
  // The mark keeps its trailing space because a key normally follows it, as in "unique
  // <Self>.InStock".
  EXPECT_EQ(RenderSortKeysText(ok, KeyList(KeyPath(), true)), "unique ");
  EXPECT_EQ(RenderSortKeysText(ok, KeyList(KeyPath(), false)), "");
}

}  // namespace
