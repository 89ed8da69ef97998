// Stored command forms: every kind read and written back byte for byte,
// forms that are read but written in their canonical shape, malformed forms
// with their status, and parts that are refused because they would not
// read back.
#include <cstddef>
#include <limits>
#include <string_view>

#include "base/messageids.h"
#include "commands/field.h"
#include "commands/replicator.h"
#include "commands/stipulator.h"
#include "commands/tableinfotext.h"
#include "commands/tests/commandtest.h"

namespace {

using vorm::testing::CommandTest;

// Reads a stored command by its tag and writes it back.
VormString ReadAndWrite(const VormString& text, VormStatus& read, VormStatus& written) {
  // The constructors read the whole form and report through the status, and writing is tried only
  // after a successful read. After a failed read the result is an empty string and the second
  // status is untouched. An empty text is given the tag '\0' and so ends in the default branch.
  switch (text.isEmpty() ? '\0' : text.c_str()[0]) {
    case 'C':
    case 'N': {
      Connector command(read, text);
      return read.isOk() ? command.writeImage(written) : VormString();
    }
    case 'F':
    case 'X': {
      Field command(read, text);
      return read.isOk() ? command.writeImage(written) : VormString();
    }
    case 'R':
    case 'Q': {
      Replicator command(read, text);
      // A REPEAT may carry table information and a further REPEAT behind it; the chain image
      // writes these too, which the books form below needs to come back complete.
      return read.isOk() ? command.writeChainImage(written) : VormString();
    }
    case 'S': {
      Stipulator command(read, text);
      return read.isOk() ? command.writeImage(written) : VormString();
    }
    default:
      read = VormStatus(kStatusUnreadableForm, "no command");
      return VormString();
  }
}

// Adds nothing to CommandTest; the name gives these tests the Shop domain, whose classes the forms
// mention. A form goes through ReadAndWrite or straight into a command's constructor, and what is
// compared is the text written back or the status.
class StoredFormTest : public CommandTest {};

TEST_F(StoredFormTest, EveryKindReadsAndWritesBackByteForByte) {
  // The doubled backslash leaves the escape itself in the stored text: a\x3Ab\x2Cc\x20d stands for
  // "a:b,c d". Written plainly, the colon would end the field and the comma would begin the next
  // argument.
  const char* forms[] = {
      // OPEN: constants, escapes, an empty source name, the nested form, a
      // computed argument.
      "C:shop:Shop:Store:StoreName=^SMain",
      "C::Shop:Store:StoreName=^Sa\\x3Ab\\x2Cc\\x20d",
      "N:p:Shop:Person:Name=^SAnn",
      "C:b:Shop:Book:Code=^Ashop:Shop:Store::StoreName",
      "C:s:Shop:Store:StoreName=^S",
      // DISPLAY: paths, every modifier, kinds, trailing text.
      "F:b:Shop:Book::Title:SAAA:",
      "F:b:Shop:Book:U=Author:Name:SCNP:tail: with a colon",
      "F:n:Shop:Novel:S=Book.U=Author:Age:NIA:",
      "X:b:Shop:Book::Title:SAAA:",
      "F:b:Shop:Book::Title:SAAA02xy:",
      "F:t:Shop:Thing::InStock:BU:",
      "F:t:Shop:Thing::Price:NRL:",
      "F:t:Shop:Thing::Picture:GSA:",
      "F:t:Shop:Thing::Title:LPSUAA:",
      "F:t:Shop:Thing::Title:SAAA05:",
      // REPEAT: count, domain mark, condition, unique keys, table
      // information and a chained REPEAT in one.
      "R:books:Shop:Book:^2:shop:^Shop:Store:N=Stock:=~A:Shop:Thing::Title:Sa:U:FN:Shop:Thing::Title,R:Shop:Thing::"
      "PriceTABLEINFO:A:2:1|more:Shop:Thing:shop:Shop:Store:N=Stock:",
      "R:r:Shop:Book:shop:Shop:Store:N=Stock:",
      "Q:q:Shop:Book:shop:Shop:Store:N=Stock:",
      "R:r:Shop:Book:shop:Shop:Store:N=Stock::U:",
      "R:r:Shop:Book:shop:Shop:Store:N=Stock:::N:Shop:Book:U=Author:Name",
      "R:r:Shop:Book:b:Shop:Book:U=Author.N=Books:",
      "R:r:Shop:Book:p:Shop:Person:N=Books:IA:Shop:Thing::Code:SB1,SN1",
      // LIMIT: plain with conditions of every class, OMIT, OTHERWISE.
      "S:lim:Shop:Person:b:Shop:Book:U=Author:>A:Shop:Person::Age:N30.000",
      "S:lim:Shop:Book:b:Shop:Book::",
      "S:m:Shop:Book:more:Shop:Book:..OMIT",
      "S:m:Shop:Book:more:Shop:Book:..OTHERWISE",
      "S:l:Shop:Thing:t:Shop:Thing::Cb,Shop,Book:Shop:Novel",
      "S:l:Shop:Thing:t:Shop:Thing::C:Shop:Novel",
      "S:l:Shop:Thing:t:Shop:Thing::AN==A:Shop:Thing::InStock:T:OP<A:Shop:Thing::Price:N10.000:>=A:Shop:Thing::"
      "Price:N100.000",
      "S:l:Shop:Thing:t:Shop:Thing::IA:Shop:Thing::Code:SB1,SN1,SZ9",
      "S:l:Shop:Thing:t:Shop:Thing::!~At:Shop:Thing::Title:S\\x5Ea",
      "S:l:Shop:Thing:t:Shop:Thing::==At:Shop:Thing::Picture:Gpic.wmf",
      // Numbers beyond 32 bits keep every digit.
      "S:l:Shop:Thing:t:Shop:Thing::>A:Shop:Thing::Price:N2147483648.000",
      "S:l:Shop:Thing:t:Shop:Thing::<A:Shop:Thing::Price:N-1000000000000000.500",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    // Two statuses, so that a failure shows whether the reading or the writing went wrong.
    VormStatus read;
    VormStatus written;
    VormString back = ReadAndWrite(form, read, written);
    EXPECT_TRUE(read.isOk()) << read.getCode() << " " << read.getText().c_str();
    EXPECT_TRUE(written.isOk()) << written.getCode() << " " << written.getText().c_str();
    EXPECT_EQ(back, form);
  }
}

TEST_F(StoredFormTest, OtherSpellingsAreReadAndWrittenInTheirCanonicalForm) {
  // The written form shows what was understood. SAAA on an attribute that is not text becomes the
  // default format of its type: BA for InStock, NIA for Price, GAA for Picture. A constant without
  // a mark gains ^S, TRUE shrinks to T, and the count ^0012 loses its zeros. SAAA01 moves its 01
  // into the tag, turning F into X.
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"C:s:Shop:Store:StoreName=Main", "C:s:Shop:Store:StoreName=^SMain"},
      {"F:b:Shop:Book::Title:SAAA01:", "X:b:Shop:Book::Title:SAAA:"},
      {"F:t:Shop:Thing::InStock:SAAA:", "F:t:Shop:Thing::InStock:BA:"},
      {"F:t:Shop:Thing::Price:SAAA:", "F:t:Shop:Thing::Price:NIA:"},
      {"F:t:Shop:Thing::Picture:SAAA:", "F:t:Shop:Thing::Picture:GAA:"},
      {"F:b:Shop:Book::Title:SAN:", "F:b:Shop:Book::Title:SANA:"},
      {"S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::InStock:TRUE",
       "S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::InStock:T"},
      {"R:r:Shop:Book:^0012:shop:Shop:Store:N=Stock:", "R:r:Shop:Book:^12:shop:Shop:Store:N=Stock:"},
      // "A" clears the numeric flag; a key names the class declaring its attribute.
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:::NA:Shop:Book::Title",
       "R:r:Shop:Book:shop:Shop:Store:N=Stock::::Shop:Thing::Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus read;
    VormStatus written;
    EXPECT_EQ(ReadAndWrite(c.stored, read, written), c.written);
    // Another spelling is no error: both statuses have to be ok although the text has changed.
    EXPECT_TRUE(read.isOk()) << read.getText().c_str();
    EXPECT_TRUE(written.isOk()) << written.getText().c_str();
  }
}

TEST_F(StoredFormTest, NumberConstantsKeepTheirValueEachTimeTheyAreWritten) {
  // The float nearest such a decimal may lie just below it, and digits added
  // up in float arithmetic miss it by more: cutting the digits on writing
  // changed the constant by a thousandth at every save of the template.
  const char* forms[] = {
      "S:l:Shop:Thing:t:Shop:Thing::<A:Shop:Thing::Price:N100.099",
      "S:l:Shop:Thing:t:Shop:Thing::>=A:Shop:Thing::Price:N0.007",
      "S:l:Shop:Thing:t:Shop:Thing::<A:Shop:Thing::Price:N-2.675",
      "S:l:Shop:Thing:t:Shop:Thing::IA:Shop:Thing::Price:N1.001,N4095.999,N11111.112",
      "S:l:Shop:Thing:t:Shop:Thing::<A:Shop:Thing::Price:N1099511627776.000",
  };
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    VormString text = form;
    // Each save reads what the previous one wrote, so a small loss would show at once or add up.
    // For 100.099 the nearest float is 100.0989990234375; cut to three places it would be written
    // as 100.098.
    for (int save = 1; save <= 3; ++save) {
      VormStatus read;
      VormStatus written;
      text = ReadAndWrite(text, read, written);
      // Stops the test here, because after a failure the text is empty and the next round would
      // only report a second, misleading error.
      ASSERT_TRUE(read.isOk()) << read.getText().c_str();
      ASSERT_TRUE(written.isOk()) << written.getText().c_str();
      EXPECT_EQ(text.str(), form) << "after save " << save;
    }
  }
}

TEST_F(StoredFormTest, MalformedFormsFailWithTheirStatus) {
  // The text names the reader that gave up, often with the step it had reached, as in
  // Replicator/B1. A step with an unknown letter, X=Stock, gives kStatusEvaluationFailed, while
  // one without any letter, Stock, is kStatusUnreadableForm. Names that are well formed but lead
  // nowhere give kStatusNotAvailable with a sentence saying what was looked for and where.
  // Keywords depend on case: ..Omit is refused where ..OMIT is read.
  struct Case {
    const char* stored;
    int code;
    const char* text;
  } cases[] = {
      {"C:s:Shop:Store:", kStatusUnreadableForm, "Assignment"},
      {"C:s:Shop:Store:Nope=^Sx", kStatusUnreadableForm, "Assignment"},
      {"C:s:Shop:Store:StoreName", kStatusUnreadableForm, "Assignment"},
      {"C:s:Shop:Store:StoreName=^Qx", kStatusUnreadableForm, "GeneralPrimary"},
      {"C:s:Nowhere:Store:StoreName=^Sx", kStatusNotAvailable, "no domain named Nowhere"},
      {"C:s:Shop:Car:StoreName=^Sx", kStatusNotAvailable, "class Car is not in domain Shop"},
      {"C:s:Shop", kStatusUnreadableForm, "Source"},
      {"F:b:Shop:Book::Nope:SAAA:", kStatusUnknownAttribute, "no such attribute: Nope"},
      {"F:b:Shop:Book::Title:ZZ:", kStatusUnreadableForm, "GeneralModifier"},
      {"F:b:Shop:Book::Title:SZ:", kStatusUnreadableForm, "StringModifier"},
      {"F:b:Shop:Book:X=Author:Title:SAAA:", kStatusEvaluationFailed, "Field"},
      {"F:b:Shop:Book:Author:Title:SAAA:", kStatusUnreadableForm, "Field"},
      // A relation of a base class, named as if the class had it itself.
      {"F:n:Shop:Novel:U=Author:Title:SAAA:", kStatusNotAvailable,
       "Author is a relation of a base class: S=Book.U=Author"},
      {"R:r:Shop:Book:n:Shop:Novel:U=Author.N=Books:", kStatusNotAvailable,
       "Author is a relation of a base class: S=Book.U=Author"},
      // A relation or a domain that is not there is named with where it was
      // looked for; deliberately more than the lookup's own "not found".
      {"F:n:Shop:Novel:U=Nobody:Title:SAAA:", kStatusNotAvailable, "class Novel has no relation Nobody"},
      // A list relation where a step must lead to one object says so, where
      // the lookup alone would say that no such relation is there.
      {"F:p:Shop:Person:U=Books.U=Author:Name:SAAA:", kStatusNotAvailable, "Books is a list relation of class Person"},
      {"S:l:Shop:Person:p:Shop:Person:U=Books:", kStatusNotAvailable, "Books is a list relation of class Person"},
      {"F:b:Shop:Book::Title", kStatusUnreadableForm, "Field"},
      {"F:b", kStatusUnreadableForm, "Field"},
      {"F:b:Shop", kStatusUnreadableForm, "Field"},
      {"F:b:Shop:Book", kStatusUnreadableForm, "Field"},
      {"F:b:Nowhere:Book::Title:SAAA:", kStatusNotAvailable, "no domain named Nowhere"},
      {"F:b:Shop:Car::Title:SAAA:", kStatusNotAvailable, "class Car is not in domain Shop"},
      {"R:r:Shop:Book:", kStatusUnreadableForm, "Replicator/A"},
      {"R:r:Shop:Book:^2:shop", kStatusUnreadableForm, "Replicator/A1"},
      {"R:r:Shop:Book:^12345678:shop:Shop:Store:N=Stock:", kStatusUnreadableForm, "Replicator/A"},
      {"R:r:Shop:Book:shop:Shop", kStatusUnreadableForm, "Replicator/B1"},
      {"R:r:Shop:Book:shop:Shop:Store", kStatusUnreadableForm, "Replicator/B2"},
      {"R:r:Shop:Book:shop:Shop:Store:X=Stock:", kStatusEvaluationFailed, "Replicator"},
      {"R:r:Shop:Book:shop:Shop:Store:Stock:", kStatusUnreadableForm, "Replicator/D"},
      {"R:r:Shop:Book:shop:Shop:Store::", kStatusUnreadableForm, "Replicator/D"},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:Xyz", kStatusUnreadableForm, "GeneralPredicate"},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:::Q:Shop:Thing::Title", kStatusUnreadableForm, "Key"},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:::N:Shop:Thing", kStatusUnreadableForm, "Key"},
      {"R:r:Shop:Book:shop:Shop:Store:N=Stock:::N:Shop:Thing::Nope", kStatusUnknownAttribute, "Key: Nope"},
      {"S:l:Shop:Book:b:Shop:Book:..Omit", kStatusUnreadableForm, "Stipulator/Special"},
      {"S:l:Shop:Book:b:Shop:Book", kStatusUnreadableForm, "Stipulator/B2"},
      {"S:l:Shop:Book:b:Shop:Book:U", kStatusUnreadableForm, "Stipulator/C"},
      {"S:l:Shop:Book:b:Shop:Book:U:", kStatusUnreadableForm, "Stipulator/D"},
      {"S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Price:N", kStatusUnreadableForm, "ConstantPrimary"},
      {"S:l:Shop:Thing:t:Shop:Thing::==A:Shop:Thing::Nope:Sx", kStatusUnusableArgument, "AttributePrimary: Nope"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At", kStatusUnreadableForm, "AttributePrimary/2"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Shop", kStatusUnreadableForm, "AttributePrimary/3"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Shop:Thing", kStatusUnreadableForm, "AttributePrimary/4"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Shop:Thing:U=Store", kStatusUnreadableForm, "AttributePrimary/5"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Shop:Thing:Store:Price:Sx", kStatusUnreadableForm, "AttributePrimary/6"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Shop:Thing:X=Store:Price:Sx", kStatusEvaluationFailed, "AttributePrimary"},
      {"S:l:Shop:Thing:t:Shop:Thing::==At:Nowhere:Thing::Price:Sx", kStatusNotAvailable, "no domain named Nowhere"},
      {"S:l:Shop:Thing:t:Shop:Thing::=A:Shop:Thing::Price:N1", kStatusUnreadableForm, "RelationalExpression"},
      {"S:l:Shop:Thing:t:Shop:Thing::IA:Shop:Thing::Code:", kStatusUnreadableForm, "GeneralPrimary"},
      {"S:l:Shop:Thing:t:Shop:Thing::CShop:Novel", kStatusUnreadableForm, "IsExpression"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VormStatus read;
    VormStatus written;
    // Whatever the failing readers print to stderr is caught and dropped, which keeps the test
    // output readable. Google Test allows one capture at a time, so each one has to be fetched
    // again before the next case starts.
    testing::internal::CaptureStderr();
    // The returned text is ignored: a failed read gives an empty string and nothing is written.
    ReadAndWrite(c.stored, read, written);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read.getCode(), c.code);
    EXPECT_EQ(read.getText(), c.text);
  }
}

TEST_F(StoredFormTest, AFieldWhoseFormatCannotBeReadIsInvalid) {
  VormStatus status;
  Field field(status, "F:b:Shop:Book::Title:ZZ:");
  EXPECT_EQ(status.getCode(), kStatusUnreadableForm);
  // The constructor returns an object even when it fails, so a caller has to ask isValid() or look
  // at the status.
  EXPECT_FALSE(field.isValid());
  field.writeImage(status);
  // Writing such a field replaces the reader's status with kStatusInvalidCommandPart, so the
  // reason for the failed read has to be looked at before.
  EXPECT_EQ(status.getCode(), kStatusInvalidCommandPart);
}

// Deliberately refused with status 36: written as they stand, these parts
// would read back as another command.
TEST_F(StoredFormTest, PartsThatWouldNotReadBackAreRefused) {
  VormClass thing = ClassOf("Shop", "Thing");
  VormClass store = ClassOf("Shop", "Store");
  VormStatus status;
  VormAttribute title = thing.findAttribute("Title", status);
  VormAttribute storeName = *store.getConnectorArguments().ItemAt(0);
  KQ_TUnboundedCollection<Assignment> assignments;
  assignments.Append(Assignment(storeName, ConstantPrimary(VormValue(VormString("Main"), false))));

  // Gives every writer a status of its own, so that a refusal cannot be left over from the part
  // written before it.
  auto written = [&](auto&& writer) {
    VormStatus s;
    writer(s);
    return s;
  };

  // The source name is the second field of the form. With a:b in that place, b would be read as
  // the domain and all later fields would shift by one.
  VormStatus s1 = written([&](VormStatus& s) { Connector("a:b", store, assignments, false).writeImage(s); });
  EXPECT_EQ(s1.getCode(), kStatusUnwritableValue) << "a source name with a colon";
  EXPECT_EQ(s1.getText(), "Source");

  VormStatus s2 = written([&](VormStatus& s) {
    ConstantPrimary(VormValue(VormGraphic("c:/pic.wmf", VormGraphic::Wmf, GraphicSize()))).writeImage(s);
  });
  EXPECT_EQ(s2.getCode(), kStatusUnwritableValue) << "a graphic name with a colon";

  // In a stored format the kind is two hex digits and the text follows them directly, as in
  // SAAA02xy with kind 02 and text xy.
  StringModifier oneCharacter;
  oneCharacter.setKind(2);
  oneCharacter.setText("x");
  VormStatus s3 = written([&](VormStatus& s) { GeneralModifier(oneCharacter).writeImage(s); });
  EXPECT_EQ(s3.getCode(), kStatusUnwritableValue) << "a one-character modifier text";
  // A colon ends the format in the form, so the part of the text behind it would be taken for the
  // field's trailing text.
  StringModifier colon;
  colon.setKind(2);
  colon.setText("a:b");
  VormStatus s4 = written([&](VormStatus& s) { GeneralModifier(colon).writeImage(s); });
  EXPECT_EQ(s4.getCode(), kStatusUnwritableValue) << "a modifier text with a colon";
  // 0x1F2 needs three hex digits where the form has room for two; the third would be read as the
  // start of the text.
  StringModifier wide;
  wide.setKind(0x1F2);
  VormStatus s5 = written([&](VormStatus& s) { GeneralModifier(wide).writeImage(s); });
  EXPECT_EQ(s5.getCode(), kStatusUnwritableValue) << "a kind beyond two hex digits";
  // The kind is set on the link and not on the StringModifier inside it. The form has one place
  // for the digits, and reading gives them to the inner format.
  LinkModifier link(StringModifier(), 0);
  link.setKind(2);
  VormStatus s6 = written([&](VormStatus& s) { GeneralModifier(link).writeImage(s); });
  EXPECT_EQ(s6.getCode(), kStatusUnwritableValue) << "a link's own kind reads as its value format's";

  // Keys in a list are separated by commas, so this name would be cut after the a and the rest
  // read as another key.
  VormAttribute comma("a,b", 2, thing, nullptr);
  VormStatus s7 = written([&](VormStatus& s) { Key(comma, RelationPath(), false, false, false).writeImage(s); });
  EXPECT_EQ(s7.getCode(), kStatusUnwritableValue) << "an attribute name with a comma in a key";

  // The item is an attribute, which an IN can hold in memory but not in its stored form.
  PrimaryList items;
  items.Append(GeneralPrimary(AttributePrimary(title, RelationPath(), thing, nullptr)));
  InExpression in(ConstantPrimary(VormValue(VormString("x"), false)), items);
  VormStatus s8 = written([&](VormStatus& s) { in.writeImage(s); });
  EXPECT_EQ(s8.getCode(), kStatusUnwritableValue) << "an attribute as an IN item";
  EXPECT_EQ(s8.getText(), "InExpression");

  // With no items the form would end after the colon, and an IN ending there fails to read, as the
  // malformed forms above show.
  VormStatus s9 =
      written([&](VormStatus& s) { InExpression(ConstantPrimary(VormValue(1.0f)), PrimaryList()).writeImage(s); });
  EXPECT_EQ(s9.getCode(), kStatusUnwritableValue) << "an IN without items";

  // Steps of a path are joined by dots, as in U=Author.N=Books, so a.b would be read back as two
  // steps.
  VormRelation step(thing, "a.b", thing, VormUnaryEvaluator(nullptr));
  RelationPath path;
  path.Append(step);
  VormStatus s10 = written([&](VormStatus& s) { AttributePrimary(title, path, thing, nullptr).writeImage(s); });
  EXPECT_EQ(s10.getCode(), kStatusUnwritableValue) << "a relation name with a dot";
  VormStatus s11 = written(
      [&](VormStatus& s) { Replicator("r", false, thing, "^src", store, path, false, nullptr, nullptr, 0).writeImage(s); });
  EXPECT_EQ(s11.getCode(), kStatusUnwritableValue) << "a source name read as a count";
}

TEST_F(StoredFormTest, NumberConstantsKeepTheirValueOrAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  // readBack counts only where image is set. 2.9 has no exact double and the nearest one lies just
  // below it, yet it has to be written as 2.900, not 2.899; 2.0005 does lose its fourth place and
  // comes back as 2.
  struct Case {
    double value;
    const char* image;  // null: refused with kStatusUnwritableValue
    double readBack;
  } cases[] = {
      {2147483648.0, "N2147483648.000", 2147483648.0},
      {1099511627776.0, "N1099511627776.000", 1099511627776.0},
      {1e15, "N1000000000000000.000", 1e15},
      {-4294967296.0, "N-4294967296.000", -4294967296.0},
      {-1e15, "N-1000000000000000.000", -1e15},
      {2.9, "N2.900", 2.9},
      {-0.125, "N-0.125", -0.125},
      {2.0005, "N2.000", 2.0},  // three places, truncated
      {std::numeric_limits<double>::quiet_NaN(), nullptr, 0},
      {inf, nullptr, 0},
      {-inf, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Starts with an old error, so the check for ok below proves that a successful write clears
    // it.
    VormStatus status(99, "stale");
    VormString image = ConstantPrimary(VormValue(c.value)).writeImage(status);
    // Infinity and NaN have no decimal form. The writer returns an empty text with the status, and
    // there is nothing to read back.
    if (c.image == nullptr) {
      EXPECT_EQ(status.getCode(), kStatusUnwritableValue);
      EXPECT_EQ(status.getText(), "ConstantPrimary");
      EXPECT_EQ(image, "");
      continue;
    }
    EXPECT_TRUE(status.isOk());
    EXPECT_EQ(image, c.image);
    VormStatus read;
    ConstantPrimary back(read, image, 0);
    ASSERT_TRUE(read.isOk());
    // Compared exactly, without a tolerance: reading has to give the very double expected.
    EXPECT_EQ(back.getValue().getNumber(), c.readBack);
  }
}

// Deliberately never written: a password does not belong in a template.
TEST_F(StoredFormTest, PasswordsAreReadButNeverWritten) {
  VormStatus status;
  auto* domain = new vorm::testing::FlaggedDomain(status, "Login", true, false, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> arguments;
  arguments.Append(VormAttribute("User", 2, VormClass::undefinedClass()));
  arguments.Append(VormAttribute("Password", 2, VormClass::undefinedClass()));
  domain->addClass("Account", arguments, KQ_TUnboundedCollection<VormClass>(), nullptr);

  Connector open(status, "C:a:Login:Account:User=^Sann,Password=^Ss3cret");
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  VormStatus found;
  // The argument is declared as Password and looked up as PASSWORD, so the search does not depend
  // on case.
  Assignment password = open.findAssignment(found, VormAttribute("PASSWORD", 2, VormClass::undefinedClass()));
  EXPECT_EQ(password.getValue().getValue().toString(), "s3cret") << "a template that holds one is still read";
  VormString image = open.writeImage(status);
  EXPECT_TRUE(status.isOk());
  // Only the value is dropped. The argument stays with an empty text, so the form can still be
  // read and the command still has both arguments.
  EXPECT_EQ(image, "C:a:Login:Account:User=^Sann,Password=^S");
  EXPECT_EQ(image.indexOf("s3cret"), -1);
  // User holds ann and does not count; the single empty text is the blanked password.
  EXPECT_EQ(Connector(status, image).countEmptyTextArguments(), 1) << "the empty password is asked for";
}

// A setting reference names where the password is kept, and is no password:
// the stored command keeps it, so the run finds the password without asking.
// A reference with text of its own around it is a literal and is blanked.
TEST_F(StoredFormTest, APasswordGivenAsASettingReferenceIsWritten) {
  VormStatus status;
  auto* domain = new vorm::testing::FlaggedDomain(status, "Keyed", true, false, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> arguments;
  arguments.Append(VormAttribute("Password", 2, VormClass::undefinedClass()));
  domain->addClass("Account", arguments, KQ_TUnboundedCollection<VormClass>(), nullptr);
  // A value is kept only when it is a reference from its first character to its last and has a
  // name inside the braces. One x before or after it, or the empty ${}, is enough to have it
  // blanked. The reference is written with its signs escaped: \x24 for $, \x7B and \x7D for the
  // braces.
  const struct {
    const char* stored;
    const char* written;
  } cases[] = {
      {"C:a:Keyed:Account:Password=^S${DbPassword}", "C:a:Keyed:Account:Password=^S\\x24\\x7BDbPassword\\x7D"},
      {"C:a:Keyed:Account:Password=^Sx${DbPassword}", "C:a:Keyed:Account:Password=^S"},
      {"C:a:Keyed:Account:Password=^S${DbPassword}x", "C:a:Keyed:Account:Password=^S"},
      {"C:a:Keyed:Account:Password=^S${}", "C:a:Keyed:Account:Password=^S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Connector open(status, c.stored);
    ASSERT_TRUE(status.isOk()) << status.getText().c_str();
    const VormString written = open.writeImage(status);
    EXPECT_EQ(written, VormString(c.written));
    EXPECT_TRUE(status.isOk());
    // What is written reads back as it was written.
    EXPECT_EQ(Connector(status, written).writeImage(status), written);
  }
}

// Deliberately never written, by the rule every masking place shares: every
// argument whose name holds the word, in any case; a value that holds it is
// written.
TEST_F(StoredFormTest, EveryArgumentWhoseNameHoldsTheWordIsNeverWritten) {
  VormStatus status;
  auto* domain = new vorm::testing::FlaggedDomain(status, "Vault", true, false, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> arguments;
  // The word at the start, in the middle and at the end of a name, in small, capital and mixed
  // letters.
  const char* secrets[] = {"Password", "PASSWORD", "OldPassword", "newpassword", "UserPassword2"};
  arguments.Append(VormAttribute("Note", 2, VormClass::undefinedClass()));
  for (const char* name : secrets) arguments.Append(VormAttribute(name, 2, VormClass::undefinedClass()));
  domain->addClass("Safe", arguments, KQ_TUnboundedCollection<VormClass>(), nullptr);

  // Note comes first and holds the word in its value only; it has to appear unchanged in the
  // written form.
  std::string stored = "C:a:Vault:Safe:Note=^Smypassword";
  std::string written = stored;
  // Both texts grow side by side in the order the arguments were declared, and differ only in the
  // values: Password=^Ss3cret in one, Password=^S in the other.
  for (const char* name : secrets) {
    stored += std::string(",") + name + "=^Ss3cret";
    written += std::string(",") + name + "=^S";
  }
  Connector open(status, VormString(stored));
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  EXPECT_EQ(open.writeImage(status), VormString(written));
  EXPECT_TRUE(status.isOk());
}

TEST_F(StoredFormTest, RenamedSourcesAreReadWithTheirNewName) {
  // The pair is global and is applied while a form is read, so it has to be set before the
  // Stipulator is constructed.
  SourceRenameFrom() = "old";
  SourceRenameTo() = "new";
  VormStatus status;
  Stipulator limit(status, "S:l:Shop:Thing:t:Shop:Thing::==Aold:Shop:Thing::Title:Sx");
  // Put back before the first assertion: ASSERT_TRUE leaves the test when it fails, and the
  // renaming would then stay on for the tests that follow.
  SourceRenameFrom() = "";
  SourceRenameTo() = "";
  ASSERT_TRUE(status.isOk());
  // The form says Aold:, and the condition already answers with the new name.
  EXPECT_EQ(limit.getCondition().getLeftPrimary().getSourceName(), "new");
}

// Where a MASTER's text carries its table's description and what its rows
// flag and kind say: the first marker after the tag letter (the word, or the
// whole lead-in), the flag the character after "TABLEINFO:A:", the kind the
// field after the flag when a ':' ends it.
TEST(TableInfoText, IsFoundAfterTheTagWithItsRowsFlag) {
  // The position reported when there is no description; found() is false exactly then.
  constexpr size_t none = std::string_view::npos;
  // Positions count from 0 and include the tag: M:r:Shop:Thing:t:Shop:Store:N=Stock: is 36
  // characters long, so the marker behind it is at 36. In MTABLEINFO:TABLEINFO:A:1: the word alone
  // is followed by no A, so the whole lead-in is found only at 11.
  const struct {
    const char* text;
    const char* marker;
    size_t at;
    bool twoRows;
    // Defaults to empty, which is also the answer when the kind is missing or no colon ends it, so
    // those cases can leave it out.
    const char* kind = "";
  } cases[] = {
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:TABLEINFO:A:1:Table:.15\":", kTableInfoWord, 36, true, "Table"},
      {"M:r:Row:Table:t:Shop:Store:N=Stock:TABLEINFO:A:0:", kTableInfoWord, 35, false},  // no kind yet
      {"MTABLEINFO:A:0:Row:", kTableInfoLeadIn, 1, false, "Row"},
      {"MTABLEINFO:A:0:Row", kTableInfoWord, 1, false},  // the kind is not ended
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:TABLEINFO:A:0:", kTableInfoWord, 36, false},
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:TABLEINFO:A:1:", kTableInfoLeadIn, 36, true},
      {"MTABLEINFO:A:1", kTableInfoWord, 1, true},
      {"MTABLEINFO:A:", kTableInfoWord, 1, false},  // the flag is missing
      {"MTABLEINFO:A:0:TABLEINFO:A:1:", kTableInfoWord, 1, false, "TABLEINFO"},  // the first one counts
      {"MTABLEINFO:B:1:", kTableInfoWord, 1, true},
      {"MTABLEINFO:B:1:", kTableInfoLeadIn, none, false},
      {"MTABLEINFO:TABLEINFO:A:1:", kTableInfoLeadIn, 11, true},
      {"TABLEINFO:A:1:", kTableInfoWord, none, false},  // the tag's place is no description
      {"TABLEINFO:A:1:", kTableInfoLeadIn, none, false},
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:", kTableInfoWord, none, false},
      {"", kTableInfoWord, none, false},
  };
  for (const auto& c : cases) {
    const TableInfoPart part = TableInfoIn(c.text, c.marker);
    EXPECT_EQ(part.at, c.at) << c.text << " " << c.marker;
    EXPECT_EQ(part.found(), c.at != none) << c.text << " " << c.marker;
    // The flag is found by its distance from the marker, not by the letter between them:
    // MTABLEINFO:B:1: says two rows when searched by the word, while the lead-in does not match
    // it.
    EXPECT_EQ(part.twoRows, c.twoRows) << c.text << " " << c.marker;
    EXPECT_EQ(part.kind, c.kind) << c.text << " " << c.marker;
  }
}

// A MASTER's text read as its REPEAT: the tag letter R, the table
// description cut off.
TEST(TableInfoText, AMastersRepeatFormLosesItsTableDescription) {
  // The cut starts at the marker itself, so the colon that ends the path stays and the result has
  // the shape of a plain REPEAT. With nothing between the tag and the marker just R is left, and
  // an empty text stays empty instead of gaining a tag.
  const struct {
    const char* master;
    const char* repeat;
  } cases[] = {
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:TABLEINFO:A:1:Table:.15\":", "R:r:Shop:Thing:t:Shop:Store:N=Stock:"},
      {"M:r:Shop:Thing:t:Shop:Store:N=Stock:", "R:r:Shop:Thing:t:Shop:Store:N=Stock:"},
      {"MTABLEINFO:A:0:", "R"},
      {"M", "R"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MasterAsRepeatText(VormString(c.master)).str(), c.repeat) << c.master;
}

}  // namespace
