// The answers of the component and deployment classes, one table per form:
// texts and flags as the tool holds them, numbers (ports whole), single
// related elements, lists (filtered ones and those the tool computes) and
// text lists, and tool failures answered with their description or ending
// the request.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/tests/componentsfixture.h"

namespace vorm::rt::modeltesting::components {
namespace {

// The elements the tables ask, by a short name.
class ComponentForms : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    keys_ = {
        {"core", Connect("CComponent", "Lib", "Core")},
        {"core-twin", Construct("CComponent", "C-2")},
        {"faulty", Construct("CComponent", "C-5")},
        {"impl", Connect("CComponentPackage", "Impl")},
        {"lib", Connect("CComponentPackage", "Lib")},
        {"bare", Connect("CComponentPackage", "Bare")},
        {"broken", Connect("CComponentPackage", "Broken")},
        {"ci-1", Construct("CComponentInstance", "CI-1")},
        {"ci-2", Construct("CComponentInstance", "CI-2")},
        {"cd-main", Connect("CComponentDiagram", "Lib", "Main")},
        {"cd-empty", Connect("CComponentDiagram", "Lib", "Empty")},
        {"deploy", Connect("CDeploymentPackage")},
        {"racks", Construct("CDeploymentPackage", "DP-2")},
        {"dd-model", Connect("CDeploymentDiagram")},
        {"alpha", Construct("CProcessor", "PR-1")},
        {"beta", Construct("CProcessor", "PR-2")},
        {"disk-1", Connect("CDevice", "Disk")},
        {"dep-self", Construct("CComponentDependency", "DEP-1")},
        {"dep-widget", Construct("CComponentDependency", "DEP-2")},
    };
  }
  Answer Of(const char* element, const char* attribute) { return Attribute(attribute, keys_.at(element)); }
  // Each case's attribute answers its text with success.
  template <class Case, std::size_t N>
  void ExpectAnswers(const Case (&cases)[N]) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
      const Answer answer = Of(c.element, c.attribute);
      EXPECT_TRUE(answer.ok);
      EXPECT_EQ(answer.text, c.answer);
    }
  }

  std::map<std::string, std::string> keys_;
};

struct Case {
  const char* element;
  const char* attribute;
  const char* answer;
};

TEST_F(ComponentForms, TextsAreTheToolsCharacterForCharacter) {
  const Case cases[] = {
      {"core", "CodeGenMakeName", "gmake"},
      {"core", "CompilerLibrary", "libcc.a"},
      {"core", "LinkerName", "ld"},
      {"core", "CodeGenMakeDescription", "Make of the generated code"},
      {"core", "CompilerDescription", "GNU C++"},
      {"core", "CompilerFlags", "-O2 -g"},
      {"core", "CompilationMakeType", "Unix_GNU_make"},
      {"core", "RTSDescription", "Target run-time, threaded"},
      {"core", "CodeGenMakeOverridesFile", "gen.mk"},
      {"core", "TargetDescription", "PowerPC board"},
      {"core", "DefaultArgs", "-obslisten=7000"},
      {"core", "CompilationMakeName", "make"},
      {"core", "Platform", "  Linux ppc  "},
      {"core", "LinkerDescription", "GNU linker"},
      {"core", "CompilerName", "g++"},
      {"core", "CompilationMakeDescription", "Build of the component"},
      {"core", "LinkerFlags", "-lpthread"},
      {"core", "CodeGenMakeFlags", "-j 4"},
      {"core", "OutputPath", "/build/core out"},
      {"core", "ExecutableFileName", "core.exe"},
      {"core", "TargetLibrary", "TargetRTS"},
      {"core", "RTSType", "C++ TargetRTS"},
      {"core", "CodeGenMakeType", "Unix_GNU_make"},
      {"core", "CompilationMakeOverridesFile", "comp.mk"},
      {"core", "CompilationMakeFlags", "-k"},
      {"core", "Environment", "env one\nenv two"},
      {"core", "Type", "executable"},
      {"ci-1", "UserParameters", "-v -x"},
      {"ci-1", "OperationMode", " fast "},
      {"alpha", "ServerAddress", " host,1>a\\b"},
      {"alpha", "OS", "RT-OS 5"},
      {"alpha", "CPU", "ppc"},
      {"alpha", "UserScriptDirectory", "/srv/scripts"},
      {"alpha", "Address", "10.0.0.1:80"},
      {"disk-1", "Characteristics", "SCSI, 2 GB"},
      {"beta", "Address", ""},  // a text the file leaves out is empty
      {"dep-self", "Kind", "ComponentDependency"},  // a word of its own, not the relationship's
      {"dep-self", "ToName", "Core"},
  };
  ExpectAnswers(cases);
}

TEST_F(ComponentForms, FlagsAndNumbersAreWrittenInFull) {
  const Case cases[] = {
      {"core", "MultiThreaded", "True"},
      {"core-twin", "MultiThreaded", "False"},
      {"ci-1", "AttachTo", "True"},
      {"ci-2", "AttachTo", "False"},
      {"impl", "IsRootPackage", "True"},  // a method of the tool, not a property
      {"lib", "IsRootPackage", "False"},
      {"ci-1", "LoadDelay", "-2"},
      {"ci-1", "LoadOrder", "3"},
      {"ci-1", "LogsPort", "4000"},
      {"ci-1", "ConsolePort", "-1"},
      {"ci-1", "TOPort", "40000"},  // a 32-bit port beyond 16 bits stays whole
      {"ci-2", "TOPort", "-5"},
  };
  ExpectAnswers(cases);
}

struct ListCase {
  const char* element;
  const char* attribute;
  Lines lines;
};

TEST_F(ComponentForms, RelatedElementsComeInTheToolsOrder) {
  const ListCase cases[] = {
      // Single elements; none is an empty answer.
      {"core", "ParentComponentPackage", {"CComponentPackage CP-2"}},
      {"core", "TopCapsule", {"CCapsule CAP-1"}},
      {"core-twin", "TopCapsule", {}},
      {"lib", "ParentComponentPackage", {"CComponentPackage CP-1"}},
      {"impl", "ParentComponentPackage", {}},
      {"ci-1", "Component", {"CComponent C-1"}},
      {"ci-2", "Component", {"CComponent C-1"}},
      {"ci-1", "Processor", {"CProcessor PR-1"}},
      {"ci-2", "Processor", {}},
      {"racks", "ParentDeploymentPackage", {"CDeploymentPackage DP-1"}},
      {"deploy", "ParentDeploymentPackage", {}},
      // Each end of a dependency is read for itself; the same component at
      // both ends is one key.
      {"dep-self", "From", {"CComponent C-1"}},
      {"dep-self", "To", {"CComponent C-1"}},
      {"dep-self", "FromComponentPackage", {"CComponentPackage CP-2"}},
      {"dep-self", "ToComponentPackage", {"CComponentPackage CP-2"}},
      {"dep-widget", "To", {"CComponent C-3"}},
      {"dep-widget", "ToComponentPackage", {}},
      {"dep-self", "FromClass", {"CComponent C-1"}},  // by the tool element's own kind
      {"dep-self", "ToClass", {"CLogicalPackage LP-1"}},
      {"dep-widget", "FromClass", {}},  // a kind no element class stands for
      {"dep-widget", "ToClass", {}},
      // Lists: null items passed over, an element met twice written twice.
      {"lib", "Components", {"CComponent C-1", "CComponent C-2"}},
      {"lib", "AllComponents", {"CComponent C-1", "CComponent C-2", "CComponent C-1"}},
      {"lib", "AllComponentPackages", {"CComponentPackage CP-2", "CComponentPackage CP-2"}},
      {"lib", "VisibleComponentPackages", {}},
      {"impl", "ComponentPackages", {"CComponentPackage CP-2", "CComponentPackage CP-3"}},
      {"bare", "Components", {}},
      {"bare", "ComponentPackages", {}},
      {"core", "AssignedLogicalPackages", {"CLogicalPackage LP-1", "CLogicalPackage LP-1"}},
      {"core", "ComponentDependencies", {"CComponentDependency DEP-1", "CComponentDependency DEP-2"}},
      {"core", "RealizeRelationships", {"CRealizeRelationship RR-1"}},
      {"core", "Relationships",
       {"CComponentDependency DEP-1", "CComponentDependency DEP-2", "CRealizeRelationship RR-1"}},
      {"lib", "ComponentDependencies", {"CComponentDependency DEP-1"}},
      // Each by its own kind; a kind no element class stands for is passed over.
      {"core", "AssignedClasses", {"CLogicalPackage LP-1", "CComponent C-4"}},
      {"cd-main", "Components", {"CComponent C-1", "CComponent C-1"}},
      {"cd-empty", "Components", {}},
      {"dd-model", "Processors", {"CProcessor PR-1", "CProcessor PR-2"}},
      {"dd-model", "Devices", {"CDevice DV-1", "CDevice DV-3", "CDevice DV-2"}},
      {"deploy", "AllProcessors", {"CProcessor PR-1", "CProcessor PR-2"}},
      {"deploy", "AllDevices", {"CDevice DV-1", "CDevice DV-2", "CDevice DV-3"}},
      {"deploy", "DeploymentPackages", {"CDeploymentPackage DP-2"}},
      {"alpha", "ComponentInstances", {"CComponentInstance CI-1", "CComponentInstance CI-2"}},
      {"beta", "ComponentInstances", {}},
      // A processor's connections and a device's are members of their own.
      {"alpha", "ConnectedProcessors", {"CProcessor PR-2"}},
      {"alpha", "ConnectedDevices", {"CDevice DV-1"}},
      {"beta", "ConnectedProcessors", {"CProcessor PR-1", "CProcessor PR-1"}},
      {"disk-1", "ConnectedProcessors", {"CProcessor PR-1"}},
      {"disk-1", "ConnectedDevices", {"CDevice DV-2"}},
      // An empty collection of component diagrams, or none, lists nothing.
      {"impl", "ComponentDiagrams", {}},
      {"bare", "ComponentDiagrams", {}},
      // A deployment diagram without a collection of items shows nothing.
      {"deploy", "DeploymentDiagram", {"CDeploymentDiagram DD-2"}},
      // Analysis state machines through the package's owner, which may be
      // missing or have no collection.
      {"lib", "AnalysisStateMachines", {}},
      {"bare", "AnalysisStateMachines", {}},
      {"deploy", "AnalysisStateMachines", {}},
      {"racks", "AnalysisStateMachines", {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
    EXPECT_EQ(ElementLines(Of(c.element, c.attribute)), c.lines);
  }
}

TEST_F(ComponentForms, ListedDiagramsAreNumberedByTheirPlaceAmongAll) {
  // Lib's diagrams are answered up to "Loose", which has no items: its
  // failure ends the list. "Main", the first, is numbered by its place and
  // its key is built again from its parts; so is the fourth, "Third".
  const Answer diagrams = Of("lib", "ComponentDiagrams");
  EXPECT_FALSE(diagrams.ok);
  const std::string main = diagrams.text.substr(0, diagrams.text.find('\n'));
  EXPECT_EQ(Attribute("Name", main).text, "Main");
  EXPECT_EQ(diagrams.text, main + "\n" + Message(kMsgToolCallFailed, "CComponentPackage"));
  EXPECT_EQ(Attribute("Name", Construct("CComponentDiagram", "CD-4")).text, "Third");
}

TEST_F(ComponentForms, TextListsAreTextElementsEmptyAndNullTextsIncluded) {
  struct TextsCase {
    const char* attribute;
    std::vector<std::string> values;
  };
  const TextsCase cases[] = {
      {"UserLibraries", {"libA.a", "", "", "a b>c"}},
      {"UserObjectFiles", {"main.o"}},
      {"UserSourceFiles", {"extra.cc", "more.cc"}},
      {"UserLibraryPaths", {"/opt/lib"}},
      {"InclusionPaths", {}},
      {"Inclusions", {}},  // a null collection is an empty one
  };
  for (const TextsCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Of("core", c.attribute);
    EXPECT_TRUE(answer.ok) << answer.text;
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start < answer.text.size()) {
      const std::size_t end = answer.text.find('\n', start);
      const std::string key = answer.text.substr(start, end == std::string::npos ? end : end - start);
      EXPECT_EQ(key.rfind("CSString", 0), 0u) << key;
      values.push_back(Attribute("Value", key).text);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(ComponentForms, ToolFailuresAreDescribedOrEndTheRequest) {
  const Case cases[] = {
      {"faulty", "CompilerName", "The compiler cannot be read"},
      {"faulty", "LinkerName", nullptr},  // a failure without a description
      {"faulty", "AssignedLogicalPackages", "The packages cannot be read"},
      {"faulty", "ParentComponentPackage", "The package cannot be read"},
      {"ci-2", "ConsolePort", "The port cannot be read"},
      {"racks", "AllProcessors", "The processors cannot be read"},
      {"broken", "Components", "Components cannot be read"},
      {"broken", "IsRootPackage", "Root cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
    const Answer answer = Of(c.element, c.attribute);
    EXPECT_FALSE(answer.ok);
    const std::string className = keys_.at(c.element).substr(0, keys_.at(c.element).find("\\x3e"));
    std::string expected = Message(kMsgToolCallFailed, className);
    if (c.answer) expected += std::string("\n") + c.answer;
    EXPECT_EQ(answer.text, expected);
  }
  // A list ends at an item that fails; the reply is a failure.
  const Answer mixed = Attribute("ComponentDiagrams", Connect("CComponentPackage", "Mixed"));
  EXPECT_FALSE(mixed.ok);
  EXPECT_EQ(mixed.text, Message(kMsgToolCallFailed, "CComponentPackage") + "\nThe items cannot be read");
  // A missing collection is a failed call on a missing object, told
  // without a description: a component diagram's items (the list ends
  // there), a deployment package's diagrams.
  struct MissingCase {
    const char* element;
    const char* attribute;
    std::string answer;
  };
  const MissingCase missing[] = {
      {"lib", "ComponentDiagrams",
       Connect("CComponentDiagram", "Lib", "Main") + "\n" + Message(kMsgToolCallFailed, "CComponentPackage")},
      {"racks", "DeploymentDiagram", Message(kMsgToolCallFailed, "CDeploymentPackage")},
  };
  for (const MissingCase& c : missing) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
    const Answer answer = Of(c.element, c.attribute);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, c.answer);
  }
  // A text list whose collection cannot be read ends the request.
  const Answer ended = Of("faulty", "UserLibraries");
  EXPECT_FALSE(ended.ok);
  EXPECT_EQ(ended.text, Message(kMsgUnexpectedFailure));
}

}  // namespace
}  // namespace vorm::rt::modeltesting::components
