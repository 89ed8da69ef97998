// Domains, classes and members as the alias file of a data-service domain
// names, orders and hides them; a domain without one in the core's names
// and alphabetical order.
#include <gtest/gtest.h>

#include <vector>

#include "domains/attribute.h"
#include "domains/relation.h"
#include "remote/kdvi/kdvidomain.h"
#include "remote/kdvi/loader.h"
#include "remote/kdvi/tests/kdvi_fixture.h"

namespace vorm::kdvitest {
namespace {

using AliasesTest = KdviDomainsTest;

std::vector<std::string> ClassNames(const char* domain) {
  VormStatus status;
  VormDomainHandle handle(domain, status);
  std::vector<std::string> names;
  KQ_TUnboundedCollection<VormClass>& classes = handle.getClasses();
  for (std::uint32_t i = 0; i < classes.Length(); ++i) names.push_back(classes.ItemAt(i)->getName().str());
  return names;
}

std::vector<std::string> AttributeNames(const VormClass& cls) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < cls.getAttributes().Length(); ++i)
    names.push_back(cls.getAttributes().ItemAt(i)->getName().str());
  return names;
}

TEST_F(AliasesTest, ClassesAndMembersFollowTheAliasFile) {
  VormStatus status;
  VormDomainHandle sarv("Sarv", status);
  ASSERT_TRUE(status.isOk());
  EXPECT_EQ(sarv.getAlias(), "Requirements");
  EXPECT_EQ(ClassNames("Sarv"), (std::vector<std::string>{"Library", "Book", "Publication"}));
  EXPECT_EQ(ClassNames("Shelf"), (std::vector<std::string>{"Book", "Library", "Publication"}));

  VormClass library = Class("Sarv", "Library");
  EXPECT_EQ(library.getAlias(), "Shelfroom");
  // Hidden as a member, still an argument of the OPEN.
  EXPECT_EQ(AttributeNames(library), std::vector<std::string>{});
  ASSERT_EQ(library.getConnectorArguments().Length(), 1u);
  EXPECT_EQ(library.getConnectorArguments().ItemAt(0)->getName(), "Name");
  EXPECT_EQ(library.findOwnNaryRelation("Books", status).getAlias(), "Volumes");

  VormClass book = Class("Sarv", "Book");
  EXPECT_EQ(AttributeNames(book), (std::vector<std::string>{"Image", "Title", "Code", "Pages", "Year"}));
  EXPECT_EQ(book.findAttribute("Code", status).getAlias(), "Catalogue code");
  // The base type's section names what the class's own does not.
  EXPECT_EQ(book.findAttribute("Year", status).getAlias(), "Published");
  // A HIDE line in another letter case hides the relationship.
  EXPECT_EQ(book.getUnaryRelations().Length(), 0u);
  EXPECT_EQ(Class("Shelf", "Book").getUnaryRelations().Length(), 1u);
}

TEST_F(AliasesTest, AHiddenDomainIsNotLoaded) {
  VormStatus status;
  VormDomainHandle attic("Attic", status);
  EXPECT_FALSE(status.isOk());
  EXPECT_EQ(vorm::kdvi::VormKDVIDomainLoader::instance().findDomain("Attic"), nullptr);
  EXPECT_NE(vorm::kdvi::VormKDVIDomainLoader::instance().findDomain("Shelf"), nullptr);
}

}  // namespace
}  // namespace vorm::kdvitest
