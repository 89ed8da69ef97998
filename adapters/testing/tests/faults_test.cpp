// What the adapter does where the tool's data or answers go wrong: cycles
// in linked packages and event chains end, a search that breaks off finds
// nothing, and a project the tool cannot fully give is not handed out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/testing/tests/road.h"

namespace wrenmarktest {
namespace {

using Strings = std::vector<std::string>;

class Faults : public Road {
 protected:
  void Remake(const std::string& extraSql) { path_ = MakeDemoProject(extraSql); }
};

TEST_F(Faults, CyclesInTheToolsDataEndTheWalksThatFollowThem) {
  // Package P1 holds P2, which holds P1 again; the last event leads back to the first.
  Remake("INSERT INTO rel(owner, rel, pos, target) VALUES (103, 'Children', 3, 104), (65, 'Next', 1, 61);");
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  EXPECT_EQ(Values(Related(project, "Requirements"), "Name"), (Strings{"REQ-1", "REQ-2"}));
  IArtifactPtr log = Below("Build(Name='B1')|LogFolder(Name='LF1')|Log(Name='L1')");
  EXPECT_EQ(Values(Related(log, "AllLogEvents"), "UID"), (Strings{"E-A", "E-A1", "E-A1a", "E-A2", "E-B"}));
}

// No depth or length cuts a log short: a chain of 200 events nested each in
// the one before comes whole in tree order and in log order.
TEST_F(Faults, ALogNestedDeeperThanAnyLimitIsWalkedWhole) {
  const int depth = 200;
  std::string objects = "INSERT INTO object(id, kind, uid, name) VALUES ";
  std::string rels = "INSERT INTO rel(owner, rel, pos, target) VALUES (65, 'FirstChild', 1, 1000), (65, 'Next', 1, 1000)";
  std::string props = "INSERT INTO prop(obj, name, vt, value) VALUES ";
  Strings deep;
  for (int i = 0; i < depth; ++i) {
    const std::string id = std::to_string(1000 + i), uid = "E-D" + std::to_string(i);
    objects += std::string(i ? ", " : "") + "(" + id + ", 'LogEvent', '" + uid + "', 'D" + std::to_string(i) + "')";
    props += std::string(i ? ", " : "") + "(" + id + ", '#13', 'BSTR', '" + uid + "')";
    if (i + 1 < depth) {
      const std::string child = std::to_string(1001 + i);
      rels += ", (" + id + ", 'FirstChild', 1, " + child + "), (" + id + ", 'Next', 1, " + child + ")";
    }
    deep.push_back(uid);
  }
  Remake(objects + ";\n" + rels + ";\n" + props + ";");
  IArtifactPtr log = Below("Build(Name='B1')|LogFolder(Name='LF1')|Log(Name='L1')");
  ASSERT_TRUE(log);
  Strings treeOrder = {"E-A", "E-A1", "E-A1a", "E-A2", "E-B"};
  treeOrder.insert(treeOrder.end(), deep.begin(), deep.end());
  EXPECT_EQ(Values(Related(log, "LogEvents"), "UID"), treeOrder);
  EXPECT_EQ(Values(Related(log, "AllLogEvents"), "UID"), treeOrder);
}

// No depth cuts the linked tool's packages short: a requirement in a package
// nested 100 deep below P2 comes after the others, each requirement once.
TEST_F(Faults, ALinkedPackageNestedDeeperThanAnyLimitIsWalkedWhole) {
  const int depth = 100;
  std::string objects = "INSERT INTO object(id, kind, uid, name) VALUES (3000, 'LinkedElement', 'REQ-D', 'REQ-D Deep')";
  std::string rels = "INSERT INTO rel(owner, rel, pos, target) VALUES (104, 'Children', 2, 2000)";
  std::string props = "INSERT INTO prop(obj, name, vt, value) VALUES (3000, '#2', 'BSTR', 'Requirement'), "
                      "(3000, '#6', 'BSTR', 'LINK-1')";
  for (int i = 0; i < depth; ++i) {
    const std::string id = std::to_string(2000 + i);
    objects += ", (" + id + ", 'LinkedElement', 'DP" + std::to_string(i) + "', 'Deep package')";
    props += ", (" + id + ", '#2', 'BSTR', 'Package'), (" + id + ", '#6', 'BSTR', 'LINK-1')";
    rels += ", (" + id + ", 'Children', 1, " + (i + 1 < depth ? std::to_string(2001 + i) : std::string("3000")) + ")";
  }
  Remake(objects + ";\n" + rels + ";\n" + props + ";");
  IArtifactPtr project = Project();
  ASSERT_TRUE(project);
  EXPECT_EQ(Values(Related(project, "Requirements"), "Name"), (Strings{"REQ-1", "REQ-2", "REQ-D"}));
}

// Linked elements that hold each other: a use case's qualified name ends at
// the first parent met again, each name once, where the walk up would
// otherwise lead round for ever.
TEST_F(Faults, AUseCaseWhoseParentsHoldEachOtherNamesEachOnce) {
  Remake("INSERT INTO rel(owner, rel, pos, target) VALUES (114, 'Children', 2, 113);");
  IArtifactPtr useCase = Below("UseCase(NodeID='UC-1',SourceUID='LINK-2')");
  ASSERT_TRUE(useCase);
  EXPECT_EQ(Value(useCase, "QualifiedName"), "Top package::Inner package::Start the engine");
}

// No depth cuts a qualified name short: a use case below 100 further
// packages names every one of them, the outermost first.
TEST_F(Faults, AUseCaseNestedDeeperThanAnyLimitNamesAllItsParents) {
  const int depth = 100;
  std::string objects = "INSERT INTO object(id, kind, uid, name) VALUES ";
  std::string rels = "INSERT INTO rel(owner, rel, pos, target) VALUES ";
  std::string expected = "Top package::Inner package::Start the engine";
  for (int i = 0; i < depth; ++i) {
    const std::string id = std::to_string(2100 + i);
    objects += std::string(i ? ", " : "") + "(" + id + ", 'LinkedElement', 'Q" + std::to_string(i) + "', 'Q" +
               std::to_string(i) + "')";
    rels += std::string(i ? ", " : "") + "(" + id + ", 'Children', 1, " + (i ? std::to_string(2099 + i) : "113") + ")";
    expected = "Q" + std::to_string(i) + "::" + expected;
  }
  Remake(objects + ";\n" + rels + ";");
  IArtifactPtr useCase = Below("UseCase(NodeID='UC-1',SourceUID='LINK-2')");
  ASSERT_TRUE(useCase);
  EXPECT_EQ(Value(useCase, "QualifiedName"), expected);
}

// Deliberately nothing found: the item taken last was never compared with
// the name asked for, and handing it over would answer another group.
TEST_F(Faults, ASearchThatBreaksOffFindsNothingRatherThanTheLastItemTaken) {
  // G2's name cannot be read (an interface-specific failure of the tool).
  Remake("INSERT INTO fault(obj, dispid, hresult, description) VALUES (92, 4, -2147220731, 'Name not readable');");
  std::string description;
  EXPECT_TRUE(FAILED(Refusal(ProjectLocator("user1", "pw1") + "|Group(Name='G9')", &description)));
  EXPECT_NE(description.find("Cannot locate Group"), std::string::npos) << description;
  EXPECT_TRUE(Below("Group(Name='G1')"));
}

// A general tool error while a group or user is searched for: the
// locator's own failure, carrying the tool's text.
TEST_F(Faults, AToolErrorDuringASearchIsTheLocatorsFailureWithTheToolsText) {
  struct Case {
    const char* fault;
    const char* locator;
    HRESULT code;
    const char* message;
  };
  const Case cases[] = {
      {"(92, 4, -2147467259, 'Group store busy')", "|Group(Name='G9')", static_cast<HRESULT>(0x80048067),
       "Cannot locate Group"},
      {"(93, 5, -2147467259, 'User store busy')", "|User(UserID='nobody')", static_cast<HRESULT>(0x80048068),
       "Cannot locate User"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    Remake(std::string("INSERT INTO fault(obj, dispid, hresult, description) VALUES ") + c.fault + ";");
    std::string description;
    EXPECT_EQ(Refusal(ProjectLocator("user1", "pw1") + c.locator, &description), c.code) << std::hex;
    EXPECT_NE(description.find(c.message), std::string::npos) << description;
    EXPECT_NE(description.find("busy"), std::string::npos) << description;
  }
}

// A log folder filed among a test plan's folders is no test case folder:
// it still stands in the list, in its place, and its reads fail.
TEST_F(Faults, AnItemAmongTheFoldersThatIsNoFolderStandsInTheListAndFailsItsReads) {
  Remake("INSERT INTO rel(owner, rel, pos, target) VALUES (10, 'Folders', 3, 52), (11, 'Folders', 2, 53);");
  IArtifactPtr plan = Below("TestPlan(Name='TP1')");
  ASSERT_TRUE(plan);
  struct Case {
    const char* where;
    std::vector<IArtifactPtr> folders;
    size_t size;
    const char* first;
  };
  const std::vector<IArtifactPtr> top = Related(plan, "TestCaseFolders");
  ASSERT_FALSE(top.empty());
  const Case cases[] = {{"test plan", top, 3, "A"}, {"folder A", Related(top.at(0), "TestCaseFolders"), 2, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_EQ(c.folders.size(), c.size);
    EXPECT_EQ(TypeOf(c.folders.back()), "TestCaseFolder");
    HRESULT failure = S_OK;
    Raw(c.folders.back(), "Name", &failure);
    EXPECT_EQ(failure, E_POINTER);
    EXPECT_EQ(Value(c.folders.front(), "Name"), c.first) << "the folders before it stay readable";
  }
}

// A search by name among a collection's items passes over an item the
// tool cannot name, whether its fault is the tool's own or general.
TEST_F(Faults, AnItemTheToolCannotNameIsPassedOverInASearchByName) {
  struct Case {
    const char* sql;  // the item, then the fault on the first one's name
    const char* locator;
    const char* property;
    const char* expected;
  };
  const Case cases[] = {
      {"INSERT INTO object(id, kind, uid, name) VALUES (54, 'LogFolder', 'LF-1b', 'LF1b');"
       "INSERT INTO rel(owner, rel, pos, target) VALUES (52, 'Folders', 2, 54);"
       "INSERT INTO fault(obj, dispid, hresult, description) VALUES (53, 5, ",
       "Build(Name='B1')|LogFolder(Name='LF1')|LogFolder(Name='LF1b')", "Name", "LF1b"},
      {"INSERT INTO fault(obj, dispid, hresult, description) VALUES (82, 1, ",
       "Script(UID='S-1')|VerificationPoint(Name='Check')", "Type", "3"},
  };
  for (const Case& c : cases) {
    for (const char* hresult : {"-2147467259", "-2147220731"}) {
      SCOPED_TRACE(std::string(c.locator) + " " + hresult);
      Remake(std::string(c.sql) + hresult + ", 'Name not readable');");
      IArtifactPtr found = Below(c.locator);
      ASSERT_TRUE(found);
      EXPECT_EQ(Value(found, c.property), c.expected);
    }
  }
}

// Deliberately refused (101) rather than handed out: such a project would
// fail every property and relationship with E_POINTER.
TEST_F(Faults, AProjectWithoutItsRepositoryIsNotHandedOut) {
  Remake("DELETE FROM rel WHERE owner = 1 AND rel = 'Repository';");
  std::string description;
  EXPECT_EQ(Refusal(ProjectLocator("user1", "pw1"), &description), static_cast<HRESULT>(0x80048065));
  EXPECT_NE(description.find("Cannot locate Project"), std::string::npos) << description;
}

TEST_F(Faults, ALinkedToolRefusingTheLogOnKeepsWhatWasFoundBeforeIt) {
  // A second requirements link that refuses the log-on, after the first.
  Remake(
      "INSERT INTO object(id, kind, uid, name) VALUES (120, 'ToolLink', 'LINK-3', 'More'), (121, 'LinkedTool', 'T3', "
      "'Halvern Sarvent');"
      "INSERT INTO rel(owner, rel, pos, target) VALUES (1, 'ToolLinks', 3, 120), (120, 'Tool', 1, 121);"
      "INSERT INTO fault(obj, dispid, hresult, description) VALUES (120, 14, -2147220731, 'Log-on refused');");
  EXPECT_EQ(Values(Related(Project(), "Requirements"), "Name"), (Strings{"REQ-1", "REQ-2"}));
}

// The repository cannot look a script up: a test case's implementing
// scripts are then left out, a configured test case's relationships fail.
TEST_F(Faults, AScriptLookupThatFailsIsAConfiguredTestCasesErrorButLeavesATestCaseEmpty) {
  Remake(
      "INSERT INTO prop(obj, name, vt, value) VALUES (22, 'AutoImplementation', 'BSTR', 'S1'),"
      " (22, 'AutoImplementation.Type', 'BSTR', 'Script'), (22, 'ManualImplementation', 'BSTR', 'S2'),"
      " (22, 'ManualImplementation.Type', 'BSTR', 'Script');"
      "INSERT INTO fault(obj, dispid, hresult, description) VALUES (2, 20, -2147467259, 'Repository busy');");
  IArtifactPtr testCase = Below("TestCase(UID='TC-1')");
  IArtifactPtr configured = Below("ConfiguredTestCase(UID='CTC-1')");
  ASSERT_TRUE(testCase && configured);
  for (const char* relationship : {"ImplementingScript", "ManualImplementingScript", "Scripts"}) {
    SCOPED_TRACE(relationship);
    HRESULT failure = S_OK;
    EXPECT_TRUE(Related(testCase, relationship, &failure).empty());
    EXPECT_EQ(failure, S_OK);
    EXPECT_TRUE(Related(configured, relationship, &failure).empty());
    EXPECT_TRUE(FAILED(failure)) << std::hex << failure;
  }
}

// The tool cannot read a test case's implementation (DISPID 9): every
// implementation relationship fails with it, the scripts as the suite, where
// only the repository's lookup may leave a test case without its script.
TEST_F(Faults, AnImplementationTheToolCannotReadFailsEveryImplementationRelationship) {
  Remake(
      "INSERT INTO fault(obj, dispid, hresult, description) VALUES (20, 9, -2147467259, 'Implementation locked');");
  IArtifactPtr testCase = Below("TestCase(UID='TC-1')");
  ASSERT_TRUE(testCase);
  for (const char* relationship : {"ImplementingScript", "ManualImplementingScript", "ImplementingSuite"}) {
    SCOPED_TRACE(relationship);
    HRESULT failure = S_OK;
    EXPECT_TRUE(Related(testCase, relationship, &failure).empty());
    EXPECT_EQ(failure, E_FAIL);
  }
}

// The three locators by position answer alike: an entry within its list is
// found, a position outside it (0, negative, past the end, whatever the
// tool would say of it) is not found (515), and an item of a test case's
// inputs that is no test input fails the locator with E_POINTER: a locator
// never answers "found" with nothing.
TEST_F(Faults, LocatorsByPositionFindWithinTheListOnlyAndNeverFindNothing) {
  Remake("INSERT INTO rel(owner, rel, pos, target) VALUES (20, 'TestInputs', 3, 11);");
  enum Answer { kFound, kNotFound, kNoItem };
  const struct {
    const char* locator;
    Answer expected;
  } cases[] = {
      {"TestCase(UID='TC-1')|Step(CollIndex=3)", kFound},
      {"TestCase(UID='TC-1')|Step(CollIndex=0)", kNotFound},
      {"TestCase(UID='TC-1')|Step(CollIndex=-1)", kNotFound},
      {"TestCase(UID='TC-1')|Step(CollIndex=4)", kNotFound},
      {"TestCase(UID='TC-1')|Variant(RelName='TestCase.States',CollIndex=2)", kFound},
      {"TestCase(UID='TC-1')|Variant(RelName='TestCase.States',CollIndex=0)", kNotFound},
      {"TestCase(UID='TC-1')|Variant(RelName='TestCase.States',CollIndex=3)", kNotFound},
      {"Script(UID='S-1')|Variant(RelName='Defines',CollIndex=1)", kFound},
      {"Script(UID='S-1')|Variant(RelName='Defines',CollIndex=99)", kNotFound},
      {"TestCase(UID='TC-1')|TestInput(CollIndex=1)", kFound},
      {"TestCase(UID='TC-1')|TestInput(CollIndex=0)", kNotFound},
      {"TestCase(UID='TC-1')|TestInput(CollIndex=4)", kNotFound},
      {"TestCase(UID='TC-1')|TestInput(CollIndex=3)", kNoItem},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locator);
    if (c.expected == kFound) {
      EXPECT_TRUE(Below(c.locator));
      continue;
    }
    std::string description;
    const HRESULT refusal = Refusal(ProjectLocator("user1", "pw1") + "|" + c.locator, &description);
    if (c.expected == kNoItem) {
      EXPECT_EQ(refusal, E_POINTER);
    } else {
      EXPECT_TRUE(FAILED(refusal));
      EXPECT_NE(description.find("Cannot locate artifact"), std::string::npos) << description;
    }
  }
}

}  // namespace
}  // namespace wrenmarktest
