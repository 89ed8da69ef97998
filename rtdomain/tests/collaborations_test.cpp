// Collaborations, capsules, ports, protocols, connectors, interactions and
// messages over a model of the tool: each reply form over the classes'
// attribute tables, the searches by name, the elements built from keys and
// what a failing tool call does to an answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/domainsettings.h"
#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

const std::string kModel = kModels + "/collaborations.rtm";

// The escaped key of an element of the test model, as a reply writes it.
std::string Key(const std::string& className, const std::string& id) {
  return className + "\\x3e" + kModel + "\\x3e" + id;
}

class Collaborations : public ModelTest {
 protected:
  // An element built from its class and unique id.
  static std::string Built(const std::string& className, const std::string& id) {
    const Answer answer = Request("#Construct#", className, kModel, id);
    EXPECT_TRUE(answer.ok) << className << " " << id << ": " << answer.text;
    return answer.text;
  }

  struct Case {
    const char* className;
    const char* id;
    const char* attribute;
    std::string answer;
    bool ok = true;
  };

  static void Check(const Case& c) {
    SCOPED_TRACE(std::string(c.className) + " " + c.id + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Built(c.className, c.id));
    EXPECT_EQ(answer.ok, c.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
};

// Deliberately refused: an element binds only a tool object of its own kind,
// so a connector end that is no port answers the port's "no tool object"
// failure rather than a port whose every attribute would fail.
TEST_F(Collaborations, AnEndOfAnotherKindIsNoPort) {
  const Answer answer = Attribute("Port1", Built("CConnector", "CN-3"));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, Message(kMsgNoToolObject, "CPort"));
}

TEST_F(Collaborations, TextsAreTheToolsTextsUnchanged) {
  const Case cases[] = {
      {"CClassifierRole", "CR-1", "Multiplicity", "0..* "},
      {"CConnector", "CN-1", "Cardinality", "007"},  // a text, never a number
      {"CConnector", "CN-1", "Delay", "5 ms"},
      {"CConnector", "CN-2", "Delay", ""},
      {"CPort", "PT-1", "RegistrationString", "reg a"},
      {"CCapsuleRole", "CPR-1", "Cardinality", "3"},
      {"CSignal", "SG-1", "DataClassName", "Owner"},
      {"CMessage", "MS-1", "MsgNumber", "3"},
      {"CMessage", "MS-4", "MsgNumber", ""},  // no text from the tool
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, FlagsAreTrueOrFalse) {
  const Case cases[] = {
      {"CPort", "PT-1", "Wired", "True"},
      {"CPort", "PT-1", "Notification", "False"},
      {"CPort", "PT-1", "Conjugated", "True"},
      {"CPort", "PT-1", "Published", "True"},
      // A relay port is no end port.
      {"CPort", "PT-1", "EndPort", "False"},
      {"CPort", "PT-2", "EndPort", "True"},
      {"CCapsuleRole", "CPR-1", "Substitutable", "True"},
      {"CSignal", "SG-1", "In", "True"},
      {"CSignal", "SG-2", "In", "False"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, LiteralsLoseTheirPrefixOnly) {
  const Case cases[] = {
      {"CPort", "PT-1", "Visibility", "Public"},
      {"CPort", "PT-1", "RegistrationMode", "Automatic"},
      {"CCapsuleRole", "CPR-1", "Genericity", "Fixed"},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, RelatedElementsAreKeysOfTheirClass) {
  const Case cases[] = {
      {"CPortRole", "PR-1", "Port", Key("CPort", "PT-1")},
      {"CPortRole", "PR-1", "ParentCapsuleRole", Key("CCapsuleRole", "CPR-1")},
      {"CConnector", "CN-1", "Port1", Key("CPort", "PT-1")},
      {"CConnector", "CN-1", "PortRole1", Key("CPortRole", "PR-1")},
      {"CConnector", "CN-1", "Port2", Key("CPort", "PT-2")},
      {"CConnector", "CN-1", "PortRole2", ""},  // that end has no port role
      {"CClassifierRole", "CR-1", "ParentCollaboration", Key("CCollaboration", "CO-1")},
      {"CCapsuleRole", "CPR-1", "ParentCollaboration", Key("CCollaboration", "CS-1")},
      {"CInteraction", "I-2", "SequenceDiagram", Key("CSequenceDiagram", "SD-2")},
      {"CInteraction", "I-2", "ParentCollaboration", Key("CCollaboration", "CO-1")},
      {"CInteraction", "I-1", "SequenceDiagram", ""},
      {"CInteractionInstance", "II-1", "ParentInteraction", Key("CInteraction", "I-2")},
      {"CMessage", "MS-1", "ParentInteraction", Key("CInteraction", "I-2")},
      {"CMessage", "MS-1", "Activator", Key("CMessage", "MS-2")},
      {"CCollaboration", "CO-1", "Diagram", Key("CCollaborationDiagram", "CD-1")},
      {"CCollaboration", "CO-1", "ParentLogicalPackage", Key("CLogicalPackage", "P-1")},
      {"CCollaboration", "CO-7", "Diagram", ""},
      {"CCollaboration", "CO-7", "ParentClassifier", ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, AnswersReachedThroughAnotherObject) {
  const Case cases[] = {
      // An interaction's and a collaboration's documentation is their diagram's.
      {"CInteraction", "I-2", "Documentation", "Who talks to whom."},
      {"CInteraction", "I-1", "Documentation", ""},
      {"CCollaboration", "CO-1", "Documentation", "What the diagram says."},
      {"CCollaboration", "CO-3", "Documentation", ""},
      {"CCollaboration", "CO-7", "Documentation", ""},
      // A message's instances through its ends, as instances whatever their kind.
      {"CMessage", "MS-1", "Sender", Key("CInteractionInstance", "II-1")},
      {"CMessage", "MS-1", "Receiver", Key("CInteractionInstance", "EN-1")},
      {"CMessage", "MS-3", "Sender", ""},
      {"CMessage", "MS-3", "Receiver", ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, ListsAreOneKeyPerItemInToolOrder) {
  const Case cases[] = {
      {"CCollaboration", "CO-1", "Connectors", Lines({Key("CConnector", "CN-1"), Key("CConnector", "CN-2")})},
      {"CCollaboration", "CO-1", "Interactions",
       Lines({Key("CInteraction", "I-1"), Key("CInteraction", "I-2"), Key("CInteraction", "I-3")})},
      {"CCollaboration", "CO-2", "ClassifierRoles", ""},
      {"CCollaboration", "CO-7", "Connectors", ""},  // no collection
      // The environment is listed as an instance.
      {"CInteraction", "I-2", "Instances",
       Lines({Key("CInteractionInstance", "II-1"), Key("CInteractionInstance", "EN-1")})},
      {"CInteraction", "I-2", "Messages",
       Lines({Key("CMessage", "MS-1"), Key("CMessage", "MS-2"), Key("CMessage", "MS-3")})},
      {"CCapsuleRole", "CPR-1", "PortRoles", Key("CPortRole", "PR-1")},
      {"CCapsuleStructure", "CA-1", "Ports", Lines({Key("CPort", "PT-1"), Key("CPort", "PT-2")})},
      // An end without a message is a member without key: the list ends there.
      {"CInteractionInstance", "II-1", "Messages",
       Lines({Key("CMessage", "MS-1"), Message(kMsgCollectionMemberInvalid, "CInteractionInstance")}), false},
      // Only the interaction that has a diagram gives a line.
      {"CCollaboration", "CO-1", "SequenceDiagrams", Key("CSequenceDiagram", "SD-2")},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, RolesAreOfTheClassTheirKindCallsFor) {
  const std::string roles = Lines({Key("CClassifierRole", "CR-1"), Key("CCapsuleRole", "CPR-1")});
  const Case cases[] = {
      // The role whose kind no class stands for gives no line.
      {"CCollaboration", "CO-1", "ClassifierRoles", Lines({roles, Key("CPort", "PT-1")})},
      {"CInteractionInstance", "II-1", "ClassifierRoles", roles},
      {"CEnvironment", "EN-1", "ClassifierRoles", roles},
      {"CCapsuleStructure", "CA-1", "CapsuleRoles",
       Lines({Key("CPort", "PT-1"), Key("CCapsuleRole", "CPR-1"), Key("CClassifierRole", "CR-1")})},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, FailedToolCallsAreDescribedOrEndTheRequest) {
  const std::string locked = Message(kMsgToolCallFailed, "CCollaboration");
  const Case cases[] = {
      {"CPort", "PT-2", "Cardinality", Message(kMsgToolCallFailed, "CPort") + "\nThe cardinality is locked", false},
      {"CCollaboration", "CO-9", "Connectors", locked, false},  // no description from the tool
      {"CCollaboration", "CO-9", "Interactions", locked + "\nThe interactions are locked", false},
      // The literal's answer has no handler of its own.
      {"CPort", "PT-2", "Visibility", Message(kMsgUnexpectedFailure), false},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, BaseLevelsAnswerForTheirDerivedClasses) {
  const std::string port = Built("CPort", "PT-1");
  const std::string asRole = Built("CClassifierRole", "PT-1");
  for (const char* attribute : {"Name", "UniqueID", "Multiplicity", "ClassifierName", "ParentCollaboration"}) {
    SCOPED_TRACE(attribute);
    EXPECT_EQ(Attribute(attribute, port).text, Attribute(attribute, asRole).text);
  }
  const std::string structure = Built("CCapsuleStructure", "CA-1");
  const std::string asCollaboration = Built("CCollaboration", "CS-1");
  for (const char* attribute : {"Connectors", "ClassifierRoles", "Diagram"}) {
    SCOPED_TRACE(attribute);
    EXPECT_EQ(Attribute(attribute, structure).text, Attribute(attribute, asCollaboration).text);
  }
}

TEST_F(Collaborations, RolesOfAssociations) {
  const Case cases[] = {
      // The ends of an association role are end roles, of a plain association ends.
      {"CAssociationRole", "AR-1", "End1", Key("CAssociationEndRole", "AER-1")},
      {"CAssociation", "AS-1", "End1", Key("CAssociationEnd", "AE-1")},
      {"CAssociationRole", "AR-1", "Base", Key("CAssociation", "AS-1")},
      {"CAssociationRole", "AR-1", "ParentCollaboration", Key("CCollaboration", "CO-1")},
      {"CAssociationRole", "AR-1", "Multiplicity", "1..2"},
      {"CAssociationRole", "AR-2", "Base", ""},
      {"CAssociationRole", "AR-2", "BaseName", "gone"},
      {"CAssociationEndRole", "AER-1", "Multiplicity", "0..1"},
      {"CAssociationEndRole", "AER-1", "Kind", "AssociationEnd"},
      {"CAssociationEndRole", "AER-1", "Base", Key("CAssociationEnd", "AE-1")},
      {"CAssociationEndRole", "AER-1", "AssociationRole", Key("CAssociationRole", "AR-1")},
      // An end role without association has no other end: the missing tool
      // object, as for a plain end, not an empty answer.
      {"CAssociationEndRole", "AER-2", "OtherAssociationEnd", Message(kMsgNoToolObject, "CAssociationEndRole"), false},
      {"CAssociationEndRole", "AER-2", "To", Message(kMsgNoToolObject, "CAssociationEndRole"), false},
      {"CCollaboration", "CO-1", "AssociationRoles", Key("CAssociationRole", "AR-1")},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, AMessagesDisplayTextIsMadeOfItsPartsAndItsActions) {
  const Case cases[] = {
      {"CMessage", "MS-1", "DisplayText", "3 : ping : p1 : go (a, b )"},  // a send action, no receiver port
      {"CMessage", "MS-2", "DisplayText", "7"},                           // no name, no action
      {"CMessage", "MS-4", "DisplayText", ""},                            // nothing at all
      // Deliberately composed without arguments for an action the tool
      // gives no collection of them.
      {"CMessage", "MS-5", "DisplayText", "4 : ask : ok"},
      {"CMessage", "MS-6", "DisplayText", "5 : call : start() ( )"},      // arguments of blanks only
      {"CMessage", "MS-7", "DisplayText", "6 : Make() (x, , y )"},        // an empty argument keeps its place
      {"CMessage", "MS-8", "DisplayText", "8 : req (q )"},                // another kind: no kind part
      // A failed read writes no part of the text.
      {"CMessage", "MS-9", "DisplayText", Message(kMsgUnexpectedFailure), false},
      {"CMessage", "MS-1", "Action", Key("CSendAction", "AC-1")},
      {"CMessage", "MS-2", "Action", ""},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, CapsulesAnswerFromTheirStructure) {
  const std::string ctl = Built("CCapsule", "CA-1");
  const std::string structure = Key("CCapsuleStructure", "CA-1");
  EXPECT_EQ(Attribute("Structure", ctl).text, structure);
  EXPECT_EQ(Attribute("Ports", ctl).text, Attribute("Ports", structure).text);
  EXPECT_EQ(Attribute("Connectors", ctl).text, Key("CConnector", "CN-1"));
  EXPECT_EQ(Attribute("Diagram", ctl).text, Key("CCollaborationDiagram", "CD-6"));
  // Deliberately only the capsule roles: the structure's other classifier
  // roles are left out, where making a capsule role of each would end the
  // list at the first of them.
  const Answer roles = Attribute("CapsuleRoles", ctl);
  EXPECT_TRUE(roles.ok);
  EXPECT_EQ(roles.text, Key("CCapsuleRole", "CPR-1"));
  // Without a structure there is nothing to answer. Deliberately, a
  // structure without a diagram answers no diagram (no failure) and is
  // keyed by its own id (no failed id); the legacy setting gives the
  // failures.
  for (const char* attribute : {"Ports", "Structure", "Connectors", "Diagram", "CapsuleRoles"}) {
    SCOPED_TRACE(attribute);
    const Answer bare = Attribute(attribute, Built("CCapsule", "CA-2"));
    EXPECT_TRUE(bare.ok);
    EXPECT_EQ(bare.text, "");
  }
  const std::string noDiagram = Built("CCapsule", "CA-3");
  EXPECT_EQ(Attribute("Diagram", noDiagram).text, "");
  EXPECT_EQ(Attribute("Structure", noDiagram).text, Key("CCapsuleStructure", "CS-3"));
  // The legacy setting gives the failure older versions gave.
  WriteSettings("[Halvern Vorm]\nZeltRTDomainLegacyAnswers=TRUE\n");
  ForgetDomainSettings();
  const Answer legacy = Attribute("Diagram", noDiagram);
  EXPECT_FALSE(legacy.ok);
  EXPECT_EQ(legacy.text, Message(kMsgCollectionMemberInvalid, "CCapsule"));
  // So does the structure: without a diagram its id cannot be read.
  const Answer legacyStructure = Attribute("Structure", noDiagram);
  EXPECT_FALSE(legacyStructure.ok);
  EXPECT_THAT(legacyStructure.text, ::testing::StartsWith(Message(kMsgToolCallFailed, "CCapsuleStructure")));
  EXPECT_EQ(Attribute("Structure", ctl).text, structure);
  EXPECT_EQ(Attribute("Diagram", ctl).text, Key("CCollaborationDiagram", "CD-6"));
  WriteSettings("");
  ForgetDomainSettings();
  // A capsule, unlike a bare classifier, shows itself in the tool.
  EXPECT_TRUE(Ask("#Display# " + ctl).ok);
  // A structure's key builds it again, also after the cache let it go.
  Ask("#Clean#");
  EXPECT_EQ(Built("CCapsuleStructure", "CA-1"), structure);
  EXPECT_EQ(Built("CCapsuleStructure", "CS-3"), Key("CCapsuleStructure", "CS-3"));
}

TEST_F(Collaborations, ProtocolsAndSignals) {
  const Case cases[] = {
      {"CProtocol", "PRO-1", "InSignals", Key("CSignal", "SG-1")},
      {"CProtocol", "PRO-1", "OutSignals", Key("CSignal", "SG-2")},
      {"CProtocol", "PRO-3", "InSignals", ""},
      // Each refinement of the class its kind calls for; a kind no class
      // stands for gives no line.
      {"CProtocol", "PRO-1", "Refinements", Key("CProtocol", "PRO-2")},
      // The second interaction has no diagram.
      {"CProtocol", "PRO-1", "SequenceDiagrams",
       Lines({Key("CSequenceDiagram", "SD-1"), Key("CSequenceDiagram", "SD-3")})},
      {"CProtocol", "PRO-1", "Interactions",
       Lines({Key("CInteraction", "PI-1"), Key("CInteraction", "PI-2"), Key("CInteraction", "PI-3")})},
      {"CSignal", "SG-1", "ParentProtocol", Key("CProtocol", "PRO-1")},
      {"CSignal", "SG-1", "DataClass", Key("CCapsule", "CA-1")},  // of the class its kind calls for
      {"CSignal", "SG-2", "DataClass", ""},
      {"CPort", "PT-1", "Protocol", Key("CProtocol", "PRO-1")},
      {"CPort", "PT-2", "Protocol", ""},
      {"CClassifierRole", "CR-1", "Classifier", Key("CCapsule", "CA-1")},
      {"CInteractionInstance", "II-1", "RootClassifier", Key("CClassifier", "CA-1")},
      {"CEnvironment", "EN-1", "RootClassifier", Key("CClassifier", "CA-1")},
  };
  for (const Case& c : cases) Check(c);
}

// The outcome of a search by name: the id found, or the failure lines.
struct Search {
  const char* className;
  const char* path;
  const char* name;
  const char* id;  // null: not found
  std::string failure = "";
};

class Searches : public Collaborations {
 protected:
  static void Check(const Search& s) {
    SCOPED_TRACE(std::string(s.className) + " " + s.path + " " + s.name);
    const Answer answer = Request("#Connect#", s.className, kModel, s.path, s.name);
    if (s.id) {
      EXPECT_TRUE(answer.ok) << answer.text;
      EXPECT_EQ(answer.text, Key(s.className, s.id));
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(answer.text, s.failure + "\n" + Message(kMsgCannotMakeElement) + " - " + s.className);
    }
  }
};

TEST_F(Searches, CapsulesAndProtocolsByPackageAndName) {
  const std::string nowhere = Message(kMsgNoPackageAtPath, "Nowhere");
  const Search searches[] = {
      {"CCapsule", "Top", "Ctl", "CA-1"},  // the first of two
      {"CCapsule", "Top", "ctl", nullptr, Message(6502, "ctl", "Top")},
      {"CCapsule", "Nowhere", "Ctl", nullptr, nowhere + "\n" + Message(kMsgNoToolObject, "CCapsule")},
      {"CProtocol", "Top", "Proto", "PRO-1"},
      {"CProtocol", "Top::Sub", "Proto", "PRO-2"},
      {"CProtocol", "Top", "Nothing", nullptr, Message(6517, "Nothing", "Top")},
      {"CProtocol", "Nowhere", "Proto", nullptr, nowhere + "\n" + Message(kMsgNoToolObject, "CProtocol")},
  };
  for (const Search& s : searches) Check(s);
}

TEST_F(Searches, CollaborationsAmongThoseOfTheModelsClassifiers) {
  const Search searches[] = {
      // A class's collaboration comes before a capsule's of the same name;
      // the package only has to exist.
      {"CCollaboration", "Top::Sub", "Twin", "CO-3"},
      // Deliberately past a class without a collection of collaborations (it
      // owns none, it is no failed tool call), to a protocol's.
      {"CCollaboration", "Top", "ProtoColl", "CO-6"},
      // Owned by no classifier: not found.
      {"CCollaboration", "Top", "Lonely", nullptr, Message(6523, "Lonely", "Top")},
      {"CCollaboration", "Top", "twin", nullptr, Message(6523, "twin", "Top")},
      {"CCollaboration", "Nowhere", "Twin", nullptr,
       Message(kMsgNoPackageAtPath, "Nowhere") + "\n" + Message(kMsgNoToolObject, "CCollaboration")},
  };
  for (const Search& s : searches) Check(s);
  // The collaboration itself is bound: it answers as one.
  const Answer twin = Request("#Connect#", "CCollaboration", kModel, "Top", "Twin");
  EXPECT_EQ(Attribute("Diagram", twin.text).text, Key("CCollaborationDiagram", "CD-3"));
}

TEST_F(Searches, DiagramsInTheNamedPackageOnly) {
  const Search searches[] = {
      {"CCollaborationDiagram", "Top", "CollD", "CD-1"},   // the first collaboration's
      {"CCollaborationDiagram", "Top", "Shared", "CD-3"},  // a class's before a capsule's
      // A capsule's structure is none of the package's collaborations.
      {"CCollaborationDiagram", "Top", "CtlD", nullptr, Message(6522, "Top", "CtlD")},
      {"CCollaborationDiagram", "Top", "DeepD", nullptr, Message(6522, "Top", "DeepD")},
      {"CCollaborationDiagram", "Top", "colld", nullptr, Message(6522, "Top", "colld")},
      // Deliberately not a failed tool call: a package without a collection
      // of collaborations has none of that name.
      {"CCollaborationDiagram", "Empty", "CollD", nullptr, Message(6522, "Empty", "CollD")},
      {"CCollaborationDiagram", "Nowhere", "CollD", nullptr, Message(kMsgNoPackageAtPath, "Nowhere")},
      // Deliberately refused: found by name, but not a collaboration diagram.
      {"CCollaborationDiagram", "Top", "Fake", nullptr, Message(kMsgNoToolObject, "CCollaborationDiagram")},
      {"CSequenceDiagram", "Top", "Talk", "SD-2"},
      // A protocol's collaboration comes before the protocol's own interactions.
      {"CSequenceDiagram", "Top", "PSeq", "SD-4"},
      {"CSequenceDiagram", "Top", "Third", "SD-3"},
      {"CSequenceDiagram", "Top::Sub", "Talk", nullptr, Message(6521, "Top::Sub", "Talk")},
      {"CSequenceDiagram", "Faulty", "Talk", nullptr,
       Message(kMsgToolCallFailed, "CSequenceDiagram") + "\nThe interactions are locked"},
  };
  for (const Search& s : searches) Check(s);
}

TEST_F(Searches, KeysBuildTheSameElementsAgain) {
  struct Rebuilt {
    const char* className;
    const char* id;
    bool ok;
  };
  const Rebuilt cases[] = {
      {"CCapsule", "CA-1", true},
      {"CProtocol", "PRO-1", true},
      // Deliberately built from its key, not only found in the cache.
      {"CEnvironment", "EN-1", true},
      {"CCollaborationDiagram", "CD-1", true},
      {"CSequenceDiagram", "SD-2", true},
      // An element of another kind is never taken for one of the class, and a
      // key that names nothing of the tool builds nothing: deliberately "no
      // tool object" and "no element of this class", not the unexpected
      // failure, which would say the library broke.
      {"CCapsule", "PRO-1", false},
      {"CProtocol", "CA-1", false},
      {"CEnvironment", "II-1", false},
      {"CPort", "CR-1", false},
      {"CSequenceDiagram", "CD-1", false},
      {"CMessage", "Nothing", false},
  };
  for (const Rebuilt& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.id);
    Ask("#Clean#");
    const Answer answer = Request("#Construct#", c.className, kModel, c.id);
    EXPECT_EQ(answer.ok, c.ok) << answer.text;
    if (c.ok) {
      EXPECT_EQ(answer.text, Key(c.className, c.id));
    } else {
      EXPECT_EQ(answer.text,
                Message(kMsgNoToolObject, c.className) + "\n" + Message(kMsgCannotMakeElement) + " - " + c.className);
    }
  }
  EXPECT_FALSE(Request("#Connect#", "CPort", kModel, "Top", "p1").ok);
  const Answer twice = Request("#Construct2#", "CConnector", kModel, "CN-1");
  EXPECT_THAT(twice.text, ::testing::StartsWith(Message(kMsgNoConstruct2, "CConnector")));
}

}  // namespace
}  // namespace vorm::rt::modeltesting
