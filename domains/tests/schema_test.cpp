// Domains, the registry and schemas: registration and look-up by name,
// handles that outlive their domain, the first-use schema build, class
// registration with inheritance, look-ups by name, alias and AKA, and the
// class listing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/messageids.h"
#include "domains/classdefinition.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/driver_scripted.h"

namespace {

using vorm::testing::FolvanDomain;
using vorm::testing::MakeShopDomain;

// The registry is shared by the whole process, so each test begins and ends by emptying it. That
// is why the tests make domains with new and do not delete them: DestroyAllDomains, called through
// the reset, does it.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vorm::testing::ResetDomains();
    vorm::testing::LoadTestMessages();
  }
  void TearDown() override { vorm::testing::ResetDomains(); }

  // MakeShopDomain must have run first, because the domain is found by name. The check is an
  // EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value, so a
  // failed look-up still hands back a class and the test goes on.
  static VormClass Shop(const char* name) {
    VormStatus status;
    VormClass cls(VormDomainHandle("Shop", status), name, status);
    EXPECT_TRUE(status.isOk()) << name;
    return cls;
  }
};

// A domain whose schema builder counts its runs and fails when told.
class CountingDomain : public VormStandardDomain {
 public:
  CountingDomain(VormStatus& status, const VormString& name, bool fail)
      : VormStandardDomain(status, name), fail_(fail) {}
  // "First" is added before the failure is reported. A test can therefore tell that a failed build
  // discards what it had already added, not merely that nothing was added. On success the status
  // stays as the caller passed it.
  void makeSchema(VormStatus& status) override {
    ++runs;
    KQ_TUnboundedCollection<VormAttribute> none;
    KQ_TUnboundedCollection<VormClass> supers;
    addClass("First", none, supers, nullptr);
    if (fail_) status = VormStatus(kStatusCommandFailed, "schema refused");
  }
  int runs = 0;

 private:
  bool fail_;
};

TEST_F(SchemaTest, RegistryFindsByNameAliasAndAkaInListOrder) {
  VormStatus status;
  // Constructing a domain is enough to register it, so the order of these new expressions is the
  // list order. "Sales" comes first and answers to "Orders" through its alias, which hides the
  // domain really named "Orders".
  auto* first = new CountingDomain(status, "Sales", false);
  first->setAlias("Orders");
  auto* second = new CountingDomain(status, "Orders", false);
  new FolvanDomain(status);
  (void)second;

  VormDomainHandle byAlias("Orders", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(byAlias.getName(), "Sales") << "the earlier domain's alias wins over a later name";

  VormDomainHandle unix("Unix", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(unix.getName(), "Folvan");
  // "" deliberately finds no domain, though a domain here has an empty
  // alias or AKA that it would equal.
  for (const char* wrong : {"unix", "UNIX", ""}) {
    // The same status object is reused, so the failed look-up has to overwrite the OK left by the
    // one before. The handle itself stays usable: it falls back to a placeholder with no flags set
    // and no classes.
    VormDomainHandle missing(wrong, status);
    EXPECT_EQ(status.getCode(), kStatusNotAvailable) << wrong;
    EXPECT_EQ(missing.getName(), "Undefined");
    EXPECT_FALSE(missing.isExternal() || missing.isKdviDomain() || missing.isDaskinDomain());
    EXPECT_EQ(missing.getClasses().Length(), 0u);
  }
}

TEST_F(SchemaTest, ByNameOperationsIgnoreCaseButKnowNoAliases) {
  VormStatus status;
  auto* folvan = new CountingDomain(status, "Folvan", false);
  folvan->setAlias("Files");
  testing::internal::CaptureStderr();
  CleanDomainByName("folvan");
  CleanDomainByName("Files");
  std::string log = testing::internal::GetCapturedStderr();
  // Comparing the whole log proves two things at once: "folvan" reached the domain despite its
  // case, and "Files", which is only an alias, wrote nothing.
  EXPECT_EQ(log, "VormAbstractDomain: In default clean for domain Folvan\n");

  // The alias must leave the list at one domain; the real name in another case then brings it to
  // zero.
  UnloadDomainByName("FILES");
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 1u);
  UnloadDomainByName("FOLVAN");
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 0u);
}

TEST_F(SchemaTest, HandlesOutlivingTheirDomainAnswerAsUndefined) {
  MakeShopDomain();
  // The class, handle and attribute are all taken while the domain is alive, so the checks after
  // the unload are made on old objects and not on fresh look-ups.
  VormClass book = Shop("Book");
  VormDomainHandle shop = book.getDomain();
  VormStatus found;
  VormAttribute title = book.findAttribute("Title", found);

  UnloadDomainByName("Shop");
  EXPECT_EQ(shop.getName(), "Undefined");
  EXPECT_TRUE(book.isNull());
  EXPECT_EQ(book, VormClass::undefinedClass());
  EXPECT_EQ(book.getAttributes().Length(), 0u);
  // The placeholder class is called "undefined" in lower case, while the placeholder domain is
  // called "Undefined".
  EXPECT_EQ(title.getClass().getName(), "undefined");

  // A domain registered again under the name is found again.
  MakeShopDomain();
  VormStatus status;
  // The old handle is pointed at the new domain by an explicit look-up by name.
  shop.lookup("Shop", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(shop.getName(), "Shop");
}

TEST_F(SchemaTest, DestroyAllDomainsEmptiesTheRegistryAndRenewsThePlaceholder) {
  VormStatus status;
  new FolvanDomain(status);
  // The count of 1 below shows that a domain named "Undefined" is kept out of the main list. It
  // can therefore be a local object, unlike the registered domains, which are made with new
  // because the registry destroys them.
  CountingDomain unregistered(status, "Undefined", false);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 1u);
  VormDomainHandle folvan("Folvan", status);
  DestroyAllDomains();
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 0u);
  EXPECT_EQ(folvan.getName(), "Undefined");
  VormDomainHandle again("Folvan", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(again.getName(), "Undefined");
}

TEST_F(SchemaTest, RemoveDomainTakesOutTheHandleAndDestroysTheDomain) {
  VormStatus status;
  new CountingDomain(status, "A", false);
  new CountingDomain(status, "B", false);
  VormDomainHandle a("A", status);
  EXPECT_EQ(GetDomainRegistry().removeDomain(a), 1);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 1u);
  EXPECT_EQ(a.getName(), "Undefined");
  // An empty handle also returns 1 although the list keeps its one domain, so the result does not
  // tell whether something was removed.
  EXPECT_EQ(GetDomainRegistry().removeDomain(VormDomainHandle()), 1);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 1u);
}

TEST_F(SchemaTest, SchemaIsBuiltOnceAndAFailedBuildIsNeverRetried) {
  VormStatus status;
  auto* good = new CountingDomain(status, "Good", false);
  auto* bad = new CountingDomain(status, "Bad", true);
  // The first call runs makeSchema and the second reuses its classes, which leaves the run count
  // at 1.
  EXPECT_EQ(good->getClasses().Length(), 1u);
  EXPECT_EQ(good->getClasses().Length(), 1u);
  EXPECT_EQ(good->runs, 1);

  // The script holds one answer for one message box. The first getClasses uses it up, so the
  // second call has to stay silent and must not run the builder again.
  auto driver = vorm::testing::ScriptDialogs("messagebox ok text \"schema refused\"\n");
  EXPECT_EQ(bad->getClasses().Length(), 0u);
  EXPECT_EQ(driver->RemainingAnswers(), 0u) << "the failure is shown once";
  EXPECT_EQ(bad->getClasses().Length(), 0u);
  EXPECT_EQ(bad->runs, 1);
  // makeSchema did add "First" before it failed, yet the look-up finds nothing: a failed build
  // leaves no part of the schema behind.
  VormClass first(VormDomainHandle("Bad", status), "First", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);

  // Deleting the classes (a domain's clean) builds them again on next use.
  good->deleteClasses();
  EXPECT_EQ(good->getClasses().Length(), 1u);
  EXPECT_EQ(good->runs, 2);
}

TEST_F(SchemaTest, ClassesAreFoundByNameAliasAndAkaWithTheFirstBindingWinning) {
  VormStatus status;
  auto* domain = new CountingDomain(status, "Legacy", false);
  KQ_TUnboundedCollection<VormAttribute> none;
  KQ_TUnboundedCollection<VormClass> supers;
  // This runs the first-use build now, so "First" is registered before the classes that are added
  // by hand.
  domain->getClasses();
  // "Beta" is the alias and "A1" the AKA. The next class has "Beta" as its real name but is
  // registered later, so a look-up of "Beta" still gives this one.
  VormClass a = domain->addRemoteClass("Alpha", none, none, none, false, supers, "Beta", "A1", nullptr, nullptr);
  VormClass b = domain->addRemoteClass("Beta", none, none, none, false, supers, "", "", nullptr, nullptr);
  VormDomainHandle handle("Legacy", status);
  EXPECT_EQ(VormClass(handle, "A1", status), a);
  EXPECT_EQ(VormClass(handle, "Beta", status), a) << "the alias was bound first";
  EXPECT_EQ(VormClass(handle, "Alpha", status), a);
  // Class look-ups compare case, unlike the operations that clean or unload a domain by name.
  VormClass missing(handle, "alpha", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(missing, VormClass::undefinedClass());
  (void)b;
}

TEST_F(SchemaTest, RegistrationInheritsListsAndRecordsSuperclasses) {
  VormStatus status;
  auto* domain = new CountingDomain(status, "Diamond", false);
  KQ_TUnboundedCollection<VormAttribute> none;
  auto supers = [](std::initializer_list<VormClass> classes) {
    KQ_TUnboundedCollection<VormClass> list;
    for (const VormClass& c : classes) list.Append(c);
    return list;
  };
  domain->getClasses();
  // The classes form a diamond: Left and Right both derive from Root, and Bottom derives from Left
  // and Right. Root can be reached from Bottom along two paths, which puts the removal of
  // duplicates to the test.
  VormClass root = domain->addClass("Root", none, supers({}), nullptr);
  domain->addAttribute("R", root, 2, nullptr);
  VormClass left = domain->addClass("Left", none, supers({root}), nullptr);
  VormClass right = domain->addClass("Right", none, supers({root}), nullptr);
  VormClass bottom = domain->addClass("Bottom", none, supers({left, right}), nullptr);
  // Bottom already exists at this point, so the attribute has to be passed down to a class
  // registered earlier.
  domain->addAttribute("Late", left, 2, nullptr);

  const auto& immediate = bottom.getImmediateSuperclasses();
  ASSERT_EQ(immediate.Length(), 2u);
  EXPECT_EQ(immediate.ItemAt(0)->getToClass(), left);
  EXPECT_EQ(immediate.ItemAt(1)->getToClass(), right);
  const auto& all = bottom.getAllSuperclasses();
  ASSERT_EQ(all.Length(), 3u) << "Root once, then the two direct ones";
  EXPECT_EQ(all.ItemAt(0)->getToClass(), root);
  EXPECT_EQ(all.ItemAt(1)->getToClass(), left);
  EXPECT_EQ(all.ItemAt(2)->getToClass(), right);
  // The three are Left, Right and Bottom; Bottom counts once although it reaches Root twice.
  EXPECT_EQ(root.getAllSubclasses().Length(), 3u);

  VormAttribute late = bottom.findAttribute("Late", status);
  EXPECT_TRUE(status.isOk()) << "an attribute added later reaches the subclass's full list";
  bottom.findOwnAttribute("Late", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable);
  EXPECT_EQ(late.getClass(), left);

  EXPECT_TRUE(bottom.isKindOf(bottom));
  EXPECT_TRUE(bottom.isKindOf(root));
  EXPECT_FALSE(root.isKindOf(bottom));

  // The capture keeps whatever the chain search prints out of the test's output, and its text is
  // dropped.
  testing::internal::CaptureStdout();
  auto chain = bottom.getInheritanceChain(root);
  testing::internal::GetCapturedStdout();
  // The chain runs upwards, from Bottom to Left and from Left to Root. Right would give a path of
  // the same length, but Left was listed first among the superclasses.
  ASSERT_EQ(chain.Length(), 2u);
  EXPECT_EQ(chain.ItemAt(0).getFromClass(), bottom);
  EXPECT_EQ(chain.ItemAt(0).getToClass(), left);
  EXPECT_EQ(chain.ItemAt(1).getToClass(), root);
  EXPECT_EQ(bottom.getInheritanceChain(bottom).Length(), 0u);
}

TEST_F(SchemaTest, AttributeAndRelationLookupsAndEquality) {
  MakeShopDomain();
  VormClass thing = Shop("Thing");
  VormClass book = Shop("Book");
  VormStatus status;
  EXPECT_EQ(thing.findAttribute("Heading", status).getName(), "Title");
  EXPECT_EQ(thing.findAttribute("Caption", status).getName(), "Title");
  // Price is registered without an alias, and its own name is returned in place of one.
  EXPECT_EQ(thing.findAttribute("Price", status).getAlias(), "Price");
  thing.findAttribute("title", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "look-ups compare bytes";
  // The attribute built here has type 1 while the shop registers Title with type 2, so the type
  // does not count in the comparison either.
  EXPECT_EQ(thing.findAttribute("Title", status), VormAttribute("TITLE", 1, thing, nullptr))
      << "attribute equality ignores case and compares classes";

  EXPECT_EQ(book.findUnaryRelation("Writer", status).getName(), "Author");
  VormRelation viaSuper = book.findSuperclassRelation("Thing", status);
  EXPECT_TRUE(status.isOk());
  EXPECT_EQ(viaSuper.getKind(), VormRelation::SuperclassIsA);
  // This relation is built from just the two classes and the kind, and that is enough to equal the
  // registered one.
  VormRelation renamed(book, thing, VormRelation::SuperclassIsA);
  EXPECT_EQ(viaSuper, renamed);
  VormRelation author = book.findUnaryRelation("Author", status);
  // Both classes are the same as in Author, so only the name can make the two relations differ.
  VormRelation other(book, "Other", author.getToClass(), VormUnaryEvaluator(nullptr));
  EXPECT_NE(author, other);
  Shop("Novel").findOwnUnaryRelation("Author", status);
  EXPECT_EQ(status.getCode(), kStatusNotAvailable) << "inherited relations are not the novel's own";
}

// The file names are deliberately made safe from the domain's name.
TEST_F(SchemaTest, DumpClassesWritesOneSanitisedListingPerDomain) {
  std::string home = vorm::testing::NewFolder("home");
  setenv("VORM_HOME", home.c_str(), 1);
  // The variable must be set before the first getClasses, because the listing is written when a
  // schema is built.
  setenv("DumpClasses", "true", 1);
  VormStatus status;
  new CountingDomain(status, "Sales", false);
  new CountingDomain(status, "../evil/x", false);
  testing::internal::CaptureStdout();
  // Only the first domain is asked for its classes, yet the listing of the second is expected
  // below as well: one build with the variable set writes a file for both registered domains.
  GetDomainRegistry().getMainList().ItemAt(0)->getClasses();
  std::string out = testing::internal::GetCapturedStdout();
  // Unsetting it keeps schema builds in later tests from writing listings.
  unsetenv("DumpClasses");

  std::string sales = vorm::testing::ReadFile(home + "/Sales_REM.txt");
  // rfind with position 0 can match only at the start, so this checks how the file begins and
  // leaves the rest open.
  EXPECT_EQ(sales.rfind("Domain : Sales\nClass : First\n", 0), 0u) << sales;
  // Each slash of "../evil/x" becomes an underscore while the dots stay, which gives ".._evil_x".
  EXPECT_NE(vorm::testing::ReadFile(home + "/.._evil_x_REM.txt"), "") << "the name stays inside the home folder";
  EXPECT_NE(out.find("domain Sales\nclass First\n"), std::string::npos) << out;
}

}  // namespace
