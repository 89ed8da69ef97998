// Collaborations, capsules, ports, protocols, connectors, interactions and
// messages over a model of the tool: each reply form over the classes'
// attribute tables, the searches by name, the elements built from keys and
// what a failing tool call does to an answer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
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
      // An end without a message is passed over.
      {"CInteractionInstance", "II-1", "Messages", Lines({Key("CMessage", "MS-1"), Key("CMessage", "MS-2")})},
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
       Lines({Key("CCapsuleRole", "CPR-1"), Key("CPort", "PT-1"), Key("CClassifierRole", "CR-1")})},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(Collaborations, FailedToolCallsAreDescribedOrEndTheRequest) {
  const std::string locked = Message(kMsgToolCallFailed, "CCollaboration");
  const Case cases[] = {
      {"CPort", "PT-2", "Cardinality", Message(kMsgToolCallFailed, "CPort") + "\nThe cardinality is locked", false},
      {"CCollaboration", "CO-2", "Connectors", locked + "\nThe connectors are locked", false},
      {"CCollaboration", "CO-2", "Interactions", locked, false},  // no description from the tool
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

}  // namespace
}  // namespace vorm::rt::modeltesting
