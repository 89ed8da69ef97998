// The command-builder window's frame: a modeless top-level window with a
// toolbar, a status bar and three panes in two flat splitters (the command
// tree left, the schema list right, the edit pane along the bottom). It
// hands every command and every command-state query to its controller
// before any standard routing; the controller decides what a command does,
// gives the frame its caption and shows and hides it.
//
// Activating the frame from outside its own windows (re)aims the thread's
// hooks at its bars (framehooks.h) and tells the controller. Closing a
// visible frame asks the controller to go (which destroys the frame);
// closing a hidden one only destroys its window. The frame object deletes
// itself when its window is destroyed and tells the controller so.
//
// Failures: a bar, splitter or pane that cannot be created fails the
// window's creation; a pane that cannot be set up makes `initPanes` show
// its message and answer false.
#pragma once

#include "platform/mfc/frame.h"
#include "ui/commandbuilder/flatsplitter.h"

namespace vorm::builder {
class TVEditFormView;
class TVListFormView;
class TVTreeFormView;
}  // namespace vorm::builder

namespace vorm::commandbuilder {

class CommandBuilderController;

// The window's resource: its menu, toolbar and title.
inline constexpr UINT kCommandBuilderResource = 131;

// The command ids of the window's menu, toolbar and panes.
enum CommandBuilderCommand : UINT {
  kCmdNewOpen = 32000,
  kCmdNewDisplay = 32001,
  kCmdNewRepeat = 32002,
  kCmdNewLimit = 32003,
  kCmdNewOmit = 32004,
  kCmdNewOtherwise = 32005,
  kCmdEdit = 32010,
  kCmdDelete = 32011,
  kCmdUseListEntry = 32835,
  kCmdCopy = 32837,
  kCmdTreeSelection = 32839,
  kCmdUp = 32841,
  kCmdDrop = 4007,
  kCmdRefresh = 4008,
  kCmdReport = 4009,
  kCmdExportTree = 4013,
  kCmdHelp = 4015,
  kCmdExpandAll = 4016,
  kCmdAbout = 57664,
};

class TVMainFrame : public CFrameWnd {
 public:
  TVMainFrame();
  ~TVMainFrame() override;

  void setController(CommandBuilderController* controller) { controller_ = controller; }
  // Sizes the panes (70/30 across, 80/20 down, each at least 10 pixels)
  // and sets the views up; false after the message of the first view that
  // fails.
  bool initPanes();

  vorm::builder::TVTreeFormView* treeView() const { return treeView_; }
  vorm::builder::TVListFormView* listView() const { return listView_; }
  vorm::builder::TVEditFormView* editView() const { return editView_; }
  FlatSplitterWnd& rowSplitter() { return rowSplitter_; }
  FlatSplitterWnd& columnSplitter() { return columnSplitter_; }
  CToolBar& toolBar() { return toolBar_; }
  CStatusBar& statusBar() { return statusBar_; }

  // Registers the window's menu and toolbar (once).
  static void RegisterResources();

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnClose() override;

 private:
  bool isOwnWindow(CWnd* other) const;

  CommandBuilderController* controller_ = nullptr;
  FlatSplitterWnd columnSplitter_;
  FlatSplitterWnd rowSplitter_;
  vorm::builder::TVEditFormView* editView_ = nullptr;
  vorm::builder::TVListFormView* listView_ = nullptr;
  vorm::builder::TVTreeFormView* treeView_ = nullptr;
  CStatusBar statusBar_;
  CToolBar toolBar_;
};

}  // namespace vorm::commandbuilder
