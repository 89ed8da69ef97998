// The model element's attributes: its texts, the parts of its file path
// (computed on the simple name), its related elements and the nested-class
// walk that stops where the tool's data loops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "rtdomain/messages.h"
#include "rtdomain/modelmembers.h"
#include "rtdomain/tests/modelfixture.h"

namespace vorm::rt::modeltesting {
namespace {

using ::testing::EndsWith;

class ModelAttributes : public ModelTest {};

struct AttributeCase {
  std::string model;
  const char* attribute;
  std::string answer;
};

TEST_F(ModelAttributes, TextsAndPathParts) {
  const AttributeCase cases[] = {
      {kWalks, "Name", "Walks"},
      {kWalks, "UniqueID", "M-0001"},
      {kWalks, "Documentation", "Packages, diagrams and use cases."},
      {kWalks, "Stereotype", "test"},
      {kWalks, "FileName", kWalks},
      {kWalks, "FullName", kWalks},
      {kWalks, "SimpleName", "walks.rtm"},
      {kWalks, "ParentDirectoryPath", kModels + "/"},
      {kWalks, "DriveLetter", ""},  // deliberately: a path here has no drive
      // Deliberately, a "." in a folder name plays no part.
      {kOldPlant, "SimpleName", "Plant.base.rtm"},
      {kOldPlant, "NamePrefix", "Plant"},
      {kOldPlant, "NameMinusExtension", "Plant"},
      {kOldPlant, "Extension", "base.rtm"},
      {kOldPlant, "ParentDirectoryPath", kModels + "/old.models/"},
      // Deliberately, one character before the "." is a name.
      {kOneLetter, "NamePrefix", "P"},
      {kOneLetter, "NameMinusExtension", "P"},
      {kOneLetter, "Extension", "rtm"},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.model + " " + c.attribute);
    const Answer answer = Attribute(c.attribute, ConnectModel(c.model));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, c.answer);
  }
}

TEST_F(ModelAttributes, RelatedElementsBelongToTheModel) {
  const std::string model = ConnectModel(kWalks);
  const std::string prefix = "\\x3e" + kWalks + "\\x3e";
  const AttributeCase cases[] = {
      {kWalks, "Model", model},
      {kWalks, "RootLogicalPackage", "CLogicalPackage" + prefix + "P-0001"},
      {kWalks, "RootUseCaseLogicalPackage", "CLogicalPackage" + prefix + "P-0010"},
      {kWalks, "UseCases", "CUseCase" + prefix + "U-0001"},
  };
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    const Answer answer = Attribute(c.attribute, model);
    EXPECT_TRUE(answer.ok) << answer.text;
    EXPECT_EQ(answer.text, c.answer);
  }
  EXPECT_EQ(Attribute("Name", Attribute("RootLogicalPackage", model).text).text, "Logical View");
}

TEST_F(ModelAttributes, NamesOutsideTheTableAreUnknown) {
  const std::string model = ConnectModel(kWalks);
  for (const char* name : {"name", "Rank", "Generate\\x20Code"}) {
    SCOPED_TRACE(name);
    const Answer answer = Attribute(name, model);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, Message(kMsgUnknownAttribute));
  }
}

// Deliberately, data that loops ends the walk with a failure line rather
// than walking on.
TEST_F(ModelAttributes, NestedClassesThatContainThemselvesEndTheWalk) {
  const Answer answer = Attribute("AllClassesRecursively", ConnectModel(kWalks));
  EXPECT_FALSE(answer.ok);
  EXPECT_THAT(answer.text, EndsWith(Message(kMsgToolDataLoops, "CModel")));
}

}  // namespace
}  // namespace vorm::rt::modeltesting
