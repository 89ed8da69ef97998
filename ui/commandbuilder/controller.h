// The controller of the command-builder window of one document (a
// template). It makes and shows the frame, owns the document's command tree
// model and the schema list, handles every command of the window (the frame
// offers each one here first) and answers the command-state queries, keeps
// the schema list in step with the tree's selection, and makes new OPEN,
// DISPLAY and REPEAT commands from list entries. The registry of the
// windows (registry.h) makes, owns and deletes controllers.
//
// Word's user-interface thread only. Failures are shown to the user as
// they happen (a domain or class of an entry not found, a command that
// cannot be written, a window that cannot be set up); the word processor's
// failures go up as _com_error to the command that called in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/vormstring.h"
#include "domains/class.h"
#include "platform/mfc/cmdtarget.h"

class AnnotationCommand;

namespace vorm::builder {
class CommandTreeModel;
class SchemaListModel;
struct CommandTreeItem;
struct SchemaListEntry;
class TVEditFormView;
class TVListFormView;
class TVTreeFormView;
}  // namespace vorm::builder

namespace vorm::commandbuilder {

class CommandBuilderRegistry;
class SubclassChooserDialog;
class TVMainFrame;

class CommandBuilderController : public CCmdTarget {
 public:
  // For the active document; `owner` is told when the window closes.
  explicit CommandBuilderController(CommandBuilderRegistry* owner);
  ~CommandBuilderController() override;
  CommandBuilderController(const CommandBuilderController&) = delete;
  CommandBuilderController& operator=(const CommandBuilderController&) = delete;

  // Show command 0 (hide) or 7 (minimise): applied to a visible window, 1.
  // Any other: the window made when there is none, filled, captioned,
  // shown and made active; 0 (also when it could not be made, after the
  // message).
  int open(int showCommand);
  bool isWindowVisible() const;
  // The frame's activation from outside: non-zero when another document's
  // window came up instead (the frame then skips its own activation).
  int onFrameActivate();
  int onFrameDeactivate() { return 0; }
  // The visible window was closed: the registry deletes this controller.
  int onFrameClose();
  void setFrame(TVMainFrame* frame);
  TVMainFrame* frame() const { return frame_; }
  // Reads the document again and refills the list (domains were refreshed).
  void refreshFromDocument();
  // The document is read again when the window is next activated.
  void markStale() { stale_ = true; }

  // The document: its full name identifies it, its name is in the caption.
  const VormString& documentName() const { return documentName_; }
  const VormString& documentFullName() const { return documentFullName_; }
  const VormString& title() const { return title_; }
  vorm::builder::CommandTreeModel& commandTree() { return *commandTree_; }
  vorm::builder::SchemaListModel& schemaList() { return *schemaList_; }
  // The relation names navigated into from the listed source.
  const std::vector<VormString>& listPath() const { return listPath_; }
  // Whether command `id` can run now (the window's command states).
  bool canRun(UINT id);

 private:
  bool setUpFrame();
  void showCaption();
  void rebuild();
  void fillTree();
  void mergeTree();
  void showCommandAtCursor();
  void selectCurrentCommand();
  void refreshList();
  vorm::builder::CommandTreeItem* sourceItem();
  // The class and name of the source the list shows; false when none.
  bool listedSource(VormClass& cls, VormString& name);
  AnnotationCommand* selectedEntry();

  void insertNew(int type);
  void editSelected(int mode);
  void deleteSelected();
  void useListEntry();
  void drop();
  void up();
  void refreshCommand();
  void report();
  void exportTree();
  void help();
  void expandAll();
  void about();

  vorm::builder::CommandTreeItem* commandFromEntry(const vorm::builder::SchemaListEntry& entry);
  VormString makeOpen(const vorm::builder::SchemaListEntry& entry);
  VormString makeDisplay(const VormString& reference);
  VormString makeRepeat(const VormString& reference);
  VormClass chooseSubclass(const VormClass& cls, const VormString& relationName);

  bool treeReady() const;
  bool treeHasSelection() const;
  bool treeHasItems() const;

  CommandBuilderRegistry* owner_;
  TVMainFrame* frame_ = nullptr;
  VormString title_;
  VormString documentName_;
  VormString documentFullName_;
  vorm::builder::TVTreeFormView* treeView_ = nullptr;
  vorm::builder::TVListFormView* listView_ = nullptr;
  vorm::builder::TVEditFormView* editView_ = nullptr;
  std::unique_ptr<vorm::builder::SchemaListModel> schemaList_;
  std::unique_ptr<vorm::builder::CommandTreeModel> commandTree_;
  std::unique_ptr<SubclassChooserDialog> subclassDialog_;
  VormString listKey_;
  std::vector<VormString> listPath_;
  bool stale_ = false;
};

// The window of the frame opened last; null when none (the add-in's
// shut-down destroys it).
HWND CommandBuilderWindow();

// Forgets the process-wide state. For tests.
void ResetCommandBuilderState();

}  // namespace vorm::commandbuilder
