// Commands evaluated against the Shop domain: OPEN arguments and setting
// references, primaries on the bindings, DISPLAY values and their formats,
// REPEAT and LIMIT over relations.
#include <cstdlib>

#include "base/messageids.h"
#include "base/system/paths.h"
#include "base/tests/handler_scope.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tests/commandtest.h"
#include "platform/testsupport/env_scope.h"

namespace {

using vorm::testing::CommandTest;
using vorm::testing::ShopObject;

// Reduces a set to the text of each object's first constructor argument, with "?" for an object
// that has none. The list keeps the order of the set, so a comparison with an expected list checks
// sorting as well as membership.
std::vector<std::string> Codes(const VormObjectSet& objects) {
  std::vector<std::string> codes;
  for (std::uint32_t i = 0; i < objects.Length(); ++i) {
    VormStatus status;
    KQ_TUnboundedCollection<VormAttributeValue> arguments;
    objects.ItemAt(i)->getConstructorArguments(status, arguments);
    codes.push_back(arguments.IsEmpty() ? "?" : arguments.ItemAt(0)->toString().str());
  }
  return codes;
}

using Codes_ = std::vector<std::string>;

// Adds nothing to CommandTest; it only gives these tests a suite name of their own while they keep
// using bind() and bindings_.
class ConnectorTest : public CommandTest {};

// The stored texts spell the dollar sign and the braces as \x24, \x7B and \x7D, so the second case
// holds ${SHOP_NAME} in escaped form. It expands to Main and finds the same store S1 as the first
// case, which names Main directly.
TEST_F(ConnectorTest, OpenMakesItsObjectWithSettingReferencesExpanded) {
  const EnvScope shop("SHOP_NAME", "Main");
  const EnvScope empty("EMPTY", "");
  // A null pointer is not the same as the empty text given to EMPTY. M${EMPTY}ain becomes Main and
  // finds S1, while ${MISSING} makes the evaluation end with kStatusInvalidRelation.
  const EnvScope missing("MISSING", nullptr);
  struct Case {
    const char* stored;
    int code;
    // Null means that the case expects an empty set; otherwise this is the name ShopObject() takes
    // for the one object expected.
    const char* object;
  } cases[] = {
      {"C:shop:Shop:Store:StoreName=^SMain", kStatusOk, "S1"},
      {"C:shop:Shop:Store:StoreName=^S\\x24\\x7BSHOP_NAME\\x7D", kStatusOk, "S1"},
      {"C:shop:Shop:Store:StoreName=^SM\\x24\\x7BEMPTY\\x7Dain", kStatusOk, "S1"},
      {"C:shop:Shop:Store:StoreName=^S\\x24\\x7BMISSING\\x7D", kStatusInvalidRelation, nullptr},
      {"C:shop:Shop:Store:StoreName=^SMain\\x24\\x7Bopen", kStatusNotAvailable, nullptr},
      {"C:shop:Shop:Store:StoreName=^S", kStatusCommandFailed, nullptr},
      {"C:p:Shop:Person:Name=^SBob", kStatusOk, "P2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus status;
    Connector open(status, c.stored);
    // Reading succeeds for the failing cases too. Their codes appear only in evaluate(), because a
    // reference is expanded there and not when the text is read.
    ASSERT_TRUE(status.isOk());
    VormObjectSet objects = open.evaluate(status, bindings_, false);
    EXPECT_EQ(status.getCode(), c.code) << status.getText().c_str();
    if (c.object != nullptr) {
      ASSERT_EQ(objects.Length(), 1u);
      EXPECT_EQ(*objects.ItemAt(0), ShopObject(c.object));
    } else {
      EXPECT_EQ(objects.Length(), 0u);
    }
  }
  VormStatus status;
  EXPECT_EQ(Connector(status, "C:shop:Shop:Store:StoreName=^SMain").getArgumentMode(), 1);
  // One call expands the first reference only, so the second ${SHOP_NAME} stays in the result as
  // written.
  EXPECT_EQ(ExpandSettingReference(status, "${SHOP_NAME}/${SHOP_NAME}"), "Main/${SHOP_NAME}");
  // A reference that is never closed comes back unchanged and leaves the status ok.
  EXPECT_EQ(ExpandSettingReference(status, "a${b"), "a${b");
  EXPECT_TRUE(status.isOk());
}

TEST_F(ConnectorTest, ArgumentPathsAndSchemaLoads) {
  VormStatus status;
  // The pointer is not kept. From here on the domain is reached by its name Files, so it is made
  // before the Connector text that mentions it is read.
  new vorm::testing::FlaggedDomain(status, "Files", true, false, false);
  SetCurrentDocumentPath("/reports/doc.docx");
  Connector open(status, "C:r:Files:Root:Filename=^Sdocs\\x2Fa\\x2Etxt");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  // The relative argument docs/a.txt is resolved against the folder of the current document:
  // /reports/doc.docx gives /reports/, and the path becomes /reports/docs/a.txt. The Shop store in
  // the next check has no such path and gives an empty text.
  EXPECT_EQ(open.getArgumentPath(), "/reports/docs/a.txt");
  EXPECT_EQ(Connector(status, "C:shop:Shop:Store:StoreName=^SMain").getArgumentPath(), "");

  // Static, so that the lambda below can append to it without a capture. It then outlives the test
  // body, which is why it is cleared before use: a repeated run in the same process would
  // otherwise find the old entries.
  static std::vector<std::string> loaded;
  loaded.clear();
  RemoteSchemaServices services;
  services.loadLegacySchema = [](const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments, int mode,
                                 VormStatus& s) {
    // Writes one entry per load as class, first argument and mode. The entry expected below,
    // Root:docs/a.txt:1, shows that the loader gets the argument as stored and not the full path
    // from getArgumentPath().
    loaded.push_back(cls.getName().str() + ":" + arguments.ItemAt(0)->toString().str() + ":" + std::to_string(mode));
    s = OkStatus();
  };
  SetRemoteSchemaServices(services);
  open.resolveArguments(status);
  EXPECT_TRUE(status.isOk());
  Connector computed(status, "C:b:Shop:Book:Code=^Ashop:Shop:Store::StoreName");
  ASSERT_TRUE(status.isOk());
  EXPECT_TRUE(computed.hasComputedArguments());
  // The log is compared only after this second call. A load caused by the computed argument would
  // show up as a second entry.
  computed.resolveArguments(status);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Root:docs/a.txt:1"})) << "a computed argument loads nothing";
}

// A primary names its source, class, path and attribute. Ab:Shop:Book:U=Author:Name starts at the
// object bound to b, here N1, steps to its Author and reads Name, which gives Bob. An unbound name
// such as x ends with kStatusSourceNotFound, while a bound object of the wrong class, the store S1
// read as a Book, ends with kStatusEvaluationFailed.
TEST_F(CommandTest, PrimariesFindTheirObjectOnTheBindings) {
  bind("b", "B1");
  bind("s", "S1");
  bind("b", "N1");  // pushed last: found first
  struct Case {
    const char* image;
    int code;
    const char* value;
  } cases[] = {
      {"Ab:Shop:Book::Title", kStatusOk, "Beta"},
      {"Ab:Shop:Thing::Title", kStatusOk, "Beta"},
      {"Ab:Shop:Book:U=Author:Name", kStatusOk, "Bob"},
      {"Ab:Shop:Novel:S=Book.U=Writer:Email", kStatusOk, "bob@example.org"},
      {"As:Shop:Store::StoreName", kStatusOk, "Main"},
      {"Ax:Shop:Store::StoreName", kStatusSourceNotFound, "<UNDEFINED>"},
      {"As:Shop:Book::Title", kStatusEvaluationFailed, "<UNDEFINED>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    VormStatus status;
    VormString text = c.image;
    GeneralPrimary primary(status, text, 0);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    VormValue value = primary.evaluate(status, bindings_);
    EXPECT_EQ(status.getCode(), c.code);
    // Failed cases are compared here as well: their value is undefined, and its text is
    // <UNDEFINED>.
    EXPECT_EQ(value.toString(), c.value);
  }

  // Without a source name: nothing on the bindings, the given object.
  VormStatus status;
  VormString text = "A:Shop:Book::Title";
  GeneralPrimary own(status, text, 0);
  // Starts from a failure on purpose. Evaluating a primary without a source name must give an
  // undefined value and leave the status alone, neither setting an error of its own nor resetting
  // this one to ok.
  status = VormStatus(kStatusSelectionNotAllowed, "kept");
  EXPECT_EQ(own.evaluate(status, bindings_).getType(), VormValue::Undefined);
  EXPECT_EQ(status.getCode(), kStatusSelectionNotAllowed);
  // The same primary does give a value once it is handed an object: the title of B1 is alpha.
  EXPECT_EQ(own.evaluateOn(status, ShopObject("B1"), bindings_).toString(), "alpha");

  // A relation that leads nowhere: B2 has no author.
  bindings_.Push(SourceBinding(Connector("b", ClassOf("Shop", "Book"), KQ_TUnboundedCollection<Assignment>(), false),
                               ShopObject("B2")));
  text = "Ab:Shop:Book:U=Author:Name";
  // B2 was pushed above the two earlier bindings of b, so the walk starts there and not at N1 or
  // B1. The source is found and has the right class; the failure comes from the Author step.
  GeneralPrimary author(status, text, 0);
  author.evaluate(status, bindings_);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), "undefined object on the path");
}

TEST_F(CommandTest, PrimaryEqualityAndTexts) {
  VormStatus status;
  VormString first = "Ab:Shop:Book:U=Author:Name";
  VormString second = "Ab:Shop:Book:U=Author:Name";
  GeneralPrimary a(status, first, 0);
  GeneralPrimary b(status, second, 0);
  EXPECT_FALSE(a.equals(b)) << "paths read separately share no nodes";
  // A copy compares equal to its original, although a second primary read from the very same text
  // does not. Equality therefore cannot be used to find out whether two stored texts say the same
  // thing.
  GeneralPrimary copy(a);
  EXPECT_TRUE(a.equals(copy));
  EXPECT_EQ(a.writeText(status), "Author.Name");
  // Numbers are compared with a tolerance: 1.0 and 1.00005 differ by 0.00005 and count as equal.
  // Strings get no such leniency, and the next check shows that a and A differ.
  EXPECT_TRUE(ConstantPrimary(VormValue(1.0f)).equals(ConstantPrimary(VormValue(1.00005f))));
  EXPECT_FALSE(ConstantPrimary(VormValue(VormString("a"), false)).equals(ConstantPrimary(VormValue(VormString("A"), false))));
  // A number is written as N followed by three decimals, so 0.1 becomes N0.100.
  EXPECT_EQ(ConstantPrimary(VormValue(0.1f)).writeImage(status), "N0.100");
  // Only the status matters here: an undefined value has no stored form.
  ConstantPrimary(VormValue()).writeImage(status);
  EXPECT_EQ(status.getCode(), kStatusUnwritableValue);
  EXPECT_EQ(ConstantPrimary(VormValue(VormString("a b"), false)).writeText(status), "a b");
  // Overrides the other virtual functions just enough to be created, but leaves getSourceName()
  // alone, so the check below sees the answer of the base class.
  struct Stub : Primary {
    Primary* clone() const override { return new Stub(*this); }
    bool equals(const Primary&) const override { return false; }
    bool notEquals(const Primary&) const override { return true; }
    UniqueId typeId() const override { return DefaultUniqueId(); }
    VormValue evaluate(VormStatus&, const BindingStack&) const override { return VormValue(); }
    VormValue evaluateOn(VormStatus&, const VormObject&, const BindingStack&) const override { return VormValue(); }
    VormString writeImage(VormStatus&) const override { return VormString(); }
    VormString writeText(VormStatus&) const override { return VormString(); }
  };
  EXPECT_EQ(Stub().getSourceName(), "Error");
}

class FieldTest : public CommandTest {};

TEST_F(FieldTest, ValuesAreFormattedByTheirModifier) {
  bind("b", "B1");
  bind("t", "T1");
  struct Case {
    // The part after the attribute picks the format, and the same value can come out in several
    // ways. Price of T1 is 12.500 with NFA, 12 with NIA and 12.000 with NRA: the last one drops
    // the fraction but still writes three decimals.
    const char* stored;
    int code;
    const char* text;
  } cases[] = {
      {"F:b:Shop:Book::Title:SUAA:", kStatusOk, "ALPHA"},
      {"F:b:Shop:Book:U=Author:Name:SLAA:", kStatusOk, "ann"},
      {"F:t:Shop:Thing::Note:SCAA:", kStatusOk, "Warm Light"},
      {"F:t:Shop:Thing::InStock:BU:", kStatusOk, "TRUE"},
      {"F:t:Shop:Thing::InStock:BC:", kStatusOk, "True"},
      {"F:t:Shop:Thing::Price:NFA:", kStatusOk, "12.500"},
      {"F:t:Shop:Thing::Price:NIA:", kStatusOk, "12"},
      {"F:t:Shop:Thing::Price:NRA:", kStatusOk, "12.000"},
      {"F:t:Shop:Thing::Title:LISAAA:", kStatusOk, "Lamp"},
      {"F:x:Shop:Thing::Title:SAAA:", kStatusSourceNotFound, "<UNDEFINED>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus status;
    Field field(status, c.stored);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    VormString image;
    // No graphic is passed, which is enough for text, number and boolean fields. The picture field
    // in the next test needs one.
    VormValue value = field.evaluate(status, bindings_, nullptr, image);
    EXPECT_EQ(status.getCode(), c.code) << status.getText().c_str();
    EXPECT_EQ(value.toString(), c.text);
  }
  // A string format is refused for a file name; the value comes back as it was.
  VormStatus status;
  VormAttribute manual = ClassOf("Shop", "Thing").findAttribute("Manual", status);
  // Built from its parts instead of a stored text, which allows a string modifier to be paired
  // with an attribute that holds a file name.
  Field parts("t", ClassOf("Shop", "Thing"), manual, RelationPath(), StringModifier(), nullptr);
  VormString image;
  VormValue value = parts.evaluate(status, bindings_, nullptr, image);
  EXPECT_EQ(status.getCode(), kStatusModifierMismatch);
  EXPECT_EQ(value.toString(), "docs/lamp.pdf");
  EXPECT_EQ(value.getType(), VormValue::Filename);
}

TEST_F(FieldTest, PicturesObjectImagesAndReadableTexts) {
  bind("t", "T1");
  VormStatus status;
  Field picture(status, "X:t:Shop:Thing::Picture:GSA:");
  ASSERT_TRUE(status.isOk());
  VormString image;
  // Without a graphic to fill, the picture field fails with kStatusInvalidAttribute.
  picture.evaluate(status, bindings_, nullptr, image);
  EXPECT_EQ(status.getCode(), kStatusInvalidAttribute);
  VormGraphic frame("", VormGraphic::Png, GraphicSize(2.0f, 1.0f, Inches));
  // The same field succeeds once it has a frame. The status still holds the failure of the call
  // before, so the check that follows also shows that a successful evaluation sets it back to ok.
  VormValue value = picture.evaluate(status, bindings_, &frame, image);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(value.getGraphic().getFilename(), "lamp.png");
  EXPECT_EQ(value.getGraphic().getFormat(), VormGraphic::Png);
  EXPECT_EQ(image, "Shop:Thing:Code=T1") << "a field of kind 1 also gives its object's image";
  EXPECT_EQ(picture.getModifier().getSizeMode(), 1);

  Field path(status, "F:n:Shop:Novel:S=Book.U=Writer:Age:NIA:");
  ASSERT_TRUE(status.isOk());
  // The readable text leaves out the S= step: S=Book.U=Writer shows up as Writer alone.
  // writeText() puts the result in angle brackets, while FieldImageText() below returns it without
  // them.
  EXPECT_EQ(path.writeText(status), "<n.Writer.Age>");
  EXPECT_EQ(FieldImageText(status, "F:n:Shop:Novel:S=Book.U=Author:Age:NIA:"), "n.Author.Age");
  EXPECT_TRUE(status.isOk());
  // The text stops in the middle of the path, so it cannot be read as a field.
  FieldImageText(status, "F:n:Shop:Novel:S");
  EXPECT_EQ(status.getCode(), kStatusUnreadableForm);
  EXPECT_EQ(Field().writeText(status), "<INVALID FIELD>");
}

// Runs the modifiers directly, without bindings or stored texts, so a failure here points at
// format() and not at the reading of a field.
TEST(ModifierTest, FormatsFollowTheirOptions) {
  struct Case {
    const char* name;
    std::unique_ptr<Modifier> modifier;
    // Must keep double precision. As a float, 2147483647.9 would become 2147483648, and the case
    // for the largest integer would fail.
    VormValue value;
    int code;
    const char* text;
  };
  // The first option of NumberModifier picks the form: 0 writes three decimals, 1 cuts the
  // fraction towards zero (-2.9 gives -2), and 2 cuts it too but keeps three decimals (2.9 gives
  // 2.000, not 3.000). For strings, the paragraph case trims both lines and drops the blank one
  // between them, and the punctuation case turns the comma and the full stop into spaces. A line
  // feed is dropped only directly after a return, so the \n\r in the middle of its case survives.
  Case cases[] = {
      {"integer form", std::make_unique<NumberModifier>(1, 0), VormValue(2.9f), kStatusOk, "2"},
      {"negative integer", std::make_unique<NumberModifier>(1, 0), VormValue(-2.9f), kStatusOk, "-2"},
      {"rounded form", std::make_unique<NumberModifier>(2, 0), VormValue(2.9f), kStatusOk, "2.000"},
      {"fixed form", std::make_unique<NumberModifier>(0, 0), VormValue(2.9f), kStatusOk, "2.900"},
      // Deliberately every digit: truncated through 32 bits it would show another value.
      {"integer beyond 32 bits", std::make_unique<NumberModifier>(1, 0), VormValue(4294967296.75), kStatusOk, "4294967296"},
      {"negative beyond 32 bits", std::make_unique<NumberModifier>(1, 0), VormValue(-1e15 - 0.5), kStatusOk,
       "-1000000000000000"},
      {"largest integer", std::make_unique<NumberModifier>(1, 0), VormValue(2147483647.9), kStatusOk, "2147483647"},
      {"form out of range", std::make_unique<NumberModifier>(7, 0), VormValue(1.0f), kStatusNotAvailable, "1.000"},
      {"paragraphs", std::make_unique<StringModifier>(0, 0, 1), VormValue(VormString("  one \n\n two  "), false), kStatusOk,
       "one\ntwo"},
      {"punctuation", std::make_unique<StringModifier>(0, 1, 1), VormValue(VormString("a,b.c"), false), kStatusOk, "a b c"},
      {"line feed after a return dropped", std::make_unique<StringModifier>(0, 0, 0),
       VormValue(VormString("a\r\nb\n\rc\r\n"), false), kStatusOk, "a\rb\n\rc\r"},
      {"plain text as it is", std::make_unique<StringModifier>(0, 0, 0), VormValue(VormString("a b\nc"), false),
       kStatusOk, "a b\nc"},
      {"file name refused", std::make_unique<StringModifier>(0, 0, 0), VormValue(VormString("f"), true),
       kStatusModifierMismatch, "f"},
      {"boolean case", std::make_unique<BooleanModifier>(2), VormValue(false), kStatusOk, "FALSE"},
      {"boolean of a number", std::make_unique<BooleanModifier>(0), VormValue(1.0f), kStatusModifierMismatch, "1.000"},
  };
  // Taken by reference because a Case owns its modifier through a unique_ptr and cannot be copied.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    VormStatus status;
    VormValue formatted = c.modifier->format(status, c.value);
    EXPECT_EQ(status.getCode(), c.code);
    // Checked after failures too: a modifier that refuses a value hands it back, so the file name
    // still reads f and the number 1.000.
    EXPECT_EQ(formatted.toString(), c.text);
  }
}

TEST(ModifierTest, CaseOptionsChangeEveryLetterOfAUtf8Value) {
  struct Case {
    std::unique_ptr<Modifier> modifier;
    const char* value;
    const char* text;
  };
  Case cases[] = {
      {std::make_unique<StringModifier>(2), "Malmö", "MALMÖ"},
      {std::make_unique<StringModifier>(1), "émile zola", "Émile Zola"},
      {std::make_unique<StringModifier>(3), "ÖL ΑΒΓ", "öl αβγ"},
      {std::make_unique<StringModifier>(2), "ıo", "IO"},
  };
  // Has to be in force before the loop formats anything. The letters with accents and the Greek
  // ones take more than one byte in UTF-8, so a change made byte by byte would miss them.
  HandlerScope scope(Utf8());
  for (Case& c : cases) {
    SCOPED_TRACE(c.value);
    VormStatus status;
    VormValue formatted = c.modifier->format(status, VormValue(VormString(c.value), false));
    EXPECT_EQ(status.getCode(), kStatusOk);
    EXPECT_EQ(formatted.toString().str(), c.text);
  }
}

class RepeatTest : public CommandTest {};

// The first case gives the plain order of the relation: T1, B1, N1, B2. Asking for Book drops T1
// but keeps N1, which is a Novel, so objects of derived classes pass. The same restriction can
// follow the path as C:Shop:Book. A condition such as Price below 10.000 leaves N1 alone.
TEST_F(RepeatTest, RelationsYieldTheirObjectsRestrictedSelectedAndSorted) {
  bind("shop", "S1");
  bind("b", "B1");
  struct Case {
    const char* stored;
    // In the order expected. Sorting by Title is not plain byte order: alpha (B1) comes before
    // Beta (N1) and Lamp (T1), although capitals precede small letters in ASCII. With U one object
    // is left for each value of the sort key, so InStock reduces the four objects to B1 and T1.
    Codes_ codes;
  } cases[] = {
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock:", {"T1", "B1", "N1", "B2"}},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:", {"B1", "N1", "B2"}},
      {"R:r:Shop:Novel:shop:Shop:Store:N=Stock:", {"N1"}},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:<A:Shop:Thing::Price:N10.000", {"N1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock::::Shop:Thing::Title", {"B1", "N1", "B2", "T1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock:::F:Shop:Thing::Title", {"B1", "N1", "B2", "T1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock:::NR:Shop:Thing::Version", {"B1", "N1", "B2", "T1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock::U::Shop:Thing::InStock", {"B1", "T1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock::U:N:Shop:Thing::InStock", {"T1"}},
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock:C:Shop:Book", {"B1", "N1", "B2"}},
      {"R:r:Shop:Book:b:Shop:Book:U=Author.N=Books:", {"B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus status;
    Replicator repeat(status, c.stored);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    VormObjectSet objects = repeat.evaluate(status, bindings_, true);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
    EXPECT_EQ(Codes(objects), c.codes);
  }
}

TEST_F(RepeatTest, FailuresGiveAnEmptySet) {
  // The bindings are chosen to make each case fail for its own reason. The name shop is left
  // unbound, p is a Person where a Store is asked for, b is B2, whose missing author breaks the
  // path midway, and a is B1, which has an author but a path with no n-ary step to repeat over.
  bind("b", "B2");
  bind("p", "P1");
  bind("a", "B1");
  struct Case {
    const char* stored;
    int code;
  } cases[] = {
      {"R:r:Shop:Thing:shop:Shop:Store:N=Stock:", kStatusSourceNotFound},
      {"R:r:Shop:Book:p:Shop:Store:N=Stock:", kStatusEvaluationFailed},
      {"R:r:Shop:Book:b:Shop:Book:U=Author.N=Books:", kStatusNotAvailable},
      {"R:r:Shop:Person:a:Shop:Book:U=Author:", kStatusEvaluationFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus status;
    Replicator repeat(status, c.stored);
    ASSERT_TRUE(status.isOk()) << "a path without an n-ary step reads, but is not evaluated";
    VormObjectSet objects = repeat.evaluate(status, bindings_, true);
    EXPECT_EQ(status.getCode(), c.code);
    EXPECT_EQ(objects.Length(), 0u);
  }
  VormStatus status;
  Replicator repeat(status, "R:r:Shop:Book:p:Shop:Person:N=Books:");
  // Replaces the path that was read with an empty one. That is reported as an invalid part of the
  // command, and comes out even though p is bound to a fitting Person.
  repeat.setPath(RelationPath());
  repeat.evaluate(status, bindings_, true);
  EXPECT_EQ(status.getCode(), kStatusInvalidCommandPart) << "an empty path";
}

class LimitTest : public CommandTest {};

// A LIMIT ends in one object or none. With B1 bound to b, its author passes the condition Age
// above 30.000 but not Age above 50.000, so the same path keeps one object in one case and none in
// the other.
TEST_F(LimitTest, ThePlainLimitKeepsTheObjectItReaches) {
  bind("b", "B1");
  bind("n", "N1");
  bind("g", "B2");
  struct Case {
    const char* stored;
    // An empty result is usually no error. The missing author of B2 gives kStatusOk and nothing
    // kept, where a REPEAT over the same gap reports kStatusNotAvailable. Of these cases only the
    // unbound name x fails.
    int code;
    std::size_t kept;
  } cases[] = {
      {"S:l:Shop:Person:b:Shop:Book:U=Author:", kStatusOk, 1},
      {"S:l:Shop:Person:b:Shop:Book:U=Author:>A:Shop:Person::Age:N30.000", kStatusOk, 1},
      {"S:l:Shop:Person:b:Shop:Book:U=Author:>A:Shop:Person::Age:N50.000", kStatusOk, 0},
      {"S:l:Shop:Person:g:Shop:Book:U=Author:", kStatusOk, 0},
      {"S:l:Shop:Novel:b:Shop:Book::", kStatusOk, 0},
      {"S:l:Shop:Novel:n:Shop:Book::", kStatusOk, 1},
      {"S:l:Shop:Book:x:Shop:Book::", kStatusSourceNotFound, 0},
      // OMIT and OTHERWISE walk no path: the bound object of the LIMIT's class.
      {"S:l:Shop:Book:b:Shop:Book:..OMIT", kStatusOk, 1},
      {"S:l:Shop:Novel:b:Shop:Book:..OTHERWISE", kStatusOk, 0},
      {"S:l:Shop:Novel:n:Shop:Book:..OTHERWISE", kStatusOk, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus status;
    Stipulator limit(status, c.stored);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    VormObjectSet objects = limit.evaluate(status, bindings_, false);
    EXPECT_EQ(status.getCode(), c.code);
    EXPECT_EQ(objects.Length(), c.kept);
  }
  VormStatus status;
  // The short form writes b:Book: where the full form has b:Shop:Book:, leaving out the domain of
  // the source's class. Once read, it evaluates like the others and reaches one object.
  Stipulator shortForm = Stipulator::fromShortForm(status, "S:l:Shop:Person:b:Book:U=Writer:");
  EXPECT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(shortForm.evaluate(status, bindings_, false).Length(), 1u);
}

}  // namespace

namespace {

// The domain starts without the class Folder. Reading an OPEN with two arguments calls the
// resolver with the first one, the resolver adds the class, and the reading then goes on with it.
TEST_F(ConnectorTest, AnOpenOnADataServicesDomainMakesItsClassKnownFromTheFirstArgument) {
  VormStatus status;
  new vorm::testing::FlaggedDomain(status, "Data", true, true, false);
  // Static for the same reason as the load log above: the resolver has no capture and still has to
  // write to it.
  static std::vector<std::string> asked;
  asked.clear();
  RemoteSchemaServices services;
  services.resolveKdviOpenClass = [](const VormDomainHandle& domain, const VormString& argument) {
    asked.push_back(argument.str());
    KQ_TUnboundedCollection<VormAttribute> arguments;
    // Both attributes carry the undefined class. This decides how the assignments are written
    // later: Path=^Sroot and not Folder.Path=^Sroot.
    arguments.Append(VormAttribute("Path", 2, VormClass::undefinedClass()));
    arguments.Append(VormAttribute("Mode", 2, VormClass::undefinedClass()));
    KQ_TUnboundedCollection<VormClass> none;
    domain.getDomain()->addRemoteClass("Folder", arguments, arguments, arguments, true, none, "", "", nullptr, nullptr);
    return true;
  };
  // Must come before the first Connector below, since the class is resolved while the text is
  // being read, not at evaluation.
  SetRemoteSchemaServices(services);

  Connector single(status, "C:d:Data:Folder:Path=^Sroot");
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "a single argument cannot resolve the class";
  Connector open(status, "C:d:Data:Folder:Path=^Sroot,Mode=^Sr");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  // One entry, although two texts with the argument root were read: the single-argument OPEN
  // failed without asking the resolver.
  EXPECT_EQ(asked, (std::vector<std::string>{"root"}));
  EXPECT_EQ(open.getAssignments().Length(), 2u);
  EXPECT_EQ(open.writeImage(status), "C:d:Data:Folder:Path=^Sroot,Mode=^Sr")
      << "argument attributes without a class of their own take no prefix";

  // A class prefix names the argument's class in its domain.
  VormClass folder = ClassOf("Data", "Folder");
  KQ_TUnboundedCollection<VormAttribute> own;
  // Unlike the attributes added by the resolver, this Path belongs to Folder, so its assignment is
  // written with the prefix Folder. The class itself is available only because the OPEN above had
  // it added.
  own.Append(VormAttribute("Path", 2, folder));
  KQ_TUnboundedCollection<Assignment> assignments;
  assignments.Append(Assignment(*own.ItemAt(0), ConstantPrimary(VormValue(VormString("r"), false))));
  VormString image = Connector("d", folder, assignments, false).writeImage(status);
  EXPECT_EQ(image, "C:d:Data:Folder:Folder.Path=^Sr");
  VormString body = "Folder.Path=^Sr";
  Assignment read(status, body, own);
  EXPECT_TRUE(status.isOk());
  // The attribute name fits but the prefix does not. A prefix naming another class makes the
  // assignment unreadable; it is not skipped.
  body = "Other.Path=^Sr";
  Assignment(status, body, own);
  EXPECT_EQ(status.getCode(), kStatusUnreadableForm);
}

TEST_F(CommandTest, HoldersAndReadableRepeats) {
  bind("b", "B1");
  VormStatus status;
  // A bar separates two repeats in one text: books is the first, and more is reached through
  // getNext().
  Replicator repeat(status, "R:books:Shop:Book:^3:p:Shop:Person:N=Books:|more:Shop:Book:b:Shop:Book:U=Author.N=Books:");
  ASSERT_TRUE(status.isOk());
  GeneralSource held(repeat);
  EXPECT_EQ(held.getKind(), 'R');
  EXPECT_EQ(held.getName(), "books");
  EXPECT_TRUE(held.isValid());
  GeneralSource copy(held);
  EXPECT_TRUE(copy == held);
  // Writes the held repeat alone. The part after the bar belongs to the next one and is not in the
  // image.
  EXPECT_EQ(copy.writeImage(status), "R:books:Shop:Book:^3:p:Shop:Person:N=Books:");
  EXPECT_EQ(repeat.getNext()->getSourceName(), "b");
  // The second repeat can be evaluated by itself. It starts from b, which is bound, while the p of
  // the first one is not.
  EXPECT_EQ(Codes(repeat.getNext()->evaluate(status, bindings_, true)), (std::vector<std::string>{"B1"}));

  // The ^3 of the stored text shows up as "chained", and the steps U=Self and N=Books are reduced
  // to their names. What follows the bar leaves no trace in the result.
  EXPECT_EQ(ParseReplicatorText(status, "R:books:Shop:Book:^3:p:Shop:Person:U=Self.N=Books:|x"),
            "REPEAT books (chained) over Book along p.Self.Books");
  VormStatus failed;
  // The path breaks off after N. The call returns that unread tail, and the status text names the
  // place where reading stopped.
  EXPECT_EQ(ParseReplicatorText(failed, "R:books:Shop:Book:p:Shop:Person:N"), "N");
  EXPECT_EQ(failed.getCode(), kStatusUnreadableForm);
  EXPECT_EQ(failed.getText(), "Replicator/C");
  EXPECT_EQ(ParseStipulatorText(failed, "S:x"), "");
}

}  // namespace
