// The builder's own editors over a template: the window's New LIMIT, New
// REPEAT, New OMIT and New OTHERWISE wrap the selection in commands written
// by the real editors, and the template's comments read back as those
// commands.
#include <gtest/gtest.h>

#include <string>

#include "base/resources.h"
#include "document/wordoperation.h"
#include "edit/context/commandtextstore.h"
#include "platform/mfc/framedriver.h"
#include "platform/testsupport/test_dialogs.h"
#include "platform/win/dialogdriver.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/tests/builder_support.h"
#include "ui/commandbuilder/controller.h"
#include "ui/commandbuilder/launchereditors.h"
#include "ui/commandbuilder/mainframe.h"
#include "ui/commandbuilder/registry.h"

namespace {

using namespace buildertest;
using vorm::commandbuilder::BuilderEditors;

class BuilderEditorsTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The editors' messages as the user reads them.
    ASSERT_TRUE(vorm::base::LoadResourceStrings(VORM_SOURCE_DIR "/home/domains/vorm.rsc"));
  }
  void TearDown() override {
    vorm::commandbuilder::ReleaseCommandBuilders();
    BuilderTest::TearDown();
  }
  // Runs one of the builder's editors as adding, with its dialog scripted.
  int Add(const std::string& script, int (vorm::commandbuilder::LauncherEditors::*add)()) {
    auto driver = vorm::testing::ScriptDialogs(script);
    SetEditorMode(kEditorModeAdding);
    int result = -1;
    {
      WordOperation operation(false, false);
      result = (BuilderEditors().*add)();
      operation.end(false, false);
    }
    SetEditorMode(kEditorModeIdle);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    return result;
  }
};

TEST_F(BuilderEditorsTest, NewLimitAndNewRepeatWrapTheSelectionInCommandsOfTheRealEditors) {
  Build("<OPEN|C:p:Shop:Person:Name=^SAnn>Report\r");
  Select(1, 7);
  EXPECT_EQ(Add("dialog 429\n"
                "  set 1665 adult\n"
                "  cell 1666 0 0 Self Age\n"
                "  cell 1666 0 1 \">=\"\n"
                "  cell 1666 0 2 Literal\n"
                "  cell 1666 0 2 18\n"
                "  click ok\n",
                &vorm::commandbuilder::LauncherEditors::addLimitCommand),
            1);
  const std::string limit = "S:adult:Shop:Person:p:Shop:Person::>=A:Shop:Person::Age:N18.000";
  EXPECT_NE(Comments().find("=" + limit), std::string::npos) << Comments();
  EXPECT_NE(Comments().find("[ENDLIM"), std::string::npos) << Comments();

  Build("<OPEN|C:p:Shop:Person:Name=^SAnn>Books\r");
  Select(1, 6);
  EXPECT_EQ(Add("dialog 427\n  tree 1663 p Books\n  set 1665 book\n  click ok\n",
                &vorm::commandbuilder::LauncherEditors::addRepeatCommand),
            1);
  EXPECT_NE(Comments().find("=R:book:Shop:Book:p:Shop:Person:N=Books:"), std::string::npos) << Comments();
  EXPECT_NE(Comments().find("=M:book:Shop:Book:p:Shop:Person:N=Books:"), std::string::npos) << Comments();
}

// From the tree's menu over a REPEAT: an OMIT wraps its MASTER region, an
// OTHERWISE follows it; both name the REPEAT, and no dialog is asked.
TEST_F(BuilderEditorsTest, NewOmitAndNewOtherwiseFromTheTreesMenuAreWrittenForTheRepeat) {
  using namespace vorm::commandbuilder;
  struct Case {
    UINT command;
    const char* limit;
    const char* text;  // the OMIT keeps the blank the builder put before the MASTER
  } cases[] = {
      {kCmdNewOmit, "S:Omit_r:Shop:Book:r:Shop:Book:..OMIT", "{C}/{C} {C}{C}r/{C}{C}/{C}/after//"},
      {kCmdNewOtherwise, "S:Otherwise_r:Shop:Book:r:Shop:Book:..OTHERWISE", "{C}/{C}{C}r/{C}{C}{C}{C}//after//"},
  };
  vorm::builder::SetCommandBuilderEditors(&BuilderEditors());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    ResetCommandBuilderState();
    Word::_DocumentPtr document =
        Build("<OPEN|" + std::string(kOpenStore) + ">\r<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock +
              ">r\r<ENDREP|" + kRepeatStock + "><ENDMAST|" + kMasterStock + ">\rafter\r");
    _variant_t attached("vorm.dot");
    document->PutAttachedTemplate(&attached);
    CommandBuilderController* window = CommandBuilders().openForActiveDocument();
    ASSERT_NE(window, nullptr);
    vorm::builder::CommandTreeCtrl& tree = window->frame()->treeView()->tree();
    const std::string repeat = vorm::win::Quote(tree.GetItemText(tree.GetNextSiblingItem(tree.GetRootItem())));
    auto dialogs = vorm::testing::ScriptDialogs("dialog 131\n  rclick 1663 " + repeat + "\n  menu " +
                                                std::to_string(c.command) + "\n  click cancel\n");
    vorm::mfc::DriveFrame(*window->frame());
    EXPECT_EQ(dialogs->RemainingAnswers(), 0u) << dialogs->TranscriptText();
    EXPECT_NE(Comments().find(std::string("=") + c.limit), std::string::npos) << Comments();
    EXPECT_NE(Comments().find("[ENDLIM"), std::string::npos) << Comments();
    EXPECT_EQ(MainText(), c.text);
    ReleaseCommandBuilders();
  }
}

}  // namespace
