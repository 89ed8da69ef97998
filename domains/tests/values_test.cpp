// Typed values: comparisons, pattern matches, text forms and images, and
// reading values and object-image items from text.
#include <gtest/gtest.h>

#include <limits>

#include "base/messageids.h"
#include "base/status.h"
#include "domains/value.h"

namespace {

// The flag is what makes a text a string or a file name. VormValue(VormString(...)) without it
// builds a prompt, so the cases below that need a prompt spell that constructor out.
VormValue Text(const char* text) { return VormValue(VormString(text), false); }
VormValue File(const char* text) { return VormValue(VormString(text), true); }
VormValue Number(float n) { return VormValue(n); }
VormValue Bool(bool b) { return VormValue(b); }

// One row of the comparison table. The flags are the expected answers of ==, <, <=, > and >=, in
// that order and with a on the left; != is checked as the opposite of ==.
struct Comparison {
  const char* name;
  VormValue a;
  VormValue b;
  bool equal, less, lessOrEqual, greater, greaterOrEqual;
};

// The rows pin answers that cannot be derived from one another. Two undefined values and two
// prompts are equal but neither <= nor >=, and a string against a file name of the same text
// answers false to every operator but !=.
TEST(VormValueTest, ComparisonsFollowTheTypeRules) {
  const Comparison cases[] = {
      {"two undefined values", VormValue(), VormValue(), true, false, false, false, false},
      {"true against false", Bool(true), Bool(false), false, true, false, true, false},
      {"false against false", Bool(false), Bool(false), true, false, true, false, true},
      {"within the tolerance", Number(1.00005f), Number(1.0f), true, false, true, false, true},
      {"1.0 against 1.00005", Number(1.0f), Number(1.00005f), true, false, true, false, true},
      {"clearly smaller", Number(1.0f), Number(2.0f), false, true, true, false, false},
      {"texts differing in case", Text("abc"), Text("ABC"), false, true, true, false, false},
      {"string against file name", Text("a"), File("a"), false, false, false, false, false},
      {"number against string", Number(1.0f), Text("1"), false, false, false, false, false},
      {"two prompts", VormValue(VormString("ask")), VormValue(VormString("other")), true, false, false, false, false},
  };
  for (const Comparison& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.a <= c.b, c.lessOrEqual);
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a >= c.b, c.greaterOrEqual);
  }
}

TEST(VormValueTest, IgnoreCaseOnlyWhenAsked) {
  EXPECT_TRUE(Text("abc").equals(Text("ABC"), true));
  EXPECT_FALSE(Text("abc").equals(Text("ABC"), false));
  // False in both directions means a tie: with case ignored, neither text sorts before the other,
  // in step with equals above.
  EXPECT_FALSE(Text("abc").lessThan(Text("ABC"), true));
  EXPECT_FALSE(Text("ABC").lessThan(Text("abc"), true));
  // The locale order puts letters before their case: b after A and a.
  EXPECT_FALSE(Text("B").lessThan(Text("a"), false));
  // By bytes 'B' (66) would come before 'a' (97). The case is folded first, so 'a' (97) meets 'b'
  // (98) and wins.
  EXPECT_TRUE(Text("a").lessThan(Text("B"), false));
}

// Sort keys are strings here, so the plain text order would put "10" before "9". The numeric forms
// parse both texts first and fall back to the text order when either is no number.
TEST(VormValueTest, NumericAndDottedComparisonsForSortKeys) {
  EXPECT_TRUE(Text("1.0").numericEquals(Text("1")));
  EXPECT_TRUE(Text("9").numericLess(Text("10")));
  EXPECT_FALSE(Text("10").numericLess(Text("9")));
  // Not both numbers: the text order.
  EXPECT_TRUE(Text("10").numericLess(Text("x")));
  EXPECT_FALSE(Text("x").numericLess(Text("10")));

  // Each part between dots counts as a whole number: "1.2" precedes "1.10" because 2 < 10, and
  // "1.25" does not precede "1.5" because 25 > 5. Reading the texts as decimal fractions would
  // reverse both answers. When one text is the start of the other, the shorter comes first.
  struct Dotted {
    const char* a;
    const char* b;
    bool less;
  } dotted[] = {{"1.2", "1.10", true},   {"1.10", "1.2", false}, {"1.2", "1.2.1", true},
                {"1.2.1", "1.2", false}, {"1.2", "1.2", false},  {"1.25", "1.5", false}};
  for (const Dotted& d : dotted) {
    SCOPED_TRACE(std::string(d.a) + " < " + d.b);
    EXPECT_EQ(Text(d.a).dottedLess(Text(d.b)), d.less);
  }
}

TEST(VormValueTest, PatternMatches) {
  // The value is the receiver and the pattern the argument, and the roles cannot be swapped: the
  // number 3.0 matches the string "3", but the string "1" does not match the number 1.0.
  struct Match {
    const char* name;
    VormValue value;
    VormValue pattern;
    bool matches;
  } cases[] = {
      {"found anywhere", Text("abcde"), Text("b.d"), true},
      {"anchored", Text("abcde"), Text("^b.d"), false},
      {"empty matches only empty", Text(""), Text("a"), false},
      {"empty against empty", Text(""), Text(""), true},
      // Deliberately: an empty pattern is not the pattern compiled last.
      {"an empty pattern is found everywhere", Text("abc"), Text(""), true},
      {"number's text form", Number(3.0f), Text("3"), true},
      {"boolean's text", Bool(true), Text("^TRUE$"), true},
      {"prompt matches all", Text("x"), VormValue(VormString("ask")), true},
      {"prompt receiver", VormValue(VormString("ask")), Number(1.0f), true},
      {"number against number", Number(1.0f), Number(1.00005f), false},
      {"pattern of another type", Text("1"), Number(1.0f), false},
      {"bad pattern", Text("a[b"), Text("[b"), false},
  };
  for (const Match& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.matches(c.pattern), c.matches);
    // Even a pattern that does not compile, such as "[b", must give opposite answers: no match,
    // hence notMatches true.
    EXPECT_EQ(c.value.notMatches(c.pattern), !c.matches);
  }
}

TEST(VormValueTest, APatternEndingAtItsFirstLineFeedIsEmpty) {
  // The pattern ends at its first line feed: one that begins with a line
  // feed is empty and found everywhere, whatever pattern was matched before.
  EXPECT_FALSE(Text("abc").matches(Text("xyz")));
  // The search for "xyz" just before has failed, so a matcher that fell back on its previous
  // pattern would answer false here.
  EXPECT_TRUE(Text("abc").matches(Text("\n")));
  EXPECT_TRUE(Text("abc").matches(Text("\nxyz")));
  EXPECT_FALSE(Text("abc").notMatches(Text("\nxyz")));
  // A number takes the other branch of matches(), which builds a text first; the rule for empty
  // patterns must hold there as well.
  EXPECT_TRUE(Number(3.0f).matches(Text("\nxyz")));
  // Text after a later line feed does not count either.
  EXPECT_TRUE(Text("abc").matches(Text("b\nxyz")));
}

TEST(VormValueTest, TextFormsAndShortImages) {
  VormGraphic picture("pic.png", VormGraphic::Png, GraphicSize());
  // Holds the expected toString(), then the expected short image with its status code. The two
  // texts differ for booleans, graphics, prompts, undefined values and numbers without digits.
  // Digits after the third decimal are cut, not rounded: 2.6789 gives "2.678".
  struct Form {
    VormValue value;
    const char* text;
    const char* image;
    int imageCode;
  } cases[] = {
      {Bool(true), "TRUE", "T", kStatusOk},
      {Number(2.6789f), "2.678", "2.678", kStatusOk},
      {VormValue(1e15), "1000000000000000.000", "1000000000000000.000", kStatusOk},
      {VormValue(-4294967296.0), "-4294967296.000", "-4294967296.000", kStatusOk},
      // Deliberately refused: a number without digits has no short image.
      {VormValue(std::numeric_limits<double>::quiet_NaN()), "nan", "", kStatusUnwritableValue},
      {VormValue(-std::numeric_limits<double>::infinity()), "-inf", "", kStatusUnwritableValue},
      {Text("a b"), "a b", "a b", kStatusOk},
      {File("c:/x"), "c:/x", "c:/x", kStatusOk},
      {VormValue(picture), "<ILLEGAL ATTRIBUTE TYPE>", "pic.png", kStatusOk},
      {VormValue(VormString("ask")), "ask", "", kStatusUnwritableValue},
      {VormValue(), "<UNDEFINED>", "", kStatusUnwritableValue},
  };
  for (const Form& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.toString(), c.text);
    // Starts from a leftover code so that a writeImage that forgot to set the status on success
    // would fail the check below.
    VormStatus status(99, "stale");
    EXPECT_EQ(c.value.writeImage(status), c.image);
    EXPECT_EQ(status.getCode(), c.imageCode);
    if (c.imageCode == kStatusUnwritableValue) {
      EXPECT_EQ(status.getText(), "Value");
    }
  }
}

TEST(VormValueTest, LabelsSortInPlaceOfTheValueAndSurviveAssignment) {
  // The number has a label, so its sort value must be the label as a string; the order then
  // follows "three" and not 3.
  VormValue labelled(Number(3.0f));
  labelled.setLabel("three");
  VormValue sort = labelled.getSortValue();
  EXPECT_EQ(sort.getType(), VormValue::String);
  EXPECT_EQ(sort.toString(), "three");

  VormValue target = Text("x");
  target.setLabel("kept");
  // The assigned number has no label, and assignment replaces a label only when the source brings
  // one, so "kept" stays.
  target = Number(1.0f);
  EXPECT_EQ(target.getLabel(), "kept");
  target.setString(target.toString());  // a text taken from the value itself
  EXPECT_EQ(target.toString(), "1.000");
}

// The second constructor argument is the attribute's type, in the same codes as the value types: 0
// boolean, 1 number, 2 string, 3 file name. The undefined class serves as owner because these
// tests need no schema.
class AttributeValueTest : public ::testing::Test {
 protected:
  VormAttribute name{"Name", 2, VormClass::undefinedClass()};
  VormAttribute size{"Size", 1, VormClass::undefinedClass()};
  VormAttribute flag{"Flag", 0, VormClass::undefinedClass()};
  VormAttribute path{"Path", 3, VormClass::undefinedClass()};
};

TEST_F(AttributeValueTest, ReadsValuesFromTextByTheAttributesType) {
  EXPECT_TRUE(VormAttributeValue("TRUE", flag).getBoolean());
  EXPECT_TRUE(VormAttributeValue("T", flag).getBoolean());
  // Only a leading capital T reads as true, so lower-case "true" and the empty text are both
  // false.
  EXPECT_FALSE(VormAttributeValue("true", flag).getBoolean());
  EXPECT_FALSE(VormAttributeValue("", flag).getBoolean());
  EXPECT_FLOAT_EQ(VormAttributeValue("2.5", size).getNumber(), 2.5f);
  // 4294967297 is 2^32 + 1, which a float cannot hold exactly; the check fails if the number
  // passes through a float on its way in.
  EXPECT_EQ(VormAttributeValue("4294967297", size).getNumber(), 4294967297.0);
  EXPECT_EQ(VormAttributeValue("x", path).getType(), VormValue::Filename);
  EXPECT_EQ(VormAttributeValue("x", name).getType(), VormValue::String);
  // A graphic cannot be read from text: the constructor logs an error and the value stays
  // undefined.
  VormAttribute picture("Pic", VormClass::undefinedClass(), VormGraphicEvaluator(nullptr));
  EXPECT_EQ(VormAttributeValue("p.png", picture).getType(), VormValue::Undefined);
}

TEST_F(AttributeValueTest, ItemImagesEscapeTextsAndReadBack) {
  VormAttributeValue text(name, VormString("a,b=c:d\\e"));
  VormString image;
  text.writeImage(image, true);
  // The separators of an object image become hexadecimal codes: 2C for the comma, 3D for the
  // equals sign, 3A for the colon and 5C for the backslash. A later split at ',' or '=' then
  // cannot cut inside the text.
  EXPECT_EQ(image, "Name=a\\x2Cb\\x3Dc\\x3Ad\\x5Ce");
  text.writeImage(image, false);
  EXPECT_EQ(image, "Name=a,b=c:d\\e");

  KQ_TUnboundedCollection<VormAttribute> arguments;
  arguments.Append(name);
  arguments.Append(size);
  VormString input = "Name=a\\x2Cb\\x3Dc\\x3Ad\\x5Ce,Size=4.000";
  // Reading takes its item off the front of input, which is why input is checked after each read
  // and why the second item is read with position 1 from the same string.
  VormAttributeValue first(input, arguments, 0, 1);
  EXPECT_EQ(first.toString(), "a,b=c:d\\e");
  EXPECT_EQ(input, "Size=4.000");
  VormAttributeValue second(input, arguments, 1, 1);
  EXPECT_FLOAT_EQ(second.getNumber(), 4.0f);
  EXPECT_TRUE(input.isEmpty());

  // With unescaping off, the codes stay in the value as they were written.
  VormString raw = "Name=x\\x2Cy";
  EXPECT_EQ(VormAttributeValue(raw, arguments, 0, false).toString(), "x\\x2Cy");
}

TEST_F(AttributeValueTest, ItemsThatDoNotMatchGiveTheUndefinedAttribute) {
  KQ_TUnboundedCollection<VormAttribute> arguments;
  arguments.Append(name);
  const char* bad[] = {"NoEquals", "Other=1", "Name=a,Name=b"};
  // Only the first two texts fail at the first read: one has no '=', the other names a different
  // argument. The third needs two reads and is handled after the loop.
  for (int i = 0; i < 2; ++i) {
    VormString input = bad[i];
    VormAttributeValue item(input, arguments, 0, 1);
    EXPECT_EQ(item.getAttribute().getName(), "Undefined") << bad[i];
  }
  VormString input = bad[2];
  // The temporary is made only for its side effect of taking "Name=a" off input. What remains,
  // "Name=b", is then read at position 1, past the single argument in the list.
  VormAttributeValue(input, arguments, 0, true);
  VormAttributeValue extra(input, arguments, 1, 1);
  EXPECT_EQ(extra.getAttribute().getName(), "Undefined");
}

TEST_F(AttributeValueTest, EqualityNeedsEqualAttributesAndValues) {
  EXPECT_EQ(VormAttributeValue(), VormAttributeValue());
  // The order of the arguments picks the constructor: attribute first stores the given value, text
  // first reads the text by the attribute's type. For a string attribute both end up equal.
  EXPECT_EQ(VormAttributeValue(name, VormString("a")), VormAttributeValue("a", name));
  EXPECT_NE(VormAttributeValue(name, VormString("a")), VormAttributeValue(name, VormString("b")));
  // A string given for a file-name attribute stays a string: not equal to
  // the file name read from text.
  EXPECT_NE(VormAttributeValue(path, VormValue(VormString("a"), false)), VormAttributeValue("a", path));
}

}  // namespace
