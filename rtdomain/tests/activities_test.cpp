// The analysis activity elements: their construction by unique id or name
// and the interface each class asks for, and their attributes in each
// answer form (texts, flags, numbers, one related element, a list of
// them), with the tool's failures and what the tool does not give.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "rtdomain/messages.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

const std::string kActivities = kModels + "/activities.rtm";

class AnalysisActivity : public ModelTest {
 protected:
  // The element of that class and unique id, by "#Construct#".
  static std::string Element(const std::string& className, const std::string& id) {
    const Answer answer = Request("#Construct#", className, kActivities, id);
    EXPECT_TRUE(answer.ok) << className << " " << id << ": " << answer.text;
    return answer.text;
  }
  // The key a reply gives for an element of the model.
  static std::string Key(const std::string& className, const std::string& id) {
    return className + "\\x3e" + kActivities + "\\x3e" + id;
  }
  static std::string Failed(unsigned message, const std::string& className) {
    return Message(message, className) + "\n" + Message(kMsgCannotMakeElement) + " - " + className;
  }
};

TEST_F(AnalysisActivity, ConstructFindsAnElementOfTheClassesInterfaceOnly) {
  struct Case {
    const char* className;
    const char* reference;
    std::string answer;  // the key, or the failure lines
  };
  const Case cases[] = {
      {"CAnalysisActivityState", "AS-1", Key("CAnalysisActivityState", "AS-1")},
      {"CAnalysisDecision", "D-1", Key("CAnalysisDecision", "D-1")},
      {"CAnalysisSynchronization", "Y-1", Key("CAnalysisSynchronization", "Y-1")},
      {"CAnalysisAction", "A-1", Key("CAnalysisAction", "A-1")},
      {"CAnalysisEvent", ":Level", Key("CAnalysisEvent", "E-1")},  // by name
      {"CAnalysisObject", "O-1", Key("CAnalysisObject", "O-1")},
      {"CAnalysisObjectFlow", "F-1", Key("CAnalysisObjectFlow", "F-1")},
      {"CAnalysisSwimLane", "L-1", Key("CAnalysisSwimLane", "L-1")},
      // An element of another kind, one lacking the interface, none at all.
      {"CAnalysisDecision", "AS-1", Failed(kMsgNoToolObject, "CAnalysisDecision")},
      {"CAnalysisAction", "A-9", Failed(kMsgNoToolObject, "CAnalysisAction")},
      {"CAnalysisSwimLane", "L-404", Failed(kMsgNoToolObject, "CAnalysisSwimLane")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.reference);
    const Answer answer = Request("#Construct#", c.className, kActivities, c.reference);
    EXPECT_EQ(answer.text, c.answer);
    EXPECT_EQ(answer.ok, c.answer.find(":") == std::string::npos);
  }
  // "#Connect#" finds nothing for these classes: said, never a made-up key.
  const Answer connect = Request("#Connect#", "CAnalysisEvent", kActivities, "Level");
  EXPECT_FALSE(connect.ok);
  EXPECT_EQ(connect.text, Failed(kMsgNoToolObject, "CAnalysisEvent"));
}

// Texts, flags and numbers: the tool's value as it comes (a null text as an
// empty one, a text's line ends and commas unescaped), "True" or "False",
// a signed decimal.
TEST_F(AnalysisActivity, TextsFlagsAndNumbers) {
  struct Case {
    const char* className;
    const char* id;
    const char* attribute;
    const char* answer;
  };
  const Case cases[] = {
      {"CAnalysisActivityState", "AS-1", "LogicalName", "fill"},
      {"CAnalysisActivityState", "AS-1", "FileName", "/units/fill.cat"},
      {"CAnalysisActivityState", "AS-1", "ChildDirName", ""},
      {"CAnalysisActivityState", "AS-1", "Version", "1.4"},
      {"CAnalysisActivityState", "AS-1", "IsCheckedOut", "True"},
      {"CAnalysisActivityState", "AS-1", "IsChildDirCheckedOut", "False"},
      {"CAnalysisActivityState", "AS-1", "Name", "Fill tank"},
      {"CAnalysisAction", "A-1", "Arguments", "valve, fast"},
      {"CAnalysisAction", "A-1", "Target", "inlet"},
      {"CAnalysisEvent", "E-1", "GuardCondition", "level > 3, \\ and\nrising"},
      {"CAnalysisEvent", "E-1", "Arguments", ""},
      {"CAnalysisObject", "O-1", "Persistence", "-1"},
      {"CAnalysisObject", "O-1", "IsClass", "True"},
      {"CAnalysisObject", "O-1", "MultipleInstances", "False"},
      {"CAnalysisSwimLane", "L-1", "Persistence", "32767"},
      {"CAnalysisSwimLane", "L-1", "MultipleInstances", "True"},
      {"CAnalysisObjectFlow", "F-1", "SupplierName", "Tank"},
      {"CAnalysisObjectFlow", "F-1", "HasSupplier", "True"},
      {"CAnalysisObjectFlow", "F-1", "HasClient", "True"},
      {"CAnalysisSynchronization", "Y-1", "Version", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Element(c.className, c.id));
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
}

// A name that is not the class's own, in any case, is a tool property; a
// decision has no version of its own.
TEST_F(AnalysisActivity, OtherNamesAreToolProperties) {
  const std::string unknown = Message(kMsgUnknownAttribute);
  for (const auto& [className, id, attribute] :
       {std::tuple{"CAnalysisActivityState", "AS-1", "logicalname"}, std::tuple{"CAnalysisDecision", "D-1", "Version"},
        std::tuple{"CAnalysisObject", "O-1", "Arguments"}}) {
    SCOPED_TRACE(attribute);
    const Answer answer = Attribute(attribute, Element(className, id));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, unknown);
  }
}

TEST_F(AnalysisActivity, ToolFailuresAreDescribed) {
  const Answer locked = Attribute("IsCheckedOut", Element("CAnalysisAction", "A-2"));
  EXPECT_FALSE(locked.ok);
  EXPECT_EQ(locked.text, Message(kMsgToolCallFailed, "CAnalysisAction") + "\nthe unit is locked");
  const Answer version = Attribute("Version", Element("CAnalysisEvent", "E-2"));
  EXPECT_FALSE(version.ok);
  EXPECT_EQ(version.text, Message(kMsgToolCallFailed, "CAnalysisEvent"));
}

// One related element: its key (the same key, and the cached element, when
// asked again); one the tool does not give is deliberately an empty answer
// (it is absent, nothing failed), and under the legacy setting message 6011
// with the related class, except a
// synchronization's owner, which answers nothing either way.
TEST_F(AnalysisActivity, RelatedElements) {
  struct Case {
    const char* className;
    const char* id;
    const char* attribute;
    std::string key;           // of the element the tool gives
    const char* missing = "";  // else the class of the one it does not give, under the legacy setting
  };
  const Case cases[] = {
      {"CAnalysisEvent", "E-1", "AnalysisAction", Key("CAnalysisAction", "A-1")},
      {"CAnalysisEvent", "E-2", "AnalysisAction", "", "CAnalysisAction"},
      {"CAnalysisObjectFlow", "F-1", "Client", Key("CModelElement", "O-1")},
      {"CAnalysisObjectFlow", "F-1", "Supplier", "", "CModelElement"},
      {"CAnalysisSynchronization", "Y-1", "AnalysisStateMachineOwner", ""},
      {"CAnalysisSynchronization", "Y-1", "Parent", "", "CAnalysisStateVertex"},
  };
  for (const bool legacy : {false, true}) {
    WriteSettings(legacy ? "[Halvern Vorm]\nZeltRTDomainLegacyAnswers=TRUE\n" : "");
    Ask("#Refresh#");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.className) + " " + c.attribute + (legacy ? " (legacy answers)" : ""));
      const bool fails = legacy && *c.missing;
      const std::string element = Element(c.className, c.id);
      for (int time = 0; time < 2; ++time) {
        const Answer answer = Attribute(c.attribute, element);
        EXPECT_EQ(answer.ok, !fails);
        EXPECT_EQ(answer.text, fails ? Message(kMsgCannotMakeElement) + " - " + c.missing : c.key);
      }
    }
  }
  // The action answered is the element a construction of it finds.
  EXPECT_EQ(Attribute("Target", Attribute("AnalysisAction", Element("CAnalysisEvent", "E-1")).text).text, "inlet");
}

// Lists: one key per element in the tool's order, null items passed over,
// a null or empty collection an empty answer, an element listed twice one
// key.
TEST_F(AnalysisActivity, RelatedElementLists) {
  const std::string fill = Element("CAnalysisActivityState", "AS-1");
  struct Case {
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      {"AnalysisActions", Key("CAnalysisAction", "A-1") + "\n" + Key("CAnalysisAction", "A-2")},
      {"AnalysisEntryActions", Key("CAnalysisAction", "A-1")},
      {"AnalysisDoActions", ""},
      {"AnalysisExitActions", ""},
      {"AnalysisActivities", Key("CAnalysisActivityState", "AS-2")},
      {"AllAnalysisActivities", Key("CAnalysisActivityState", "AS-2") + "\n" + Key("CAnalysisActivityState", "AS-1")},
      {"AnalysisDecisions", Key("CAnalysisDecision", "D-1")},
      {"AnalysisSynchronizations", Key("CAnalysisSynchronization", "Y-1")},
      {"AnalysisObjectFlows", Key("CAnalysisObjectFlow", "F-1")},
      {"AnalysisSwimLanes", Key("CAnalysisSwimLane", "L-1")},
      {"AnalysisUserDefinedEvents", Key("CAnalysisEvent", "E-1") + "\n" + Key("CAnalysisEvent", "E-2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Attribute(c.attribute, fill);
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
  EXPECT_EQ(Attribute("AnalysisSwimLanes", Element("CAnalysisDecision", "D-1")).text,
            Key("CAnalysisSwimLane", "L-1") + "\n" + Key("CAnalysisSwimLane", "L-1"));
  EXPECT_EQ(Attribute("AnalysisObjectFlows", Element("CAnalysisObject", "O-1")).text, Key("CAnalysisObjectFlow", "F-1"));
  const Answer none = Attribute("AnalysisObjectFlows", Element("CAnalysisSwimLane", "L-1"));
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.text, "");
}

}  // namespace
}  // namespace vorm::rt::modeltesting
