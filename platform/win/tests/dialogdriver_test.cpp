/*
 * Tests the drivers that answer dialogs, message boxes, file and folder pickers and popup menus in
 * place of a person at a screen: from a script, from a terminal, or with default answers.
 * TestDialog puts real controls in a real window and shows them to a driver as a DialogView; the
 * driver's clicks come back through the window procedure, which records the end code. Calls such
 * as MessageBoxA and TrackPopupMenu reach the driver last installed with SetDialogDriver, so a
 * test installs its own before making them. Afterwards the tests look at the controls and at the
 * driver's failures, transcript and unused answers.
 */
#include "platform/win/dialogdriver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/testsupport/test_folders.h"
#include "platform/win/commctrl.h"
#include "platform/win/controls.h"
#include "platform/win/driver_language.h"
#include "platform/win/driver_noninteractive.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/driver_terminal.h"
#include "platform/win/lasterror.h"
#include "platform/win/menu.h"
#include "platform/win/messagebox.h"
#include "platform/win/shell.h"
#include "platform/win/tests/window_fixture.h"

using namespace vorm::win;

namespace {

// A dialog window with controls stacked top to bottom, ending on IDOK and
// IDCANCEL as a dialog would, seen by the drivers through DialogView.
class TestDialog : public DialogView {
 public:
  // The order of the three steps matters. The object's address must be in the window's user data
  // before Proc is installed, since Proc uses it without a check, and the former procedure is kept
  // for whatever Proc does not handle.
  TestDialog(UINT templateId, const char* title, bool passive = false, int safeDefault = 0)
      : templateId_(templateId), passive_(passive), safeDefault_(safeDefault) {
    hwnd = CreateWindowExA(0, WC_DIALOG, title, WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 400, 600, nullptr,
                           nullptr, nullptr, nullptr);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    base_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }
  // Destroying the window here still sends messages through Proc, which is possible because the
  // members outlive the destructor's body.
  ~TestDialog() override { DestroyWindow(hwnd); }

  // Places each control below the last: the first at 10, the next at 10 + 18 + 4 = 32 for the
  // default height. For a child window the menu argument carries the control's id.
  HWND Add(const char* cls, int id, DWORD style = 0, const char* text = "", int height = 18) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, next_, 200, height, hwnd,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), nullptr, nullptr);
    next_ += height + 4;
    return c;
  }
  std::string TextOf(int id) {
    char buffer[256] = {};
    GetDlgItemTextA(hwnd, id, buffer, sizeof buffer);
    return buffer;
  }

  std::string Title() const override {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
  }
  UINT TemplateId() const override { return templateId_; }
  bool Passive() const override { return passive_; }
  int SafeDefaultButton() const override { return safeDefault_; }
  // Describes the controls as they are at the time of the call, so a driver that asks again sees
  // the effect of its earlier steps.
  std::vector<ControlState> Controls() const override { return DescribeControls(hwnd); }
  std::string Apply(const ControlAction& action) override { return ApplyControlAction(hwnd, action); }
  // Sends what a click on Cancel would send and does not end the dialog directly, so
  // `refuseCancel` can take effect. It works without a Cancel button as well, because Proc looks
  // only at the id in wParam.
  void Cancel() override {
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
  }
  // Only notes that the dialog is over. The window stays until the object is destroyed, which lets
  // a test read the controls after the driver has returned.
  void End(INT_PTR code) override {
    ended_ = true;
    code_ = code;
  }
  bool Ended() const override { return ended_; }
  INT_PTR EndCode() const override { return code_; }

  HWND hwnd = nullptr;
  // Makes Proc swallow Cancel without ending the dialog, so that only a direct call of End can
  // finish it.
  bool refuseCancel = false;
  // Ids whose click ends the dialog with that id as its code. A test adds its own button here when
  // that should end the dialog too.
  std::set<int> endingButtons{IDOK, IDCANCEL};

  // What the dialog does when one of its controls asks for a context menu.
  std::function<void(HWND control, POINT screen)> onContextMenu;

 private:
  // A static member, as a window procedure must be, so it finds its object through the user data.
  // Context menus go to the test's hook if there is one, clicks on ending buttons finish the
  // dialog, and the rest goes to the procedure that was there before.
  static LRESULT Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<TestDialog*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (m == WM_CONTEXTMENU && self->onContextMenu) {
      self->onContextMenu(reinterpret_cast<HWND>(wp), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    }
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED && self->endingButtons.count(LOWORD(wp))) {
      if (!(LOWORD(wp) == IDCANCEL && self->refuseCancel)) self->End(LOWORD(wp));
      return 0;
    }
    return CallWindowProcA(self->base_, h, m, wp, lp);
  }

  UINT templateId_;
  bool passive_;
  int safeDefault_;
  WNDPROC base_ = nullptr;
  int next_ = 10;
  bool ended_ = false;
  INT_PTR code_ = 0;
};

HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, const char* text) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>(text);
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

// Parses the script, reports a parse error as a failure of the calling test, and installs the
// driver for the whole process. The returned pointer lets the test question the driver afterwards.
std::shared_ptr<ScriptedDriver> Script(const std::string& text) {
  auto driver = ScriptedDriver::FromText(text);
  EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
  SetDialogDriver(driver);
  return driver;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Expects exactly one failure. With none it returns an empty text, so the caller's search fails
// plainly instead of reading from an empty list.
std::string OnlyFailure(DialogDriver& driver) {
  auto failures = driver.Failures();
  EXPECT_EQ(failures.size(), 1u);
  return failures.empty() ? "" : failures.front();
}

// A pipe fed with the user's answers, and one that collects what the driver wrote.
struct Pipes {
  // A descriptor of -1 is one already closed or never opened; the destructor skips it.
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  // All input is written before a driver reads any, so it has to fit in the pipe's buffer. Closing
  // the writing end makes the driver find the end of the input after the last answer, and the
  // non-blocking output lets Written() stop when nothing is left.
  explicit Pipes(const std::string& typed) {
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::write(in[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ::close(in[1]);
    in[1] = -1;
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  }
  ~Pipes() {
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) ::close(fd);
  }
  // Takes the text out of the pipe, so a second call would return only what was written since.
  std::string Written() {
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
    return all;
  }
};

}  // namespace

// ---------------------------------------------------------------- the script language

TEST(AnswersScriptTest, ErrorsNameTheLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"  set 1 x", "line 1: a step outside a dialog"},
      {"dialog\n  bogus 1", "line 2: unknown step \"bogus\""},
      {"# comment\n\nmessagebox maybe", "line 3: messagebox needs an answer"},
      {"dialog 12 title", "line 1: \"title\" needs a text"},
      {"dialog\n  set 1 \"open", "line 2: a quoted text is not closed"},
      {"dialog\n  set x y", "line 2: \"set\" needs a control id"},
      {"menu 0", "line 1: a menu command id must be a positive number"},
      {"file", "line 1: file needs a path or cancel"},
      {"window 3", "line 1: unknown command \"window\""},
      {"progress 1500 cancel after 3", "line 1: progress takes [ID] [title PART] [cancel at POSITION]"},
      {"dialog\n  menu ok", "line 2: menu needs a command id or cancel"},
  };
  for (const Case& c : cases) {
    ScriptedDriver driver;
    std::string error;
    EXPECT_FALSE(driver.Add(c.script, error)) << c.script;
    EXPECT_TRUE(Contains(error, c.error)) << c.script << " gave: " << error;
    EXPECT_EQ(driver.RemainingAnswers(), 0u);
  }
}

TEST(AnswersScriptTest, StepsReadBackAsWritten) {
  // A bare #2 stands for a position while "#2" in quotes is an item's text. The two must stay
  // distinct when a step is written out, or a transcript could not serve as a script.
  for (const char* step : {"set 1728 \"two words\"", "check 3 off", "radio 4", "select 5 #2", "select 5 \"#2\"",
                           "tree 6 \"Root\" \"Child\"", "click 1", "rclick 6 \"Root\" \"Child\"", "rclick 7 #3",
                           "rclick 7", "hover 6 \"Root\" \"Child\"", "menu 32010", "menu cancel"}) {
    ControlAction action;
    std::string error;
    ASSERT_TRUE(ParseControlAction(step, action, error)) << step << ": " << error;
    EXPECT_EQ(Describe(action), std::string(step) == "click 1" ? "click 1" : std::string(step)) << step;
  }
  // A button can be named instead of numbered, and the name is turned into its id while the step
  // is parsed.
  ControlAction action;
  std::string error;
  ASSERT_TRUE(ParseControlAction("click cancel", action, error));
  EXPECT_EQ(action.id, IDCANCEL);
}

// ---------------------------------------------------------------- scripted dialogs

class ScriptedDialogTest : public vorm::testing::WindowTest {};

TEST_F(ScriptedDialogTest, StepsSetTheControlsAndTheButtonEndsTheDialog) {
  // The title in the script need only be a part of the dialog's title: "Login" accepts "Login to
  // the bridge". The password is quoted because of its space.
  auto driver = Script(
      "dialog 487 title Login\n"
      "  set 1728 alice\n"
      "  set 1729 \"s3cret pw\"\n"
      "  check 1003 on\n"
      "  radio 1005\n"
      "  select 1006 beta\n"
      "  select 1007 #1\n"
      "  tree 1008 Root Child\n"
      "  click ok\n");
  TestDialog dialog(487, "Login to the bridge");
  dialog.Add(WC_STATICA, 1000, 0, "User and password");
  dialog.Add(WC_EDITA, 1728);
  dialog.Add(WC_EDITA, 1729, ES_PASSWORD, "old");
  dialog.Add(WC_BUTTONA, 1003, BS_AUTOCHECKBOX, "Remember me");
  dialog.Add(WC_BUTTONA, 1004, BS_AUTORADIOBUTTON | WS_GROUP, "Here");
  dialog.Add(WC_BUTTONA, 1005, BS_AUTORADIOBUTTON, "There");
  HWND list = dialog.Add(WC_LISTBOXA, 1006, LBS_NOTIFY, "", 60);
  for (const char* s : {"alpha", "beta", "gamma"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND combo = dialog.Add(WC_COMBOBOXA, 1007, CBS_DROPDOWNLIST);
  for (const char* s : {"red", "green"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND tree = dialog.Add(WC_TREEVIEWA, 1008, TVS_HASBUTTONS, "", 80);
  HTREEITEM root = AddTreeItem(tree, TVI_ROOT, "Root");
  HTREEITEM child = AddTreeItem(tree, root, "Child");
  dialog.Add(WC_BUTTONA, IDOK, BS_DEFPUSHBUTTON, "OK");
  dialog.Add(WC_BUTTONA, IDCANCEL, 0, "Cancel");

  // Returns once the dialog has ended, so the checks below see the final state of the controls.
  driver->RunDialog(dialog);

  EXPECT_FALSE(driver->Failed());
  ASSERT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.EndCode(), IDOK);
  EXPECT_EQ(dialog.TextOf(1728), "alice");
  EXPECT_EQ(dialog.TextOf(1729), "s3cret pw");
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd, 1003), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog.hwnd, 1005), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
  // Positions count from 0, so #1 is the second row, "green".
  EXPECT_EQ(dialog.TextOf(1007), "green");
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)), child);
  EXPECT_EQ(driver->RemainingAnswers(), 0u);

  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].kind, "dialog");
  EXPECT_EQ(transcript[0].templateId, 487u);
  // Two texts, a check box, a radio button, two selections, a tree item and the final click make
  // eight steps. The answer is the end code written as text, 1 for IDOK.
  EXPECT_EQ(transcript[0].steps.size(), 8u);
  EXPECT_EQ(transcript[0].answer, "1");
  std::string text = driver->TranscriptText();
  EXPECT_TRUE(Contains(text, "dialog 487 \"Login to the bridge\"")) << text;
  EXPECT_TRUE(Contains(text, "1729 edit \"***\"")) << text;  // the password as shown, masked
  EXPECT_FALSE(Contains(text, "old")) << text;
  EXPECT_TRUE(Contains(text, "1006 listbox \"\" [alpha, beta, gamma]")) << text;
  EXPECT_TRUE(Contains(text, "> set 1728 \"alice\"")) << text;
}

TEST_F(ScriptedDialogTest, AnUnexpectedDialogFailsWithItsNameAndIsCancelled) {
  // The only answer in the script is for a message box, so the dialog finds nothing meant for it.
  auto driver = Script("messagebox yes\n");
  TestDialog dialog(500, "Options");
  dialog.Add(WC_STATICA, 1, 0, "Choose wisely");
  dialog.Add(WC_BUTTONA, IDCANCEL, 0, "Cancel");
  driver->RunDialog(dialog);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.EndCode(), IDCANCEL);
  // Read before the second dialog below, which adds a failure of its own and would break the count
  // of one.
  std::string failure = OnlyFailure(*driver);
  EXPECT_TRUE(Contains(failure, "unexpected dialog 500 \"Options\" \"Choose wisely\"")) << failure;
  EXPECT_TRUE(Contains(failure, "next answer is for a message box at line 1")) << failure;
  EXPECT_EQ(driver->RemainingAnswers(), 1u);  // kept for the next dialog
  EXPECT_TRUE(driver->Transcript()[0].unexpected);

  // A dialog that refuses Cancel is ended all the same: never a wait.
  TestDialog stubborn(501, "Stubborn");
  stubborn.refuseCancel = true;
  driver->RunDialog(stubborn);
  EXPECT_TRUE(stubborn.Ended());
  EXPECT_EQ(stubborn.EndCode(), IDCANCEL);
}

TEST_F(ScriptedDialogTest, StepsThatCannotBeDoneFailAndCancel) {
  struct Case {
    const char* step;
    const char* failure;
  } cases[] = {
      {"  set 99 x", "set 99 \"x\": there is no control 99"},
      {"  set 2 x", "control 2 is disabled"},
      {"  check 3 on", "control 3 is a edit, not a check box"},
      {"  select 4 nothing", "control 4 has no item \"nothing\"; the items there are \"one\""},
      {"  select 4 #7", "control 4 has no item #7"},
      {"  tree 5 Root Missing", "control 5 has no item \"Root > Missing\"; there are no items there"},
      {"  tree 5 Top", "control 5 has no item \"Top\"; the items there are \"Root\""},
      {"  set 3 fine", "did not end after its steps"},
  };
  // Each step is tried on a new dialog with a new driver, so the single failure expected belongs
  // to that step. The last case can be carried out but never clicks a button, which is a failure
  // as well.
  for (const Case& c : cases) {
    auto driver = Script(std::string("dialog 9\n") + c.step + "\n");
    TestDialog dialog(9, "Steps");
    // Id 2 is also IDCANCEL, so this dialog has two controls with it. The step for control 2 is
    // expected to meet the disabled one, which is added first.
    dialog.Add(WC_BUTTONA, 2, WS_DISABLED | BS_AUTOCHECKBOX, "off");
    dialog.Add(WC_EDITA, 3);
    HWND list = dialog.Add(WC_LISTBOXA, 4, 0, "", 40);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    AddTreeItem(dialog.Add(WC_TREEVIEWA, 5, 0, "", 40), TVI_ROOT, "Root");
    dialog.Add(WC_BUTTONA, IDCANCEL, 0, "Cancel");
    driver->RunDialog(dialog);
    EXPECT_EQ(dialog.EndCode(), IDCANCEL) << c.step;
    std::string failure = OnlyFailure(*driver);
    EXPECT_TRUE(Contains(failure, c.failure)) << c.step << " gave: " << failure;
    EXPECT_TRUE(Contains(failure, "line ")) << failure;
  }
}

TEST_F(ScriptedDialogTest, ARightClickOpensTheControlsMenuWhichTheNextStepAnswers) {
  TestDialog dialog(77, "Commands");
  HWND tree = dialog.Add(WC_TREEVIEWA, 1008, TVS_HASBUTTONS, "", 80);
  // The inner call adds the root and passes its handle to the outer one, which adds the child
  // below it.
  AddTreeItem(tree, AddTreeItem(tree, TVI_ROOT, "Root"), "Child");
  HWND rows = dialog.Add(WC_LISTVIEWA, 1009, LVS_REPORT, "", 60);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = 150;
  SendMessageA(rows, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  for (const char* text : {"alpha", "beta"}) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // The current count is the index behind the last row, so each new row is appended.
    item.iItem = static_cast<int>(SendMessageA(rows, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<LPSTR>(text);
    SendMessageA(rows, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  HWND list = dialog.Add(WC_LISTBOXA, 1010, LBS_NOTIFY, "", 40);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  dialog.Add(WC_EDITA, 1011);
  dialog.Add(WC_BUTTONA, IDOK, BS_DEFPUSHBUTTON, "OK");
  dialog.Add(WC_BUTTONA, IDCANCEL, 0, "Cancel");
  // The owner's menu names what was under the click; the command chosen is noted.
  std::vector<std::string> chosen;
  // Plays the owner of the dialog, called in the middle of a right-click step. It opens its menu
  // through TrackPopupMenu, which asks the installed driver, which in turn answers from the
  // script's next step. Only when the hook returns does the driver go on with the dialog.
  dialog.onContextMenu = [&](HWND control, POINT screen) {
    POINT local = screen;
    ScreenToClient(control, &local);
    std::string under = "nothing";
    if (control == tree) {
      // The hit test wants client coordinates, hence the conversion above. Only a hit on the label
      // counts, so a click on empty space gives "nothing".
      TVHITTESTINFO hit{};
      hit.pt = local;
      if (HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
          item && (hit.flags & TVHT_ONITEMLABEL))
        under = "tree item";
    } else if (control == rows) {
      // Reports the selected row and not the one at the point, so the expected names also show
      // that the right click selected its row first.
      under = "row " + std::to_string(SendMessageA(rows, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    } else if (control == list) {
      under = "list";
    }
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 32010, "&Edit");
    AppendMenuA(menu, MF_STRING, 4016, "Expand all");
    // With TPM_RETURNCMD the command is returned instead of posted, and a cancelled menu returns
    // 0. The menu can be destroyed straight afterwards.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, dialog.hwnd, nullptr));
    DestroyMenu(menu);
    chosen.push_back(under + " " + std::to_string(command));
  };
  auto driver = Script(
      "dialog 77\n"
      "  rclick 1008 Root Child\n"
      "  menu 32010\n"
      "  rclick 1009 beta\n"
      "  menu cancel\n"
      "  rclick 1009 #0\n"
      "  menu 4016\n"
      "  rclick 1010 one\n"
      "  menu 32010\n"
      "  rclick 1008\n"
      "  menu 4016\n"
      "  click ok\n");
  driver->RunDialog(dialog);
  EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
  EXPECT_EQ(dialog.EndCode(), IDOK);
  // Each entry pairs a click with its menu step: "beta" is row 1 and its menu is cancelled, giving
  // "row 1 0". The last click names no item of the tree, lands beside the labels and gives
  // "nothing 4016".
  EXPECT_EQ(chosen, (std::vector<std::string>{"tree item 32010", "row 1 0", "row 0 4016", "list 32010",
                                               "nothing 4016"}));
  const auto transcript = driver->Transcript();
  ASSERT_GE(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].steps[0], "rclick 1008 \"Root\" \"Child\"");
  EXPECT_EQ(transcript[0].steps[1], "menu 32010");
  // One entry for the dialog and one for each of the five menus it opened.
  EXPECT_EQ(transcript.size(), 6u) << "each menu is recorded as shown";
  EXPECT_EQ(transcript[1].kind, "menu");

  // A menu step with no menu open, an item that is not there, a control
  // that has no items: each fails and names its line.
  struct Case {
    const char* steps;
    const char* failure;
  } cases[] = {
      {"  menu 32010\n", "line 2: dialog 77 \"Commands\": menu 32010: no popup menu opened for it"},
      {"  rclick 1008 Root Missing\n", "control 1008 has no item \"Root > Missing\""},
      {"  rclick 1009 gamma\n", "control 1009 has no item \"gamma\""},
      {"  rclick 1011 x\n", "control 1011 is a edit, not a tree or a list"},
      {"  rclick 1008 Root\n  menu 9\n", "popup menu: command 9 is not in the menu"},
  };
  for (const Case& c : cases) {
    TestDialog again(77, "Commands");
    AddTreeItem(again.Add(WC_TREEVIEWA, 1008, 0, "", 40), TVI_ROOT, "Root");
    again.Add(WC_LISTVIEWA, 1009, LVS_REPORT, "", 40);
    again.Add(WC_EDITA, 1011);
    again.Add(WC_BUTTONA, IDCANCEL, 0, "Cancel");
    again.onContextMenu = dialog.onContextMenu;
    // The hook holds `tree` by reference, so pointing it at the new dialog's tree makes the copied
    // hook recognise that one.
    tree = GetDlgItem(again.hwnd, 1008);
    auto failing = Script(std::string("dialog 77\n") + c.steps + "  click ok\n");
    failing->RunDialog(again);
    EXPECT_EQ(again.EndCode(), IDCANCEL) << c.steps;
    const auto failures = failing->Failures();
    // Only the first failure is compared, because a failed step may lead to further ones while the
    // dialog is being cancelled.
    ASSERT_FALSE(failures.empty()) << c.steps;
    EXPECT_TRUE(Contains(failures.front(), c.failure)) << c.steps << " gave: " << failures.front();
  }
}

// A tree shows an item's whole text as a tip only where its width cuts the
// label off, and not at all when its style asks for no tips; the driver
// reads the tip with the tree and writes it after the step.
TEST_F(ScriptedDialogTest, RestingOnACutOffTreeLabelShowsItsWholeTextAsATip) {
  const std::string longText = "A label longer than the tree is wide";
  // The label is quoted because it contains spaces. The last hover goes back to Root, whose label
  // fits, to show that the tip from before is not reported again.
  auto driver = Script("dialog 78\n  hover 1008 Root\n  hover 1008 Root " + Quote(longText) +
                       "\n  hover 1012 " + Quote(longText) + "\n  hover 1008 Root\n  click ok\n");
  TestDialog dialog(78, "Tips");
  HWND tree = dialog.Add(WC_TREEVIEWA, 1008, TVS_HASBUTTONS, "", 80);
  AddTreeItem(tree, AddTreeItem(tree, TVI_ROOT, "Root"), longText.c_str());
  HWND quiet = dialog.Add(WC_TREEVIEWA, 1012, TVS_NOTOOLTIPS, "", 40);
  AddTreeItem(quiet, TVI_ROOT, longText.c_str());
  dialog.Add(WC_BUTTONA, IDOK, BS_DEFPUSHBUTTON, "OK");
  // The message returns the tree's tooltip window; a tree created with TVS_NOTOOLTIPS has none and
  // returns 0.
  EXPECT_NE(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0), 0);
  EXPECT_EQ(SendMessageA(quiet, TVM_GETTOOLTIPS, 0, 0), 0);

  driver->RunDialog(dialog);

  EXPECT_FALSE(driver->Failed()) << driver->TranscriptText();
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  // Each hover is recorded with what it showed, and "click ok" appears with the button's number.
  const std::vector<std::string> expected = {
      "hover 1008 \"Root\" -> no tip", "hover 1008 \"Root\" " + Quote(longText) + " -> tip " + Quote(longText),
      "hover 1012 " + Quote(longText) + " -> no tip", "hover 1008 \"Root\" -> no tip", "click 1"};
  EXPECT_EQ(transcript[0].steps, expected);
}

TEST_F(ScriptedDialogTest, PassiveDialogsNeedNoAnswer) {
  auto driver = Script("messagebox ok\n");
  TestDialog progress(1500, "Working", true);
  progress.Add(PROGRESS_CLASSA, 1693);
  // For a passive dialog this returns at once without using an answer: the box answer in the
  // script is still there.
  driver->RunDialog(progress);
  EXPECT_FALSE(progress.Ended());  // it runs on until its code ends it
  EXPECT_EQ(driver->RemainingAnswers(), 1u);
  // Ending the dialog is up to its own code here, and the driver has to be told with DialogClosed
  // so that it can record the end code, 2 for IDCANCEL.
  progress.End(IDCANCEL);
  driver->DialogClosed(progress);
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].templateId, 1500u);
  EXPECT_EQ(transcript[0].answer, "2");
  EXPECT_FALSE(driver->Failed());
}

// ---------------------------------------------------------------- message boxes

TEST(MessageBoxTest, NonInteractiveTakesTheDefaultButtonAndLogsIt) {
  SetDialogDriver(std::make_shared<NonInteractiveDriver>());
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},  // no fourth button: the first
      {MB_TASKMODAL | MB_ICONHAND, IDOK},
  };
  // The log is captured anew for each box, so each case is held against its own line only.
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Replace the file?", "Vorm", c.type), c.answer) << c.type;
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(log, "message box \"Vorm\": \"Replace the file?\" -> " + AnswerName(c.answer) + " (default)"))
        << log;
  }
  // The button sets run from 0 to 6, so 7 is no style at all: no box is shown and the answer is 0.
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", 7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MSGBOX_STYLE));
}

TEST(MessageBoxTest, ScriptedAnswersMatchTheTextOrFailAsCancel) {
  auto driver = Script("messagebox no text overwrite\nmessagebox yes title Saving\n");
  EXPECT_EQ(MessageBoxA(nullptr, "Do you want to overwrite it?", "Vorm", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "Save changes?", "Saving", MB_YESNOCANCEL), IDYES);
  EXPECT_FALSE(driver->Failed());
  // A missing text is taken as empty and a missing caption as "Error". The script is used up, so
  // this is a failure, but OK is the only button there is to answer with.
  EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
  std::string failure = OnlyFailure(*driver);
  EXPECT_TRUE(Contains(failure, "unexpected message box \"Error\": \"\" [ok]; the script has no more answers")) << failure;

  struct Case {
    UINT type;
    int answer;
  } unexpected[] = {
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON1, IDNO},
      {MB_OKCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
  };
  // A box without an answer gets the most cautious button it has: Cancel if present, else No even
  // when Yes is the default. With neither, as in abort, retry and ignore, the default is taken,
  // here the second.
  for (const Case& c : unexpected) {
    auto empty = Script("");
    EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Vorm", c.type), c.answer) << c.type;
    EXPECT_TRUE(empty->Failed());
  }

  // The box is matched but has no such button, which is one failure naming the buttons it does
  // have.
  auto wrong = Script("messagebox retry\n");
  EXPECT_EQ(MessageBoxA(nullptr, "Done.", "Vorm", MB_OK), IDOK);
  EXPECT_TRUE(Contains(OnlyFailure(*wrong), "has no retry button (ok)"));
}

TEST(MessageBoxTest, TerminalAnswersByWordLetterOrDefault) {
  // The lines are used up in turn: "y" is short for yes, the empty line takes the default, and "c"
  // fits both cancel and continue, so the driver asks again and reads "continue". The fourth box
  // finds the input at its end.
  Pipes pipes("y\n\nc\ncontinue\n");
  auto driver = std::make_shared<TerminalDriver>(pipes.in[0], pipes.out[1]);
  SetDialogDriver(driver);
  EXPECT_EQ(MessageBoxA(nullptr, "Delete the comment?", "Vorm", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Keep going?", "Vorm", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Try?", "Vorm", MB_CANCELTRYCONTINUE), IDCONTINUE);  // "c" was ambiguous
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Vorm", MB_YESNO), IDNO);                 // the input has ended
  std::string shown = pipes.Written();
  // The brackets mark the default button, which an empty line chooses.
  EXPECT_TRUE(Contains(shown, "-- Vorm (Question) --\nDelete the comment?\n[yes] no > ")) << shown;
  EXPECT_TRUE(Contains(shown, "ok [cancel] > ")) << shown;
  EXPECT_TRUE(Contains(shown, "answer with one of: [cancel] tryagain continue")) << shown;
  EXPECT_TRUE(Contains(OnlyFailure(*driver), "the input ended at the message box \"Vorm\"; answered no"));
}

// ---------------------------------------------------------------- the terminal driver

TEST(TerminalDriverTest, APasswordIsReadWithoutEcho) {
  // Echo is a property of terminals and a pipe has none, so the test opens a pseudo-terminal. The
  // driver works on one end while the test reads and types at the other.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  std::string user, password;
  INT_PTR code = 0;
  // The driver waits for input, so it needs its own thread while the test types. The results are
  // copied out before the dialog is destroyed and are read only after join().
  std::thread run([&] {
    // The dialog lives on the driver's thread, as a modal dialog does.
    TestDialog dialog(487, "Login");
    dialog.Add(WC_EDITA, 1728);
    dialog.Add(WC_EDITA, 1729, ES_PASSWORD);
    dialog.Add(WC_BUTTONA, IDOK, BS_DEFPUSHBUTTON, "OK");
    TerminalDriver driver(slave, slave);
    driver.RunDialog(dialog);
    user = dialog.TextOf(1728);
    password = dialog.TextOf(1729);
    code = dialog.EndCode();
  });
  std::string seen, pending;
  // Reads until `wanted` has been written; what follows it stays pending.
  auto readUntil = [&](const std::string& wanted) {
    // Searches what is already there before it waits, as one read may bring several prompts. It
    // gives up after ten seconds of silence or at the end of the output, so a driver that says
    // nothing cannot hang the test.
    for (;;) {
      size_t at = pending.find(wanted);
      if (at != std::string::npos) {
        seen += pending.substr(0, at + wanted.size());
        pending.erase(0, at + wanted.size());
        return true;
      }
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      char buffer[512];
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending.append(buffer, static_cast<size_t>(n));
    }
  };
  auto type = [&](const std::string& text) { return ::write(master, text.data(), text.size()) == static_cast<ssize_t>(text.size()); };
  // Each line is typed only after its prompt has appeared. For the password this is essential:
  // typed before the driver has turned echo off, it would be shown by the terminal itself. The
  // chain stops at the first step that fails.
  bool talked = readUntil("> ") && type("set 1728 bob\n") && readUntil("> ") && type("set 1729\n") &&
                readUntil("password for 1729: ") && type("hunter2\n") && readUntil("> ") && type("ok\n");
  if (!talked) type("\x04");  // end the input so the driver's thread ends
  run.join();
  // Collects what was still on its way after the last prompt, so that the search for the password
  // covers the whole output.
  pollfd p{master, POLLIN, 0};
  while (::poll(&p, 1, 100) > 0) {
    char buffer[512];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
  }
  seen += pending;
  ::close(slave);
  ::close(master);
  // Checked only now, since leaving the test earlier would destroy a thread that had not been
  // joined and end the program.
  ASSERT_TRUE(talked) << seen;
  EXPECT_EQ(user, "bob");
  EXPECT_EQ(password, "hunter2");
  EXPECT_EQ(code, IDOK);
  EXPECT_TRUE(Contains(seen, "set 1728 bob")) << seen;  // typed commands are echoed
  EXPECT_FALSE(Contains(seen, "hunter2")) << seen;      // the password never
}

// What a user typed is wiped where it lay: every byte of the text's room,
// the part beyond its length too, with no reallocation that would leave a
// copy; and a text grown a character at a time ends as typed.
TEST(TerminalDriverTest, WhatWasTypedIsWipedWhereItLay) {
  // The short text usually fits inside the string object, while the long one needs the heap and
  // outgrows its room several times as it is typed.
  for (const std::string& typed : {std::string("hunter2"), std::string(300, 'p') + "-a long pass phrase"}) {
    std::string text;
    for (char c : typed) vorm::win::detail::AppendTyped(text, c);
    EXPECT_EQ(text, typed);
    // The address and capacity are noted before the wipe, to show afterwards that the string still
    // uses the same memory.
    const char* room = text.data();
    const size_t capacity = text.capacity();
    vorm::win::detail::WipeTyped(text);
    EXPECT_TRUE(text.empty());
    // Stops the test if the string has moved, because the next check reads the old room through
    // this pointer and needs the string still to own it.
    ASSERT_EQ(text.data(), room);
    EXPECT_EQ(text.capacity(), capacity);
    EXPECT_EQ(std::string(room, capacity), std::string(capacity, '\0')) << typed.size();
  }
}

TEST(TerminalDriverTest, TheProgressWindowIsABarRedrawnInPlace) {
  Pipes pipes("");
  TerminalDriver driver(pipes.in[0], pipes.out[1]);
  TestDialog progress(1500, "Generating", true);
  HWND message = progress.Add(WC_EDITA, 1694);
  HWND bar = progress.Add(PROGRESS_CLASSA, 1693);
  // The window is passive, so this draws the first bar and returns; later drawing is prompted by
  // DialogChanged.
  driver.RunDialog(progress);
  SetWindowTextA(message, "Chapter 2");
  SendMessageA(bar, PBM_SETPOS, 50, 0);
  driver.DialogChanged(progress);
  driver.DialogChanged(progress);  // nothing changed: nothing drawn
  SetWindowTextA(message, "Done");
  driver.DialogChanged(progress);
  progress.End(IDCANCEL);
  driver.DialogClosed(progress);
  std::string shown = pipes.Written();
  EXPECT_TRUE(Contains(shown, "\rGenerating [..........") ) << shown;
  // The bar has 20 cells, so 50 of 100 fills 10 of them.
  EXPECT_TRUE(Contains(shown, "\rGenerating [##########..........] 50% Chapter 2")) << shown;
  // Padded over the longer line; each line tells how to cancel.
  EXPECT_TRUE(Contains(shown, "\rGenerating [##########..........] 50% Done  (c Enter: cancel)     \n")) << shown;
  // One return for the first bar and one for each of the two real changes; the repeated call drew
  // nothing.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 3);
}

// ---------------------------------------------------------------- dialogs without a script

TEST_F(ScriptedDialogTest, NonInteractiveDialogsEndWithTheirSafeButtonOrCancel) {
  auto driver = std::make_shared<NonInteractiveDriver>();
  // A safe button of 0 means the dialog names none, and the driver cancels. With 9 it presses that
  // button, which ends the dialog only because its id is added to the ending buttons.
  for (int safe : {0, 9}) {
    TestDialog dialog(300, "Choice", false, safe);
    dialog.endingButtons.insert(9);
    dialog.Add(WC_BUTTONA, 9, 0, "Safe");
    ::testing::internal::CaptureStderr();
    driver->RunDialog(dialog);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.EndCode(), safe ? 9 : IDCANCEL);
    EXPECT_TRUE(Contains(log, safe ? "dialog 300 \"Choice\" -> button 9 (default)" : "dialog 300 \"Choice\" -> cancel"))
        << log;
  }
}

// ---------------------------------------------------------------- pickers and menus

TEST(PickerTest, TheFilePickerReturnsTheScriptsPathWithTheDefaultExtension) {
  std::string folder = vorm::testing::NewFolder("picker");
  // Holds four answers, used up in order by the four picker calls below: a name without an
  // extension, a cancel, a file that does not exist and a path too long for its buffer.
  auto driver = Script("file " + folder + "/report\nfile cancel\nfile " + folder + "/missing.doc\nfile " + folder +
                       "/a-rather-long-name.doc\n");
  char file[MAX_PATH] = "initial.doc";
  char title[MAX_PATH] = {};
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  // The filter is a list of pairs, a label and a pattern, each closed by a zero byte, with an
  // empty string to end the list.
  ofn.lpstrFilter = "Documents (*.doc)\0*.doc\0All Files (*.*)\0*.*\0\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrDefExt = "doc";
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  ASSERT_TRUE(GetSaveFileNameA(&ofn));
  // The script's path has no extension, so the default one is added.
  EXPECT_EQ(std::string(file), folder + "/report.doc");
  EXPECT_STREQ(title, "report.doc");
  // The offsets count from the start of the full path: one points at the file name, the other just
  // behind the dot.
  EXPECT_EQ(std::string(file + ofn.nFileOffset), "report.doc");
  EXPECT_STREQ(file + ofn.nFileExtension, "doc");

  EXPECT_FALSE(GetOpenFileNameA(&ofn));  // cancelled
  // A zero error code tells a cancel by the user from a picker that failed, and a cancel asked for
  // by the script is no failure of the driver.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_FALSE(driver->Failed());

  // Nothing has created this file, so the flag turns the script's answer into a failure.
  ofn.Flags = OFN_FILEMUSTEXIST;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_TRUE(Contains(OnlyFailure(*driver), "does not exist"));

  char small[8] = {};
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof small;
  ofn.Flags = 0;
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // When the buffer is too small, its first two bytes receive the size needed, terminator
  // included. They are copied out because the buffer holds characters.
  WORD needed = 0;
  std::memcpy(&needed, small, sizeof needed);
  EXPECT_EQ(needed, folder.size() + std::strlen("/a-rather-long-name.doc") + 1);
  auto transcript = driver->Transcript();
  // The cancelled and failed pickers are recorded too, and the first shows the name its buffer
  // held before the call.
  ASSERT_EQ(transcript.size(), 4u);
  EXPECT_EQ(transcript[0].title, "Save As");
  EXPECT_EQ(transcript[0].text, "initial.doc");
}

TEST(PickerTest, TheFolderBrowserStartsWhereItsCallbackSays) {
  // A driver that keeps the folder request for inspection and answers with a folder below the
  // starting one. The other calls give empty answers, since this test does not use them.
  struct Recorder : DialogDriver {
    const char* Name() const override { return "recorder"; }
    int ShowMessageBox(const MessageBoxRequest&) override { return 0; }
    void RunDialog(DialogView&) override {}
    bool PickFile(const FilePickerRequest&, std::string&) override { return false; }
    bool PickFolder(const FolderPickerRequest& r, std::string& path) override {
      request = r;
      path = r.initialPath + "/chosen";
      return true;
    }
    UINT ChoosePopupCommand(const PopupMenuRequest&) override { return 0; }
    FolderPickerRequest request;
  };
  auto recorder = std::make_shared<Recorder>();
  SetDialogDriver(recorder);
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.pszDisplayName = name;
  info.lpszTitle = "Pick the template folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  info.lParam = reinterpret_cast<LPARAM>("/srv/templates");
  // Has no captures so that it converts to a plain function pointer; the starting folder therefore
  // comes in through lParam. TRUE in the selection message says that the data is a path and not an
  // item list.
  info.lpfn = [](HWND browser, UINT message, LPARAM, LPARAM data) -> int {
    if (message == BFFM_INITIALIZED) {
      SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
      SendMessageA(browser, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Template folder"));
    }
    return 0;
  };
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(recorder->request.initialPath, "/srv/templates");
  // The title set by the callback has reached the driver, so the callback must run before the
  // driver is asked.
  EXPECT_EQ(recorder->request.title, "Template folder");
  EXPECT_EQ(recorder->request.instruction, "Pick the template folder");
  EXPECT_FALSE(recorder->request.includeFiles);
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_STREQ(path, "/srv/templates/chosen");
  EXPECT_STREQ(name, "chosen");
  // The caller owns the returned list and frees it once the path has been read.
  ILFree(list);
  EXPECT_EQ(FindWindowA(nullptr, "Template folder"), nullptr);  // the browser window is gone
}

TEST_F(ScriptedDialogTest, APopupMenuReturnsTheScriptsCommand) {
  HWND owner = TopLevel("Owner");
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 32010, "&Edit");
  AppendMenuA(menu, MF_STRING, 32011, "&Delete");
  HMENU more = CreatePopupMenu();
  AppendMenuA(more, MF_STRING, 4016, "Expand all");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
  // The owner brings the states up to date when the menu opens.
  Log().On(WM_INITMENUPOPUP, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT {
    // The menu being opened comes in wParam. The handler runs for the submenu as well, which has
    // no such command, so nothing changes there.
    EnableMenuItem(reinterpret_cast<HMENU>(wp), 32011, MF_BYCOMMAND | MF_GRAYED);
    return 0;
  });
  auto driver = Script("menu 4016\nmenu 32010\nmenu 32011\n");
  // The command lies in the submenu, so the script can name it directly without opening "More"
  // first.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 5, 5, 0, owner, nullptr), 4016);
  EXPECT_EQ(Log().Of(WM_INITMENUPOPUP, owner).size(), 2u);  // the menu and its submenu
  // Without TPM_RETURNCMD the result only says that it worked; the command arrives as a posted
  // WM_COMMAND and has to be taken from the queue.
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 5, 5, 0, owner, nullptr));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));  // posted to the owner
  EXPECT_EQ(LOWORD(msg.wParam), 32010);
  // The handler has greyed this command by the time the driver looks, so choosing it fails and
  // returns 0.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 5, 5, 0, owner, nullptr), 0);
  EXPECT_TRUE(Contains(OnlyFailure(*driver), "command 32011 is disabled"));
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 3u);
  // The submenu's items are listed in place of the entry that opens it, so after Edit and Delete
  // the third row is the command with its path.
  EXPECT_EQ(transcript[0].controls[2].text, "More > Expand all");
  // Destroys the submenu along with the menu that contains it.
  DestroyMenu(menu);
  DestroyWindow(owner);
}

// ---------------------------------------------------------------- choosing the driver

TEST(DriverSelectionTest, TheEnvironmentChoosesTheDriver) {
  // The file holds a single answer, which serves below to show that the driver has really read it.
  std::string answers = vorm::testing::WriteFile(vorm::testing::NewFolder("answers") + "/answers.txt", "messagebox ok\n");
  struct Case {
    const char* dialogs;
    const char* answersFile;
    std::string name;
  } cases[] = {
      {"scripted", nullptr, "scripted"},
      {"terminal", nullptr, "terminal"},
      {"noninteractive", nullptr, "non-interactive"},
      {"bogus", nullptr, "non-interactive"},
      {nullptr, answers.c_str(), "scripted"},
      {nullptr, nullptr, "non-interactive"},  // the tests' standard input is no terminal
  };
  const char* savedDialogs = std::getenv("VORM_DIALOGS");
  // Copied before the loop, as changing the variable may invalidate the pointer from getenv.
  std::string saved = savedDialogs ? savedDialogs : "";
  for (const Case& c : cases) {
    // Each case sets or clears both variables, so nothing carries over from the case before.
    c.dialogs ? setenv("VORM_DIALOGS", c.dialogs, 1) : unsetenv("VORM_DIALOGS");
    c.answersFile ? setenv("VORM_ANSWERS", c.answersFile, 1) : unsetenv("VORM_ANSWERS");
    // With neither variable set the choice depends on whether standard input is a terminal, so
    // when the tests are run by hand at one, this case is left out.
    if (!c.dialogs && !c.answersFile && ::isatty(STDIN_FILENO)) continue;
    ::testing::internal::CaptureStderr();
    auto driver = DriverFromEnvironment();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(driver->Name(), c.name) << (c.dialogs ? c.dialogs : "-");
  }
  setenv("VORM_ANSWERS", answers.c_str(), 1);
  unsetenv("VORM_DIALOGS");
  // The name alone would not show that the file was loaded; the cast gives access to the number of
  // answers.
  auto scripted = std::dynamic_pointer_cast<ScriptedDriver>(DriverFromEnvironment());
  ASSERT_NE(scripted, nullptr);
  EXPECT_EQ(scripted->RemainingAnswers(), 1u);
  setenv("VORM_ANSWERS", "/nonexistent/answers.txt", 1);
  ::testing::internal::CaptureStderr();
  // An unreadable answers file still yields a driver, with the problem recorded as its failure, so
  // the caller need not handle a missing one.
  auto broken = DriverFromEnvironment();
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(OnlyFailure(*broken), "cannot read the answers file \"/nonexistent/answers.txt\""));
  unsetenv("VORM_ANSWERS");
  saved.empty() ? unsetenv("VORM_DIALOGS") : setenv("VORM_DIALOGS", saved.c_str(), 1);
}
