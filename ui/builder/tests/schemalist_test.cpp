// The schema list of the command builder: members of a class, the class
// reached along a path with its way back, the openable classes of every
// registered domain however many there are, and resolving a path, which
// fails with its message when a name leads nowhere.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "domains/domainhandle.h"
#include "domains/tests/testdomains.h"
#include "ui/builder/schemalistmodel.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using doctest::ScriptDialogs;
using vorm::builder::SchemaListEntry;
using vorm::builder::SchemaListModel;

namespace {

class SchemaListTest : public BuilderTest {
 protected:
  static VormClass ClassOf(const char* name) {
    VormStatus status;
    return VormClass(VormDomainHandle("Shop", status), name, status);
  }
  // "kind:text" of every entry.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (const SchemaListEntry* e = model.next(); e != nullptr; e = model.next())
      out.push_back(std::to_string(e->kind) + ":" + e->text.str());
    return out;
  }

  SchemaListModel model;
};

TEST_F(SchemaListTest, MembersAndTheClassReachedAlongAPathWithItsWayBack) {
  ASSERT_TRUE(model.fill(ClassOf("Book"), {}));
  std::vector<std::string> members = Listed();
  ASSERT_FALSE(members.empty());
  EXPECT_NE(std::find(members.begin(), members.end(), "1:Heading"), members.end());
  EXPECT_NE(std::find(members.begin(), members.end(), "11:Writer"), members.end());
  EXPECT_EQ(members.front().substr(0, 2), "1:") << "attributes first";

  model.fill(ClassOf("Book"), {"Writer"});
  std::vector<std::string> person = Listed();
  ASSERT_FALSE(person.empty());
  EXPECT_EQ(person.front(), "12:Go back to Book");
  EXPECT_NE(std::find(person.begin(), person.end(), "3:Books"), person.end());

  model.fill(ClassOf("Book"), {"Writer", "Books", "Writer"});
  EXPECT_EQ(Listed().front(), "12:Go back to Book.Writer.Books");
}

TEST_F(SchemaListTest, ResolvingFollowsThePathOrFailsWithItsMessage) {
  VormAttribute attribute;
  KQ_TSingleList<VormRelation> chain;
  ASSERT_TRUE(model.resolveAttribute(ClassOf("Book"), "Name", {"Writer"}, attribute, chain));
  EXPECT_EQ(attribute.getName(), "Name");
  ASSERT_FALSE(chain.IsEmpty());
  EXPECT_EQ(chain.ItemAt(chain.Length() - 1).getName(), "Author");

  struct Case {
    std::vector<std::string> path;
    const char* name;
    const char* message;
  } cases[] = {
      // Deliberate: a step that is no single-valued relation refuses the command
      // (Book has a Heading: the wrong path must not be taken).
      {{"Nobody"}, "Heading", "M55210 Nobody"},
      {{"Writer"}, "Nothing", "M40036 Nothing"},
  };
  for (const Case& c : cases) {
    auto driver = ScriptDialogs(std::string("messagebox ok text \"") + c.message + " \"\n");
    KQ_TSingleList<VormRelation> none;
    std::vector<VormString> path(c.path.begin(), c.path.end());
    EXPECT_FALSE(model.resolveAttribute(ClassOf("Book"), c.name, path, attribute, none)) << c.name;
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << c.message;
  }

  VormClass target;
  KQ_TSingleList<VormRelation> relations;
  ASSERT_TRUE(model.resolveRelation(ClassOf("Book"), {"Writer", "Books"}, target, relations));
  EXPECT_EQ(target, ClassOf("Book"));
  const struct {
    std::vector<std::string> path;
    const char* message;
  } failures[] = {
      {{"Reader", "Books"}, "M55210 Reader"},
      {{}, "M40037"},  // no relation chosen at all is told, not passed over
  };
  for (const auto& f : failures) {
    auto driver = ScriptDialogs(std::string("messagebox ok text \"") + f.message + " \"\n");
    KQ_TSingleList<VormRelation> none;
    std::vector<VormString> path(f.path.begin(), f.path.end());
    EXPECT_FALSE(model.resolveRelation(ClassOf("Book"), path, target, none)) << f.message;
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << f.message;
  }
}

TEST_F(SchemaListTest, EveryDomainContributesItsFirstOpenableClassFirstHoweverManyThereAre) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) {
    VormStatus status;
    names.push_back("D" + std::to_string(i));
    new vorm::testing::FlaggedDomain(status, names.back().c_str(), false, false, false);
    ASSERT_TRUE(status.isOk());
  }
  model.fill(VormClass::undefinedClass(), {});
  std::vector<std::string> listed;
  for (const SchemaListEntry* e = model.next(); e != nullptr; e = model.next()) {
    EXPECT_EQ(e->kind, 0);
    listed.push_back(e->domainAlias.str() + " " + e->classAlias.str());
  }
  // Shop first, then each flagged domain's first class (Root), then the rest.
  ASSERT_GT(listed.size(), 41u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(listed[static_cast<size_t>(i) + 1], names[i] + " Root");
  std::set<std::string> distinct(listed.begin(), listed.end());
  EXPECT_EQ(distinct.size(), listed.size()) << "no class listed twice";
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "D39 Item"), 1);
}

}  // namespace
