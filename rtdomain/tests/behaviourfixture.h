// What the behaviour tests share: their model, a case of one attribute of
// one constructed element, and the keys their replies give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtdomain/protocol.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {

inline const std::string kBehaviour = kModels + "/behaviour.rtm";

// One attribute of the element "#Construct#" makes for an id, and its reply.
struct AttributeCase {
  const char* className;
  const char* id;
  const char* attribute;
  bool ok;
  std::string answer;
};

// Each case: "#Construct#" of the class for the id, then the attribute of the key.
class Behaviour : public ModelTest {
 protected:
  // The key a reply gives for the element of that class and id of `model`.
  static std::string Key(const std::string& className, const std::string& id, const std::string& model = kBehaviour) {
    return EscapeResultText(className + ">" + model + ">" + id);
  }
  // "#Construct#" of the class for the tool element of that id: its key.
  static std::string Make(const std::string& className, const std::string& id) {
    const Answer answer = Request("#Construct#", className, kBehaviour, id);
    EXPECT_TRUE(answer.ok) << className << " " << id << ": " << answer.text;
    return answer.text;
  }
  static void ExpectAnswers(const std::vector<AttributeCase>& cases) {
    for (const AttributeCase& c : cases) {
      SCOPED_TRACE(std::string(c.className) + " " + c.id + " " + c.attribute);
      const Answer answer = Attribute(c.attribute, Request("#Construct#", c.className, kBehaviour, c.id).text);
      EXPECT_EQ(answer.ok, c.ok) << answer.text;
      EXPECT_EQ(answer.text, c.answer);
    }
  }
};

}  // namespace vorm::rt::modeltesting
