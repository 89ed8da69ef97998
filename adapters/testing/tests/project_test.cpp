// The project through the core: located with a log-in, its properties, its
// relationships, and what a refused or missing log-in gives.
#include <gtest/gtest.h>

#include "adapters/testing/tests/road.h"
#include "platform/tools/testmanager/store.h"
#include "platform/testsupport/test_servers.h"

namespace wrenmarktest {
namespace {

using ProjectRoad = Road;

TEST_F(ProjectRoad, AProjectIsLocatedWithALogInAndAnswersItsProperties) {
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  EXPECT_EQ(TypeOf(project), "Project");
  EXPECT_EQ(Value(project, "Name"), "Demo");
  EXPECT_EQ(Value(project, "Path"), path_);
  // Deliberately cut at the last slash as well as a backslash: this
  // system's paths use slashes.
  EXPECT_EQ(Value(project, "Directory"), path_.substr(0, path_.rfind('/') + 1));
}

// A refused log-in is deliberately access denied carrying the tool's reason,
// so that the add-in's new log-in prompt can say why.
TEST_F(ProjectRoad, ARefusedOrMissingLogInIsAccessDeniedAndAWrongPathIsNamed) {
  const struct {
    const char* user;
    const char* password;
    bool wrongPath;
    HRESULT expected;
    const char* text;
  } cases[] = {
      {"user1", "Zq9-guess", false, E_ACCESSDENIED, "Cannot locate Project"},
      {"nobody", "pw1", false, E_ACCESSDENIED, "Cannot locate Project"},
      {"user1", "pw1", true, static_cast<HRESULT>(0x80048204), "Wrong Path specified"},
  };
  for (const auto& c : cases) {
    std::string locator = ProjectLocator(c.user, c.password);
    if (c.wrongPath) locator = "Gorvane|Project(Path='" + path_ + ".none',UserName='user1',Password='pw1')";
    std::string description;
    EXPECT_EQ(Refusal(locator, &description), c.expected) << c.user << "/" << c.password;
    EXPECT_NE(description.find(c.text), std::string::npos) << description;
    EXPECT_EQ(description.find(c.password), std::string::npos) << "the password shows in: " << description;
  }
  // No user name: the core asks for the log-in before the adapter sees it.
  EXPECT_EQ(Refusal("Gorvane|Project(Path='" + path_ + "',UserName='',Password='')"), E_ACCESSDENIED);
}

// A password kept in an older test manager's plain digest is no refused
// log-in (asking for another cannot help): the failure is not "access
// denied", and it says why and how to set the password again.
TEST_F(ProjectRoad, APasswordKeptInAnOldFormIsNotARefusedLogIn) {
  vorm::testmanager::Store(path_).Execute(
      "UPDATE login SET password_digest = 'c592df4a86933b92addc9842402ddf198c638ea9be58916ee6e3734e1e3152f8' "
      "WHERE user = 'user1'");
  std::string description;
  const HRESULT hr = Refusal(ProjectLocator("user1", "pw1"), &description);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_NE(hr, E_ACCESSDENIED) << description;
  for (const char* said : {"kept in an old form", "gorvaneproject password "})
    EXPECT_NE(description.find(said), std::string::npos) << description;
}

TEST_F(ProjectRoad, TheRelationshipsOfTheProjectListTheToolsObjectsInOrder) {
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  const struct {
    const char* relationship;
    const char* property;
    std::vector<std::string> expected;
  } cases[] = {
      {"TestPlans", "Name", {"TP1"}},
      {"Iterations", "Name", {"IT1", "IT2"}},
      {"Builds", "Name", {"B1", "B2"}},
      {"Computers", "IPAddress", {"10.0.0.7"}},
      {"Users", "UserID", {"user1"}},
      {"Groups", "Name", {"G1", "G2"}},
      {"Scripts", "Name", {"S1", "S2"}},
      {"Sessions", "Name", {"SE1"}},
      {"Suites", "Name", {"SU1"}},
      {"Requirements", "Name", {"REQ-1", "REQ-2"}},
      {"UseCases", "QualifiedName", {"Top package::Inner package::Start the engine"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Values(Related(project, c.relationship), c.property), c.expected) << c.relationship;
}

// The core keeps the log-in of the text it located with (its clients mask
// it); what the adapter names an artifact by never holds it.
TEST_F(ProjectRoad, AnArtifactsIdentifierNeverCarriesThePassword) {
  IArtifactPtr project = Project("user1", "pw1");
  ASSERT_TRUE(project);
  EXPECT_EQ(Text(project->GetId()), path_);
  for (const IArtifactPtr& plan : Related(project, "TestPlans")) EXPECT_EQ(Text(plan->GetId()).find("pw1"), std::string::npos);
}

}  // namespace
}  // namespace wrenmarktest

namespace wrenmarktest {
namespace {

// Each adapter library keeps its own framework: with the model-server
// adapter made first in the same process, this one still finds its own
// instance, types and projects.
TEST_F(ProjectRoad, AnotherAdapterInTheSameProcessSharesNothingWithThisOne) {
  ASSERT_TRUE(vorm::testing::RegisterBuildServer("libQYXZeltPask.so"));
  // A new session reads the registrations again.
  session_ = nullptr;
  ASSERT_EQ(session_.CreateInstance(u"KDVICore.Session"), S_OK);
  IDomainCollectionPtr domains = session_->GetDomains();
  IDomain* other = nullptr;
  ASSERT_EQ(domains->get_Item(_variant_t("Mox"), &other), S_OK);
  IDomainPtr held(other, false);
  IArtifactTypeCollection* types = nullptr;
  const HRESULT hr = held->get_ArtifactTypes(&types);
  ASSERT_EQ(hr, S_OK);
  IArtifactTypeCollectionPtr typesHeld(types, false);
  ASSERT_GT(typesHeld->GetCount(), 0);
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  EXPECT_EQ(Value(project, "Name"), "Demo");
  EXPECT_EQ(Values(Related(project, "TestPlans"), "Name"), (std::vector<std::string>{"TP1"}));
}

}  // namespace
}  // namespace wrenmarktest
