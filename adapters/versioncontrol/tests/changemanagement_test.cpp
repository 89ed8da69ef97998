// The change-management objects through the core: a project with its
// folder, policy, components, streams and baselines, activities with their
// change sets, and the values the tool has none of.
#include "adapters/versioncontrol/tests/road.h"

namespace kvtest {
namespace {

using ChangeManagement = Road;

TEST_F(ChangeManagement, AProjectReadsItsValuesAndLeadsToItsParts) {
  // The vector's at() throws when the relationship is empty, so a missing project ends this test
  // here and nothing below runs on a null object.
  IArtifactPtr project = Related(Repository(), "Projects").at(0);
  EXPECT_EQ(TypeOf(project), "Project");
  // Flags and dates are compared as text: a flag reads "True" or "False", and a date ends in its
  // English weekday, so 5 March 2026 must end in "Thursday".
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"Name", "P1"}, {"Selector", "project:P1@R"}, {"Group", "dev"}, {"Owner", "ann"}, {"HasStreams", "True"},
      {"IsCRMEnabled", "False"}, {"RequiredPromotionLevel", "TESTED"}, {"State", "Locked"},
      {"LockedBy", "vobadm.admins"}, {"LockedOn", "2026-03-05 08:15:00 Thursday"},
      {"LockDescription", "release freeze"}, {"TypeName", "Project"}};
  // EXPECT_EQ carries on after a mismatch, so one run reports each wrong property, and the
  // streamed name tells which one it was.
  for (const auto& [property, value] : expected) EXPECT_EQ(Value(project, property), value) << property;
  // Change-request management off, not replicated, no title (E_FAIL): empty values.
  for (const char* property : {"MurrelDatabaseName", "Master", "Title"})
    EXPECT_EQ(RawValue(project, property).vt, VT_EMPTY) << property;
  // The order counts as well as the names: the stream and activity tests below take index 0 as the
  // integration stream and index 1 as the development stream.
  EXPECT_EQ(Values(Related(project, "Streams"), "Name"), (std::vector<std::string>{"P1_int", "ann_dev"}));
  // The same list without the integration stream: of P1_int and ann_dev only ann_dev stays.
  EXPECT_EQ(Values(Related(project, "DevelopmentStreams"), "Name"), (std::vector<std::string>{"ann_dev"}));
  EXPECT_EQ(Value(One(project, "IntegrationStream"), "IsIntegrationStream"), "True");
  EXPECT_EQ(Values(Related(project, "ModifiableComponents"), "Name"), (std::vector<std::string>{"core"}));
  EXPECT_EQ(Values(Related(project, "RecommendedBaselines"), "Name"), (std::vector<std::string>{"BL1"}));
  EXPECT_EQ(Values(Related(project, "ExemptUsers"), "Name"), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(Value(One(project, "ProjectDYX"), "TagName"), "R");
  IArtifactPtr policy = One(project, "Policy");
  EXPECT_EQ(Value(policy, "DeliverRequireCheckin"), "True");
  // The two snapshot flags hold opposite values, so an adapter that swapped them would fail here.
  EXPECT_EQ(Value(policy, "UNIXIntegrationSnapshot"), "True");
  EXPECT_EQ(Value(policy, "WinIntegrationSnapshot"), "False");
}

TEST_F(ChangeManagement, ARootFolderHasNoParentAndOthersHaveTheirs) {
  IArtifactPtr root = One(Repository(), "RootFolder");
  EXPECT_EQ(Value(root, "IsRootFolder"), "True");
  EXPECT_TRUE(Related(root, "ParentFolder").empty());
  EXPECT_EQ(Values(Related(root, "Projects"), "Name"), (std::vector<std::string>{"P1"}));
  IArtifactPtr tools = One(root, "SubFolders");
  EXPECT_EQ(Value(tools, "Name"), "Tools");
  // Going down to Tools and up again must end at the folder the walk began with.
  EXPECT_EQ(Value(One(tools, "ParentFolder"), "Name"), "RootFolder");
  IArtifactPtr component = Related(Repository(), "Components").at(0);
  // An element's extended path stops at the "@@"; a version's goes on with its branch and number,
  // as in \src\parser.c@@\main\2.
  EXPECT_EQ(Value(One(component, "RootDirectoryElement"), "ExtendedPath"), "\\src@@");
}

TEST_F(ChangeManagement, StreamsAndBaselinesReadTheirWordsAndLinks) {
  IArtifactPtr project = Related(Repository(), "Projects").at(0);
  IArtifactPtr integration = Related(project, "Streams").at(0);
  IArtifactPtr development = Related(project, "Streams").at(1);
  // The flag and the relationship are read separately and must agree: False goes with an empty
  // list, not with a failure.
  EXPECT_EQ(Value(integration, "HasActivities"), "False");
  EXPECT_TRUE(Related(integration, "Activities").empty());
  EXPECT_TRUE(Related(integration, "Views").empty());
  EXPECT_EQ(Values(Related(development, "Views"), "TagName"), (std::vector<std::string>{"ann_view"}));
  EXPECT_EQ(Value(One(development, "Project"), "Name"), "P1");

  IArtifactPtr bl0 = Related(integration, "FoundationBaselines").at(0);
  EXPECT_EQ(Value(bl0, "LabelStatus"), "Full");
  // The tool has no stream for BL0 (E_FAIL): nothing, no error.
  EXPECT_TRUE(Related(bl0, "Stream").empty());
  IArtifactPtr bl1 = Related(integration, "LatestBaselines").at(0);
  // An unknown status is a visible word here, whereas the word functions of services.h answer
  // empty text for a value they do not list.
  EXPECT_EQ(Value(bl1, "LabelStatus"), "<Unknown>");
  EXPECT_EQ(Value(bl1, "PromotionLevel"), "TESTED");
  EXPECT_EQ(Value(One(bl1, "Stream"), "Name"), "P1_int");
  EXPECT_EQ(Value(One(bl1, "Component"), "Name"), "core");
  // BL1 belongs to P1_int but is used by ann_dev, so mixing up the two relationships would show.
  EXPECT_EQ(Values(Related(bl1, "UsedByStreams"), "Name"), (std::vector<std::string>{"ann_dev"}));
}

TEST_F(ChangeManagement, AnActivityReadsItsChangeSetThroughItsView) {
  IArtifactPtr development = Related(Related(Repository(), "Projects").at(0), "Streams").at(1);
  IArtifactPtr activity = One(development, "Activities");
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"Name", "A1"}, {"Headline", "Fix the parser"}, {"MurrelRecordID", "CQ00042"}, {"Owner", "ann"},
      {"State", "Unlocked"}, {"TypeName", "Activity"}};
  for (const auto& [property, value] : expected) EXPECT_EQ(Value(activity, property), value) << property;
  // The variant's type is checked because an empty string would be VT_BSTR: VT_EMPTY means that
  // there is no value at all.
  EXPECT_EQ(RawValue(activity, "Master").vt, VT_EMPTY);
  EXPECT_EQ(Values(Related(activity, "ChangeSet"), "ExtendedPath"),
            (std::vector<std::string>{"\\src\\parser.c@@\\main\\2"}));
  EXPECT_EQ(Value(One(activity, "NameResolverView"), "TagName"), "ann_view");
  EXPECT_EQ(Value(One(activity, "DYX"), "TagName"), "R");
  // The version's activity is the one whose change set holds it.
  IArtifactPtr version = Related(activity, "ChangeSet").at(0);
  EXPECT_EQ(Value(One(version, "Activity"), "Name"), "A1");
}

TEST_F(ChangeManagement, AnActivityWithoutAViewHasAnEmptyChangeSet) {
  IArtifactPtr development = Related(Related(Repository(), "Projects").at(0), "Streams").at(1);
  // The walk goes through ann_dev's activity A1 to the one version in its change set, and from
  // that to the element parser.c.
  IArtifactPtr element = One(Related(One(development, "Activities"), "ChangeSet").at(0), "Element");
  // Version 1 of main is in the change set of A2, which has neither view nor stream.
  IArtifactPtr first = Related(element, "AllVersions").at(1);
  // Index 1 relies on the depth-first order of AllVersions: main 0, main 1, dev 0, dev 1, main 2.
  IArtifactPtr planning = One(first, "Activity");
  EXPECT_EQ(Value(planning, "Name"), "A2");
  // The link works in one direction only: the version leads to A2, yet A2 lists no versions,
  // because a change set is read through the activity's view.
  EXPECT_TRUE(Related(planning, "ChangeSet").empty());
  EXPECT_TRUE(Related(planning, "NameResolverView").empty());
}

}  // namespace
}  // namespace kvtest
