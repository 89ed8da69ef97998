// The classifier's walks over the generalization hierarchy (a chain
// A <- B <- C and a diamond D over L and R over A), its relationships, the
// nested classes and the diagrams a class appears in: the tool's order,
// a classifier reached twice answered twice, and a hierarchy that loops or
// that the tool cannot give.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/classes_fixture.h"

namespace vorm::rt::modeltesting {
namespace {

using ClassWalks = ClassesTest;

TEST_F(ClassWalks, TheHierarchyInTheToolsOrderDepthFirst) {
  struct Case {
    const char* uniqueId;
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      {"C-C", "AllSuperClasses", Keys("CClass", {"C-A", "C-B"})},
      {"C-A", "AllSuperClasses", ""},
      {"C-D", "AllSuperClasses", Keys("CClass", {"C-A", "C-L", "C-A", "C-R"})},
      {"C-A", "AllSubClasses", Keys("CClass", {"C-C", "C-B", "C-D", "C-L", "C-D", "C-R"})},
      {"C-C", "AllSubClasses", ""},
      {"C-C", "AllAttributes", Keys("CAttribute", {"AT-1", "AT-2", "AT-3", "AT-4"})},
      {"C-D", "AllAttributes", Keys("CAttribute", {"AT-1", "AT-2", "AT-5", "AT-1", "AT-2", "AT-6", "AT-7"})},
      {"C-C", "AllOperations", Keys("COperation", {"OP-1", "OP-2"})},
      {"C-C", "AllAssociations", Key("CAssociation", "AS-1")},
      {"C-C", "AllCollaborations", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uniqueId) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Make("CClass", c.uniqueId));
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
}

// Deliberately, data that loops ends the walk with a failure line rather
// than walking on.
TEST_F(ClassWalks, AHierarchyThatLoopsEndsTheWalkWithAFailureLine) {
  // The failure names the class and the relation where the cycle closes.
  const std::string x = Make("CClass", "C-X");
  const struct {
    const char* attribute;
    const char* from;
    const char* step;
  } cases[] = {
      {"AllSuperClasses", "Y", "super class X"},
      {"AllAttributes", "Y", "super class X"},
      {"AllRelationships", "Y", "super class X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Attribute(c.attribute, x);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Message(kMsgHierarchyLoops, "CClass", c.from, c.step));
  }
  const Answer nested = Attribute("AllNestedClasses", Make("CClass", "C-NL1"));
  EXPECT_FALSE(nested.ok);
  EXPECT_EQ(nested.text, Keys("CClass", {"C-NL2", "C-NL1"}) + "\n" + Message(kMsgToolDataLoops, "CClass"));
}

TEST_F(ClassWalks, MissingCollectionsOfTheTool) {
  // A superclass collection the tool cannot give ends the walk; the keys
  // before stay.
  const Answer supers = Attribute("AllSuperClasses", Make("CClass", "C-O"));
  EXPECT_FALSE(supers.ok);
  EXPECT_EQ(supers.text, Key("CClass", "C-A") + "\n" + Message(kMsgToolCallFailed, "CClass"));
  // A member collection missing at one ancestor is answered there; the
  // walk goes on but writes nothing more.
  const Answer members = Attribute("AllAttributes", Make("CClass", "C-BG"));
  EXPECT_FALSE(members.ok);
  EXPECT_EQ(members.text, Keys("CAttribute", {"AT-1", "AT-2"}) + "\n" + Message(kMsgToolCallFailed, "CClass"));
  // A collection that is null where a list reads it is an empty list.
  const Answer attributes = Attribute("Attributes", Make("CClass", "C-BROKEN"));
  EXPECT_TRUE(attributes.ok);
  EXPECT_EQ(attributes.text, "");
}

TEST_F(ClassWalks, RelationshipsByKindThenTheAncestorsFirst) {
  struct Case {
    const char* className;
    const char* uniqueId;
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      // Realizations, the aggregate end, then a class's instantiations.
      {"CClass", "C-A", "Relationships",
       Lines({Key("CRealizeRelationship", "RZ-1"), Key("CAssociationEnd", "AE-A"),
              Key("CInstantiateRelationship", "IN-1")})},
      // B's end is left out: the other end of its association is an aggregate.
      {"CClass", "C-B", "Relationships", Key("CGeneralization", "G-1")},
      // Neither end of C's association is an aggregate: its end is listed.
      {"CClass", "C-C", "Relationships", Lines({Key("CUsesRelationship", "US-1"), Key("CAssociationEnd", "AE-C")})},
      {"CClass", "C-C", "AllRelationships",
       Lines({Key("CRealizeRelationship", "RZ-1"), Key("CAssociationEnd", "AE-A"),
              Key("CInstantiateRelationship", "IN-1"), Key("CGeneralization", "G-1"),
              Key("CUsesRelationship", "US-1"), Key("CAssociationEnd", "AE-C")})},
      // A use case is asked for no instantiations (the tool has none for it).
      {"CUseCase", "U-1", "Relationships", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uniqueId) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Make(c.className, c.uniqueId));
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
}

TEST_F(ClassWalks, NestedClassesAndWhereAClassAppears) {
  struct Case {
    const char* uniqueId;
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      {"C-A", "AllNestedClasses", Lines({Key("CClass", "C-NB"), Key("CClass", "C-ND"), Key("CMetaClass", "C-NC")})},
      {"C-C", "AllNestedClasses", ""},
      // Package by package in the model's order, each diagram once.
      {"C-A", "AppearsIn", Keys("CClassDiagram", {"D-4", "D-1", "D-2"})},
      {"C-B", "AppearsIn", Keys("CClassDiagram", {"D-4", "D-3"})},
      {"C-C", "AppearsIn", ""},
      // One line per role that stands for the class; packages, then use cases.
      {"C-A", "Instances", Keys("CInteractionInstance", {"II-1", "II-2", "II-3"})},
      {"C-B", "Instances", Key("CInteractionInstance", "II-2")},
      {"C-C", "Instances", ""},
      {"C-A", "InstancesAppearIn", Keys("CInteraction", {"IA-1", "IA-1", "IA-2"})},
      {"C-B", "InstancesAppearIn", Key("CInteraction", "IA-1")},
      {"C-C", "InstancesAppearIn", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uniqueId) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Make("CClass", c.uniqueId));
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
