// A frame window driven through the dialog driver: its panes' controls and
// its commands are what the driver sees and works; a disabled command
// cannot be chosen, and the frame ends when it is closed or hidden.
#include "platform/mfc/framedriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/mfc/dialogtemplate.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/view.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/menu.h"

namespace {

// The frame is driven like a dialog, with its resource number taking the place of a template
// number: scripts open it with "dialog 7131". The command ids below are used in the scripts like
// button ids.
constexpr UINT kResource = 7131;
constexpr UINT kFormTemplate = 7136;
constexpr UINT kRefresh = 4008;
constexpr UINT kEdit = 32010;
constexpr UINT kHide = 32099;

class Form : public CFormView {
 public:
  Form() : CFormView(kFormTemplate) {}
};

// Its commands cover the cases the driver must tell apart: one that just runs, one that hides the
// frame from within, and one whose update handler keeps it disabled.
class DrivenFrame : public CFrameWnd {
 public:
  DrivenFrame() {
    MapCommand(kRefresh, [this] { ++*refreshes; });
    MapCommand(kHide, [this] { ShowWindow(SW_HIDE); });
    MapUpdateCommand(kEdit, [](CCmdUI* ui) { ui->Enable(FALSE); });
  }
  // Points to a counter in the fixture, since the frame deletes itself on closing and the test
  // reads the count afterwards. It must be set before a refresh command arrives.
  int* refreshes = nullptr;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    // The view is made with new and not kept, as it deletes itself with its window. The id
    // AFX_IDW_PANE_FIRST is what marks it as the frame's client area and lets SetUp find it again.
    auto* form = new Form;
    return form->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 300, 200), this, AFX_IDW_PANE_FIRST,
                        context);
  }
};

class FrameDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vorm::mfc::DialogTemplates::Register(kFormTemplate, [](vorm::mfc::DialogTemplate& t) {
      t.style = WS_CHILD;
      t.Tree(1663, {0, 0, 200, 150});
      t.Edit(1008, {0, 160, 200, 180});
    });
    vorm::win::RegisterMenuResource(kResource, [](HMENU bar) {
      HMENU popup = CreatePopupMenu();
      AppendMenuA(popup, MF_STRING, kRefresh, "&Refresh");
      AppendMenuA(popup, MF_STRING, kEdit, "&Edit");
      AppendMenuA(popup, MF_STRING, kHide, "&Hide");
      AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Tree");
    });
    frame = new DrivenFrame;
    frame->refreshes = &refreshes;
    // Set before LoadFrame so the window is created with it; the first script checks for this
    // title.
    frame->m_strTitle = "Builder";
    ASSERT_TRUE(frame->LoadFrame(kResource));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    // The form has no member for its tree, so the control is found by id in two steps, from frame
    // to pane to tree, and filled by message.
    HWND tree = ::GetDlgItem(::GetDlgItem(hwnd, AFX_IDW_PANE_FIRST), 1663);
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("OPEN shop");
    ::SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  }
  // Works with the handle, not the frame pointer, which is dead once a test has closed the frame.
  // The driver is reset so that no script carries over to later tests.
  void TearDown() override {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    vorm::win::ResetDialogDriver();
  }
  std::shared_ptr<vorm::win::ScriptedDriver> Script(const std::string& text) {
    auto driver = vorm::win::ScriptedDriver::FromText(text);
    vorm::win::SetDialogDriver(driver);
    return driver;
  }

  DrivenFrame* frame = nullptr;
  HWND hwnd = nullptr;
  int refreshes = 0;
};

TEST_F(FrameDriverTest, ThePanesControlsAndTheCommandsAreWorkedUntilTheFrameCloses) {
  // The tree, the edit field and the command are addressed in one block although they belong to
  // different windows. The last step closes the frame, and DriveFrame then reports IDCANCEL.
  auto driver = Script("dialog 7131 title Builder\n  tree 1663 \"OPEN shop\"\n  set 1008 note\n  click 4008\n"
                       "  click cancel\n");
  EXPECT_EQ(vorm::mfc::DriveFrame(*frame), IDCANCEL);
  EXPECT_TRUE(driver->Failures().empty()) << driver->Failures().front();
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(::IsWindow(hwnd)) << "cancel closed it";
  const auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  const auto& controls = transcript[0].controls;
  auto find = [&](int id) {
    return std::find_if(controls.begin(), controls.end(), [id](const vorm::win::ControlState& c) { return c.id == id; });
  };
  ASSERT_NE(find(1663), controls.end());
  EXPECT_EQ(find(1663)->items, std::vector<std::string>{"OPEN shop"});
  ASSERT_NE(find(kRefresh), controls.end());
  // A command's label is its menu path: popup and item caption joined, with the ampersands
  // removed.
  EXPECT_EQ(find(kRefresh)->text, "Tree > Refresh");
  EXPECT_FALSE(find(kEdit)->enabled);
}

TEST_F(FrameDriverTest, HidingTheFrameEndsItAndADisabledCommandIsRefused) {
  // The hide command ends the run while the window lives on, so the same frame can be shown and
  // driven a second time.
  Script("dialog 7131\n  click 32099\n");
  EXPECT_EQ(vorm::mfc::DriveFrame(*frame), IDCANCEL);
  EXPECT_TRUE(::IsWindow(hwnd)) << "hidden, not closed";
  EXPECT_FALSE(::IsWindowVisible(hwnd));

  frame->ShowWindow(SW_SHOW);
  // The refused click is the last step, so nothing in this script ends the frame.
  auto driver = Script("dialog 7131\n  click 32010\n");
  vorm::mfc::DriveFrame(*frame);
  ASSERT_EQ(driver->Failures().size(), 1u);
  EXPECT_NE(driver->Failures()[0].find("command 32010 is disabled"), std::string::npos) << driver->Failures()[0];
  EXPECT_FALSE(::IsWindow(hwnd)) << "a frame the script did not end is closed, as a dialog is cancelled";
  // The refusal was expected and has been checked, so it is taken off the driver's list.
  driver->ClearFailures();
}

}  // namespace
