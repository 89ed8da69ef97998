// TVMainFrame: bars, splitters and panes, routing, activation and closing.
#include "ui/commandbuilder/mainframe.h"

#include "base/messagebox.h"
#include "base/messageids.h"
#include "platform/mfc/menu.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "ui/builder/commandtreeview.h"
#include "ui/builder/schemapanes.h"
#include "ui/commandbuilder/controller.h"
#include "ui/commandbuilder/framehooks.h"

namespace vorm::commandbuilder {

namespace {

// Builds a frame window with its bars and three panes in nested splitters, and passes commands,
// activation and closing to a controller. The constructor registers the menu and toolbar, window
// creation then makes the panes and bars, and initPanes sizes the splitters before it sets up the
// views. The controller pointer may be null, in which case the frame behaves as a standard one.
// Frame and controller point at each other, so the destructor clears the controller's side.
constexpr int kMinimumPane = 10;
constexpr double kUpperShare = 0.8;
constexpr double kTreeShare = 0.7;

struct MenuEntry {
  UINT id;  // 0: a separator
  const char* text;
};

void AppendPopup(HMENU bar, const char* title, std::initializer_list<MenuEntry> entries) {
  // Once appended, the popup belongs to the bar and is destroyed with it, so no handle is kept
  // here.
  HMENU popup = CreatePopupMenu();
  for (const MenuEntry& entry : entries) {
    if (entry.id == 0) AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    else AppendMenuA(popup, MF_STRING, entry.id, entry.text);
  }
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
}

// A pane of the splitter made from the view class; null when it could not
// be made (the view is gone then).
template <class View>
View* MakePane(CSplitterWnd& splitter, int row, int column, CCreateContext* context) {
  // A failed Create has already deleted the view, so deleting it here would free it twice. The id
  // computed from row and column is how the splitter finds its pane, and the empty rectangle is
  // replaced when the splitter lays itself out.
  auto* view = new View;
  const UINT id = static_cast<UINT>(splitter.IdFromRowCol(row, column));
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), &splitter, id, context))
    return nullptr;
  return view;
}

// Rounds down, so two shares may add up to less than the whole: a width of 301 gives 210 and 90,
// one pixel short.
int Share(int size, double share) { return static_cast<int>(static_cast<double>(size) * share); }

}  // namespace

static_assert(kCommandBuilderResource == vorm::builder::kTreeMenuResource,
              "the tree's context menu is the window's own menu");

void TVMainFrame::RegisterResources() {
  // The initialiser of a local static runs once, so further frames do not register the resources
  // again.
  static const bool registered = [] {
    // Sub-menu 0 is the tree's menu on a command, sub-menu 2 its menu elsewhere.
    vorm::win::RegisterMenuResource(kCommandBuilderResource, [](HMENU bar) {
      // The order of these calls sets the sub-menu numbers: Command 0, List 1, Tree 2, Help 3. A
      // popup inserted before Tree would shift the number the tree's menu is found by.
      AppendPopup(bar, "&Command", {{kCmdNewOpen, "New &OPEN"}, {kCmdNewDisplay, "New &DISPLAY"},
                                    {kCmdNewRepeat, "New &REPEAT"}, {kCmdNewLimit, "New &LIMIT"},
                                    {kCmdNewOmit, "New LIMIT O&mit"}, {kCmdNewOtherwise, "New LIMIT Other&wise"},
                                    {0, nullptr}, {kCmdEdit, "&Edit..."}, {kCmdDelete, "De&lete..."}});
      AppendPopup(bar, "&List", {{kCmdUseListEntry, "&Use Entry"}, {kCmdUp, "&Up"}});
      AppendPopup(bar, "&Tree", {{kCmdNewOpen, "New &OPEN"}, {kCmdRefresh, "&Refresh"},
                                 {kCmdExpandAll, "E&xpand All"}, {kCmdReport, "Pairing &Report"},
                                 {kCmdExportTree, "E&xport Tree"}});
      AppendPopup(bar, "&Help", {{kCmdHelp, "&Help on the Command"}, {kCmdAbout, "&About Vorm..."}});
    });
    vorm::mfc::ToolBarResources::Register(
        kCommandBuilderResource, {kCmdNewOpen, kCmdNewDisplay, kCmdNewRepeat, kCmdNewLimit, kCmdNewOmit,
                                  kCmdNewOtherwise, ID_SEPARATOR, kCmdEdit, kCmdDelete, ID_SEPARATOR, kCmdRefresh,
                                  kCmdExpandAll, kCmdReport, kCmdExportTree, ID_SEPARATOR, kCmdHelp});
    return true;
  }();
  (void)registered;
}

// Registration has to come before window creation, since OnCreate loads the toolbar by its
// resource number.
TVMainFrame::TVMainFrame() { RegisterResources(); }

TVMainFrame::~TVMainFrame() {
  // Whichever frame installed the hooks: this one no longer holds them.
  ReleaseFrameHooks(this);
  // The controller can outlive the frame, as when a hidden window is closed, and must not keep a
  // pointer to it.
  if (controller_ != nullptr) controller_->setFrame(nullptr);
}

int TVMainFrame::OnCreate(LPCREATESTRUCT cs) {
  // The base class calls OnCreateClient from here, so the splitters and panes exist before the
  // bars are made. Answering -1 makes the creation of the window fail.
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  if (!toolBar_.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !toolBar_.LoadToolBar(kCommandBuilderResource))
    return -1;
  static const UINT indicators[] = {ID_SEPARATOR};
  if (!statusBar_.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !statusBar_.SetIndicators(indicators, 1))
    return -1;
  toolBar_.SetBarStyle(toolBar_.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  // The bars were added after the client area, so the layout is computed again to make room for
  // them.
  RecalcLayout();
  return 0;
}

BOOL TVMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (!rowSplitter_.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // The second splitter is itself a pane of the first: it takes the id of the upper cell, which
  // puts tree and list side by side above the edit pane.
  if (!columnSplitter_.CreateStatic(&rowSplitter_, 1, 2, WS_CHILD | WS_VISIBLE,
                                    static_cast<UINT>(rowSplitter_.IdFromRowCol(0, 0))))
    return FALSE;
  treeView_ = MakePane<vorm::builder::TVTreeFormView>(columnSplitter_, 0, 0, context);
  listView_ = MakePane<vorm::builder::TVListFormView>(columnSplitter_, 0, 1, context);
  editView_ = MakePane<vorm::builder::TVEditFormView>(rowSplitter_, 1, 0, context);
  if (treeView_ == nullptr || listView_ == nullptr || editView_ == nullptr) return FALSE;
  // The panes send their commands to the frame.
  treeView_->setFrame(this);
  listView_->setFrame(this);
  columnSplitter_.SetActivePane(0, 0);
  return TRUE;
}

bool TVMainFrame::initPanes() {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  // The sizes set here take effect only at the RecalcLayout calls below, inner splitter after
  // outer.
  rowSplitter_.SetRowInfo(0, Share(h, kUpperShare), kMinimumPane);
  rowSplitter_.SetRowInfo(1, Share(h, 1.0 - kUpperShare), kMinimumPane);
  rowSplitter_.SetColumnInfo(0, w, kMinimumPane);
  rowSplitter_.RecalcLayout();
  columnSplitter_.SetRowInfo(0, h, kMinimumPane);
  columnSplitter_.SetColumnInfo(0, Share(w, kTreeShare), kMinimumPane);
  columnSplitter_.SetColumnInfo(1, Share(w, 1.0 - kTreeShare), kMinimumPane);
  columnSplitter_.RecalcLayout();
  RecalcLayout();
  // The views are set up in the order tree, edit, list, and the first failure leaves the later
  // ones untouched. A pane that was never made is passed over and does not count as a failure.
  if (treeView_ != nullptr && !treeView_->initView()) {
    ShowResourceMessage(kMsgBuilderTreePaneFailed, MB_ICONEXCLAMATION);
    return false;
  }
  if (editView_ != nullptr && !editView_->initView()) {
    ShowResourceMessage(kMsgBuilderEditPaneFailed, MB_ICONEXCLAMATION);
    return false;
  }
  if (listView_ != nullptr && !listView_->initView()) {
    ShowResourceMessage(kMsgBuilderListPaneFailed, MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

BOOL TVMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // A command the controller handles stops here; the standard routing sees only what it declines.
  if (controller_ != nullptr && controller_->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

bool TVMainFrame::isOwnWindow(CWnd* other) const {
  // Windows passes no window when the other one belongs to another application, which counts as
  // coming from outside.
  if (other == nullptr || other->m_hWnd == nullptr) return false;
  // GetParent gives the parent of a child window or the owner of a popup; the GW_OWNER test also
  // catches owned windows that are not popups.
  return ::GetParent(other->m_hWnd) == m_hWnd || ::GetWindow(other->m_hWnd, GW_OWNER) == m_hWnd;
}

void TVMainFrame::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  // A frame still hidden, or one without a controller, gets the standard handling only, so showing
  // it is what starts the notices to the controller.
  if (!IsWindowVisible() || controller_ == nullptr) {
    CFrameWnd::OnActivate(state, other, minimized);
    return;
  }
  if (state == WA_INACTIVE) {
    controller_->onFrameDeactivate();
    CFrameWnd::OnActivate(state, other, minimized);
    return;
  }
  // Back from one of its own dialogs or popups: nothing changed outside.
  if (isOwnWindow(other)) {
    CFrameWnd::OnActivate(state, other, minimized);
    return;
  }
  // Repeated on each activation from outside, because another frame of the thread may have aimed
  // the hooks at its own bars since.
  InstallFrameHooks(this, toolBar_.GetSafeHwnd(), statusBar_.GetSafeHwnd());
  // The controller may bring another document's window up instead.
  if (controller_->onFrameActivate() != 0) return;
  CFrameWnd::OnActivate(state, other, minimized);
}

void TVMainFrame::OnClose() {
  // The frame may no longer exist once onFrameClose returns, so no member may be used after it. A
  // hidden frame takes the standard path, which destroys just the window.
  if (IsWindowVisible() && controller_ != nullptr) {
    controller_->onFrameClose();  // the controller goes, and this frame with it
    return;
  }
  CFrameWnd::OnClose();
}

}  // namespace vorm::commandbuilder
