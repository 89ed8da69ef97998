// A frame window with a toolbar, a status bar and three panes in two
// splitters, its commands offered to a controller first.
#include "platform/mfc/frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/splitter.h"
#include "platform/mfc/treectrl.h"
#include "platform/mfc/view.h"
#include "platform/mfc/winapp.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/menu.h"

using vorm::mfc::DialogTemplate;
using vorm::mfc::DialogTemplates;

namespace {

// Views and frame delete themselves along with their windows. These globals outlive them, so a
// test can check the deletions without touching a dead object. SetUp resets both.
int g_liveViews = 0;
bool g_frameDeleted = false;

// The splitter creates the panes from their runtime class, which is why each of the three needs
// the DYNCREATE macros and a constructor without arguments. This one also handles command 32839,
// which neither the controller nor the frame handles, so its counter shows that routing reached
// the active view.
class TreePane : public CFormView {
  DECLARE_DYNCREATE(TreePane)

 public:
  TreePane() : CFormView(136) {
    ++g_liveViews;
    MapCommand(32839, [this] { ++selections; });
  }
  ~TreePane() override { --g_liveViews; }
  int selections = 0;
};
IMPLEMENT_DYNCREATE(TreePane, CFormView)

class ListPane : public CFormView {
  DECLARE_DYNCREATE(ListPane)

 public:
  ListPane() : CFormView(137) { ++g_liveViews; }
  ~ListPane() override { --g_liveViews; }
};
IMPLEMENT_DYNCREATE(ListPane, CFormView)

class EditPane : public CFormView {
  DECLARE_DYNCREATE(EditPane)

 public:
  EditPane() : CFormView(139) { ++g_liveViews; }
  ~EditPane() override { --g_liveViews; }
};
IMPLEMENT_DYNCREATE(EditPane, CFormView)

// The controller: a command target outside the window tree.
class Controller : public CCmdTarget {
 public:
  // Command 32000 has a handler and an update handler, 4008 a handler only, and 32010 neither. The
  // toolbar and menu tests rely on these three cases.
  Controller() {
    MapCommand(32000, [this] { ++newOpens; });
    MapCommand(4008, [this] { ++refreshes; });
    MapUpdateCommand(32000, [this](CCmdUI* ui) { ui->Enable(treeReady); });
  }
  bool treeReady = false;
  int newOpens = 0;
  int refreshes = 0;
};

// Builds the bars and the nested panes while its own window is being created, and places the
// controller ahead of the usual command route. It is created with new and deletes itself when its
// window is destroyed.
class MainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(MainFrame)

 public:
  ~MainFrame() override { g_frameDeleted = true; }
  Controller* controller = nullptr;
  CSplitterWnd rows;
  CSplitterWnd columns;
  CToolBar toolBar;
  CStatusBar statusBar;

  // The base call builds the client area through OnCreateClient, so the panes exist before the
  // bars are added. Returning -1 from any step makes the creation of the frame fail, and LoadFrame
  // with it.
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(131))
      return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 1)) return -1;
    toolBar.SetBarStyle(toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    return 0;
  }
  // The outer splitter has two rows; its upper cell holds a second splitter with two columns
  // instead of a view. That works because the inner one is created as a child of rows with the
  // control id of cell (0, 0), by which rows finds its panes. The parents must therefore exist
  // before their children.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    if (!rows.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
    if (!columns.CreateStatic(&rows, 1, 2, WS_CHILD | WS_VISIBLE, static_cast<UINT>(rows.IdFromRowCol(0, 0))))
      return FALSE;
    if (!columns.CreateView(0, 0, RUNTIME_CLASS(TreePane), CSize(0, 0), context) ||
        !columns.CreateView(0, 1, RUNTIME_CLASS(ListPane), CSize(0, 0), context) ||
        !rows.CreateView(1, 0, RUNTIME_CLASS(EditPane), CSize(0, 0), context))
      return FALSE;
    // Makes the tree pane the active view, which is where commands go that the controller does not
    // take.
    columns.SetActivePane(0, 0);
    return TRUE;
  }
  // Both command execution and update requests pass through here, so the controller can also
  // decide whether an item is enabled. Only what it leaves unhandled goes on to the active view
  // and the frame. A null controller is allowed and skips the first step, as happens while SetUp
  // has not set it.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    if (controller && controller->OnCmdMsg(id, code, extra, info)) return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
  }
  // 80/20 between the upper panes and the edit pane, 70/30 between tree and list.
  void InitPanes() {
    CRect client;
    GetClientRect(&client);
    // The sizes are wishes measured against the whole client area, bars included. Fractions are
    // cut off, and the last row and column get what is left rather than their exact share. The
    // outer splitter is laid out first, as it sets the space the inner one divides.
    rows.SetRowInfo(0, static_cast<int>(client.Height() * 0.8), 10);
    rows.SetRowInfo(1, static_cast<int>(client.Height() * 0.2), 10);
    rows.SetColumnInfo(0, client.Width(), 10);
    rows.RecalcLayout();
    columns.SetRowInfo(0, client.Height(), 10);
    columns.SetColumnInfo(0, static_cast<int>(client.Width() * 0.7), 10);
    columns.SetColumnInfo(1, static_cast<int>(client.Width() * 0.3), 10);
    columns.RecalcLayout();
    RecalcLayout();
  }
};
IMPLEMENT_DYNCREATE(MainFrame, CFrameWnd)

class FrameTest : public ::testing::Test {
 protected:
  // Templates, menu and toolbar must be registered before LoadFrame, which creates everything at
  // once. Number 131 serves both the menu, loaded by LoadFrame, and the toolbar, loaded in
  // OnCreate. The controller is set before that too, so it is present for the first command sent.
  void SetUp() override {
    DialogTemplates::Register(136, [](DialogTemplate& t) { t.Tree(1663, {0, 0, 100, 100}); });
    DialogTemplates::Register(137, [](DialogTemplate& t) { t.List(1030, {0, 0, 100, 100}); });
    DialogTemplates::Register(139, [](DialogTemplate& t) { t.Edit(1008, {0, 0, 100, 20}); });
    vorm::win::RegisterMenuResource(131, [](HMENU bar) {
      HMENU commands = CreatePopupMenu();
      AppendMenuA(commands, MF_STRING, 32000, "New &OPEN");
      AppendMenuA(commands, MF_STRING, 32010, "&Edit");
      AppendMenuA(commands, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(commands, MF_STRING, 4008, "&Refresh");
      AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(commands), "&Commands");
    });
    vorm::mfc::ToolBarResources::Register(131, {32000, 32010, ID_SEPARATOR, 4008});
    g_liveViews = 0;
    g_frameDeleted = false;
    frame = new MainFrame;
    frame->controller = &controller;
    ASSERT_TRUE(frame->LoadFrame(131, WS_OVERLAPPEDWINDOW));
    frame->MoveWindow(0, 0, 1000, 700);
  }
  // A test may have closed the frame itself, and then the pointer is dead; the flag is checked
  // before it is used. The frame goes before the fixture's members do, so its controller pointer
  // stays valid to the end.
  void TearDown() override {
    if (!g_frameDeleted) frame->DestroyWindow();
    EXPECT_TRUE(g_frameDeleted);
    EXPECT_EQ(g_liveViews, 0);
  }

  Controller controller;
  MainFrame* frame = nullptr;
};

// Screen coordinates, so edges of panes with different parents can be compared directly.
CRect PaneRect(CWnd* pane) {
  CRect r;
  pane->GetWindowRect(&r);
  return r;
}

}  // namespace

TEST_F(FrameTest, ThePanesAreSplitAsAskedAndFilledFromTheirTemplates) {
  frame->InitPanes();
  CRect client, tree = PaneRect(frame->columns.GetPane(0, 0)), list = PaneRect(frame->columns.GetPane(0, 1)),
                edit = PaneRect(frame->rows.GetPane(1, 0));
  frame->GetClientRect(&client);
  // With a client height of 600 this is 552. The tree gets 480, and the edit pane 552 - 480 - 7 =
  // 65 instead of the 120 asked for, because bars and splitter come out of the last row.
  int middle = client.Height() - 28 - 20;  // below the toolbar, above the status bar
  EXPECT_EQ(tree.Width(), static_cast<int>(client.Width() * 0.7));
  // The list likewise takes the rest: at a client width of 1000 the tree has 700 and the list 293,
  // not 300.
  EXPECT_EQ(list.Width(), client.Width() - tree.Width() - 7);
  EXPECT_EQ(tree.Height(), static_cast<int>(client.Height() * 0.8));
  EXPECT_EQ(edit.Height(), middle - tree.Height() - 7);
  EXPECT_EQ(edit.top - tree.bottom, 7);  // the splitter bar
  EXPECT_EQ(g_liveViews, 3);
  auto* treePane = dynamic_cast<TreePane*>(frame->columns.GetPane(0, 0));
  ASSERT_NE(treePane, nullptr);
  EXPECT_NE(treePane->GetDlgItem(1663), nullptr);
  EXPECT_EQ(frame->GetActiveView(), treePane);
  EXPECT_EQ(frame->rows.GetPane(0, 0)->m_hWnd, frame->columns.m_hWnd);  // a splitter inside a pane

  // A pane below its minimum is hidden.
  frame->rows.SetRowInfo(0, 5000, 10);
  frame->rows.RecalcLayout();
  int current = -1, minimum = -1;
  frame->rows.GetRowInfo(1, current, minimum);
  EXPECT_EQ(current, 0);
}

TEST_F(FrameTest, CommandsReachTheControllerFirstThenTheActiveView) {
  frame->SendMessage(WM_COMMAND, 32000, 0);
  frame->SendMessage(WM_COMMAND, 4008, 0);
  frame->SendMessage(WM_COMMAND, 32839, 0);  // only the tree view handles it
  EXPECT_EQ(controller.newOpens, 1);
  EXPECT_EQ(controller.refreshes, 1);
  auto* treePane = dynamic_cast<TreePane*>(frame->columns.GetPane(0, 0));
  EXPECT_EQ(treePane->selections, 1);
}

TEST_F(FrameTest, ToolbarButtonsFollowTheCommandStates) {
  CToolBar& bar = frame->toolBar;
  // Three buttons and one separator; separators count as positions.
  ASSERT_EQ(bar.GetCount(), 4);
  auto disabled = [&](UINT id) { return (bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED) != 0; };
  // Without disabling unhandled commands only the update handlers speak.
  bar.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
  EXPECT_TRUE(disabled(32000));
  EXPECT_FALSE(disabled(32010));
  controller.treeReady = true;
  // TRUE asks for commands without a handler to be disabled as well. 32010 changes for that reason
  // alone, and 32000 changes because treeReady is now set.
  bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(disabled(32000));
  EXPECT_TRUE(disabled(32010));  // nobody handles it
  EXPECT_FALSE(disabled(4008));  // handled, no update handler: enabled

  // The application's idle processing updates the bars of its frames.
  controller.treeReady = false;
  // A count of 0 is the first idle pass, the one in which the user interface is brought up to
  // date.
  AfxGetApp()->OnIdle(0);
  EXPECT_TRUE(disabled(32000));
}

TEST_F(FrameTest, APopupMenuOfTheFrameIsUpdatedAndItsChoiceRouted) {
  auto driver = vorm::win::ScriptedDriver::FromText("menu 4008\nmenu 32010\n");
  vorm::win::SetDialogDriver(driver);
  CMenu* bar = frame->GetMenu();
  ASSERT_NE(bar, nullptr);
  CMenu* commands = bar->GetSubMenu(0);
  ASSERT_NE(commands, nullptr);
  EXPECT_TRUE(commands->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, frame));
  // Without TPM_RETURNCMD the choice is posted to the frame as a command, so the queue has to be
  // emptied before the controller's counter can change.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(controller.refreshes, 1);
  // Edit has no handler, so the menu showed it disabled and it cannot be chosen.
  EXPECT_EQ(commands->TrackPopupMenu(TPM_RETURNCMD, 10, 10, frame), 0);
  ASSERT_EQ(driver->Failures().size(), 1u);
  EXPECT_NE(driver->Failures()[0].find("command 32010 is disabled"), std::string::npos);
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 2u);
  EXPECT_FALSE(transcript[0].controls[0].enabled);  // New OPEN: the controller says the tree is not ready
  EXPECT_TRUE(transcript[0].controls[2].enabled);
}

TEST_F(FrameTest, CloseDestroysTheFrameWithItsViews) {
  frame->statusBar.SetPaneText(0, "Ready");
  frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Building the tree"));
  EXPECT_EQ(frame->statusBar.GetPaneText(0), "Building the tree");
  // Kept aside because the frame object is deleted while WM_CLOSE is handled; afterwards only the
  // handle and the globals may be used.
  HWND hwnd = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(g_frameDeleted);
  EXPECT_EQ(g_liveViews, 0);
}
