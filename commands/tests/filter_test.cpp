// Conditions translated into the data-services core's filters, and REPEAT
// commands over a data-services domain that fill the relationship's filter.
#include "base/messageids.h"
#include "commands/predicate.h"
#include "commands/replicator.h"
#include "commands/tests/commandtest.h"
#include "commands/tests/fakecore.h"

namespace {

using vorm::testing::CallLog;
using vorm::testing::CommandTest;
using vorm::testing::FakeArtifact;
using vorm::testing::FakeArtifactFilter;
using vorm::testing::FakeConditionFilter;
using vorm::testing::FlaggedDomain;
using Calls = std::vector<std::string>;

// Turns conditions into recorded calls on fake filters and checks the calls, the three-valued
// outcome and the status together. SetUp creates the domain Data with two items and binds a Root
// object under the source name root, so a condition may ask about the artifacts or about a source
// already known. translate() gives one condition a fresh filter and log. The REPEAT tests evaluate
// a Replicator instead: they set data_->artifact first, then read the log and
// data_->lastFilterText to see what was asked for and whether anything was fetched.
class FilterTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    VormStatus status;
    // The domain has to exist before ClassOf looks up its classes by the name Data. The fixture
    // keeps a plain pointer and does not delete the domain itself.
    data_ = new FlaggedDomain(status, "Data", true, true, false);
    data_->items = {"a", "!b"};
    VormClass root = ClassOf("Data", "Root");
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    // A Root made from "x" answers Label with "label of x"; the case comparing Aroot with that
    // text is decided from this object alone.
    arguments.Append(VormAttributeValue(*root.getConstructorArguments().ItemAt(0), VormValue(VormString("x"), true)));
    VormObject object(root, arguments, status, 2);
    // Conditions such as ==Aroot:... and REPEATs whose source is root find this object by the
    // binding's name.
    bindings_.Push(SourceBinding(Connector("root", root, KQ_TUnboundedCollection<Assignment>(), false), object));
  }
  void TearDown() override {
    // A test that needs an artifact creates it with new and leaves that reference here. Tests that
    // set none keep the null pointer, hence the check.
    if (data_->artifact != nullptr) data_->artifact->Release();
    CommandTest::TearDown();
  }

  // What one translation left behind. The outcome starts as Undecided, so a condition that never
  // touches it also counts as undecided.
  struct Translation {
    Calls calls;
    int outcome = Undecided;
    VormStatus status;
  };

  // Runs the condition against one of the two filter kinds. The false in the smart pointers'
  // constructors takes over the reference made by new without adding another, so the fake goes
  // away with its pointer.
  Translation translate(const Predicate& condition, bool conditionFilter = false) {
    Translation result;
    // Shared with the fake, so the calls can still be read after the filter has left its block.
    CallLog log = std::make_shared<Calls>();
    if (conditionFilter) {
      IConditionFilterPtr filter(new FakeConditionFilter(log), false);
      condition.addToConditionFilter(result.status, bindings_, result.outcome, filter);
    } else {
      IArtifactFilterPtr filter(new FakeArtifactFilter(log, ""), false);
      condition.addToArtifactFilter(result.status, bindings_, result.outcome, filter);
    }
    result.calls = *log;
    return result;
  }

  // A form that cannot be read is reported here with its image, but the translation still runs on
  // whatever was read.
  Translation translate(const char* image, bool conditionFilter = false) {
    VormStatus status;
    VormString text = image;
    GeneralPredicate condition(status, text);
    EXPECT_TRUE(status.isOk()) << image << ": " << status.getText().c_str();
    return translate(condition, conditionFilter);
  }

  FlaggedDomain* data_ = nullptr;
};

TEST_F(FilterTest, ComparisonsAreDecidedOrBecomeConditions) {
  // In the log, f is the filter passed in and g1, g2 are groups in the order they were made;
  // AddCondition shows attribute, operator number and value. Comparisons that need no artifact
  // make no calls. A pattern is widened on each side that has no anchor: abc becomes ^.*abc.*$,
  // ^abc becomes ^abc.*$ and abc$ becomes ^.*abc$. An escaped anchor or the ^ opening a bracket
  // does not count. An empty pattern turns from operator 6 or 7 into 0 or 1.
  struct Case {
    const char* image;
    int outcome;
    Calls calls;
  } cases[] = {
      {"==A:Data:Item::Label:Sx", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,0,x)"}},
      {"<A:Data:Item::Label:N2.000", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,2,2.000)"}},
      {"==Sa:Sa", AlwaysTrue, {}},
      {"==Sa:Sb", AlwaysFalse, {}},
      {"==Aroot:Data:Root::Label:Slabel\\x20of\\x20x", AlwaysTrue, {}},
      {"=~A:Data:Item::Label:Sabc", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,^.*abc.*$)"}},
      {"=~A:Data:Item::Label:S\\x5Eabc", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,^abc.*$)"}},
      // A "^" inside the text counts as an anchor.
      {"=~A:Data:Item::Label:S\\x5Ba\\x5Eb\\x5D", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,[a^b].*$)"}},
      {"=~A:Data:Item::Label:S\\x5B\\x5Ea\\x5Db",
       Undecided,
       {"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,^.*[^a]b.*$)"}},
      {"=~A:Data:Item::Label:Sabc\\x24", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,^.*abc$)"}},
      {"!~A:Data:Item::Label:S\\x5C\\x5Ea\\x5C\\x24",
       Undecided,
       {"f.AddGroup(0)=g1", "g1.AddCondition(Label,7,^.*\\^a\\$.*$)"}},
      {"=~A:Data:Item::Label:S", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,0,)"}},
      {"!~A:Data:Item::Label:S", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,1,)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Translation t = translate(c.image);
    EXPECT_TRUE(t.status.isOk()) << t.status.getText().c_str();
    EXPECT_EQ(t.outcome, c.outcome);
    EXPECT_EQ(t.calls, c.calls);
  }
  // The condition filter keeps an empty pattern's operator.
  Translation t = translate("=~A:Data:Item::Label:S", true);
  // Operator 6 stays here, where the artifact filter received 0 for the same image.
  EXPECT_EQ(t.calls, (Calls{"f.AddGroup(0)=g1", "g1.AddCondition(Label,6,)"}));
}

TEST_F(FilterTest, LogicalConditionsCombineThreeValuedOutcomes) {
  // The group is made before the operands are looked at, with 0 for AND and 1 for OR, and a
  // decided outcome is followed by f.AddFilter(g1) on the still empty group. A false left side
  // settles an AND: A==Sa:Sb:C:Data:Item succeeds although its IS part alone would be refused. An
  // IN over constants becomes a single condition, operator 10, with the items joined as "a, b, c".
  struct Case {
    const char* image;
    int outcome;
    Calls calls;
  } cases[] = {
      {"A==Sa:Sb:==A:Data:Item::Label:Sx", AlwaysFalse, {"f.AddGroup(0)=g1", "f.AddFilter(g1)"}},
      {"O==Sa:Sa:==A:Data:Item::Label:Sx", AlwaysTrue, {"f.AddGroup(1)=g1", "f.AddFilter(g1)"}},
      {"A==Sa:Sa:==Sb:Sb", AlwaysTrue, {"f.AddGroup(0)=g1", "f.AddFilter(g1)"}},
      {"O==Sa:Sb:==Sa:Sc", AlwaysFalse, {"f.AddGroup(1)=g1", "f.AddFilter(g1)"}},
      {"A==Sa:Sa:==A:Data:Item::Label:Sx",
       Undecided,
       {"f.AddGroup(0)=g1", "g1.AddGroup(0)=g2", "g2.AddCondition(Label,0,x)"}},
      {"A==Sa:Sb:C:Data:Item", AlwaysFalse, {"f.AddGroup(0)=g1", "f.AddFilter(g1)"}},
      {"PIA:Data:Item::Label:Sa,Sb,Sc", Undecided, {"f.AddGroup(0)=g1", "g1.AddCondition(Label,10,a, b, c)"}},
      {"ISb:Sa,Sb,Sc", AlwaysTrue, {}},
      {"ISz:Sa,Sb,Sc", AlwaysFalse, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Translation t = translate(c.image);
    EXPECT_TRUE(t.status.isOk()) << t.status.getText().c_str();
    EXPECT_EQ(t.outcome, c.outcome);
    EXPECT_EQ(t.calls, c.calls);
  }
}

TEST_F(FilterTest, ConditionsWithoutAFilterFormReportIt) {
  // The text names the expression class that refused. NOT is refused even over the decidable
  // ==Sa:Sa. In the AND case the left side is undecided, so the IS on the right is reached and its
  // status comes through.
  struct Case {
    const char* image;
    int code;
    const char* text;
  } cases[] = {
      {"C:Data:Item", kStatusInvalidCommandPart, "IsExpression"},
      {"N==Sa:Sa", kStatusInvalidCommandPart, "NotExpression"},
      {"A==A:Data:Item::Label:Sx:C:Data:Item", kStatusInvalidCommandPart, "IsExpression"},
      {"==Sa:N1.000", kStatusInvalidClass, "RelationalExpression"},
      {"==Sa:A:Data:Item::Label", kStatusInvalidCommandPart, "RelationalExpression"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    Translation t = translate(c.image);
    EXPECT_EQ(t.status.getCode(), c.code);
    EXPECT_EQ(t.status.getText(), c.text);
  }

  // An IN whose item depends on the artifacts has no filter form; one that
  // is decided before that item never reaches it.
  VormStatus status;
  VormAttribute label = ClassOf("Data", "Item").findAttribute("Label", status);
  PrimaryList items;
  // The constant stands before the attribute on purpose of the two checks below: "z" passes it and
  // reaches the attribute, while "a" matches it and stops there.
  items.Append(GeneralPrimary(ConstantPrimary(VormValue(VormString("a"), false))));
  items.Append(GeneralPrimary(AttributePrimary(label, RelationPath(), ClassOf("Data", "Item"), nullptr)));
  Translation open = translate(InExpression(ConstantPrimary(VormValue(VormString("z"), false)), items));
  EXPECT_EQ(open.status.getCode(), kStatusInvalidCommandPart);
  EXPECT_EQ(open.status.getText(), "InExpression");
  Translation decided = translate(InExpression(ConstantPrimary(VormValue(VormString("a"), false)), items));
  EXPECT_TRUE(decided.status.isOk());
  EXPECT_EQ(decided.outcome, AlwaysTrue);

  // Attributes added by extension files are computed here, not by the core.
  VormAttribute keyword("Short", label, "a", "b");
  RelationalExpression cut(AttributePrimary(keyword, RelationPath(), ClassOf("Data", "Item"), nullptr),
                           ConstantPrimary(VormValue(VormString("x"), false)), EqualOperator);
  Translation extension = translate(cut);
  EXPECT_EQ(extension.status.getCode(), kStatusNotImplemented);
  EXPECT_EQ(extension.status.getText(), "DomainExtensions");
  // The refusal comes before the first AddGroup, so the filter is left untouched.
  EXPECT_TRUE(extension.calls.empty());
}

TEST_F(FilterTest, FailingFilterCallsRaiseOrBecomeStatus63) {
  VormStatus status;
  VormString text = "==A:Data:Item::Label:Sx";
  GeneralPredicate condition(status, text);
  CallLog log = std::make_shared<Calls>();
  // The plain pointer is kept only to switch on failing; the smart pointer below takes over the
  // reference.
  auto* artifactFilter = new FakeArtifactFilter(log, "");
  artifactFilter->failing = true;
  IArtifactFilterPtr artifact(artifactFilter, false);
  int outcome = Undecided;
  EXPECT_THROW(condition.addToArtifactFilter(status, bindings_, outcome, artifact), _com_error);

  auto* conditionFilter = new FakeConditionFilter(log);
  conditionFilter->failing = true;
  IConditionFilterPtr filter(conditionFilter, false);
  // Cleared so that the code checked next can only come from the condition filter. Unlike the
  // artifact filter, which lets the _com_error through, this path turns it into a status.
  status = OkStatus();
  condition.addToConditionFilter(status, bindings_, outcome, filter);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  // rfind with position 0 tests for a prefix only; the rest of the text is left open.
  EXPECT_EQ(status.getText().str().rfind("COM error: in the condition filter: ", 0), 0u) << status.getText().c_str();

  // A smart pointer holding nothing raises a _com_error as soon as a call goes through it.
  IArtifactFilterPtr none;
  status = OkStatus();
  EXPECT_THROW(condition.addToArtifactFilter(status, bindings_, outcome, none), _com_error);
}

TEST_F(FilterTest, RepeatsFillTheRelationshipsFilterBeforeFetching) {
  CallLog log = std::make_shared<Calls>();
  data_->artifact = new FakeArtifact(log, {"Other", "Items"});
  // SpecialItem adds a class condition, operator 12 without an attribute name. NOT has no filter
  // form, so its REPEAT fetches with an empty filter text and picks "a" out afterwards. The
  // condition ==Sa:Sb is false for any artifact, so nothing is fetched at all.
  struct Case {
    const char* stored;
    Calls calls;
    const char* filterText;
    std::vector<std::string> objects;
  } cases[] = {
      {"R:r:Data:Item:root:Data:Root:N=Items:", {"CreateFilter(Items)"}, "EXPR", {"a", "b"}},
      {"R:r:Data:SpecialItem:root:Data:Root:N=Items:",
       {"CreateFilter(Items)", "f.AddGroup(0)=g1", "g1.AddCondition(,12,SpecialItem)"},
       "EXPR",
       {"b"}},
      {"R:r:Data:Item:root:Data:Root:N=Items:==A:Data:Item::Label:Slabel\\x20of\\x20a",
       {"CreateFilter(Items)", "f.AddGroup(0)=g1", "g1.AddCondition(Label,0,label of a)"},
       "EXPR",
       {"a"}},
      {"R:r:Data:Item:root:Data:Root:N=Items:NC:Data:SpecialItem", {"CreateFilter(Items)"}, "", {"a"}},
      {"R:r:Data:Item:root:Data:Root:N=Items:==Sa:Sb", {"CreateFilter(Items)"}, "(not fetched)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The artifact keeps writing to this one log, so the calls of the previous case have to go
    // first.
    log->clear();
    // A marker no fetch leaves behind; it separates "not fetched" from the empty text of a fetch
    // without a filter.
    data_->lastFilterText = "(not fetched)";
    VormStatus status;
    Replicator repeat(status, c.stored);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    VormObjectSet objects = repeat.evaluate(status, bindings_, true);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
    EXPECT_EQ(*log, c.calls);
    EXPECT_EQ(data_->lastFilterText, c.filterText);
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < objects.Length(); ++i) {
      KQ_TUnboundedCollection<VormAttributeValue> arguments;
      objects.ItemAt(i)->getConstructorArguments(status, arguments);
      paths.push_back(arguments.ItemAt(0)->toString().str());
    }
    EXPECT_EQ(paths, c.objects);
  }
}

// Deliberately a status, not a raised null-pointer error at the filter's
// first call: the generator reports it at the REPEAT.
TEST_F(FilterTest, ARepeatWithoutTheRelationshipFails) {
  VormStatus status;
  Replicator repeat(status, "R:r:Data:Item:root:Data:Root:N=Items:");
  ASSERT_TRUE(status.isOk());
  // SetUp leaves data_->artifact null, so there is no relationship to ask for a filter.
  repeat.evaluate(status, bindings_, true);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "no artifact behind the object";

  CallLog log = std::make_shared<Calls>();
  data_->artifact = new FakeArtifact(log, {"Other"});
  data_->lastFilterText = "(not fetched)";
  VormObjectSet objects = repeat.evaluate(status, bindings_, true);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "no relationship of that name";
  // Both failures have the same code; only the text shows that this one is about the missing name.
  EXPECT_EQ(status.getText(), "Replicator: name Items not found");
  EXPECT_EQ(objects.Length(), 0u);
  EXPECT_EQ(data_->lastFilterText, "(not fetched)");
}

}  // namespace
