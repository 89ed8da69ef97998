// The attributes of the classes and relationships, one table per form of
// answer: every row of every class's table gives the tool's value in its
// form; a failing tool call on a row that answers it gives the tool's
// description, and on one that does not, ends the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/messages.h"
#include "rtdomain/tests/classes_fixture.h"

namespace vorm::rt::modeltesting {
namespace {

// Checks the attribute answers of classes, their members and relationships against the classes
// model, one row per element and attribute. For each row, Make builds the element over its tool
// element and returns its key, Attribute asks for one attribute of that key, and the whole reply
// text is compared. ExpectAnswers runs the rows that must succeed. The last three tests have loops
// of their own, because there the reply must fail and its message is what counts.
struct Case {
  const char* className;
  const char* uniqueId;
  const char* attribute;
  std::string answer;
};

// Elements come from Make rather than from a "#Construct#" request, because the tables also hold
// classes that no request builds, such as CRelationship for RL-1.
class ClassAttributes : public ClassesTest {
 protected:
  // Every row must succeed, so an empty expected answer means a successful reply with no text, not
  // a refusal. The checks are EXPECT and not ASSERT, so one wrong row does not hide the rows after
  // it.
  static void ExpectAnswers(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // All rows fail at the same source lines; the trace tells which row it was, for example
      // "CClass C-A Space".
      SCOPED_TRACE(std::string(c.className) + " " + c.uniqueId + " " + c.attribute);
      // When the element cannot be made, Make returns the failure text in place of a key, and that
      // text is then sent as the key.
      const Answer answer = Attribute(c.attribute, Make(c.className, c.uniqueId));
      EXPECT_TRUE(answer.ok) << answer.text;
      // The comparison is exact, so letter case, the order of list lines and a stray line break at
      // the end all count.
      EXPECT_EQ(answer.text, c.answer);
    }
  }
};

// Numbers and ranges are compared as text: "1.5" and "0..n" must come back character for
// character.
TEST_F(ClassAttributes, TextsComeAsTheToolSpellsThem) {
  ExpectAnswers({
      {"CClass", "C-A", "AssignedLanguage", "C++"},
      {"CClass", "C-A", "QualifiedName", "Logical View::Shapes::A"},
      {"CClass", "C-A", "Space", "heap"},
      {"CClass", "C-A", "Multiplicity", "0..n"},
      {"CAttribute", "AT-1", "Type", "double"},
      {"CAttribute", "AT-1", "InitValue", "1.5"},
      {"CAttribute", "AT-2", "Type", ""},  // deliberately empty, not "(null)": a null text reads as an empty one
      {"CAttribute", "AT-2", "InitValue", ""},
      {"COperation", "OP-1", "ReturnType", "double"},
      {"COperation", "OP-1", "Code", "return w * h;"},
      {"COperation", "OP-1", "Preconditions", "w > 0"},
      {"COperation", "OP-1", "Postconditions", ""},
      {"COperation", "OP-1", "Semantics", ""},
      {"COperation", "OP-1", "Exceptions", ""},
      {"COperation", "OP-1", "Protocol", ""},
      {"COperation", "OP-1", "Qualification", ""},
      {"COperation", "OP-1", "Time", ""},
      {"COperation", "OP-1", "Size", ""},
      {"CGeneralization", "G-1", "ToName", "A"},
      {"CAssociationEnd", "AE-A", "ToName", "A"},
      {"CAssociationEnd", "AE-A", "Multiplicity", "1"},
      {"CAssociationEnd", "AE-A", "Constraints", "{ordered}"},
      {"CUsesRelationship", "US-1", "FromCardinality", "1"},
      {"CUsesRelationship", "US-1", "ToCardinality", "0..n"},
  });
}

// The word for Kind is not always the class name without its C: CLogicalPackageDependency answers
// "PackageDependency". C-K7 and C-KN are asked as CClass and still succeed with "unknown class
// type", while C-BROKEN, which has no kind object, ends the request in the failure test below.
TEST_F(ClassAttributes, FixedWordsNameKindsAndPersistence) {
  ExpectAnswers({
      {"CRelationship", "RL-1", "Kind", "Relationship"},
      {"CAssociationEnd", "AE-A", "Kind", "AssociationEnd"},
      {"CGeneralization", "G-1", "Kind", "Generalization"},
      {"CRealizeRelationship", "RZ-1", "Kind", "RealizeRelationship"},
      {"CUsesRelationship", "US-1", "Kind", "UsesRelationship"},
      {"CInstantiateRelationship", "IN-1", "Kind", "InstantiateRelationship"},
      {"CLogicalPackageDependency", "PD-1", "Kind", "PackageDependency"},
      {"CClass", "C-A", "ClassKind", "Class"},
      {"CParameterizedClass", "C-K1", "ClassKind", "ParameterizedClass"},
      {"CInstantiatedClass", "C-K2", "ClassKind", "InstantiatedClass"},
      {"CClassUtility", "C-K3", "ClassKind", "ClassUtility"},
      {"CParameterizedClassUtility", "C-K4", "ClassKind", "ParameterizedClassUtility"},
      {"CInstantiatedClassUtility", "C-K5", "ClassKind", "InstantiatedClassUtility"},
      {"CMetaClass", "C-K6", "ClassKind", "MetaClass"},
      {"CClass", "C-K7", "ClassKind", "unknown class type"},
      {"CClass", "C-KN", "ClassKind", "unknown class type"},
      {"CClass", "C-A", "Persistence", "Persistent"},
      {"CClass", "C-B", "Persistence", "Transient"},
  });
}

// The answers are the words "True" and "False" with a capital, not 1 and 0. HasStateDiagram has
// two ways to be "False", and each has its own row: C-C has a diagram that is empty, C-B has no
// state machine to look in.
TEST_F(ClassAttributes, FlagsAreTrueOrFalse) {
  ExpectAnswers({
      {"CClass", "C-A", "Abstract", "True"},
      {"CClass", "C-A", "SystemClass", "False"},
      {"CClass", "C-A", "FundamentalType", "False"},
      {"CClass", "C-A", "IsNestedClass", "False"},
      {"CClass", "C-A", "HasStateDiagram", "True"},
      {"CClass", "C-C", "HasStateDiagram", "False"},  // its diagram shows nothing
      {"CClass", "C-B", "HasStateDiagram", "False"},  // no state machine
      {"CAttribute", "AT-1", "Derived", "True"},
      {"COperation", "OP-1", "Query", "True"},
      {"COperation", "OP-1", "Virtual", "True"},
      {"COperation", "OP-1", "Abstract", "False"},
      {"CAssociation", "AS-1", "Derived", "False"},
      {"CAssociationEnd", "AE-A", "Navigable", "True"},
      {"CAssociationEnd", "AE-A", "Static", "False"},
      {"CAssociationEnd", "AE-A", "Friend", "False"},
      {"CAssociationEnd", "AE-A", "Aggregate", "True"},
      {"CGeneralization", "G-1", "FriendshipRequired", "False"},
  });
}

// Only the front of the literal is cut: "PublicAccess" keeps its ending. A value that stands for
// none, as for C-B, gives an empty answer and still succeeds.
TEST_F(ClassAttributes, EnumerationsAnswerTheLiteralWithoutItsPrefix) {
  ExpectAnswers({
      {"CClass", "C-A", "Visibility", "PublicAccess"},
      {"CClass", "C-A", "Concurrency", "Sequential"},
      {"CClass", "C-B", "Visibility", ""},  // none
      {"CAttribute", "AT-1", "Containment", "ByValue"},
      {"CAttribute", "AT-1", "OwnerScope", "Instance"},
      {"CAttribute", "AT-1", "Visibility", "PrivateAccess"},
      {"COperation", "OP-1", "Visibility", "PublicAccess"},
      {"COperation", "OP-1", "Concurrency", "Sequential"},
      {"CAssociationEnd", "AE-A", "Containment", "ByReference"},
      {"CAssociationEnd", "AE-A", "Visibility", "PublicAccess"},
      {"CGeneralization", "G-1", "Visibility", "PublicAccess"},
      {"CUsesRelationship", "US-1", "Visibility", "Implementation"},
  });
}

// The answer is the key of the related element, or empty when there is none. Here the attribute
// alone settles the class part of the key: AssociateModelElement of AE-A names C-A as a
// CModelElement, while Classifier, in the next table, names the same C-A as a CClass.
TEST_F(ClassAttributes, RelatedElementsOfAFixedClass) {
  ExpectAnswers({
      {"CClass", "C-A", "ParentLogicalPackage", Key("CLogicalPackage", "P-2")},
      {"CClass", "C-B", "StateMachine", ""},
      {"CClass", "C-B", "StateDiagram", ""},
      {"CClass", "C-C", "StateDiagram", ""},
      {"CAssociation", "AS-1", "End1", Key("CAssociationEnd", "AE-A")},
      {"CAssociation", "AS-1", "End2", Key("CAssociationEnd", "AE-B")},
      {"CAssociationEnd", "AE-A", "UseCase", Key("CUseCase", "U-1")},
      {"CAssociationEnd", "AE-A", "Association", Key("CAssociation", "AS-1")},
      // The element at the end as a plain model element.
      {"CAssociationEnd", "AE-A", "AssociateModelElement", Key("CModelElement", "C-A")},
      {"CRealizeRelationship", "RZ-1", "FromCapsule", ""},
      {"CRealizeRelationship", "RZ-1", "ToUseCase", Key("CUseCase", "U-1")},
      {"CLogicalPackageDependency", "PD-1", "From", Key("CLogicalPackage", "P-1")},
      {"CLogicalPackageDependency", "PD-1", "To", Key("CLogicalPackage", "P-2")},
      {"CClassDiagram", "D-1", "ParentLogicalPackage", Key("CLogicalPackage", "P-2")},
  });
}

// Here the class part of the key follows the kind of the element found: the same attribute To
// gives a CClass for G-1 but a CParameterizedClass for IN-1. For an association end, From is the
// classifier at the end itself and To the one at the other end, so AE-A goes from C-A to C-B. AE-S
// has an association but no second end, and its To is empty without failing.
TEST_F(ClassAttributes, RelatedElementsOfTheClassTheirKindCallsFor) {
  ExpectAnswers({
      {"CClass", "C-C", "ParentClass", Key("CClass", "C-B")},
      {"CClass", "C-B", "ParentClass", ""},
      {"CAttribute", "AT-1", "ParentClassifier", Key("CClass", "C-A")},
      {"CAttribute", "AT-2", "ParentClassifier", ""},
      {"COperation", "OP-1", "ParentClassifier", Key("CClass", "C-A")},
      {"CAssociation", "AS-1", "AssociationClass", Key("CClassUtility", "C-K3")},
      {"CAssociationEnd", "AE-A", "Classifier", Key("CClass", "C-A")},
      {"CAssociationEnd", "AE-A", "From", Key("CClass", "C-A")},
      {"CAssociationEnd", "AE-A", "To", Key("CClass", "C-B")},
      {"CAssociationEnd", "AE-A", "OtherAssociationEnd", Key("CAssociationEnd", "AE-B")},
      {"CAssociationEnd", "AE-B", "OtherAssociationEnd", Key("CAssociationEnd", "AE-A")},
      {"CAssociationEnd", "AE-S", "To", ""},  // alone in its association
      {"CGeneralization", "G-1", "From", Key("CClass", "C-B")},
      {"CGeneralization", "G-1", "To", Key("CClass", "C-A")},
      {"CUsesRelationship", "US-1", "From", Key("CClass", "C-C")},
      {"CUsesRelationship", "US-1", "To", Key("CClass", "C-A")},
      {"CRealizeRelationship", "RZ-1", "FromClass", Key("CClass", "C-A")},
      {"CRealizeRelationship", "RZ-1", "ToClass", ""},
      {"CInstantiateRelationship", "IN-1", "From", Key("CInstantiatedClass", "C-K2")},
      {"CInstantiateRelationship", "IN-1", "To", Key("CParameterizedClass", "C-K1")},
  });
}

// A list is one key a line with no line break after the last, and an empty list is an empty
// answer. A null item leaves no blank line behind. Lists of mixed classes are joined by hand from
// Key, since Keys puts one class name on all its ids.
TEST_F(ClassAttributes, ListsInTheToolsOrderWithoutTheNullItems) {
  // A parameter's key goes on after the owner's id with the owner's class and the parameter's
  // name. The doubled backslash puts the four characters \x3e into the text, which is how a reply
  // writes the ">" between parts.
  const std::string itemParameter = "CParameter\\x3e" + kClassesModel + "\\x3eC-K1\\x3eCParameterizedClass\\x3eItem";
  const std::string sizeParameter = "CParameter\\x3e" + kClassesModel + "\\x3eC-K1\\x3eCParameterizedClass\\x3eSize";
  ExpectAnswers({
      {"CClass", "C-A", "Attributes", Keys("CAttribute", {"AT-1", "AT-2"})},
      {"CClass", "C-A", "Operations", Keys("COperation", {"OP-1", "OP-2"})},
      {"CClass", "C-A", "Collaborations", ""},
      {"CClass", "C-A", "SubClasses", Keys("CClass", {"C-B", "C-L", "C-R"})},
      {"CClass", "C-D", "SuperClasses", Keys("CClass", {"C-L", "C-R"})},
      {"CClass", "C-A", "Associations", Key("CAssociation", "AS-1")},
      {"CClass", "C-A", "NestedClasses", Key("CClass", "C-NB") + "\n" + Key("CMetaClass", "C-NC")},
      {"CClass", "C-A", "InstantiateRelationships", Key("CInstantiateRelationship", "IN-1")},
      {"CClass", "C-A", "RealizeRelationships", Key("CRealizeRelationship", "RZ-1")},
      {"CClass", "C-A", "AnalysisStateMachines", ""},
      {"CAssociationEnd", "AE-A", "Keys", Key("CAttribute", "AT-1")},
      {"CParameterizedClass", "C-K1", "Parameters", itemParameter + "\n" + sizeParameter},
      {"CParameterizedClassUtility", "C-K4", "Parameters", ""},
      // A class of a kind no class stands for is left out.
      {"CClassDiagram", "D-1", "Classes",
       Key("CClass", "C-A") + "\n" + Key("CClassUtility", "C-K3") + "\n" + Key("CMetaClass", "C-K6")},
      {"CClassDiagram", "D-1", "LogicalPackages", Key("CLogicalPackage", "P-2")},
      {"CClassDiagram", "D-1", "UseCases", Key("CUseCase", "U-1")},
      {"CClassDiagram", "D-1", "Capsules", ""},
      {"CClassDiagram", "D-1", "Protocols", ""},
  });
}

// The attribute decides how a failure is answered, not the element: C-BROKEN gives a description
// for Space, but ends the request for Abstract.
TEST_F(ClassAttributes, AFailingToolCallIsDescribedWhereTheAttributeAnswersIt) {
  struct Failure {
    const char* className;
    const char* uniqueId;
    const char* attribute;
    std::string description;  // empty: the request ends
  };
  // Moving an attribute from one form of failure to the other changes what a caller reads, so its
  // row here must change with it.
  const Failure failures[] = {
      {"CClass", "C-BROKEN", "AssignedLanguage", "The language cannot be read"},
      {"CClass", "C-BROKEN", "Space", "Space cannot be read"},
      {"COperation", "OP-2", "Size", "Size cannot be read"},
      {"CRelationship", "RL-1", "ToName", "The name cannot be read"},
      {"CAssociationEnd", "AE-B", "Static", "Static cannot be read"},
      {"CClass", "C-BROKEN", "Abstract", ""},
      {"CClass", "C-BROKEN", "ClassKind", ""},  // no kind object at all
      {"CAttribute", "AT-2", "Derived", ""},
      {"CAssociationEnd", "AE-B", "Navigable", ""},
      {"CUsesRelationship", "US-1", "InvolvesFriendship", ""},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(std::string(f.className) + " " + f.attribute);
    const Answer answer = Attribute(f.attribute, Make(f.className, f.uniqueId));
    EXPECT_FALSE(answer.ok);
    // A described failure has two lines: Space of C-BROKEN gives the tool call message for CClass,
    // then "Space cannot be read". A request that ends gives the general message alone, with
    // nothing of the tool's text.
    const std::string expected = f.description.empty() ? Message(kMsgUnexpectedFailure)
                                                        : Message(kMsgToolCallFailed, f.className) + "\n" + f.description;
    EXPECT_EQ(answer.text, expected);
  }
}

// On purpose once for a class variant too (older versions wrote the message
// once per level that looked the name up): one failure, one line.
TEST_F(ClassAttributes, AnAttributeNoOneKnowsIsRefusedOnceForEveryClassKind) {
  // Both elements are made for the one tool element C-A, so they differ in their class and not in
  // what the tool holds.
  for (const char* className : {"CClass", "CMetaClass"}) {
    SCOPED_TRACE(className);
    const Answer answer = Attribute("Colour", Make(className, "C-A"));
    EXPECT_FALSE(answer.ok);
    // Comparing the whole text is what catches a repeated message: a second line would make it
    // unequal.
    EXPECT_EQ(answer.text, Message(kMsgUnknownAttribute));
  }
}

// Unlike AE-S, which is alone in its association and answers an empty To, AE-L has no association
// to search for the other end, and that is a failure.
TEST_F(ClassAttributes, TheOtherEndOfAnEndWithoutAssociationIsMissing) {
  const std::string lost = Make("CAssociationEnd", "AE-L");
  for (const char* attribute : {"To", "OtherAssociationEnd"}) {
    const Answer answer = Attribute(attribute, lost);
    EXPECT_FALSE(answer.ok);
    // Both attributes name CAssociationEnd as the class without a tool object, even To, which
    // would otherwise answer with a class.
    EXPECT_EQ(answer.text, Message(kMsgNoToolObject, "CAssociationEnd"));
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
