// Locators whose keys are properties of a base type (Selector, Name,
// ExtendedPath), through the core as a report's locator text reaches them:
// what each finds, the text the core writes back for it, and the message of
// what the tool does not know.
#include "adapters/versioncontrol/tests/road.h"

namespace kvtest {
namespace {

const std::string kRepository = "Kestrove|ProjectDYX(TagName='R')";

// A value as a locator text quotes it.
std::string Quoted(const std::string& value) {
  std::string quoted;
  for (char c : value) {
    if (c == '\\' || c == '\'') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted;
}

class Locate : public Road {
 protected:
  // Resolves the text and checks the type and the name of what it found;
  // answers the text the core writes for it from its keys.
  std::string Found(const std::string& text, const char* type, const std::string& name) {
    IArtifactPtr artifact = Resolve(text);
    EXPECT_TRUE(artifact) << text;
    if (!artifact) return {};
    EXPECT_EQ(TypeOf(artifact), type) << text;
    EXPECT_EQ(Value(artifact, "Name"), name) << text;
    return static_cast<const char*>(artifact->GetLocatorText(LocatorIdentity));
  }
  void Missing(const std::string& text, const std::string& message) {
    const auto [hr, description] = ResolveFailure(text);
    EXPECT_TRUE(FAILED(hr)) << text;
    EXPECT_NE(description.find(message), std::string::npos) << text << ": " << description;
  }
};

TEST_F(Locate, ObjectsInsideARepositoryAreFoundByNameOrSelector) {
  const std::vector<std::tuple<const char*, const char*, const char*>> found = {
      {"Activity(Name='A1')", "Activity", "A1"},
      {"AttributeType(Name='Status')", "AttributeType", "Status"},
      {"TriggerType(Name='no_rmelem')", "TriggerType", "no_rmelem"},
      {"Project(Selector='project:P1@R')", "Project", "P1"},
      {"Stream(Selector='stream:ann_dev@R')", "Stream", "ann_dev"},
      {"Baseline(Selector='baseline:BL0@R')", "Baseline", "BL0"},
      {"Component(Selector='component:core@R')", "Component", "core"}};
  for (const auto& [segment, type, name] : found) {
    const std::string text = kRepository + "|" + segment;
    EXPECT_EQ(Found(text, type, name), text);
  }
  IArtifactPtr policy = Resolve(kRepository + "|Project(Selector='project:P1@R')|ProjectPolicy()");
  ASSERT_TRUE(policy);
  EXPECT_EQ(TypeOf(policy), "ProjectPolicy");
  // A baseline is also found by its selector alone.
  Found("Kestrove|Baseline(Selector='baseline:BL1@R')", "Baseline", "BL1");
}

// What a report reaches through relationships is placed under the object
// the tool names as its context (a stream under its project, a baseline
// under its component, an activity under its stream), while its locator
// starts from the repository: its text starts there too, and finds it again.
TEST_F(Locate, ObjectsReachedThroughRelationshipsAreWrittenAsTextsThatFindThemAgain) {
  IArtifactPtr project = One(Repository(), "Projects");
  ASSERT_TRUE(project);
  IArtifactPtr stream = Related(project, "Streams").at(1);
  const std::vector<std::pair<IArtifactPtr, std::string>> reached = {
      {project, kRepository + "|Project(Selector='project:P1@R')"},
      {stream, kRepository + "|Stream(Selector='stream:ann_dev@R')"},
      {One(Related(project, "Streams").at(0), "FoundationBaselines"),
       kRepository + "|Baseline(Selector='baseline:BL0@R')"},
      {One(stream, "Activities"), kRepository + "|Activity(Name='A1')"}};
  for (const auto& [artifact, text] : reached) {
    ASSERT_TRUE(artifact);
    EXPECT_EQ(static_cast<const char*>(artifact->GetLocatorText(LocatorIdentity)), text);
    IArtifactPtr found = Resolve(text);
    ASSERT_TRUE(found) << text;
    EXPECT_EQ(Value(found, "Name"), Value(artifact, "Name")) << text;
  }
}

TEST_F(Locate, ElementsVersionsAndCheckoutsAreFoundByTheirExtendedPath) {
  const std::vector<std::tuple<const char*, const char*, const char*>> found = {
      {R"(Element(ExtendedPath='\\src\\parser.c@@'))", "Element", R"(\src\parser.c@@)"},
      {R"(Version(ExtendedPath='\\src\\parser.c@@\\main\\2'))", "Version", R"(\src\parser.c@@\main\2)"},
      {R"(CheckedOutFile(ExtendedPath='\\src\\parser.c@@\\main\\dev\\CHECKEDOUT'))", "CheckedOutFile",
       R"(\src\parser.c@@\main\dev\CHECKEDOUT)"}};
  for (const auto& [segment, type, path] : found) {
    IArtifactPtr artifact = Resolve(std::string("Kestrove|") + segment);
    ASSERT_TRUE(artifact) << segment;
    EXPECT_EQ(TypeOf(artifact), type);
    EXPECT_EQ(Value(artifact, "ExtendedPath"), path);
    EXPECT_EQ(static_cast<const char*>(artifact->GetLocatorText(LocatorIdentity)), std::string("Kestrove|") + segment);
  }
}

TEST_F(Locate, WhatTheToolDoesNotKnowIsNamedInTheMessage) {
  const std::vector<std::pair<std::string, const char*>> missing = {
      {kRepository + "|Activity(Name='A9')", "Activity not found: A9"},
      {kRepository + "|AttributeType(Name='Nope')", "Type Nope not found in DYX R"},
      {kRepository + "|Project(Selector='project:none@R')", "Cannot locate artifact"},
      {kRepository + "|Stream(Selector='stream:none@R')", "Cannot locate artifact"},
      {R"(Kestrove|Element(ExtendedPath='\\src\\none.c@@'))", R"(Element not found: \src\none.c@@)"},
      {R"(Kestrove|Version(ExtendedPath='\\src\\parser.c@@\\main\\9'))",
       R"(Version not found: \src\parser.c@@\main\9)"},
      {R"(Kestrove|CheckedOutFile(ExtendedPath='\\src\\parser.c@@'))", "CheckOut Version not found: "},
      {"Kestrove|View(TagName='nobody')", "View not found: nobody"}};
  for (const auto& [text, message] : missing) Missing(text, message);
}

TEST_F(Locate, ABranchIsFoundFromAVersionOrFromItsOwnPath) {
  const std::vector<std::pair<const char*, const char*>> paths = {
      {R"(\\src\\parser.c@@\\main\\dev\\1)", R"(\src\parser.c@@\main\dev)"},
      {R"(\\src\\parser.c@@\\main\\dev)", R"(\src\parser.c@@\main\dev)"},
      {R"(\\src\\parser.c@@\\main\\dev\\)", R"(\src\parser.c@@\main\dev)"},
      {R"(\\src\\parser.c@@\\main\\1)", R"(\src\parser.c@@\main)"}};
  for (const auto& [path, branch] : paths) {
    const std::string written = Found(std::string("Kestrove|Branch(ExtendedPath='") + path + "')", "Branch", branch);
    EXPECT_EQ(written, "Kestrove|Branch(ExtendedPath='" + Quoted(branch) + "')");
  }
  Missing(R"(Kestrove|Branch(ExtendedPath='\\src\\parser.c@@\\main\\nothing'))", "");
}

TEST_F(Locate, InstancesAreFoundOnTheirParentAndLocksOnlyWhereTheyCanBe) {
  const std::string element = R"(Kestrove|Element(ExtendedPath='\\src\\parser.c@@'))";
  const std::string version = R"(Kestrove|Version(ExtendedPath='\\src\\parser.c@@\\main\\2'))";
  EXPECT_TRUE(Resolve(element + "|Attribute(TypeName='Status')"));
  Missing(element + "|Attribute(TypeName='Priority')", "Attribute not found: Priority");
  EXPECT_TRUE(Resolve(element + "|Trigger(TypeName='no_rmelem')"));
  Missing(element + "|Trigger(TypeName='other')", "Trigger not found: other");
  EXPECT_TRUE(Resolve(version + "|Label(TypeName='REL1')"));
  Missing(version + "|Label(TypeName='BETA')", R"(No label of type BETA exists on version \src\parser.c.)");
  // An element is not a repository: it has no list of locks; an unlocked one
  // no lock. (A project repository deliberately has one: see
  // LocksAndHistoryRecordsAreFoundAgainByTheirKeys.)
  Missing(element + "|Lock(Selector='Locks', Index=1)", "Invalid parent class \"Element\"");
  Missing(element + "|Lock(Selector='Lock', Index=0)", "");
  // A version is of no kind that can be locked.
  Missing(version + "|Lock(Selector='Lock', Index=0)", "The object has no Lock relationship.");
}

}  // namespace
}  // namespace kvtest
