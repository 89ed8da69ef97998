// Tool properties against the modelling tool of ours: a construction finds
// the property by its owner, the tool and its name (or says it cannot),
// its key is the construction's arguments and the owner's answer gives the
// same one, and the six attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/messages.h"
#include "rtdomain/registry.h"
#include "rtdomain/tests/toolfixture.h"

namespace vorm::rt::testing {
namespace {

class RtProperty : public RtToolTest {
 protected:
  // The key of Pump's "Generate Code" of the tool Code-Gen.
  static std::string PumpGenerate() {
    return "CProperty\\x3e" + Model() + "\\x3eC-0100\\x3eCClass\\x3eCode-Gen\\x3eGenerate\\x20Code";
  }
  static Reply Construct(const std::string& arguments) {
    return Ask("#Construct# CProperty " + Model() + " " + arguments);
  }
};


TEST_F(RtProperty, ConstructionFindsThePropertyByOwnerToolAndName) {
  const std::string unbound = Message(kMsgNoToolObject, "CProperty") + "\n";
  // The model gives no association list: a failed call, not a missing owner.
  const std::string failedCall = Message(kMsgToolCallFailed, "CProperty") + "\n";
  const struct {
    const char* arguments;
    std::string value;  // the property's Value, or the failure the reply begins with
    bool found;
  } cases[] = {
      {"C-0100 CClass Code-Gen Generate\\x20Code", "True", true},
      {"C-0100 CClass Doc-Gen Generate\\x20Code", "False", true},  // one name, another tool
      {"C-0100 CClass Code-Gen Layout", "compact", true},
      // In the operations of the classes in turn: a null class and one
      // without operations are passed over.
      {"O-0101 COperation Code-Gen Generate\\x20Code", "Inline", true},
      {"U-0100 CUseCase Code-Gen Generate\\x20Code", "Never", true},
      {"C-0100 CClass Code-Gen Nope", unbound, false},
      {"C-0100 CClass code-gen Generate\\x20Code", unbound, false},  // case counts
      {"C-0102 CClass Code-Gen Generate\\x20Code", unbound, false},  // no properties
      {"C-9999 CClass Code-Gen Generate\\x20Code", unbound, false},
      {"O-0101 CClass Code-Gen Generate\\x20Code", unbound, false},  // not a class
      {"C-0100 CModel Code-Gen Generate\\x20Code", unbound, false},  // owner classes that take none
      {"C-0100 CCapsule Code-Gen Generate\\x20Code", unbound, false},
      {"A-0100 CAssociation Code-Gen Generate\\x20Code", failedCall, false},
  };
  for (const auto& c : cases) {
    const Reply reply = Construct(c.arguments);
    if (!c.found) {
      EXPECT_FALSE(reply.ok()) << c.arguments << ": " << reply.text;
      EXPECT_EQ(reply.text.rfind(c.value, 0), 0u) << c.arguments << ": " << reply.text;
      continue;
    }
    ASSERT_TRUE(reply.ok()) << c.arguments << ": " << reply.text;
    EXPECT_EQ(Ask("Value " + reply.text.substr(0, reply.text.size() - 1)).text, c.value + "\n") << c.arguments;
  }
}

TEST_F(RtProperty, TheKeyIsTheConstructionsArgumentsAndTheOwnersAnswerGivesIt) {
  const Reply made = Construct("C-0100 CClass Code-Gen Generate\\x20Code");
  ASSERT_TRUE(made.ok()) << made.text;
  EXPECT_EQ(made.text, PumpGenerate() + "\n");
  EXPECT_EQ(Ask("#Decompose# " + PumpGenerate()).text, Model() + "\nC-0100\nCClass\nCode-Gen\nGenerate\\x20Code\n");

  // The owner was made once for both constructions, and lists the property
  // under the same key.
  ASSERT_TRUE(Construct("C-0100 CClass Code-Gen Layout").ok());
  const std::string owner = "CClass\\x3e" + Model() + "\\x3eC-0100";
  EXPECT_TRUE(ElementCache::Contains("CClass>" + CachedModel() + ">C-0100"));
  const Reply listed = Ask("AllProperties " + owner);
  ASSERT_TRUE(listed.ok()) << listed.text;
  const std::vector<std::string> lines = Lines(listed.text);
  ASSERT_EQ(lines.size(), 3u) << listed.text;
  EXPECT_EQ(lines[0], PumpGenerate());
  EXPECT_EQ(lines[1], "CProperty\\x3e" + Model() + "\\x3eC-0100\\x3eCClass\\x3eDoc-Gen\\x3eGenerate\\x20Code");
}

TEST_F(RtProperty, AttributesAnswerThePropertysTexts) {
  ASSERT_TRUE(Construct("C-0100 CClass Code-Gen Generate\\x20Code").ok());
  const Reply layout = Construct("C-0100 CClass Code-Gen Layout");
  ASSERT_TRUE(layout.ok()) << layout.text;
  const std::string layoutKey = layout.text.substr(0, layout.text.size() - 1);
  const struct {
    const std::string& key;
    const char* attribute;
    const char* text;
  } cases[] = {
      {PumpGenerate(), "ToolName", "Code-Gen"},  {PumpGenerate(), "Name", "Generate Code"},
      {PumpGenerate(), "Value", "True"},         {PumpGenerate(), "Type", "Boolean"},
      {PumpGenerate(), "PropertyType", "Default"}, {PumpGenerate(), "IsStructured", "False"},
      {layoutKey, "IsStructured", "True"},      {layoutKey, "Type", ""},
  };
  for (const auto& c : cases) {
    const Reply reply = Ask(std::string(c.attribute) + " " + c.key);
    EXPECT_TRUE(reply.ok()) << c.key << " " << c.attribute << ": " << reply.text;
    EXPECT_EQ(reply.text, std::string(c.text) + "\n") << c.key << " " << c.attribute;
  }
  const Reply display = Ask("#Display# " + PumpGenerate());
  EXPECT_FALSE(display.ok());
  EXPECT_EQ(display.text, Message(kMsgCannotShowInTool) + "\n");
}

}  // namespace
}  // namespace vorm::rt::testing
