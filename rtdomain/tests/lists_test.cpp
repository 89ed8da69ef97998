// Lists of related elements whose second item fails: each list form answers
// its first item, then the failure lines of the second, and ends there (the
// third item, good, is not answered), and the reply is a failure.
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

const std::string kModel = kModels + "/lists.rtm";

std::string Key(const std::string& className, const std::string& id) {
  return className + "\\x3e" + kModel + "\\x3e" + id;
}

class Lists : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ConnectModel(kModel);
  }
  static std::string Built(const std::string& className, const std::string& id) {
    const Answer answer = Request("#Construct#", className, kModel, id);
    EXPECT_TRUE(answer.ok) << className << " " << id << ": " << answer.text;
    return answer.text;
  }
};

// On purpose every list ends at its failed item, "ModelElements" and the
// lists of mixed classes too, which older versions walked on (answering
// nothing more, the reply having failed).
TEST_F(Lists, AListEndsAtItsFailedItem) {
  struct Case {
    const char* className;
    const char* id;
    const char* attribute;
    std::string first;    // the first item's line, or the start of it
    std::string failure;  // the second item's lines
  };
  const Case cases[] = {
      // Related elements of one class: the second property's name cannot be read.
      {"CClass", "C-1", "Properties", "CProperty",
       Lines({Message(kMsgToolCallFailed, "CProperty"), "The property cannot be read"})},
      {"CClass", "C-1", "AllProperties", "CProperty",
       Lines({Message(kMsgToolCallFailed, "CProperty"), "The property cannot be read"})},
      // The second document's location, its identifier, cannot be read.
      {"CClass", "C-1", "ExternalDocuments", "CExternalDocument", "The location cannot be read"},
      // Elements of mixed classes: the second item's kind cannot be read.
      {"CClassDiagram", "D-1", "Classes", Key("CClass", "C-1"),
       Lines({Message(kMsgToolCallFailed, "CClassDiagram"), "The kind cannot be read"})},
      {"CClassDiagram", "D-1", "ModelElements", Key("CClass", "C-1"),
       Lines({Message(kMsgToolCallFailed, "CClassDiagram"), "The kind cannot be read"})},
      {"CCollaboration", "CO-1", "ClassifierRoles", Key("CClassifierRole", "CR-1"),
       Lines({Message(kMsgToolCallFailed, "CCollaboration"), "The role cannot be read"})},
      // Related elements of one class of the state machines: the second item
      // is a class, which no message, port or signal element takes.
      {"CCoregion", "CG-1", "Messages", Key("CMessage", "MS-1"), Message(kMsgNoToolObject, "CMessage")},
      {"CEventGuard", "EG-1", "Ports", Key("CPort", "PO-1"), Message(kMsgNoToolObject, "CPort")},
      {"CEventGuard", "EG-1", "Signals", Key("CSignal", "SG-1"), Message(kMsgNoToolObject, "CSignal")},
      {"CTrigger", "EG-1", "Ports", Key("CPort", "PO-1"), Message(kMsgNoToolObject, "CPort")},
      {"CTrigger", "EG-1", "Signals", Key("CSignal", "SG-1"), Message(kMsgNoToolObject, "CSignal")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, Built(c.className, c.id));
    EXPECT_FALSE(answer.ok);
    const size_t end = answer.text.find('\n');
    ASSERT_NE(end, std::string::npos) << answer.text;
    EXPECT_EQ(answer.text.rfind(c.first, 0), 0u) << answer.text;
    // Nothing of the third item follows the failure.
    EXPECT_EQ(answer.text.substr(end + 1), c.failure);
  }
}

}  // namespace
}  // namespace vorm::rt::modeltesting
