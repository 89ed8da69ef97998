// The searches of the component and deployment classes: components,
// component packages and diagrams by name (names shared at different
// depths, letter case, missing arguments), the deployment view's package
// and diagram, devices by name, keys built again from their parts, and the
// models without packages, without a deployment view or whose lists fail.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/componentmembers.h"
#include "rtdomain/messages.h"
#include "rtdomain/tests/componentsfixture.h"

namespace vorm::rt::modeltesting::components {
namespace {

class ComponentSearch : public ComponentsTest {
 protected:
  // The refusal of a construction that found nothing: `why`, then the
  // dispatcher's line with the class.
  static std::string Refused(const std::string& why, const std::string& className) {
    return why + "\n" + Message(kMsgCannotMakeElement) + " - " + className;
  }
  static std::string Unbound(const std::string& className) {
    return Refused(Message(kMsgNoToolObject, className), className);
  }
};

struct SearchCase {
  const char* className;
  const char* argument1;
  const char* argument2;
  const char* id;       // the element found; null: none
  std::string refusal;  // the reply when none is found
};

void ExpectSearch(const SearchCase& c, const Answer& answer) {
  SCOPED_TRACE(std::string(c.className) + " '" + c.argument1 + "' '" + c.argument2 + "'");
  if (c.id) {
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(IdOf(answer.text), c.id);
  } else {
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, c.refusal);
  }
}

TEST_F(ComponentSearch, ByNameInTheModel) {
  const SearchCase cases[] = {
      // Components: every package of the name is searched, in the tool's
      // order; the first component of the name wins.
      {"CComponent", "Lib", "Core", "C-1", ""},
      {"CComponent", "Lib", "Widget", "C-3", ""},  // only the later "Lib" holds it
      {"CComponent", "Impl", "Widget", "C-3", ""},  // the nested "Impl"
      {"CComponent", "lib", "Core", nullptr, Refused(Message(kMsgNoPackageNamed, "lib"), "CComponent")},
      {"CComponent", "Impl::Lib", "Core", nullptr, Refused(Message(kMsgNoPackageNamed, "Impl::Lib"), "CComponent")},
      {"CComponent", "Lib", "core", nullptr, Unbound("CComponent")},
      // A package of the name without a collection of components ends the
      // search: the later "Spare" that holds "Other" is not looked at.
      {"CComponent", "Bare", "Core", nullptr, Unbound("CComponent")},
      {"CComponent", "Spare", "Other", nullptr, Unbound("CComponent")},
      {"CComponent", "", "", nullptr, Refused(Message(kMsgNoPackageNamed, ""), "CComponent")},
      // Component packages by their simple name, wherever they sit.
      {"CComponentPackage", "Impl", "", "CP-1", ""},
      {"CComponentPackage", "Lib", "", "CP-2", ""},
      {"CComponentPackage", "impl", "", nullptr,
       Refused(Message(kMsgNoPackageNamed, "impl"), "CComponentPackage")},
      {"CComponentPackage", "Impl::Lib", "", nullptr,
       Refused(Message(kMsgNoPackageNamed, "Impl::Lib"), "CComponentPackage")},
      {"CComponentPackage", "", "", nullptr, Refused(Message(kMsgNoPackageNamed, ""), "CComponentPackage")},
      // Component diagrams: only the first package of the name is searched.
      {"CComponentDiagram", "Lib", "Main", "CD-2", ""},
      {"CComponentDiagram", "Lib", "Third", "CD-4", ""},
      {"CComponentDiagram", "Lib", "Empty", "CD-1", ""},  // found, though the package does not list it
      {"CComponentDiagram", "Impl", "Nested", nullptr,
       Refused(Message(kMsgNoDiagramInPackage, "Nested", "Impl"), "CComponentDiagram")},
      {"CComponentDiagram", "lib", "Main", nullptr,
       Refused(Message(kMsgNoPackageNamed, "lib"), "CComponentDiagram")},
      {"CComponentDiagram", "Lib", "", nullptr,
       Refused(Message(kMsgNoDiagramInPackage, "", "Lib"), "CComponentDiagram")},
      // A package of the name without a collection of diagrams.
      {"CComponentDiagram", "Bare", "Main", nullptr, Unbound("CComponentDiagram")},
      // Devices among those of the model's deployment diagram.
      {"CDevice", "Disk", "", "DV-1", ""},  // the first of two
      {"CDevice", "Alpha", "", "DV-3", ""},  // a device named like a processor
      {"CDevice", "disk", "", nullptr, Unbound("CDevice")},
      {"CDevice", "Beta", "", nullptr, Unbound("CDevice")},  // a processor
      // Classes that cannot be found by name.
      {"CProcessor", "Alpha", "", nullptr, Unbound("CProcessor")},
      {"CComponentInstance", "Core on Alpha", "", nullptr, Unbound("CComponentInstance")},
      {"CComponentDependency", "uses", "", nullptr, Unbound("CComponentDependency")},
  };
  for (const SearchCase& c : cases) ExpectSearch(c, Request("#Connect#", c.className, kComponents, c.argument1, c.argument2));
}

TEST_F(ComponentSearch, TheSameElementIsFoundUnderTheSameKey) {
  EXPECT_EQ(Connect("CComponentDiagram", "Lib", "Main"), Connect("CComponentDiagram", "Lib", "Main"));
  // The deployment view's package and diagram read no argument after the model's.
  EXPECT_EQ(Connect("CDeploymentPackage"), Connect("CDeploymentPackage", "anything", "else"));
  EXPECT_EQ(IdOf(Connect("CDeploymentPackage")), "DP-1");
  EXPECT_EQ(Connect("CDeploymentDiagram"), Connect("CDeploymentDiagram", "Racks"));
  EXPECT_EQ(IdOf(Connect("CDeploymentDiagram")), "DD-0");
}

TEST_F(ComponentSearch, KeysAreBuiltAgainFromTheirParts) {
  struct Case {
    const char* className;
    const char* id;
  };
  const Case cases[] = {
      {"CComponent", "C-1"},           {"CComponentPackage", "CP-3"}, {"CComponentInstance", "CI-1"},
      {"CComponentDiagram", "CD-5"},   {"CDeploymentPackage", "DP-2"}, {"CDeploymentDiagram", "DD-0"},
      // Deliberately a package's deployment diagram too, not only the model's.
      {"CDeploymentDiagram", "DD-2"},
      {"CProcessor", "PR-2"},          {"CDevice", "DV-2"},            {"CComponentDependency", "DEP-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const std::string key = Construct(c.className, c.id);
    const Answer parts = Ask("#Decompose# " + key);
    ASSERT_TRUE(parts.ok) << parts.text;
    const std::string model = parts.text.substr(0, parts.text.find('\n'));
    EXPECT_EQ(parts.text.substr(model.size() + 1), c.id);
    Ask("#Clean#");
    EXPECT_EQ(Ask("#Construct# " + std::string(c.className) + " " + model + " " + c.id).text, key);
    EXPECT_EQ(Ask("#GetClass# " + key).text, c.className);
  }
}

TEST_F(ComponentSearch, AKeyOfAnotherKindOrUnknownBuildsNothing) {
  const SearchCase cases[] = {
      {"CComponentDiagram", "DD-2", "", nullptr, Unbound("CComponentDiagram")},  // a deployment diagram
      {"CDeploymentDiagram", "CD-2", "", nullptr, Unbound("CDeploymentDiagram")},
      {"CDeploymentDiagram", "dd-0", "", nullptr, Unbound("CDeploymentDiagram")},
      {"CComponent", "CP-2", "", nullptr, Unbound("CComponent")},  // a package
      {"CDevice", "PR-1", "", nullptr, Unbound("CDevice")},
      {"CProcessor", "Nothing", "", nullptr, Unbound("CProcessor")},
  };
  for (const SearchCase& c : cases) ExpectSearch(c, Request("#Construct#", c.className, kComponents, c.argument1));
  const Answer second = Request("#Construct2#", "CComponent", kComponents, "C-1");
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.text.substr(0, second.text.find('\n')), Message(kMsgNoConstruct2, "CComponent"));
}

TEST_F(ComponentSearch, AModelWithoutPackagesOrDeploymentView) {
  const SearchCase cases[] = {
      {"CComponent", "Lib", "Core", nullptr, Unbound("CComponent")},
      {"CComponentPackage", "Lib", "", nullptr, Unbound("CComponentPackage")},
      {"CComponentDiagram", "Lib", "Main", nullptr, Unbound("CComponentDiagram")},
      {"CDeploymentPackage", "", "", nullptr, Refused(Message(kMsgNoDeploymentPackage), "CDeploymentPackage")},
      {"CDeploymentDiagram", "", "", nullptr, Unbound("CDeploymentDiagram")},
      {"CDevice", "Disk", "", nullptr, Unbound("CDevice")},
  };
  for (const SearchCase& c : cases) ExpectSearch(c, Request("#Connect#", c.className, kComponentsBare, c.argument1, c.argument2));
  // The model's deployment diagram, by its attribute: none.
  const std::string model = ConnectModel(kComponentsBare);
  EXPECT_EQ(Attribute("DeploymentDiagram", model).text, "");
  EXPECT_EQ(Attribute("RootDeploymentPackage", model).text, "");
}

TEST_F(ComponentSearch, ToolFailuresOfTheSearchesAreDescribed) {
  struct Case {
    const char* className;
    const char* description;
  };
  const Case cases[] = {
      {"CComponent", "The packages cannot be read"},
      {"CComponentPackage", "The packages cannot be read"},
      {"CComponentDiagram", "The packages cannot be read"},
      {"CDeploymentPackage", "The deployment view cannot be read"},
      {"CDeploymentDiagram", "The deployment diagram cannot be read"},
      {"CDevice", "The deployment diagram cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const Answer answer = Request("#Connect#", c.className, kComponentsFaults, "Lib", "Core");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Refused(Message(kMsgToolCallFailed, c.className) + "\n" + c.description, c.className));
  }
  // In a package: the failure of its collection, without a description.
  const Answer broken = Request("#Connect#", "CComponentDiagram", kComponents, "Broken", "Main");
  EXPECT_EQ(broken.text, Refused(Message(kMsgToolCallFailed, "CComponentDiagram"), "CComponentDiagram"));
}

}  // namespace
}  // namespace vorm::rt::modeltesting::components
