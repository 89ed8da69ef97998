// Use cases and use-case diagrams: "#Connect#" by package path and name,
// the use case's attributes and diagram lists, and a use-case diagram that
// answers what a class diagram answers under its own class name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

using ::testing::StartsWith;

class UseCase : public ModelTest {
 protected:
  // EXPECT_TRUE is used because a function that returns a value cannot hold an ASSERT macro. After
  // a failed connect the caller therefore goes on with the failure text as its key.
  static std::string StartPump() {
    const Answer answer = Request("#Connect#", "CUseCase", kWalks, "Use Case View", "Start pump");
    EXPECT_TRUE(answer.ok) << answer.text;
    return answer.text;
  }
};

TEST_F(UseCase, ConnectFindsTheFirstOfThatNameInThePackage) {
  struct Case {
    const char* path;
    const char* name;
    std::string answer;  // the id, or the failure lines
  };
  // Names are matched by case: "Twin" finds U-0002, while "twin" finds nothing. An unknown package
  // path adds a line of its own ahead of the one for the missing object.
  const Case cases[] = {
      {"Use Case View", "Start pump", "U-0001"},
      {"Use Case View", "Twin", "U-0002"},  // the first of two
      {"Use Case View", "twin", Message(kMsgNoUseCaseAtPath, "twin", "Use Case View")},
      {"Use Case View::Nowhere", "Twin",
       Message(kMsgNoPackageAtPath, "Use Case View::Nowhere") + "\n" + Message(kMsgNoToolObject, "CUseCase")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.name);
    const Answer answer = Request("#Connect#", "CUseCase", kWalks, c.path, c.name);
    // The reply picks the branch, not the table. A connect that succeeds where failure was
    // expected still fails the test, because its id is compared with the message lines.
    if (answer.ok) {
      EXPECT_EQ(IdOf(answer.text), c.answer);
    } else {
      // The general line closes each failure, after the specific ones, so the unknown package path
      // yields three lines in all.
      EXPECT_EQ(answer.text, c.answer + "\n" + Message(kMsgCannotMakeElement) + " - CUseCase");
    }
  }
}

TEST_F(UseCase, ConstructOfAnElementThatIsNoUseCaseSaysSo) {
  EXPECT_EQ(IdOf(Request("#Construct#", "CUseCase", kWalks, "U-0003").text), "U-0003");
  // C-0001 is an element of another kind, so the id alone is not enough to construct a use case
  // from it.
  const Answer pump = Request("#Construct#", "CUseCase", kWalks, "C-0001");
  EXPECT_FALSE(pump.ok);
  EXPECT_EQ(pump.text, Message(kMsgNoToolObject, "CUseCase") + "\n" + Message(kMsgCannotMakeElement) + " - CUseCase");
}

TEST_F(UseCase, Attributes) {
  const std::string useCase = StartPump();
  // Replies carry the ">" between the parts of a key as the four characters \x3e, hence the
  // doubled backslash. A full key reads class, model, id, as in CUseCase, kWalks, U-0003.
  const std::string prefix = "\\x3e" + kWalks + "\\x3e";
  struct Case {
    const char* attribute;
    std::string answer;
  };
  const Case cases[] = {
      {"Rank", "1"},
      {"Name", "Start pump"},
      {"SarventReqtGUID", "REQ-7"},
      {"SarventProjectPath", ""},
      {"AnalysisStateMachines", ""},
      {"SuperUseCases", "CUseCase" + prefix + "U-0003"},
      // Of its three diagrams, the one that shows nothing is in neither list.
      {"ClassDiagrams", "CClassDiagram" + prefix + "D-0006"},
      {"UseCaseDiagrams", "CUseCaseDiagram" + prefix + "D-0003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Attribute(c.attribute, useCase);
    // Attributes with nothing to give must still succeed, with an empty text and no failure
    // message.
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
}

class UseCaseDiagram : public ModelTest {};

TEST_F(UseCaseDiagram, AnswersAsAClassDiagramUnderItsOwnName) {
  const std::string path = "Logical View::Control";
  const Answer asClass = Request("#Connect#", "CClassDiagram", kWalks, path, "Operation");
  // Both requests name the same diagram, D-0003; only the class name at the head of the key may
  // differ.
  const Answer asUseCase = Request("#Connect#", "CUseCaseDiagram", kWalks, path, "Operation");
  ASSERT_TRUE(asClass.ok) << asClass.text;
  ASSERT_TRUE(asUseCase.ok) << asUseCase.text;
  EXPECT_EQ(asUseCase.text, "CUseCaseDiagram\\x3e" + kWalks + "\\x3eD-0003");
  EXPECT_EQ(Ask("#GetClass# " + asUseCase.text).text, "CUseCaseDiagram");
  // The two classes are compared with each other, not with fixed texts, so a change to the model
  // file does not disturb this loop as long as both answer alike.
  for (const char* attribute : {"Name", "Documentation", "Visible", "ModelElements", "UniqueID", "UseCases"}) {
    SCOPED_TRACE(attribute);
    EXPECT_EQ(Attribute(attribute, asUseCase.text).text, Attribute(attribute, asClass.text).text);
  }
  const Answer listed = Attribute("UseCaseDiagrams", Request("#Connect#", "CLogicalPackage", kWalks, path).text);
  // The whole reply is compared, so the package must list this one diagram and nothing else.
  EXPECT_EQ(listed.text, asUseCase.text);
}

TEST_F(UseCaseDiagram, ConnectNamesTheDiagramExactly) {
  const Answer answer = Request("#Connect#", "CUseCaseDiagram", kWalks, "Logical View::Control", "operation");
  EXPECT_FALSE(answer.ok);
  // Only the first line is pinned; the newline in the expected prefix requires that more lines
  // follow it.
  EXPECT_THAT(answer.text, StartsWith(Message(kMsgNoDiagramAtPath, "operation", "Logical View::Control") + "\n"));
}

}  // namespace
}  // namespace vorm::rt::modeltesting
