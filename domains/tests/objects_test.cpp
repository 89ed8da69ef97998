// Domain objects: images written and read back, the two constructor lists,
// attribute evaluation across domains, keyword and script attributes, and
// the undefined object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/messageids.h"
#include "domains/classdefinition.h"
#include "domains/scriptrunner.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_folders.h"

namespace {

using vorm::testing::FlaggedDomain;
using vorm::testing::FolvanDomain;
using vorm::testing::ShopObject;

// The domains are state shared by the whole process, so they are reset before and after a test.
// Without that, the two tests that each make a domain named Ids would meet one another's classes.
class ObjectTest : public ::testing::Test {
 protected:
  // The reset comes first, so that the Shop domain is made on a clean start. The messages are
  // loaded because the tests compare status texts word for word.
  void SetUp() override {
    vorm::testing::ResetDomains();
    vorm::testing::LoadTestMessages();
    vorm::testing::MakeShopDomain();
  }
  void TearDown() override { vorm::testing::ResetDomains(); }

  // The check does not stop the test: an unknown name is reported with that name, and the class is
  // returned all the same.
  static VormClass ClassOf(const char* domain, const char* name) {
    VormStatus status;
    VormClass cls(VormDomainHandle(domain, status), name, status);
    EXPECT_TRUE(status.isOk()) << name;
    return cls;
  }
};

// Records the mode every object of its class is made with.
class ModeRecorder : public ClassConstructor {
 public:
  // Takes a pointer to the caller's variable, which must outlive this constructor object and its
  // clones.
  explicit ModeRecorder(int* mode) : mode_(mode) {}
  // The copy shares the pointer, so the mode arrives in the same variable whichever copy does the
  // work.
  ClassConstructor* clone() const override { return new ModeRecorder(*this); }
  // Notes the mode and then leaves the making to the class's own domain, so the object comes out
  // as it would without the recorder. The method is const but may still write through the pointer.
  VormObject construct(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& args,
                       int mode) const override {
    *mode_ = mode;
    return cls.getDomain().makeObject(cls, args, status, mode);
  }

 private:
  int* mode_;
};

TEST_F(ObjectTest, ImagesReadBackIntoEqualObjects) {
  struct Case {
    // The name the helper finds the object by, which need not occur in the image: P2 is written as
    // Name=Bob, because the image holds the constructor argument.
    const char* key;
    const char* image;
  } cases[] = {{"B1", "Shop:Book:Code=B1"}, {"P2", "Shop:Person:Name=Bob"}, {"S1", "Shop:Store:Code=S1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    VormObject object = ShopObject(c.key);
    VormStatus status;
    VormString image = object.writeImage(status);
    EXPECT_TRUE(status.isOk());
    EXPECT_EQ(image, c.image);
    VormObject back(image, status);
    EXPECT_TRUE(status.isOk()) << status.getText().c_str();
    EXPECT_EQ(back, object);
    // Equal objects must hash alike, or a hashed lookup would miss an object that was read back
    // from its image.
    EXPECT_EQ(HashObject(back), HashObject(object));
  }
  // Without these checks an equality that answered yes to everything would pass the loop above.
  EXPECT_NE(ShopObject("B1"), ShopObject("N1"));
  EXPECT_EQ(VormObject(), VormObject::undefinedObject());
  EXPECT_NE(VormObject(), ShopObject("B1"));
}

// An object of a class whose one argument is its code, or the argument
// given; counts into `made` how often its arguments are made.
class CountingObject : public VormAbstractObject {
 public:
  // Uses the first constructor argument of the class, so the class must have one. The counter is
  // kept by address and must outlive the object and its copies.
  CountingObject(const VormClass& cls, const char* code, int& made)
      : cls_(cls),
        argument_(*cls.getConstructorArguments().ItemAt(0), VormValue(VormString(code), false)),
        made_(&made) {}
  // Takes the argument as it is, even one the class does not declare, and leaves the counter null.
  CountingObject(const VormClass& cls, const VormAttributeValue& argument) : cls_(cls), argument_(argument) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  // Goes through the copy constructor, so the clone also takes over the state of the base class
  // and counts into the same variable.
  VormAbstractObject* clone() const override { return new CountingObject(*this); }
  VormAbstractObject* castTo(const VormClass&) override { return this; }
  void display(VormStatus& status) override { status = OkStatus(); }
  // Appends without clearing, so the caller decides what the list holds before. The count goes up
  // just when the arguments are really made, which is what the tests use to tell a kept list from
  // a new one.
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>& list) override {
    if (made_) ++*made_;
    status = OkStatus();
    list.Append(argument_);
  }

 private:
  VormClass cls_;
  VormAttributeValue argument_;
  int* made_ = nullptr;
};

// The status of an object's making and its arguments, made once, go with
// its copies; a success status put back leaves the plain success.
TEST_F(ObjectTest, MakingStatusAndArgumentsFollowCopies) {
  // A failure that differs from a default status, so that finding its code in a copy shows it was
  // carried over.
  const VormStatus failed(kStatusNotAvailable, kMsgNotExternalObject, VormString("A"), VormString("B"));
  int made = 0;
  CountingObject object(ClassOf("Shop", "Book"), "B1", made);
  object.setStatus(failed);
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  VormStatus status;
  // This call makes the arguments and raises the count to 1. It has to come before the copies,
  // because a copy of an object whose arguments are not made yet has nothing to take over.
  object.getConstructorArguments(status, arguments);
  ASSERT_TRUE(status.isOk());

  CountingObject copy(object);
  CountingObject assigned(ClassOf("Shop", "Book"), "B2", made);
  // Replaces an object built with B2 whose arguments were never asked for, so B2 does not add to
  // the count.
  assigned = object;
  for (CountingObject* each : {&object, &copy, &assigned}) {
    EXPECT_EQ(each->getStatus().getCode(), failed.getCode());
    // The list is used again and again, so it is emptied first to let the length of 1 stand for
    // this call alone.
    arguments.Clear();
    each->getConstructorArguments(status, arguments);
    ASSERT_EQ(arguments.Length(), 1u);
    EXPECT_EQ(ArgumentText(*arguments.ItemAt(0)), VormString("B1"));
  }
  // Four calls were answered, one above and three in the loop, from arguments made once.
  EXPECT_EQ(made, 1);

  // The status belongs to the single object: clearing it on the copy must leave the original's
  // failure in place.
  copy.setStatus(OkStatus());
  EXPECT_TRUE(copy.getStatus().isOk());
  EXPECT_EQ(object.getStatus().getCode(), failed.getCode());
  // The reverse case: the source has neither made arguments nor a failure. The assignment must
  // drop the B1 kept here, or the next call would still answer it instead of B3.
  assigned = CountingObject(ClassOf("Shop", "Book"), "B3", made);
  arguments.Clear();
  assigned.getConstructorArguments(status, arguments);
  EXPECT_EQ(ArgumentText(*arguments.ItemAt(0)), VormString("B3"));
  EXPECT_TRUE(assigned.getStatus().isOk());
}

TEST_F(ObjectTest, TheSecondConstructorListMakesTheObjectWithMode3) {
  VormStatus status;
  auto* domain = new FlaggedDomain(status, "Modes", false, false, false);
  domain->getClasses();
  // Starts at a value that neither constructor list passes, so a 2 below shows that the recorder
  // has run.
  int mode = 0;
  ModeRecorder recorder(&mode);
  KQ_TUnboundedCollection<VormAttribute> key;
  key.Append(VormAttribute("Key", 2, VormClass::undefinedClass()));
  KQ_TUnboundedCollection<VormClass> none;
  VormClass entry = domain->addExtensionClass("Entry", key, none, nullptr, &recorder);
  // The second list is filled through the class after the class was added, and reading an image
  // must see that change.
  entry.getConstructor2Arguments().Append(VormAttribute("Alt", 2, VormClass::undefinedClass()));

  // The second image is tried against the first list before the second one. That failed try is
  // logged although the object is then made with success, so the log has to be captured around
  // both.
  testing::internal::CaptureStderr();
  VormObject first("Modes:Entry:Key=a", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(mode, 2);
  VormObject second("Modes:Entry:Alt=b", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(mode, 3);
  std::string log = testing::internal::GetCapturedStderr();
  // The two blanks before the second "argument" are part of the logged text.
  EXPECT_NE(log.find("the 'Alt' argument doesn't match the corresponding  argument of its class"), std::string::npos);
}

// An image is taken apart from the left, and the code tells how far it got. With fewer than two
// colons it is no image at all. Shop:Book: has both, so it fails later, where its body matches no
// constructor. Code=ZZ has the right form and fails last, because the domain has no such object.
TEST_F(ObjectTest, MalformedImagesFailWithTheirCodes) {
  struct Case {
    const char* image;
    int code;
    const char* text;
  } cases[] = {
      {"no separators", kStatusCommandFailed, "not an object image: ''"},
      {"Shop:Book", kStatusCommandFailed, "not an object image: ''"},
      {"Shop:Book:", kStatusObjectNotBuilt, "the image matches no constructor"},
      {"Shop:Book:Title=x", kStatusObjectNotBuilt, "the image matches no constructor"},
      {"Nowhere:Book:Code=B1", kStatusNotAvailable, "name Nowhere not found"},
      {"Shop:Car:Code=B1", kStatusNotAvailable, "class Car is not in domain Shop"},
      {"Shop:Book:Code=ZZ", kStatusNotAvailable, "no such Shop object"},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    // Made anew in each round, so a code cannot be left over from the image before.
    VormStatus status;
    VormObject object(c.image, status);
    EXPECT_TRUE(object.isUndefined());
    EXPECT_EQ(status.getCode(), c.code);
    EXPECT_EQ(status.getText(), c.text);
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(ObjectTest, ObjectIdsAreReadOnlyFromABodyWithABar) {
  VormStatus status;
  auto* domain = new FlaggedDomain(status, "Ids", true, true, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> args;
  args.Append(VormAttribute("Filename", 3, VormClass::undefinedClass()));
  KQ_TUnboundedCollection<VormClass> none;
  domain->addRemoteClass("Artifact", args, args, args, true, none, "", "", nullptr, nullptr);

  // The bar decides: this body also holds an equals sign, as an argument would, yet it is read as
  // an id.
  VormObject byId("Ids:Artifact:Ids|Item(Key='1')", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(byId.getObjectId(), "") << "the flagged objects answer no id of their own";
  VormString id;
  VormDomainHandle handle;
  VormClass cls;
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  // Parsing directly shows the id that was read, which the object made above does not give back.
  // The argument list stays empty because the whole body is the id.
  ParseObjectImage("Ids:Artifact:Ids|Item(Key='1')", handle, cls, arguments, id, status);
  EXPECT_EQ(id, "Ids|Item(Key='1')");
  EXPECT_EQ(arguments.Length(), 0u);

  // Without a bar the body is a name and a value. The escape in it is a backslash, an x and the
  // hexadecimal code 2E, which is the dot, so the value reads a.b.
  ParseObjectImage("Ids:Artifact:Filename=a\\x2Eb", handle, cls, arguments, id, status);
  ASSERT_EQ(arguments.Length(), 1u);
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "a.b");
}

// An object of an id-flagged class whose id its domain cannot read (the
// data services throw that failure): the image fails through its status,
// so that the generator marks that one section and goes on.
class UnreadableIdObject : public VormAbstractObject {
 public:
  explicit UnreadableIdObject(const VormClass& cls) : cls_(cls) {}
  VormClass getClass(VormStatus& status) override {
    status = OkStatus();
    return cls_;
  }
  VormAbstractObject* clone() const override { return new UnreadableIdObject(*this); }
  VormAbstractObject* castTo(const VormClass&) override { return this; }
  void display(VormStatus& status) override { status = OkStatus(); }
  // Throws the status by value instead of returning it, so whoever asks for the id must catch a
  // VormStatus.
  VormString getObjectId() override { throw VormStatus(kStatusNotAvailable, "no identifier"); }
  // Succeeds without adding an argument, so the id is the one thing here that can fail.
  void makeConstructorArguments(VormStatus& status, KQ_TCollection<VormAttributeValue>&) override {
    status = OkStatus();
  }

 private:
  VormClass cls_;
};

TEST_F(ObjectTest, AnIdThatCannotBeReadFailsTheImageNotItsCaller) {
  VormStatus status;
  auto* domain = new FlaggedDomain(status, "Ids", true, true, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> args;
  KQ_TUnboundedCollection<VormClass> none;
  domain->addRemoteClass("Artifact", args, args, args, true, none, "", "", nullptr, nullptr);
  // Made from a temporary that is gone after this statement, so the object has to hold a copy of
  // its own.
  VormObject object(UnreadableIdObject(ClassOf("Ids", "Artifact")));
  VormString image;
  // The exception must end inside writeImage and come out as its code and text in the status. The
  // image is declared before the macro because it is checked afterwards.
  ASSERT_NO_THROW(image = object.writeImage(status));
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), "no identifier");
  EXPECT_EQ(image, "Undefined");
}

// Deliberately stricter than writing every image: an image the reader
// would part differently is refused with code 36.
TEST_F(ObjectTest, WritingRefusesWhatWouldNotReadBack) {
  VormStatus status;
  auto* domain = new FlaggedDomain(status, "Odd", false, false, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> args;
  args.Append(VormAttribute("Filename", 3, VormClass::undefinedClass()));
  KQ_TUnboundedCollection<VormClass> none;
  // The colon is the separator of an image. Odd:Bad:Name:Filename=f would be read as the class Bad
  // with the body Name:Filename=f, so writing it is refused.
  VormClass bad = domain->addClass("Bad:Name", args, none, nullptr);
  KQ_TUnboundedCollection<VormAttributeValue> values;
  values.Append(VormAttributeValue(*args.ItemAt(0), VormValue(VormString("f"), true)));
  VormObject object(bad, values, status, 2);
  object.writeImage(status);
  EXPECT_EQ(status.getCode(), kStatusUnwritableValue);

  VormClass empty = domain->addClass("Empty", KQ_TUnboundedCollection<VormAttribute>(), none, nullptr);
  VormObject noArguments(empty, KQ_TUnboundedCollection<VormAttributeValue>(), status, 2);
  // Here the text and the failure come back together: a class without arguments leaves nothing
  // after the second colon. A caller has to look at the status, not at whether it got a text.
  EXPECT_EQ(noArguments.writeImage(status), "Odd:Empty:");
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);

  // A value text with separators is escaped, so it reads back.
  VormString image = ShopObject("T2").writeImage(status);
  // The status still held the failure from above, so a success must overwrite it.
  EXPECT_TRUE(status.isOk());
  VormObject back(image, status);
  EXPECT_EQ(back, ShopObject("T2"));
}

TEST_F(ObjectTest, EmptyArgumentsAreRefusedBeforeAnyFactory) {
  VormStatus status;
  KQ_TUnboundedCollection<VormAttributeValue> values;
  // The code tells the two refusals apart: an unknown value such as ZZ fails as not available once
  // the domain is asked, an empty one as a failed command before that.
  values.Append(VormAttributeValue(VormAttribute("Code", 2, VormClass::undefinedClass()), VormString("")));
  VormObject object(ClassOf("Shop", "Book"), values, status, 2);
  EXPECT_TRUE(object.isUndefined());
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  EXPECT_EQ(status.getText(), "an argument is empty");
}

TEST_F(ObjectTest, AttributesOfFileSystemClassesReachExternalObjectsThroughTheirFileName) {
  VormStatus status;
  // Making a domain registers it, which is why the pointers are dropped here and ClassOf finds
  // both by name below.
  new FolvanDomain(status);
  new FlaggedDomain(status, "Remote", true, false, false);
  // A real file is needed, because the Text attribute is answered with its contents.
  std::string file = vorm::testing::WriteFile(vorm::testing::NewFolder("local") + "/notes.txt", "hello");
  VormClass root = ClassOf("Remote", "Root");
  KQ_TUnboundedCollection<VormAttributeValue> values;
  values.Append(VormAttributeValue(*root.getConstructorArguments().ItemAt(0), VormValue(VormString(file), true)));
  VormObject remote(root, values, status, 2);
  ASSERT_TRUE(status.isOk());

  // A status of its own for the lookups, so that they cannot overwrite the result of the
  // evaluation being checked.
  VormStatus found;
  VormAttribute text = ClassOf("Folvan", "DirectoryObject").findAttribute("Text", found);
  // Text belongs to a class of another domain than the object. The file name among the object's
  // arguments is the link by which that domain finds the file.
  EXPECT_EQ(remote.getAttributeValue(text, status).toString(), "hello");
  EXPECT_TRUE(status.isOk());
  // The counterpart: an attribute of the object's own class, answered by its own domain.
  VormAttribute label = root.findAttribute("Label", found);
  EXPECT_EQ(remote.getAttributeValue(label, status).toString().str(), "label of " + file);

  // Thing has no file to be reached by, so the evaluation fails through the status instead of
  // trying its file name.
  VormAttribute title = ClassOf("Shop", "Thing").findAttribute("Title", found);
  remote.getAttributeValue(title, status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(status.getText(), "class Thing is not a file-system class");
}

// Objects equal by their arguments share their hash also where their images
// differ (numbers within the comparison's tolerance written as 6.999 and
// 7.000), so that an index of a set finds every object an equality would
// find.
TEST_F(ObjectTest, EqualObjectsShareTheirHashAndAnIndexFindsThem) {
  const VormClass book = ClassOf("Shop", "Book");
  const VormAttribute code = *book.getConstructorArguments().ItemAt(0);
  const VormAttribute number("Number", VormValue::Number, book), prompt("Prompt", VormValue::Prompt, book);
  // Chooses the attribute whose type fits the value, so that the argument and its value agree. The
  // code attribute serves for plain texts.
  const auto with = [&](const VormValue& value) {
    const VormAttribute& argument = value.getType() == VormValue::Number   ? number
                                    : value.getType() == VormValue::Prompt ? prompt
                                                                           : code;
    return VormObject(CountingObject(book, VormAttributeValue(argument, value)));
  };
  const struct {
    const char* what;
    // The first object goes into the set, the second is looked up in it. They are separately made,
    // so a match cannot come from being the same object.
    VormObject stored, asked;
  } cases[] = {
      {"the same text", with(VormValue(VormString("B7"), false)), with(VormValue(VormString("B7"), false))},
      {"numbers within the tolerance, written alike", with(VormValue(7.0)), with(VormValue(7.00001))},
      {"numbers within the tolerance, written apart", with(VormValue(6.99999)), with(VormValue(7.00001))},
      {"prompts", with(VormValue(VormString("which?"))), with(VormValue(VormString("what?")))},
      {"an image read back", ShopObject("B1"), [] {
         // The constructor needs a status it can write to, hence a function called on the spot
         // inside the table.
         VormStatus status;
         return VormObject(VormString("Shop:Book:Code=B1"), status);
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops the test if the pair is not equal, since the hash check below means nothing then. The
    // numbers 6.99999 and 7.00001 differ by 0.00002 and count as equal although their written
    // forms differ, so the hash cannot rest on the image text. Two prompts are equal even with
    // different questions.
    ASSERT_EQ(c.stored, c.asked);
    VormStatus ignored;
    EXPECT_EQ(HashObject(c.stored), HashObject(c.asked))
        << c.stored.writeImage(ignored).c_str() << " " << c.asked.writeImage(ignored).c_str();
    VormObjectSet set;
    // Another object goes in first, so the index has to find the right one among several.
    set.Append(ShopObject("N1"));
    set.Append(c.stored);
    const VormObjectIndex index(set);
    EXPECT_TRUE(index.contains(c.asked));
    // The index must also say no: to a value that is not in the set, and to the undefined object
    // as long as the set does not hold it.
    EXPECT_FALSE(index.contains(with(VormValue(VormString("B8"), false))));
    EXPECT_FALSE(index.contains(VormObject()));
  }
  VormObjectSet holdsUndefined;
  holdsUndefined.Append(VormObject());
  EXPECT_TRUE(VormObjectIndex(holdsUndefined).contains(VormObject()));
}

// An object's hash makes its arguments, which the object then keeps: an
// index asks for them only when it is first asked, so that a set nobody
// looks in (a section holding no regions yet) costs no memory, and once.
TEST_F(ObjectTest, AnIndexMakesItsObjectsArgumentsWhenFirstAsked) {
  const VormClass book = ClassOf("Shop", "Book");
  int made = 0;
  VormObjectSet set;
  // The set gets copies of these temporaries, and the copies still count into the same variable.
  for (const char* code : {"B1", "B2", "B3"}) set.Append(VormObject(CountingObject(book, code, made)));
  const VormObjectIndex index(set);
  EXPECT_EQ(made, 0);
  // The objects are of different C++ classes but have the same Shop class and arguments, and that
  // makes them equal.
  EXPECT_TRUE(index.contains(ShopObject("B2")));
  EXPECT_FALSE(index.contains(ShopObject("B4")));
  // Two questions were asked of three objects: the arguments were made once for each object, not
  // again for the second question.
  EXPECT_EQ(made, 3);
}

TEST_F(ObjectTest, TheUndefinedObjectAnswersHarmlessly) {
  VormObject undefined;
  VormStatus status;
  VormObjectSet set;
  // The set starts with a member, so that an empty set at the end shows it was cleared and not
  // merely left alone.
  set.Append(ShopObject("B1"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(undefined.getClass(status), VormClass::undefinedClass());
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  // The text Undefined is an answer without an image behind it. The attempt is written to the
  // error log, which the last check reads.
  EXPECT_EQ(undefined.writeImage(status), "Undefined");
  EXPECT_EQ(undefined.getDisplayText(status), "Undefined");
  VormStatus found;
  // Asked with a relation that exists, so the failure comes from the undefined object and not from
  // the relation.
  undefined.getNaryRelatedObjects(set, ClassOf("Shop", "Person").findOwnNaryRelation("Books", found), status, "", "");
  EXPECT_EQ(set.Length(), 0u) << "the result set is emptied on failure";
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("***ERROR - writeImage called with undefined object"), std::string::npos);
}

TEST_F(ObjectTest, RelationsAndDisplayTexts) {
  VormStatus status;
  VormObject book = ShopObject("B1");
  VormRelation author = ClassOf("Shop", "Book").findUnaryRelation("Author", status);
  EXPECT_EQ(book.getUnaryRelatedObject(author, status), ShopObject("P1"));
  VormObjectSet books;
  ShopObject("P2").getNaryRelatedObjects(books, ClassOf("Shop", "Person").findOwnNaryRelation("Books", status), status,
                                         "", "");
  // Stops the test before the first element is read from a set that may be shorter.
  ASSERT_EQ(books.Length(), 2u);
  EXPECT_EQ(*books.ItemAt(0), ShopObject("N1"));
  // Removes by equality: the object passed in is made anew and is not the one the set holds.
  books.removeObject(ShopObject("N1"));
  EXPECT_EQ(books.Length(), 1u);
  EXPECT_EQ(book.getDisplayText(status), "Code=B1");

  // A secret among the arguments is never shown.
  auto* domain = new FlaggedDomain(status, "Login", true, false, false);
  domain->getClasses();
  KQ_TUnboundedCollection<VormAttribute> args;
  args.Append(VormAttribute("Password", 2, VormClass::undefinedClass()));
  KQ_TUnboundedCollection<VormClass> none;
  VormClass account = domain->addClass("Account", args, none, nullptr);
  KQ_TUnboundedCollection<VormAttributeValue> values;
  values.Append(VormAttributeValue(*args.ItemAt(0), VormString("s3cret")));
  VormObject login(account, values, status, 2);
  // The name stays readable and just the value is replaced, by four stars that do not tell its
  // length.
  EXPECT_EQ(login.getDisplayText(status), "Password=****") << "deliberately masked: a secret is never shown";
}

// Deliberately masked: every argument whose name holds the word, in any
// case; a value that holds it is shown.
TEST_F(ObjectTest, DisplayTextsMaskEveryArgumentWhoseNameHoldsTheWord) {
  VormStatus status;
  auto* domain = new FlaggedDomain(status, "Vault", true, false, false);
  domain->getClasses();
  const struct {
    const char* name;
    const char* value;
    // The mask goes by the argument's name alone. UserPassword2 is masked because the word may
    // stand anywhere in it, while Note shows mypassword because there the word is in the value.
    const char* shown;
  } cases[] = {
      {"Password", "s3cret", "Password=****"},
      {"PASSWORD", "s3cret", "PASSWORD=****"},
      {"OldPassword", "s3cret", "OldPassword=****"},
      {"newpassword", "s3cret", "newpassword=****"},
      {"UserPassword2", "s3cret", "UserPassword2=****"},
      {"Note", "mypassword", "Note=mypassword"},
  };
  for (const auto& c : cases) {
    KQ_TUnboundedCollection<VormAttribute> args;
    args.Append(VormAttribute(c.name, 2, VormClass::undefinedClass()));
    // Each case gets a class named after its argument, such as SafePassword and SafePASSWORD,
    // because they share one domain and must stay apart.
    VormClass safe = domain->addClass(VormString(std::string("Safe") + c.name), args,
                                      KQ_TUnboundedCollection<VormClass>(), nullptr);
    KQ_TUnboundedCollection<VormAttributeValue> values;
    values.Append(VormAttributeValue(*args.ItemAt(0), VormString(c.value)));
    VormObject object(safe, values, status, 2);
    EXPECT_EQ(object.getDisplayText(status), VormString(c.shown)) << c.name;
  }
}

// The value starts right after the start keyword and ends before the end keyword: "Owner: Ann;
// Room 4" between "Owner: " and ";" gives Ann. If the end keyword is missing, the rest of the text
// is taken.
TEST_F(ObjectTest, KeywordAttributesCutTheTextBetweenTheirKeywords) {
  VormStatus status;
  VormAttribute note = ClassOf("Shop", "Thing").findAttribute("Note", status);
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    const char* value;
  } cases[] = {
      {"Owner: Ann; Room 4", "Owner: ", ";", "Ann"}, {"Owner: Ann", "Owner: ", ";", "Ann"},
      {"Owner: Ann\nRoom 4", "Owner: ", "", "Ann"},  {"Owner:;", "Owner:", ";", ""},
      {"Nothing here", "Owner: ", ";", ""},          {"Owner: Ann", "", ";", ""},
  };
  VormObject thing = ShopObject("T1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VormAttribute keyword("Owner", note, c.start, c.end);
    // The text is passed in directly, so the object's own Note plays no part in these cases.
    VormAttributeValue value = thing.evaluateKeywordAttribute(VormValue(VormString(c.text), false), keyword);
    EXPECT_EQ(value.toString(), c.value);
    // The result stays a string even where the start keyword is not found; it is not the undefined
    // value that a failing script gives.
    EXPECT_EQ(value.getType(), VormValue::String);
  }
  // Evaluated on the object: the base attribute's value is cut.
  VormAttribute keyword("Temperature", note, "Warm", "");
  // The blank in front stays, because the keyword Warm does not include it and the cut text is not
  // trimmed at its start.
  EXPECT_EQ(thing.getAttributeValue(keyword, status).toString(), " light");
}

// Runs its tests inside a new folder. The current directory belongs to the whole process, so it is
// saved and put back for the tests that follow.
class ScriptAttributeTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    folder_ = vorm::testing::NewFolder("scripts");
    // Prints each argument in brackets, so that the borders between arguments can be seen in the
    // result.
    script_ = vorm::testing::WriteFile(folder_ + "/show.sh",
                                       "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\necho ' '\n");
    // The owner needs the right to execute the file, or it could not be started as a program.
    std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    previous_ = std::filesystem::current_path();
    // A command slipped in through an argument would write to a relative path, so this is the
    // folder where its file would turn up.
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The directory is put back before the domains are reset, in the reverse order of the set-up.
    std::filesystem::current_path(previous_);
    ObjectTest::TearDown();
  }

  // Builds an attribute that is evaluated by running a script. The names are looked up in the
  // class Thing, and their order in the list is the order in which the script receives the values.
  VormAttribute scriptAttribute(const char* script, std::initializer_list<const char*> arguments) {
    VormClass thing = ClassOf("Shop", "Thing");
    KQ_TUnboundedCollection<VormAttribute> list;
    VormStatus status;
    for (const char* name : arguments) list.Append(thing.findAttribute(name, status));
    return VormAttribute("Shown", thing, script, list);
  }

  std::string folder_;
  std::string script_;
  std::filesystem::path previous_;
};

// Deliberately an argument vector, not a command line: each value reaches the
// script whole, without quoting, and cannot add a command.
TEST_F(ScriptAttributeTest, ArgumentsReachTheScriptAsTheyAreAndInjectNothing) {
  VormStatus status;
  VormAttributeValue value =
      ShopObject("T2").getAttributeValue(scriptAttribute(script_.c_str(), {"Note", "Title"}), status);
  ASSERT_TRUE(status.isOk()) << status.getText().c_str();
  // The brackets show two whole arguments, with the dollar sign, semicolon, comma and blanks
  // untouched. The script ends by printing a blank and a line end, and neither is part of the
  // value.
  EXPECT_EQ(value.toString(), "[$(touch injected); touch injected2][Odd, name: 50% off]");
  // Both ways of adding a command are covered: the substitution in the first half of the note and
  // the semicolon before the second.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/injected"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/injected2"));
}

TEST_F(ScriptAttributeTest, FailuresGiveTheUndefinedValue) {
  VormStatus status;
  testing::internal::CaptureStderr();
  VormAttributeValue missing =
      ShopObject("T1").getAttributeValue(scriptAttribute("/no/such/script", {"Title"}), status);
  // The value has the undefined type, which a caller can tell from a script that ran and printed
  // nothing.
  EXPECT_EQ(missing.getType(), VormValue::Undefined);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);

  // This script starts and ends by itself, so the exit code alone makes the evaluation fail.
  std::string failing = vorm::testing::WriteFile(folder_ + "/fail.sh", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
  ShopObject("T1").getAttributeValue(scriptAttribute(failing.c_str(), {"Title"}), status);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);

  std::string slow = vorm::testing::WriteFile(folder_ + "/slow.sh", "#!/bin/sh\nsleep 30\n");
  std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
  // The limit holds for the whole process. It is lowered so that it runs out long before the 30
  // seconds of the script, and it is set again right after the call because TearDown does not do
  // so.
  vorm::domains::SetScriptTimeLimit(300);
  ShopObject("T1").getAttributeValue(scriptAttribute(slow.c_str(), {"Title"}), status);
  vorm::domains::SetScriptTimeLimit(60000);
  EXPECT_EQ(status.getCode(), kStatusCommandFailed);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the text and leaves the rest open.
  EXPECT_EQ(status.getText().str().rfind("script did not end", 0), 0u);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Error in executing /no/such/script"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ObjectTest, FileNameArgumentsFollowTheCurrentDocument) {
  VormStatus status;
  new FolvanDomain(status);
  // Shared state like the domains, and not part of their reset here, so the test clears it itself
  // at its end.
  SetCurrentDocumentPath("/docs/reports/report.docx");
  EXPECT_EQ(GetCurrentDocumentFolder(), "/docs/reports");
  VormObject picture = vorm::testing::FileObject("/docs/pics/a.png");
  KQ_TUnboundedCollection<VormAttributeValue> arguments;
  picture.getConstructorArguments(status, arguments);
  VormClass cls = picture.getClass(status);
  // From /docs/reports the picture is one folder up and then in pics, which gives ../pics/a.png.
  // In the image each dot is written as the escape 2E and each slash as 2F.
  VormString image = WriteRelativeObjectImage(cls.getDomain(), cls, arguments, "");
  EXPECT_EQ(image, "Folvan:FileObject:Filename=\\x2E\\x2E\\x2Fpics\\x2Fa\\x2Epng");
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "/docs/pics/a.png") << "the caller's arguments stay absolute";

  // Unlike the writing above, this changes the caller's list in place: true makes the file names
  // relative to the document's folder, false makes them absolute again.
  ConvertFileNameArguments(arguments, true);
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "../pics/a.png");
  EXPECT_EQ(arguments.ItemAt(0)->getType(), VormValue::Filename);
  // The argument text is the absolute path even while the list holds the relative one, so
  // comparisons by it do not depend on which form is stored.
  EXPECT_EQ(ArgumentText(*arguments.ItemAt(0)), "/docs/pics/a.png");
  // Turning back needs the same current document as before, since the relative name is resolved
  // against its folder.
  ConvertFileNameArguments(arguments, false);
  EXPECT_EQ(arguments.ItemAt(0)->toString(), "/docs/pics/a.png");
  SetCurrentDocumentPath("");
  EXPECT_EQ(GetCurrentDocumentFolder(), "");
}

}  // namespace
