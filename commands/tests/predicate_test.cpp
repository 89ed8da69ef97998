// Conditions selecting objects: comparisons, IS, IN, the logical forms and
// how failures travel.
#include "base/messageids.h"
#include "commands/predicate.h"

#include "commands/tests/commandtest.h"

namespace {

using vorm::testing::CommandTest;
using vorm::testing::ShopObject;

// Selects from a fixed stock of Shop objects with conditions read from their stored form, and
// checks which objects stay, in what order and with what status. SetUp fills stock_ with T1, B1,
// N1 and B2; read() makes the condition, select() applies it to the stock and the bindings, and
// keys() reduces the result to codes that can be compared. The later tests call the comparison
// itself, pass empty sets and empty holders, and read a condition's parts through its accessors.
class PredicateTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    for (const char* key : {"T1", "B1", "N1", "B2"}) stock_.Append(ShopObject(key));
  }

  // An object's code is its first constructor argument, so the order of the codes is the order of
  // the set.
  std::vector<std::string> keys(const VormObjectSet& objects) {
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < objects.Length(); ++i) {
      VormStatus status;
      KQ_TUnboundedCollection<VormAttributeValue> arguments;
      objects.ItemAt(i)->getConstructorArguments(status, arguments);
      result.push_back(arguments.ItemAt(0)->toString().str());
    }
    return result;
  }

  // A form that cannot be read fails the test here, with its image, but the condition is returned
  // all the same.
  GeneralPredicate read(const char* image) {
    VormStatus status;
    VormString text = image;
    GeneralPredicate condition(status, text);
    EXPECT_TRUE(status.isOk()) << image << ": " << status.getText().c_str();
    return condition;
  }

  VormObjectSet stock_;
};

using Keys = std::vector<std::string>;

TEST_F(PredicateTest, SelectionsKeepTheInputOrder) {
  // N1 is a Novel. An IS on the source b gives the same answer for all of the stock: asking for
  // Novel keeps the four objects, asking for Person keeps none.
  bind("b", "N1");
  // Failures come in two shapes. Comparing values of different types, as Price with the text Ten,
  // reports kStatusInvalidClass and keeps the whole stock, while an IS whose source is missing or
  // does not fit reports its status and selects nothing. T1 is no Book: a comparison of Pages just
  // drops it, but NOT over an IN on Pages reports kStatusNotAvailable and keeps everything.
  struct Case {
    const char* image;
    int code;
    Keys selected;
  } cases[] = {
      {"<=A:Shop:Thing::Price:N10.000", kStatusOk, {"B1", "N1", "B2"}},
      {"<A:Shop:Thing::Price:N10.000", kStatusOk, {"N1"}},
      {"=~A:Shop:Thing::Title:Sa\\x24", kStatusOk, {"B1", "N1", "B2"}},
      {"!~A:Shop:Thing::Title:Se\\x2Ea", kStatusOk, {"T1", "B1", "B2"}},
      {"=~A:Shop:Thing::Title:S\\x5Ee\\x2Ea", kStatusOk, {}},
      // A pattern that begins with a line feed is empty, not the one before.
      {"=~A:Shop:Thing::Title:S\\x0Axyz", kStatusOk, {"T1", "B1", "N1", "B2"}},
      {"==A:Shop:Thing::Title:SALPHA", kStatusOk, {}},
      {">A:Shop:Book::Pages:N60.000", kStatusOk, {"B1", "N1"}},
      {"==A:Shop:Thing::Note:SWarm\\x20light", kStatusInvalidClass, {"T1", "B1", "N1", "B2"}},
      {"==A:Shop:Thing::Price:STen", kStatusInvalidClass, {"T1", "B1", "N1", "B2"}},
      {"IA:Shop:Thing::Code:SZ9,SX,SB2", kStatusOk, {"B2"}},
      {"IA:Shop:Thing::Code:N1.000", kStatusInvalidClass, {"T1", "B1", "N1", "B2"}},
      {"C:Shop:Book", kStatusOk, {"B1", "N1", "B2"}},
      {"Cb,Shop,Book:Shop:Novel", kStatusOk, {"T1", "B1", "N1", "B2"}},
      {"Cb,Shop,Book:Shop:Person", kStatusOk, {}},
      {"Cx,Shop,Book:Shop:Novel", kStatusSourceNotFound, {}},
      {"Cb,Folvan,DirectoryObject:Shop:Novel", kStatusInvalidClass, {}},
      {"Cb,Shop,Person:Shop:Novel", kStatusEvaluationFailed, {}},
      {"A==A:Shop:Thing::Code:SB1:IA:Shop:Book::Pages:N100.000", kStatusOk, {"B1"}},
      {"O==A:Shop:Thing::Code:ST1:IA:Shop:Book::Pages:N300.000", kStatusOk, {"T1", "N1"}},
      {"NC:Shop:Novel", kStatusOk, {"T1", "B1", "B2"}},
      {"NIA:Shop:Book::Pages:N100.000", kStatusNotAvailable, {"T1", "B1", "N1", "B2"}},
      {"PN<A:Shop:Thing::Price:N10.000", kStatusOk, {"T1", "B1", "B2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    VormStatus status;
    // The same stock_ serves all cases, so select() has to return its own set and leave the input
    // as it is.
    VormObjectSet selected = read(c.image).select(status, stock_, bindings_);
    EXPECT_EQ(status.getCode(), c.code) << status.getText().c_str();
    EXPECT_EQ(keys(selected), c.selected);
  }
}

TEST_F(PredicateTest, ComparisonsOfValuesFollowTheOperatorTable) {
  // Numbers are compared with a tolerance: 1.00005 equals 1, so <= holds and < does not. True
  // counts as less than false here, the reverse of the order sort keys use. The match operators
  // are not always opposites: matching two numbers is false, and in the last case not-matches is
  // false although x does not occur in ask.
  struct Case {
    int op;
    VormValue a;
    VormValue b;
    bool holds;
  } cases[] = {
      {EqualOperator, VormValue(1.00005f), VormValue(1.0f), true},
      {MatchesOperator, VormValue(1.00005f), VormValue(1.0f), false},
      {LessOrEqualOperator, VormValue(1.00005f), VormValue(1.0f), true},
      {LessOperator, VormValue(1.0f), VormValue(1.00005f), false},
      {EqualOperator, VormValue(VormString("abc"), false), VormValue(VormString("ABC"), false), false},
      {MatchesOperator, VormValue(VormString("abcde"), false), VormValue(VormString("b.d"), false), true},
      {MatchesOperator, VormValue(VormString(""), false), VormValue(VormString("a"), false), false},
      {LessOperator, VormValue(true), VormValue(false), true},
      {GreaterOrEqualOperator, VormValue(true), VormValue(false), false},
      {NotMatchesOperator, VormValue(VormString("ask")), VormValue(VormString("x")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RelationalOperatorText(c.op));
    EXPECT_EQ(CompareValues(c.op, c.a, c.b), c.holds);
  }
}

TEST_F(PredicateTest, EmptyInputsAndEmptyHolders) {
  VormObjectSet none;
  // A status set beforehand shows who writes it: the IS selection resets it to ok even for an
  // empty set.
  VormStatus status(kStatusNoActiveDocument, "caller's");
  read("C:Shop:Book").select(status, none, bindings_);
  EXPECT_TRUE(status.isOk());
  status = VormStatus(kStatusNoActiveDocument, "caller's");
  read("A==Sa:Sa:==Sb:Sb").select(status, none, bindings_);
  EXPECT_EQ(status.getCode(), kStatusNoActiveDocument) << "a logical selection of nothing leaves the status";
  // A holder without a condition reports an error but hands back the whole stock, not an empty
  // set.
  VormObjectSet all = GeneralPredicate().select(status, stock_, bindings_);
  EXPECT_EQ(status.getCode(), kStatusInvalidCommandPart);
  EXPECT_EQ(all.Length(), 4u);

  LogicalExpression noOperator(read("==Sa:Sa"), read("==Sa:Sa"), NoLogicalOperator);
  noOperator.select(status, stock_, bindings_);
  EXPECT_EQ(status.getCode(), kStatusInvalidCommandPart);
  // The code is the same as for the empty holder above, so the text is what identifies the missing
  // operator.
  EXPECT_EQ(status.getText(), "LogicalExpression: no operator");
}

TEST_F(PredicateTest, AccessorsServeTheEditors) {
  GeneralPredicate condition = read("A==A:Shop:Thing::Code:SB1:IA:Shop:Book::Pages:N100.000");
  EXPECT_EQ(condition.typeId(), LogicalExpression::classId());
  EXPECT_EQ(condition.getLogicalOperator(), AndOperator);
  // The parts come back as conditions too, so the calls can be chained down to the constant B1.
  EXPECT_EQ(condition.getLeft().getRelationalOperator(), EqualOperator);
  EXPECT_EQ(condition.getLeft().getRightPrimary().getValue().toString(), "B1");
  EXPECT_EQ(condition.getRight().getList().Length(), 1u);
  GeneralPredicate copy(condition);
  copy.setLogicalOperator(OrOperator);
  EXPECT_EQ(condition.getLogicalOperator(), AndOperator) << "copies are deep";
  VormStatus status;
  // Only the leading letter differs from the image read above: A for AND has become O for OR, and
  // the operands are unchanged.
  EXPECT_EQ(copy.writeImage(status), "O==A:Shop:Thing::Code:SB1:IA:Shop:Book::Pages:N100.000");
  EXPECT_EQ(read("==Sa:Sa").getLeft().typeId(), RelationalExpression::classId()) << "a default answers itself";
}

}  // namespace
