// Domains, classes and members as the alias file of a data-service domain
// names, orders and hides them; a domain without one in the core's names
// and alphabetical order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "domains/attribute.h"
#include "domains/relation.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/testsupport/test_folders.h"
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

// What a domain's alias file hides stays hidden whatever its lines end in
// or begin with, however long its sections, and whichever comes first of
// a member's alias line and its HIDE line; a file the settings files'
// reader would read as less than it says keeps its domain from loading,
// and the start-up says why.
TEST_F(AliasesTest, WhatTheAliasFileHidesStaysHidden) {
  std::string longSection = "[Attic]\nALIAS=Loft\n";
  for (int i = 0; i < 150; ++i) longSection += "Member" + std::to_string(i) + "=Alias " + std::to_string(i) + "\n";
  const struct {
    std::string attic;
    const char* box;  // the error box the start-up shows; "" for none
  } cases[] = {
      {"\xEF\xBB\xBF[Attic]\nHIDE=\n", ""},
      {"[Attic]\rALIAS=Loft\rHIDE=\r", ""},
      {"[Attic]\r\nHIDE=\r\n", ""},
      {longSection + "HIDE\n", ""},
      {"[Attic]\nALIAS=Loft\n[Book]\nTitle\n[ATTIC]\nHIDE\n", "line 5: the section [ATTIC] is given a second time"},
  };
  const std::string home = std::getenv("VORM_HOME");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attic.substr(0, 40));
    vorm::testing::WriteFile(home + "/domains/kdvi/Attic.als", c.attic);
    auto dialogs = *c.box == '\0' ? vorm::testing::ScriptDialogs()
                                  : vorm::testing::ScriptDialogs(std::string("messagebox ok text \"") + c.box + "\"\n");
    ::testing::internal::CaptureStderr();
    RestartDomains();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText() << log;
    if (*c.box != '\0') EXPECT_NE(log.find(std::string("*** Error: The alias file ")), std::string::npos) << log;
    EXPECT_EQ(vorm::kdvi::VormKDVIDomainLoader::instance().findDomain("Attic"), nullptr);
    EXPECT_NE(vorm::kdvi::VormKDVIDomainLoader::instance().findDomain("Shelf"), nullptr);
  }

  vorm::testing::WriteFile(home + "/domains/kdvi/Attic.als", "[Attic]\nHIDE=\n");
  vorm::testing::WriteFile(home + "/domains/kdvi/Sarv.als",
                           "[Book]\rCode=Catalogue code\rTitle=Heading\rHIDE.title\rHIDE.Pages\rPages=Leaves\r");
  RestartDomains();
  EXPECT_EQ(AttributeNames(Class("Sarv", "Book")), (std::vector<std::string>{"Image", "Code", "Year"}));

  vorm::testing::WriteFile(home + "/domains/kdvi/Sarv.als", kSarvAliases);
  RestartDomains();
}

}  // namespace
}  // namespace vorm::kdvitest
