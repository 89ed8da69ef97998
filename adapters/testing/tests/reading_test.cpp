// The reading patterns of the element types through the core, one group
// each: named properties, collections walked into artifacts, single
// related artifacts, value lists, steps, the event tree, the linked tools'
// elements and the locators below the project.
#include <gtest/gtest.h>

#include "adapters/testing/tests/road.h"
#include "platform/kdvicore/locatortext.h"

namespace wrenmarktest {
namespace {

using Strings = std::vector<std::string>;

class Reading : public Road {
 protected:
  IArtifactPtr TestCase(const char* uid = "TC-1") { return Below(std::string("TestCase(UID='") + uid + "')"); }
  IArtifactPtr Log() { return Below("Build(Name='B1')|LogFolder(Name='LF1')|Log(Name='L1')"); }
};

TEST_F(Reading, NamedPropertiesPassTheToolsValueThroughAndARefusedReadIsNoValue) {
  IArtifactPtr plan = Below("TestPlan(Name='TP1')");
  ASSERT_TRUE(plan);
  EXPECT_EQ(Value(plan, "Description"), "The plan of the demo");
  // A date comes as the tool gives it.
  EXPECT_EQ(Raw(plan, "CreationDate").vt, VT_DATE);
  // The tool does not know the property (an interface-specific failure): no value, no error.
  EXPECT_EQ(Raw(plan, "Custom1").vt, VT_EMPTY);
  // Any other failure of the tool reaches the caller with the tool's text.
  HRESULT failure = S_OK;
  std::string description;
  Raw(TestCase("TC-2"), "CurrentState", &failure, &description);
  EXPECT_EQ(failure, E_FAIL);
  EXPECT_NE(description.find("The state is locked"), std::string::npos) << description;
  // An event's HasChildren is the tool's number, though registered as a boolean.
  EXPECT_EQ(Raw(Related(Log(), "FirstEvent").at(0), "HasChildren").vt, VT_I4);
}

TEST_F(Reading, TheTestPlanTreeIsWalkedFoldersTestCasesAndTheirSteps) {
  IArtifactPtr plan = Below("TestPlan(Name='TP1')");
  const std::vector<IArtifactPtr> folders = Related(plan, "TestCaseFolders");
  EXPECT_EQ(Values(folders, "Name"), (Strings{"A", "A"}));
  const std::vector<IArtifactPtr> inner = Related(folders.at(0), "TestCaseFolders");
  EXPECT_EQ(Values(inner, "QualifiedName"), (Strings{"A::B"}));
  const std::vector<IArtifactPtr> cases = Related(folders.at(0), "TestCases");
  ASSERT_EQ(Values(cases, "Name"), (Strings{"TC1"}));
  EXPECT_EQ(TypeOf(cases[0]->GetContainer()), "TestCaseFolder");
  const std::vector<IArtifactPtr> steps = Related(cases[0], "DesignSteps");
  EXPECT_EQ(Values(steps, "CollIndex"), (Strings{"1", "2", "3"}));
  EXPECT_EQ(Values(steps, "Description"), (Strings{"Turn the key", "Press", "Listen"}));
  EXPECT_EQ(Values(steps, "ExpectedResult"), (Strings{"", "", ""}));
  EXPECT_EQ(Values(Related(cases[0], "Iterations"), "Name"), (Strings{"IT1"}));
  EXPECT_EQ(Values(Related(cases[0], "ConfiguredTestCases"), "Name"), (Strings{"CTC1"}));
}

TEST_F(Reading, ImplementationsGiveTheScriptsAndSuitesThatImplementATestCase) {
  IArtifactPtr scripted = TestCase("TC-1");
  EXPECT_TRUE(Related(scripted, "ImplementingSuite").empty());
  EXPECT_EQ(Values(Related(scripted, "ImplementingScript"), "Name"), (Strings{"S1"}));
  EXPECT_EQ(Values(Related(scripted, "ManualImplementingScript"), "Name"), (Strings{"S2"}));
  EXPECT_EQ(Values(Related(scripted, "Scripts"), "Name"), (Strings{"S1", "S2"}));
  IArtifactPtr suited = TestCase("TC-2");
  EXPECT_EQ(Values(Related(suited, "ImplementingSuite"), "Name"), (Strings{"SU1"}));
  // The suite's names S1, S1 and one the repository does not know.
  EXPECT_EQ(Values(Related(suited, "Scripts"), "Name"), (Strings{"S1", "S1"}));
}

// Listed by a test case, or located by its UID from the project: a
// configured test case's context is its project either way. (One located by
// name from a test case is made with the project too, but the core keeps
// the locator's context as the container of what a locator found.)
TEST_F(Reading, AConfiguredTestCaseBelongsToItsProjectHoweverItIsReached) {
  const std::vector<IArtifactPtr> reached = {Related(TestCase(), "ConfiguredTestCases").at(0),
                                             Below("ConfiguredTestCase(UID='CTC-1')")};
  for (size_t i = 0; i < reached.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reached[i]);
    EXPECT_EQ(Value(reached[i], "UID"), "CTC-1");
    EXPECT_EQ(TypeOf(reached[i]->GetContainer()), "Project");
  }
}

TEST_F(Reading, ValueListsBecomeVariantsWithTheirPositionsAndRelationshipNames) {
  const std::vector<IArtifactPtr> documents = Related(TestCase(), "ExternalDocuments");
  EXPECT_EQ(Values(documents, "StrValue"), (Strings{"design.doc", ""}));
  EXPECT_EQ(Values(documents, "CollIndex"), (Strings{"1", "2"}));
  EXPECT_EQ(Values(documents, "RelName"), (Strings{"TestCase.ExternalDocuments", "TestCase.ExternalDocuments"}));
  EXPECT_EQ(Values(Related(TestCase(), "TargettedStates"), "StrValue"), (Strings{"Ready", "Passed"}));
  IArtifactPtr script = Below("Script(Name='S1')");
  EXPECT_EQ(Values(Related(script, "Defines"), "StrValue"), (Strings{"DEBUG=1"}));
}

TEST_F(Reading, ALogIsWalkedInLogOrderAndInTreeOrder) {
  IArtifactPtr log = Log();
  ASSERT_TRUE(log);
  EXPECT_EQ(TypeOf(log->GetContainer()), "LogFolder");
  EXPECT_EQ(Values(Related(log, "AllLogEvents"), "UID"), (Strings{"E-A", "E-A1", "E-A1a", "E-A2", "E-B"}));
  EXPECT_EQ(Values(Related(log, "LogEvents"), "UID"), (Strings{"E-A", "E-A1", "E-A1a", "E-A2", "E-B"}));
  IArtifactPtr first = Related(log, "FirstEvent").at(0);
  EXPECT_EQ(Values(Related(first, "Children"), "UID"), (Strings{"E-A1", "E-A2"}));
  IArtifactPtr a1 = Related(first, "FirstChild").at(0);
  EXPECT_EQ(Values(Related(a1, "Siblings"), "UID"), (Strings{"E-A2"}));
  EXPECT_EQ(Values(Related(a1, "Parent"), "UID"), (Strings{"E-A"}));
  // The last event has no next one: deliberately, no artifact stands for
  // the missing object (one without a tool object would fail every read).
  IArtifactPtr last = Related(log, "AllLogEvents").back();
  EXPECT_TRUE(Related(last, "Next").empty());
  // Named values: a verification point's details, and what it expected.
  EXPECT_EQ(Value(a1, "AdditionalInfo"), "Shut, expected open");
  EXPECT_EQ(Value(a1, "ExpectedResult"), "The panel opens");
  EXPECT_EQ(Value(a1, "ResultDetailsFile"), "");
  EXPECT_EQ(Values(Related(a1, "DefectIDs"), "StrValue"), (Strings{"DEF-7"}));
}

TEST_F(Reading, AResultNamesItsCodesAndLeadsToItsTestCaseAndEvent) {
  const std::vector<IArtifactPtr> results = Related(Log(), "TestCaseResults");
  ASSERT_EQ(Values(results, "Name"), (Strings{"R1"}));
  EXPECT_EQ(Value(results[0], "ActualResult"), "Pass");
  EXPECT_EQ(Value(results[0], "InterpretedResult"), "Fail");
  EXPECT_EQ(Values(Related(results[0], "TestCase"), "Name"), (Strings{"TC1"}));
  EXPECT_TRUE(Related(results[0], "ConfiguredTestCase").empty());
  EXPECT_EQ(Values(Related(results[0], "LogEvent"), "UID"), (Strings{"E-A1"}));
}

TEST_F(Reading, AScriptsTextIsTheWholeFileAndItsPointsAndStepsAreListed) {
  IArtifactPtr script = Below("Script(Name='S1')");
  ASSERT_TRUE(script);
  // Deliberately whole: the line of 300 characters is neither cut at 255
  // nor the end of the text.
  const std::string expected =
      "Sub Main\r\n\r\n" + std::string(255, 'a') + "\r\n" + std::string(300, 'b') + "\r\nEnd Sub\r\n";
  EXPECT_EQ(Value(script, "Text"), expected);
  const std::vector<IArtifactPtr> points = Related(script, "VerificationPoints");
  EXPECT_EQ(Values(points, "Type"), (Strings{"2", "3"}));
  // The point's numbers are answered as their text, though registered as numbers.
  for (const char* number : {"Type", "DataType"}) EXPECT_EQ(Raw(points.at(0), number).vt, VT_BSTR) << number;
  EXPECT_EQ(Values(Related(script, "Steps"), "ExpectedResultFile"), (Strings{"panel.png"}));
  EXPECT_EQ(Values(Related(script, "Session"), "Name"), (Strings{"SE1"}));
  // A file that cannot be read is an empty text (deliberately text, not no value).
  IArtifactPtr other = Below("Script(Name='S2')");
  EXPECT_EQ(Value(other, "Text"), "");
}

TEST_F(Reading, TestInputsOfTheRequirementsToolCarryAQuotedLocatorText) {
  const std::vector<IArtifactPtr> inputs = Related(TestCase(), "TestInputs");
  ASSERT_EQ(Values(inputs, "Name"), (Strings{"REQ-1 Must start", "Other input"}));
  EXPECT_EQ(Values(inputs, "Kind"), (Strings{"Halvern Sarvent", "Halvern Zelt"}));
  EXPECT_EQ(Values(inputs, "Type"), (Strings{"Requirement", ""}));
  EXPECT_EQ(Values(inputs, "CollIndex"), (Strings{"1", "2"}));
  // The connection text holds a quote: it stays inside its value.
  EXPECT_EQ(Value(inputs[0], "Arg1"), "Sarv|Project(Path='/data/req\\'s.db')|Requirement(FullTag='REQ-1')");
  EXPECT_EQ(Value(inputs[0], "Arg3"), "REQ-1");
  EXPECT_EQ(Value(inputs[1], "Arg1"), "");
}

// Deliberately escaped, not copied as it stands: the locator readers take a
// backslash as escaping the next character, so a Windows path with a quote
// reads back whole only when its backslashes and quote are escaped.
TEST_F(Reading, ATestInputsLocatorTextReadsBackAsTheConnectionTextAndTheTag) {
  path_ = MakeDemoProject(
      "UPDATE prop SET value = 'C:\\db\\req''s.rqs' WHERE obj = 100 AND name = 'AdapterConnectInfo';"
      "UPDATE object SET name = 'REQ''1 Must start' WHERE id = 40;");
  const std::vector<IArtifactPtr> inputs = Related(TestCase(), "TestInputs");
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(Value(inputs[0], "Arg2"), "C:\\db\\req's.rqs");
  const std::string text = Value(inputs[0], "Arg1");
  EXPECT_EQ(text, "Sarv|Project(Path='C:\\\\db\\\\req\\'s.rqs')|Requirement(FullTag='REQ\\'1')");
  const vorm::kdvi::LocatorText read = vorm::kdvi::ParseLocatorText(text);
  EXPECT_EQ(read.domain, "Sarv");
  ASSERT_EQ(read.segments.size(), 2u);
  ASSERT_TRUE(read.segments[0].find("Path") && read.segments[1].find("FullTag"));
  EXPECT_EQ(*read.segments[0].find("Path"), "C:\\db\\req's.rqs");
  EXPECT_EQ(*read.segments[1].find("FullTag"), "REQ'1");
}

TEST_F(Reading, PeopleAndGroupsAreFoundBySearchingAndANameNoOneHasIsNamed) {
  IArtifactPtr group = Below("Group(Name='G2')");
  ASSERT_TRUE(group);
  EXPECT_EQ(Values(Related(group, "Users"), "First"), (Strings{"Una"}));
  IArtifactPtr user = Below("User(UserID='user1')");
  EXPECT_EQ(Values(Related(user, "Groups"), "IsDefault"), (Strings{"-1", "0"}));
  const struct {
    const char* segment;
    const char* message;
  } unknown[] = {{"Group(Name='g2')", "Cannot locate Group"},
                 {"User(UserID='nobody')", "Cannot locate User"},
                 {"Computer(UID='C-9')", "Cannot locate Computer"}};
  for (const auto& c : unknown) {
    std::string description;
    EXPECT_TRUE(FAILED(Refusal(ProjectLocator("user1", "pw1") + "|" + c.segment, &description))) << c.segment;
    EXPECT_NE(description.find(c.message), std::string::npos) << description;
  }
}

TEST_F(Reading, LocatorsFindWhatTheyNameAndNothingElse) {
  const struct {
    const char* segments;
    const char* property;
    const char* expected;  // null: not found
  } cases[] = {
      {"TestPlan(UID='TP-1')", "Name", "TP1"},
      {"TestPlan(Name='TP1')|TestCaseFolder(QualifiedName='A::B')", "Name", "B"},
      {"TestPlan(Name='TP1')|TestCaseFolder(QualifiedName='a::b')", "Name", nullptr},
      {"TestPlan(Name='TP1')|TestCaseFolder(QualifiedName='A')|TestCase(Name='TC1')", "UID", "TC-1"},
      {"TestCase(UID='TC-1')|Step(CollIndex=2)", "Note", "cut at the zero"},
      {"TestCase(UID='TC-1')|Step(CollIndex=4)", "Note", nullptr},
      {"TestCase(UID='TC-1')|TestInput(CollIndex=1)", "Arg4", "REQ-1"},
      {"TestCase(UID='TC-1')|ConfiguredTestCase(Name='CTC1')", "UID", "CTC-1"},
      {"Iteration(Name='IT2')", "UID", "IT-2"},
      {"Build(UID='B-1')|LogFolder(Name='LF1')|LogFolder(Name='LF1a')", "Name", "LF1a"},
      {"Build(UID='B-1')|LogFolder(Name='LF1')|Log(Name='L1')|LogEvent(UID='E-A2')", "EventTypeText", "Note"},
      {"Build(UID='B-1')|LogFolder(Name='LF1')|Log(Name='L1')|TestCaseResult(UID='R-1')", "Name", "R1"},
      {"Build(UID='B-1')|LogFolder(Name='LF1')|Log(Name='L1')|TestCaseResult(UID='R-9')", "Name", nullptr},
      {"Script(UID='S-1')|VerificationPoint(Name='Check')", "Type", "2"},
      {"Build(UID='B-1')|LogFolder(Name='LF1')|Log(Name='L1')|LogEvent(UID='E-A1')|"
       "Variant(RelName='DefectIDs',CollIndex=1)",
       "StrValue", "DEF-7"},
      {"Script(UID='S-1')|Variant(RelName='Defines',CollIndex=1)", "StrValue", "DEBUG=1"},
      {"TestCase(UID='TC-1')|Variant(RelName='TestCase.States',CollIndex=2)", "StrValue", "Passed"},
      // Any other name reads a test case's documents; a text is the number 0.
      {"TestCase(UID='TC-1')|Variant(RelName='Documents',CollIndex=1)", "StrValue", "design.doc"},
      {"TestCase(UID='TC-1')|Variant(RelName='Documents',CollIndex=1)", "IntValue", "0"},
      {"Suite(Name='SU1')", "UID", "SU-1"},
      {"Session(UID='SE-1')", "Name", "SE1"},
      {"Computer(UID='C-1')", "Name", "C1"},
      {"Requirement(NodeID='REQ-2',SourceUID='LINK-1')", "Text", "Must stop"},
      {"UseCase(NodeID='UC-1',SourceUID='LINK-2')", "QualifiedName", "Top package::Inner package::Start the engine"},
  };
  for (const auto& c : cases) {
    const std::string locator = ProjectLocator("user1", "pw1") + "|" + c.segments;
    if (!c.expected) {
      // Not found is a failure naming the type, as for every locator:
      // deliberately also for a folder path and a result id that match
      // nothing, rather than a success without an artifact.
      std::string description;
      EXPECT_TRUE(FAILED(Refusal(locator, &description))) << c.segments;
      EXPECT_NE(description.find("Cannot locate artifact"), std::string::npos) << c.segments << ": " << description;
      continue;
    }
    IArtifactPtr found = Below(c.segments);
    ASSERT_TRUE(found) << c.segments;
    EXPECT_EQ(Value(found, c.property), c.expected) << c.segments;
  }
}

}  // namespace
}  // namespace wrenmarktest
