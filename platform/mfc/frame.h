// Frame windows with their control bars.
//
// CFrameWnd is a top-level window with an optional menu (a registered menu
// resource), control bars along its top and bottom and one pane window (id
// AFX_IDW_PANE_FIRST: a view or a splitter) filling the rest. It routes
// every command first to its active view, then to itself, then to the
// application. Its menus' items are enabled from the command-state updates
// (CCmdUI) when they open; its toolbar's buttons when the bar receives
// WM_IDLEUPDATECMDUI. A frame deletes itself when its window is destroyed.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/wnd.h"

class CView;

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  void* m_pCurrentDoc = nullptr;
  void* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// Control-bar styles.
#define CBRS_FLOAT_MULTI 0x0001L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_ALL 0x0040FFFFL

// Toolbar button styles (GetButtonStyle).
#define TBSTYLE_FLAT 0x0800
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_CHECKED 0x00010000
#define TBBS_PRESSED 0x00020000
#define TBBS_DISABLED 0x00040000
#define ID_SEPARATOR 0

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  int BarHeight() const { return height_; }
  // Brings the bar's items up to date from `target`'s command states.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  BOOL CreateBar(CWnd* parent, DWORD style, UINT id, int height);

  DWORD m_dwStyle = 0;

 private:
  int height_ = 0;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                UINT id = AFX_IDW_TOOLBAR);
  // The buttons of a toolbar resource registered with ToolBarResources.
  BOOL LoadToolBar(UINT resourceId);
  BOOL SetButtons(const UINT* ids, int count);  // ID_SEPARATOR makes a separator
  int GetCount() const;
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 private:
  struct Button {
    UINT id;
    UINT style;
  };
  std::vector<Button> buttons_;
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const;
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
  std::string GetPaneText(int index) const;

 private:
  struct Pane {
    UINT id;
    std::string text;
  };
  std::vector<Pane> panes_;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  static const CRect rectDefault;

  // Creates the frame with the menu of resource `resourceId` (when one is
  // registered) and the title m_strTitle.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* parent = nullptr, HMENU menu = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
  // Creates the pane window(s); by default the view the context names.
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  // Places the bars along the edges and the pane in the rest.
  virtual void RecalcLayout(BOOL notify = TRUE);
  virtual void ActivateFrame(int command = -1);
  CView* GetActiveView() const { return activeView_; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  void SetMessageText(LPCSTR text);
  CWnd* GetMessageBar();

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnClose() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnSetFocus(CWnd* old) override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  void PostNcDestroy() override;

  std::string m_strTitle;
  UINT m_nIDHelp = 0;

 private:
  CView* activeView_ = nullptr;
};

namespace vorm::mfc {

// Toolbar resources, built in code: the command ids of the buttons in order
// (ID_SEPARATOR for a separator). Registering an id again replaces it.
class ToolBarResources {
 public:
  static void Register(UINT id, std::vector<UINT> buttons);
  static bool Find(UINT id, std::vector<UINT>& buttons);
};

}  // namespace vorm::mfc
