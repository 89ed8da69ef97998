// The REPEAT editor over a real template and the test domain Shop.
#include <gtest/gtest.h>

#include "base/messageids.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/tests/edit_support.h"

namespace edittest {
namespace {

class RepeatEditorTest : public EditorTest {
 protected:
  int Add(const std::string& script) {
    EditorLauncher launcher;
    int result = -1;
    Edit(kEditorModeAdding, script, [&] { result = launcher.addRepeatCommand(nullptr); });
    return result;
  }
};

TEST_F(RepeatEditorTest, Probe) {
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain>Items\r");
  Select(1, 6);
  auto r = Add("dialog 427\n"
          "  tree 1663 shop Stock\n"
          "  check 1657 on\n"
          "  cell 1666 0 0 Self Heading\n"
          "  cell 1666 0 2 Literal\n"
          "  cell 1666 0 2 Lamp\n"
          "  cell 1669 0 0 Price\n"
          "  cell 1669 0 1\n"
          "  cell 1669 1 0 Heading\n"
          "  cell 1669 1 2\n"
          "  click ok\n");
  EXPECT_EQ(r, 1);
  EXPECT_EQ(Comments(), "");
  EXPECT_EQ(MainText(), "");
}

}  // namespace
}  // namespace edittest
