// The command tree model over template documents: items made from the
// commands in document order, merged after one command is added or
// removed, refilled after anything else, and the command operations that
// keep the list's positions in step with the document.
#include <gtest/gtest.h>

#include "base/status.h"
#include "document/commentcommands.h"
#include "document/wordoperation.h"
#include "generator/core/annotationcommand.h"
#include "platform/word/om/application.h"
#include "ui/builder/commandtreemodel.h"
#include "ui/builder/commandtypes.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using vorm::builder::CommandTreeItem;
using vorm::builder::CommandTreeModel;

namespace {


class TreeModelTest : public BuilderTest {
 protected:
  // OPEN shop, then MASTER/REPEAT r holding a DISPLAY, then the ends.
  void BuildTemplate() {
    Build("<OPEN|" + std::string(kOpenStore) + ">\r<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock +
          ">r <DISPLAY|" + kShowTitle + ">x<ENDDISP|" + kShowTitle + ">\r<ENDREP|" + kRepeatStock + "><ENDMAST|" +
          kMasterStock + ">\r");
  }
  // "type:removed" of every item of a pass.
  std::string Pass(bool merge) {
    std::string out;
    if (merge ? !model.beginMerge() : !model.beginItems()) return "none";
    for (CommandTreeItem* item = merge ? model.nextMergedItem() : model.nextItem(); item != nullptr;
         item = merge ? model.nextMergedItem() : model.nextItem()) {
      EXPECT_FALSE(item->text.isEmpty());
      out += std::to_string(item->type) + (item->removed ? "x" : "") + " ";
    }
    return out;
  }

  CommandTreeModel model;
};

TEST_F(TreeModelTest, ItemsFollowTheDocumentAndMasterEndsAndDisplayEndsMakeNone) {
  BuildTemplate();
  EXPECT_EQ(Pass(false), "none") << "nothing read yet";
  EXPECT_EQ(model.rebuild(), 1);
  EXPECT_EQ(Pass(false), "0 3 1 4 ");
  const auto& items = model.items();
  auto it = items.begin();
  EXPECT_TRUE((*it)->command->isOpen());
  ++it;
  EXPECT_TRUE((*it)->command->isRepeat()) << "the REPEAT item stands for the REPEAT, not its MASTER";
  EXPECT_FALSE((*it)->invalid);
  EXPECT_TRUE(model.isNameUsed("shop"));
  EXPECT_TRUE(model.isNameUsed("r"));
  EXPECT_FALSE(model.isNameUsed("b"));
}

TEST_F(TreeModelTest, OneCommandAddedOrRemovedIsMergedAnythingElseRefills) {
  BuildTemplate();
  ASSERT_EQ(model.rebuild(), 1);
  Pass(false);

  // An OPEN added in the document behind the first one.
  {
    VormStatus status;
    WordOperation bracket;
    InsertCommandComment(status, 1, 0, false, kOpenBook);
  }
  EXPECT_EQ(model.rebuild(), 0);
  EXPECT_EQ(Pass(true), "0 0 3 1 4 ");
  auto second = std::next(model.items().begin());
  EXPECT_EQ(std::string((*second)->command->text()), kOpenBook);

  // Removed again: its item is marked, then leaves the list after the merge.
  {
    VormStatus status;
    WordOperation bracket;
    Select(1, 2);
    Sel()->Delete();
  }
  EXPECT_EQ(model.rebuild(), 0);
  EXPECT_EQ(Pass(true), "0 0x 3 1 4 ");
  EXPECT_EQ(model.items().size(), 4u);

  // A changed text cannot be merged.
  {
    VormStatus status;
    SetCommentTextAt(status, 0, kOpenBook);
  }
  EXPECT_EQ(model.rebuild(), 1);
  EXPECT_EQ(Pass(false), "0 3 1 4 ");
}

TEST_F(TreeModelTest, WrittenAndDeletedCommandsKeepTheListInStepWithTheDocument) {
  BuildTemplate();
  ASSERT_EQ(model.rebuild(), 1);
  Pass(false);
  AnnotationCommand* open = model.items().front()->command;
  CommandTreeItem* made = model.insertCommand(open, false, kOpenBook, vorm::builder::kItemOpen);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, 0);
  EXPECT_EQ(model.items().size(), 5u);
  EXPECT_EQ(std::next(model.items().begin())->get(), made) << "in document order";
  // The list's positions are the document's: reading it again changes none.
  std::vector<int> kept;
  for (AnnotationCommand* e = model.commands()->head(); e != nullptr; e = e->next) kept.push_back(e->position);
  EXPECT_EQ(model.rebuild(), 0);
  std::vector<int> read;
  for (AnnotationCommand* e = model.commands()->head(); e != nullptr; e = e->next) read.push_back(e->position);
  EXPECT_EQ(kept, read);

  Pass(true);
  editors.confirm = 1;
  bool contentRemoved = false;
  AnnotationCommand* repeat = std::next(model.items().begin(), 2)->get()->command;
  ASSERT_TRUE(repeat->isRepeat());
  ASSERT_TRUE(model.deleteCommand(repeat, contentRemoved));
  EXPECT_TRUE(contentRemoved);
  kept.clear();
  for (AnnotationCommand* e = model.commands()->head(); e != nullptr; e = e->next) kept.push_back(e->position);
  model.rebuild();
  read.clear();
  for (AnnotationCommand* e = model.commands()->head(); e != nullptr; e = e->next) read.push_back(e->position);
  EXPECT_EQ(kept, read);
  EXPECT_EQ(read.size(), 2u);
}

}  // namespace
