// The data side of the command builder's window for one document: the
// template's commands read from its comments into a paired command list,
// turned into an ordered list of tree items with their readable texts, and,
// after the document changed, compared with the items the tree shows so that
// small changes are merged instead of refilling the tree. The window's
// command operations go through the comment editor, and the positions
// recorded in the list follow each change.
//
// Failures: an end mark first in the document (message 40159) or an end
// whose start item cannot be found (40189) are shown when the item at the
// cursor is sought; a command that does not build gets an item all the
// same, marked invalid. When the comment editor declines an operation, the
// lists stay as they are. The word processor's failures go up as _com_error.
#pragma once

#include <list>
#include <memory>

#include "base/vormstring.h"
#include "ui/builder/commandcommenteditor.h"
#include "ui/builder/commandtreeitem.h"
#include "ui/builder/pairedcommandlist.h"

namespace vorm::builder {

class CommandTreeModel {
 public:
  using Items = std::list<std::unique_ptr<CommandTreeItem>>;

  CommandTreeModel();
  ~CommandTreeModel();
  CommandTreeModel(const CommandTreeModel&) = delete;
  CommandTreeModel& operator=(const CommandTreeModel&) = delete;

  // Reads the document's commands again; 1 when the tree must be refilled
  // from scratch, 0 when the changes can be merged.
  int rebuild();
  // The item pass: false without commands; then the items in document
  // order, null at the end.
  bool beginItems();
  CommandTreeItem* nextItem();
  // The merge pass over the kept items (removed ones included, so the view
  // can take their tree items away); null at the end, when the removed
  // items leave the list.
  bool beginMerge();
  CommandTreeItem* nextMergedItem();

  // The item of the command around the Word cursor; `behindEnd` when the
  // cursor lies behind the end of that item's region.
  bool findItemAtCursor(CommandTreeItem*& item, bool& behindEnd);
  // Selects the entry's command in the document (null: the first command).
  void selectCommand(AnnotationCommand* entry);
  // The item for the entry: `item` renewed, or a new item in the list.
  CommandTreeItem* refreshItem(AnnotationCommand* entry, CommandTreeItem* item);

  CommandTreeItem* insertCommand(AnnotationCommand* selected, bool inside, const VormString& text, int type);
  CommandTreeItem* createCommand(AnnotationCommand* selected, bool inside, int type);
  bool editCommand(AnnotationCommand* entry, int mode);
  // `contentRemoved` tells the tree whether the region's content went too.
  bool deleteCommand(AnnotationCommand* entry, bool& contentRemoved);
  void moveCommand(AnnotationCommand* dropped, AnnotationCommand* target, bool below);

  // True when an OPEN, or a REPEAT right after a MASTER, defines the name.
  bool isNameUsed(const VormString& name);
  VormString reportText() const;
  bool hasCommands() const { return commands_ && commands_->count() > 0; }
  PairedCommandList* commands() { return commands_.get(); }
  const Items& items() const { return items_; }
  CommandCommentEditor& editor() { return *editor_; }

 private:
  // The item of the current entry, the list moved on to where the next
  // item's entry may begin.
  std::unique_ptr<CommandTreeItem> makeItem();
  // The next item with a text from the current entry on; null at the end.
  std::unique_ptr<CommandTreeItem> takeNextItem();
  AnnotationCommand* anchorFor(AnnotationCommand* selected, bool inside, int type);
  void takeNewEntries(int type);
  CommandTreeItem* newItemFor(AnnotationCommand* entry);
  void forgetGoneEntries();
  int compareWith(Items& fresh);

  AnnotationCommand* savedEntry_ = nullptr;
  Items items_;
  Items::iterator mergeCursor_;
  std::unique_ptr<PairedCommandList> commands_;
  std::unique_ptr<CommandCommentEditor> editor_;
  AnnotationCommand* lastNewStart_ = nullptr;
};

}  // namespace vorm::builder
