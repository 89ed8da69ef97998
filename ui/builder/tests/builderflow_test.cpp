// The command builder's model and tree pane together over a template
// document: the tree is built from the template's commands, a command
// written next to the selection appears in the tree and in the document,
// and a drop moves the command in the document too.
#include <gtest/gtest.h>

#include "generator/core/annotationcommand.h"
#include "platform/word/om/application.h"
#include "ui/builder/commandtreemodel.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/commandtypes.h"
#include "ui/builder/tests/builder_support.h"

using namespace buildertest;
using namespace vorm::builder;

namespace {


TEST_F(BuilderTest, TheTreeShowsTheTemplateTakesNewCommandsAndMovesThemInTheDocument) {
  Build("<OPEN|" + std::string(kOpenStore) + ">\r<MASTER|" + kMasterStock + "><REPEAT|" + kRepeatStock + ">r <DISPLAY|" +
        kShowTitle + ">x<ENDDISP|" + kShowTitle + ">\r<ENDREP|" + kRepeatStock + "><ENDMAST|" + kMasterStock + ">\r");
  Frame frame;
  auto* view = new TVTreeFormView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &frame, 1));
  view->initView();
  view->setFrame(&frame);
  CommandTreeModel model;

  ASSERT_EQ(model.rebuild(), 1);
  view->deleteAllItems();
  ASSERT_TRUE(model.beginItems());
  for (CommandTreeItem* item = model.nextItem(); item != nullptr; item = model.nextItem()) view->appendItem(item);
  view->tree().refreshValidity();
  const std::string shown = view->treeAsText();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 3) << shown;
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\t'), 1) << "the DISPLAY inside the REPEAT: " << shown;

  // A second OPEN written after the first, shown next to it.
  CommandTreeItem* first = model.items().front().get();
  view->tree().SelectItem(first->treeHandle);
  CommandTreeItem* made = model.insertCommand(first->command, view->insertsInside(), kOpenBook, kItemOpen);
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(view->insertNewItem(made));
  EXPECT_EQ(view->tree().GetPrevSiblingItem(made->treeHandle), first->treeHandle);
  EXPECT_EQ(model.rebuild(), 0) << "the tree already matches the document";

  // Moved before the first OPEN in the document, then merged.
  model.moveCommand(made->command, first->command, false);
  EXPECT_EQ(Comments().rfind(std::string("[OPEN1]=") + kOpenBook, 0), 0u) << Comments();
  EXPECT_EQ(model.rebuild(), 1) << "a reorder is no single insertion or deletion";
  view->DestroyWindow();
}

}  // namespace
