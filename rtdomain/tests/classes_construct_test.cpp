// Building the elements of classes and relationships from requests: by
// key ("#Construct#"), a class or a class diagram by package path and name
// ("#Connect#"), and a parameter from the parts of its key; a request that
// finds nothing, or an element of another kind, fails and keeps no key.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/CModelElement.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/classes_fixture.h"

namespace vorm::rt::modeltesting {
namespace {

using ClassConstruct = ClassesTest;

std::string Refused(const std::string& lines, const std::string& className) {
  return lines + "\n" + Message(kMsgCannotMakeElement) + " - " + className;
}

TEST_F(ClassConstruct, EachClassFindsItsKindByKey) {
  struct Case {
    const char* className;
    const char* uniqueId;
  };
  const Case cases[] = {
      {"CClass", "C-A"},          {"CParameterizedClass", "C-K1"},  {"CMetaClass", "C-K6"},
      {"CAttribute", "AT-1"},     {"COperation", "OP-1"},           {"CAssociation", "AS-1"},
      {"CAssociationEnd", "AE-A"}, {"CGeneralization", "G-1"},      {"CRealizeRelationship", "RZ-1"},
      {"CUsesRelationship", "US-1"}, {"CInstantiateRelationship", "IN-1"}, {"CLogicalPackageDependency", "PD-1"},
      {"CClassDiagram", "D-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    const Answer found = Construct(c.className, c.uniqueId);
    EXPECT_TRUE(found.ok) << found.text;
    EXPECT_EQ(found.text, Key(c.className, c.uniqueId));
    // An element of another kind is not taken for one of this class.
    const Answer other = Construct(c.className, "P-1");
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.text, Refused(Message(kMsgNoToolObject, c.className), c.className));
  }
}

TEST_F(ClassConstruct, RequestsThatAttachNothingFailWithoutAKey) {
  // Deliberately, a classifier or relationship of no particular kind is
  // never built from a request; nor is an element from a key that names
  // nothing.
  const char* const requests[][2] = {
      {"CClassifier", "C-A"},
      {"CRelationship", "RL-1"},
      {"CClass", "C-NOWHERE"},
      {"CClass", ""},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(std::string(request[0]) + " " + request[1]);
    const Answer answer = Construct(request[0], request[1]);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Refused(Message(kMsgNoToolObject, request[0]), request[0]));
    EXPECT_FALSE(Attribute("Name", std::string(request[0]) + "\\x3e" + kClassesModel + "\\x3e").ok);
  }
}

TEST_F(ClassConstruct, AVariantBuiltByKeyAnswersItsParameters) {
  const Answer list = Construct("CParameterizedClass", "C-K1");
  ASSERT_TRUE(list.ok) << list.text;
  const Answer parameters = Attribute("Parameters", list.text);
  EXPECT_TRUE(parameters.ok) << parameters.text;
  EXPECT_EQ(parameters.text.substr(0, 10), "CParameter");
}

TEST_F(ClassConstruct, ConnectFindsTheFirstOfThatNameInThePackage) {
  struct Case {
    const char* className;
    const char* path;
    const char* name;
    std::string answer;  // the id, or the failure lines
  };
  const Case cases[] = {
      {"CClass", "Logical View::Shapes", "A", "C-A"},
      {"CClass", "Logical View::Shapes", "Twin", "C-T1"},
      {"CClass", "Logical View::Shapes", "twin", Message(kMsgNoElementAtPosition, "twin", "Logical View::Shapes")},
      // Only the package's own classes: not those nested in them.
      {"CClass", "Logical View::Shapes", "Inner", Message(kMsgNoElementAtPosition, "Inner", "Logical View::Shapes")},
      {"CClass", "Logical View::Nowhere", "A",
       Message(kMsgNoPackageAtPath, "Logical View::Nowhere") + "\n" + Message(kMsgNoToolObject, "CClass")},
      // Every variant connects through the class's search, and its failure
      // names the class asked for.
      {"CParameterizedClass", "Logical View::Shapes", "Gizmo", Message(kMsgNoElementAtPosition, "Gizmo", "Logical View::Shapes")},
      {"CInstantiatedClass", "Logical View::Shapes", "Gizmo", Message(kMsgNoElementAtPosition, "Gizmo", "Logical View::Shapes")},
      {"CClassUtility", "Logical View", "Gizmo", Message(kMsgNoElementAtPosition, "Gizmo", "Logical View")},
      {"CParameterizedClassUtility", "Logical View::Shapes", "", Message(kMsgNoElementAtPosition, "", "Logical View::Shapes")},
      {"CInstantiatedClassUtility", "Logical View::Shapes", "Nothing", Message(kMsgNoElementAtPosition, "Nothing", "Logical View::Shapes")},
      {"CMetaClass", "Logical View::Shapes", "Gizmo", Message(kMsgNoElementAtPosition, "Gizmo", "Logical View::Shapes")},
      {"CClassDiagram", "Logical View::Shapes", "Twin", "D-2"},
      {"CClassDiagram", "Logical View::Shapes", "main", Message(kMsgNoDiagramAtPath, "main", "Logical View::Shapes")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.path + " " + c.name);
    const Answer answer = Request("#Connect#", c.className, kClassesModel, c.path, c.name);
    if (answer.ok) {
      EXPECT_EQ(answer.text, Key(c.className, c.answer));
    } else {
      EXPECT_EQ(answer.text, Refused(c.answer, c.className));
    }
  }
}

TEST_F(ClassConstruct, AClassifierOfNoKindCannotBeShownButAClassCan) {
  const Answer classifier = Ask("#Display# " + Make("CClassifier", "C-A"));
  EXPECT_FALSE(classifier.ok);
  EXPECT_EQ(classifier.text, Message(kMsgCannotShowInTool));
  const Answer cls = Ask("#Display# " + Make("CClass", "C-A"));
  EXPECT_TRUE(cls.ok) << cls.text;
}

class ParameterKeys : public ClassesTest {
 protected:
  static Answer ConstructParameter(const std::string& ownerId, const std::string& ownerClass,
                                   const std::string& name) {
    return Ask("#Construct# CParameter " + kClassesModel + " " + ownerId + " " + ownerClass + " " + name);
  }
  static std::string ParameterKey(const std::string& ownerId, const std::string& ownerClass,
                                  const std::string& name) {
    return "CParameter\\x3e" + kClassesModel + "\\x3e" + ownerId + "\\x3e" + ownerClass + "\\x3e" + name;
  }
};

TEST_F(ParameterKeys, AParameterIsFoundAgainFromItsKeysParts) {
  const Answer listed = Attribute("Parameters", Construct("COperation", "OP-1").text);
  ASSERT_TRUE(listed.ok) << listed.text;
  const std::string scale = ParameterKey("OP-1", "COperation", "scale");
  // Two parameters of one name share the key of the first.
  EXPECT_EQ(listed.text, scale + "\n" + ParameterKey("OP-1", "COperation", "unit") + "\n" + scale);
  const Answer again = ConstructParameter("OP-1", "COperation", "scale");
  EXPECT_TRUE(again.ok) << again.text;
  EXPECT_EQ(again.text, scale);
  EXPECT_EQ(Attribute("Type", again.text).text, "double");  // the first of the two

  const Answer formal = ConstructParameter("C-K1", "CParameterizedClass", "Size");
  EXPECT_TRUE(formal.ok) << formal.text;
  EXPECT_EQ(formal.text, ParameterKey("C-K1", "CParameterizedClass", "Size"));
  EXPECT_EQ(Attribute("InitValue", formal.text).text, "8");
}

TEST_F(ParameterKeys, AnOwnerOrNameThatMatchesNothingFails) {
  const std::string noObject = Message(kMsgNoToolObject, "CParameter");
  struct Case {
    const char* ownerId;
    const char* ownerClass;
    const char* name;
    std::string failure;
  };
  const Case cases[] = {
      {"OP-1", "coperation", "scale", noObject},          // the class name in other letter case
      {"C-K9", "CParameterizedClass", "Size", noObject},  // no class of that id
      {"C-A", "CClass", "Size", noObject},                // a class that has no parameters
      {"OP-1", "COperation", "Scale", noObject},          // no parameter of that name
      // No operation of that id: the search meets the class whose
      // operations the tool cannot give.
      {"OP-9", "COperation", "scale", Message(kMsgToolCallFailed, "CParameter")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ownerId) + " " + c.ownerClass + " " + c.name);
    const Answer answer = ConstructParameter(c.ownerId, c.ownerClass, c.name);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Refused(c.failure, "CParameter"));
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
