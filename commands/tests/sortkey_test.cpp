// Sort keys: the order is a strict weak order for any mix of values, the
// sort is stable, unique keeps the first of equal objects, and the
// preferring reduction keeps objects that are already linked.
#include "base/messageids.h"
#include "commands/sortkey.h"

#include "commands/tests/commandtest.h"

namespace {

using vorm::testing::CommandTest;
using vorm::testing::ShopObject;
using Keys = std::vector<std::string>;

// Sorts small sets of Shop objects by key lists read from their stored form and compares the
// resulting codes. keys() reads a list, set() builds the objects and codes() turns a set back into
// text. The order itself is tested without objects: keyOf() makes a single key with chosen flags,
// and compare() is given records that already hold their values. uniquePreferring() is called on
// sets whose equal objects already stand together, because it picks one object from each such run.
class SortKeyTest : public CommandTest {
 protected:
  KeyList keys(const char* image) {
    VormStatus status;
    VormString text = image;
    KeyList list(status, text);
    EXPECT_TRUE(status.isOk()) << image << ": " << status.getText().c_str();
    return list;
  }

  // The same code may appear more than once; each entry becomes an object of its own call to
  // ShopObject.
  static VormObjectSet set(std::initializer_list<const char*> keys) {
    VormObjectSet objects;
    for (const char* key : keys) objects.Append(ShopObject(key));
    return objects;
  }

  static Keys codes(const VormObjectSet& objects) {
    Keys result;
    for (std::uint32_t i = 0; i < objects.Length(); ++i) {
      VormStatus status;
      KQ_TUnboundedCollection<VormAttributeValue> arguments;
      objects.ItemAt(i)->getConstructorArguments(status, arguments);
      result.push_back(arguments.ItemAt(0)->toString().str());
    }
    return result;
  }

  // The attribute can stay undefined, since the records passed to compare() carry their values
  // with them.
  static KeyList keyOf(bool fold, bool numeric, bool reverse) {
    KeyPath path;
    path.Append(Key(VormAttribute::undefinedAttribute(), RelationPath(), fold, numeric, reverse));
    return KeyList(path, false);
  }
};

TEST_F(SortKeyTest, SetsAreSortedByTheirKeys) {
  // U before the first colon asks for unique; the keys follow, separated by commas, each with its
  // own flags. N orders texts only, so in ":N:Shop:Thing::Price,:Shop:Thing::Code" the prices,
  // being numbers, compare equal and the codes decide; by price N1, the cheapest, would come
  // first. "U:" has no key, so all objects are equal and only the first, T1, is left.
  struct Case {
    const char* keys;
    Keys sorted;
  } cases[] = {
      {":N:Shop:Thing::Version", {"T1", "B2", "N1", "B1"}},
      {":NR:Shop:Thing::Version", {"B1", "N1", "B2", "T1"}},
      {":R:Shop:Thing::Price", {"T1", "B2", "B1", "N1"}},
      {"::Shop:Thing::InStock,R:Shop:Thing::Title", {"B1", "T1", "B2", "N1"}},
      {"U::Shop:Thing::InStock", {"B1", "T1"}},
      {":N:Shop:Thing::Price,:Shop:Thing::Code", {"B1", "B2", "N1", "T1"}},
      {"U:", {"T1"}},
      {":", {"T1", "B1", "N1", "B2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Built anew for each case because sort() rearranges the set it is given.
    VormObjectSet objects = set({"T1", "B1", "N1", "B2"});
    VormStatus status(kStatusNoActiveDocument, "caller's");
    keys(c.keys).sort(objects, status);
    EXPECT_EQ(codes(objects), c.sorted);
    EXPECT_EQ(status.getCode(), kStatusNoActiveDocument) << "sorting leaves the status";
  }
  VormObjectSet objects = set({"N1", "T1"});
  VormStatus status;
  KeyList().sort(objects, status);
  EXPECT_EQ(codes(objects), (Keys{"N1", "T1"})) << "a list without keys leaves the set";
}

TEST_F(SortKeyTest, ObjectsWhoseKeyCannotBeHadCompareEqual) {
  // Neither the lamp (a Thing) nor B2 has an author.
  VormObjectSet objects = set({"B1", "T1", "B2", "N1"});
  VormStatus status;
  // T1 and B2 both lack the key and therefore compare equal; T1 stands first in the input, so
  // unique drops B2.
  keys("U:R:Shop:Book:U=Author:Name").sort(objects, status);
  // Values of different types go by their type codes: the undefined ones
  // last, first when reversed.
  EXPECT_EQ(codes(objects), (Keys{"T1", "N1", "B1"}));
}

// Deliberately one consistent order where the value comparisons alone are
// not transitive (numbers before other texts under a numeric key, types by
// type, booleans false first).
TEST_F(SortKeyTest, TheOrderIsAStrictWeakOrderForAnyMixOfValues) {
  VormValue labelled(7.0f);
  labelled.setLabel("seven");
  // The mix holds what a careless comparison trips over: texts that are numbers beside texts that
  // are not, 1.10 beside 1.9, letters differing only in case, two floats within the comparison
  // tolerance, and an undefined value.
  std::vector<VormValue> values = {
      VormValue(VormString("10"), false),
      VormValue(VormString("9"), false),
      VormValue(VormString("1.10"), false),
      VormValue(VormString("1.9"), false),
      VormValue(VormString("x"), false),
      VormValue(VormString("X"), false),
      VormValue(VormString("!x"), false),
      VormValue(VormString("1.2.1"), false),
      VormValue(VormString("-3"), false),
      VormValue(VormString(""), false),
      VormValue(VormString("a"), true),
      VormValue(true),
      VormValue(false),
      VormValue(1.0f),
      VormValue(1.00005f),
      VormValue(),
      VormValue(VormString("ask")),
      labelled.getSortValue(),
  };
  for (bool fold : {false, true}) {
    for (bool numeric : {false, true}) {
      SCOPED_TRACE("fold " + std::to_string(fold) + " numeric " + std::to_string(numeric));
      KeyList list = keyOf(fold, numeric, false);
      // One record more than there are values; the extra one keeps its empty list.
      std::vector<SortRecord> records(values.size() + 1);
      for (std::size_t i = 0; i < values.size(); ++i) records[i].values = {values[i]};
      // The last record has no value for the key: its evaluation failed.
      for (const SortRecord& a : records) {
        EXPECT_EQ(list.compare(a, a), 0);
        for (const SortRecord& b : records) {
          int ab = list.compare(a, b);
          // Swapping the operands has to swap the sign, or the result of a sort would depend on
          // which operand came first.
          EXPECT_EQ(ab<0, list.compare(b, a)> 0);
          for (const SortRecord& c : records) {
            if (ab < 0 && list.compare(b, c) < 0) {
              EXPECT_LT(list.compare(a, c), 0);
            }
            // Equality has to carry over as well. A plain tolerance breaks this: a may be near b
            // and b near c while a and c are too far apart.
            if (ab == 0 && list.compare(b, c) == 0) {
              EXPECT_EQ(list.compare(a, c), 0);
            }
          }
        }
      }
    }
  }
  // The laws above would also hold for an order turned upside down, so these single comparisons
  // fix its direction.
  KeyList plain = keyOf(false, false, false);
  SortRecord f{nullptr, {VormValue(false)}};
  SortRecord t{nullptr, {VormValue(true)}};
  EXPECT_LT(plain.compare(f, t), 0) << "false before true";
  KeyList numeric = keyOf(false, true, false);
  SortRecord nine{nullptr, {VormValue(VormString("9"), false)}};
  SortRecord ten{nullptr, {VormValue(VormString("10"), false)}};
  SortRecord x{nullptr, {VormValue(VormString("x"), false)}};
  // As plain text "10" comes before "9"; the numeric flag compares their values. A text that is no
  // number, such as x, follows them.
  EXPECT_LT(numeric.compare(nine, ten), 0);
  EXPECT_LT(numeric.compare(ten, x), 0);
  SortRecord one{nullptr, {VormValue(1.0f)}};
  SortRecord two{nullptr, {VormValue(2.0f)}};
  EXPECT_EQ(numeric.compare(two, one), 0) << "numeric keys order texts only";
}

TEST_F(SortKeyTest, TheSortIsStable) {
  VormObjectSet objects;
  // Twenty entries with repeated codes. On a very short set even a sort that promises no stability
  // often keeps equal objects in place, which would hide a change.
  std::vector<const char*> order = {"B2", "T1", "N1", "B1", "T1", "B2", "N1", "B1", "T1", "B2",
                                    "N1", "B1", "T1", "B2", "N1", "B1", "T1", "B2", "N1", "B1"};
  for (const char* key : order) objects.Append(ShopObject(key));
  VormStatus status;
  keys("::Shop:Thing::InStock").sort(objects, status);
  Keys sorted = codes(objects);
  // Only B1 is not in stock, and false sorts first. The expected result is the B1 entries in input
  // order, then all others in input order.
  Keys expected;
  for (const char* key : order)
    if (std::string(key) == "B1") expected.push_back(key);
  for (const char* key : order)
    if (std::string(key) != "B1") expected.push_back(key);
  EXPECT_EQ(sorted, expected);
}

TEST_F(SortKeyTest, UniquePreferringKeepsTheLinkedObjectOfEachRun) {
  VormStatus status;
  KeyList byStock = keys("U::Shop:Thing::InStock");
  // Runs in key order: {B1} (not in stock), then {T1, N1, B2}.
  VormObjectSet sorted = set({"B1", "T1", "N1", "B2"});
  // The run {B1} has no preferred object and keeps its first; in the second run N1 takes the place
  // of T1.
  EXPECT_EQ(codes(byStock.uniquePreferring(sorted, set({"N1"}), status)), (Keys{"B1", "N1"}));
  // The order of the preferred set does not matter: N1 stands before B2 in the sorted run, so N1
  // is kept.
  EXPECT_EQ(codes(byStock.uniquePreferring(sorted, set({"B2", "N1"}), status)), (Keys{"B1", "N1"}))
      << "the first record of the run with a preferred object";
  // With nothing preferred the first of each run stays, as with a unique sort.
  EXPECT_EQ(codes(byStock.uniquePreferring(sorted, set({}), status)), (Keys{"B1", "T1"}));
  EXPECT_EQ(codes(keys("::Shop:Thing::InStock").uniquePreferring(sorted, set({"N1"}), status)),
            (Keys{"B1", "T1", "N1", "B2"}))
      << "without unique the set stays";
  EXPECT_EQ(codes(KeyList().uniquePreferring(sorted, set({"N1"}), status)), (Keys{"B1", "T1", "N1", "B2"}))
      << "without keys the set stays";  // deliberately: an empty result would lose every object
  EXPECT_TRUE(status.isOk());
}

}  // namespace
