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
using doctest::ScriptDialogs;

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
  // Deliberate: in document order, not appended at the end of the list.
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

// The item the cursor stands in: the command at or after it when it is
// before the first, a REPEAT whose mark it is at, else the command before
// it; a DISPLAY's when it is inside its value (the cursor then moves behind
// the value), the REPEAT's when it is behind that REPEAT's end (the cursor
// one further when it was just behind the end).
TEST_F(TreeModelTest, TheItemAtTheCursorIsTheCommandItStandsIn) {
  // OPEN at 0, MASTER 2, REPEAT 3, "r " 4-5, DISPLAY 6, "x" 7, ENDDISP 8,
  // ENDREP 10, ENDMAST 11.
  BuildTemplate();
  ASSERT_EQ(model.rebuild(), 1);
  Pass(false);
  struct Case {
    long cursor;
    int type;  // -1: none found
    bool behindEnd;
    long cursorAfter;
  } cases[] = {
      {0, vorm::builder::kItemOpen, false, 0},     {2, vorm::builder::kItemOpen, false, 2},
      {3, vorm::builder::kItemRepeat, false, 3},   {5, vorm::builder::kItemRepeat, false, 5},
      {7, vorm::builder::kItemDisplay, false, 9},  {9, vorm::builder::kItemDisplay, false, 9},
      {11, vorm::builder::kItemRepeat, true, 12},  {12, vorm::builder::kItemRepeat, true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    Select(c.cursor, c.cursor);
    CommandTreeItem* found = nullptr;
    bool behindEnd = false;
    ASSERT_TRUE(model.findItemAtCursor(found, behindEnd));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->type, c.type);
    EXPECT_EQ(behindEnd, c.behindEnd);
    EXPECT_EQ(Selected().first, c.cursorAfter);
  }
}

// Commands whose items are marked removed (gone from the document, not yet
// merged away) count for nothing: when the first item left is an end, or
// an end before the cursor has lost its start, no item is found and the
// user is told why.
TEST_F(TreeModelTest, NoItemIsFoundForAnEndFirstOrAnEndWithoutItsStart) {
  const struct {
    int removed;  // the first items marked removed
    const char* message;
  } cases[] = {{3, "M40159"}, {2, "M40189"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    BuildTemplate();
    const bool refilled = model.rebuild() == 1;
    Pass(!refilled);
    ASSERT_EQ(model.items().size(), 4u);
    // Only the REPEAT's start (and, first, the commands before it) removed.
    int index = 0;
    for (const auto& item : model.items())
      if (index++ < 3) item->removed = c.removed == 3 || item->type == vorm::builder::kItemRepeat;
    Select(11, 11);
    auto driver = ScriptDialogs(std::string("messagebox ok text \"") + c.message + "\"\n");
    CommandTreeItem* found = nullptr;
    bool behindEnd = false;
    EXPECT_FALSE(model.findItemAtCursor(found, behindEnd));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(driver->RemainingAnswers(), 0u) << driver->TranscriptText();
    for (const auto& item : model.items()) item->removed = false;
  }
}

}  // namespace
