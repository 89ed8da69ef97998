/*
 * Runs dialogs without a real user and checks what they leave behind. A test registers a template
 * under a number, installs a driver that plays a text script, and then opens the dialog class
 * built on that number. The script works the controls, data exchange carries values between
 * controls and members, and the test compares the members, the return value and the driver's
 * transcript and failures. Template and driver have to be in place before DoModal or Create runs,
 * because both are looked up at that point.
 */
#include "platform/mfc/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/treectrl.h"
#include "platform/win/driver_scripted.h"
#include "platform/win/lasterror.h"

using vorm::mfc::DialogTemplate;
using vorm::mfc::DialogTemplates;
using vorm::win::ScriptedDriver;

namespace {

// The scripts name controls by number, so these values must stay in step with the script texts
// below: "set 1728 alice" fills kUser, and "radio 1005" picks kThere.
enum : int {
  kUser = 1728,
  kPassword = 1729,
  kRemember = 1003,
  kHere = 1004,
  kThere = 1005,
  kList = 1006,
  kColor = 1007,
  kAge = 1010,
};

// Called by every test that opens LoginDialog, so none of them relies on another having run first.
void RegisterLogin() {
  DialogTemplates::Register(487, [](DialogTemplate& t) {
    t.title = "Bridge login";
    t.Static(1000, "User name and password", {10, 10, 300, 26});
    t.Edit(kUser, {10, 30, 200, 50});
    t.Password(kPassword, {10, 55, 200, 75});
    t.CheckBox(kRemember, "Remember me", {10, 80, 200, 96});
    // The trailing true goes with the first button of the group, the one DDX_Radio is given. The
    // group's value is an index counted from here: kHere is 0 and kThere is 1.
    t.RadioButton(kHere, "Here", {10, 100, 100, 116}, true);
    t.RadioButton(kThere, "There", {110, 100, 200, 116});
    t.ListBox(kList, {10, 120, 200, 180});
    t.ComboBox(kColor, {10, 185, 200, 205});
    t.DefaultButton(IDOK, "OK", {10, 210, 90, 234});
    t.Button(IDCANCEL, "Cancel", {100, 210, 180, 234});
  });
}

// The initial member values differ from what the scripts enter, so a test can tell a value that
// was read back from one that was never touched.
class LoginDialog : public CDialog {
 public:
  LoginDialog() : CDialog(487) {}
  std::string user = "old user";
  std::string password;
  int remember = 0;
  int place = 0;
  std::string listed = "beta";
  int color = 0;

  // The base call comes first because its data exchange attaches list_ and combo_ to their
  // windows; AddString needs those windows. That first pass meets empty lists, so "beta" and color
  // index 0 can't be selected yet, and a second pass is made after filling.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* s : {"alpha", "beta", "gamma"}) list_.AddString(s);
    for (const char* s : {"red", "green", "blue"}) combo_.AddString(s);
    UpdateData(FALSE);  // now that the lists hold their items
    return TRUE;
  }
  // Runs in both directions: members to controls while opening, and controls to members when OK is
  // accepted. The two DDX_Control lines attach the members that OnInitDialog fills.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, kList, list_);
    DDX_Control(dx, kColor, combo_);
    DDX_Text(dx, kUser, user);
    DDX_Text(dx, kPassword, password);
    DDX_Check(dx, kRemember, remember);
    DDX_Radio(dx, kHere, place);
    DDX_LBString(dx, kList, listed);
    DDX_CBIndex(dx, kColor, color);
  }

 private:
  CListBox list_;
  CComboBox combo_;
};

// Installs the parsed script as the current dialog driver and also returns it, so the test can
// read failures and transcript after the dialog is gone. A script that does not parse fails the
// test here, before a dialog is opened.
std::shared_ptr<ScriptedDriver> Script(const std::string& text) {
  auto driver = ScriptedDriver::FromText(text);
  EXPECT_FALSE(driver->Failed());
  vorm::win::SetDialogDriver(driver);
  return driver;
}

}  // namespace

TEST(DialogTest, AScriptedRunSetsTheControlsAndDataExchangeReadsThemBack) {
  RegisterLogin();
  auto driver = Script(
      "dialog 487 title login\n"
      "  set 1728 alice\n"
      "  set 1729 \"open sesame\"\n"
      "  check 1003 on\n"
      "  radio 1005\n"
      "  select 1006 gamma\n"
      "  select 1007 blue\n"
      "  click ok\n");
  LoginDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.user, "alice");
  EXPECT_EQ(dialog.password, "open sesame");
  EXPECT_EQ(dialog.remember, 1);
  // The script chose 1005, the second button of the group that starts at 1004, hence index 1.
  EXPECT_EQ(dialog.place, 1);
  EXPECT_EQ(dialog.listed, "gamma");
  // An index, not a text: blue comes after red (0) and green (1).
  EXPECT_EQ(dialog.color, 2);
  EXPECT_FALSE(driver->Failed());
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone after the run
  auto transcript = driver->Transcript();
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_EQ(transcript[0].title, "Bridge login");
  EXPECT_EQ(transcript[0].text, "User name and password");
  bool shownUser = false;
  for (const auto& c : transcript[0].controls)
    if (c.id == kUser) shownUser = c.text == "old user";  // the members were in the controls when it opened
  EXPECT_TRUE(shownUser);
}

// The script does change the edit control before cancelling, so this shows that Cancel skips the
// transfer from controls to members, not merely that nothing was typed.
TEST(DialogTest, CancelLeavesTheMembersAsTheyWere) {
  RegisterLogin();
  auto driver = Script("dialog 487\n  set 1728 mallory\n  click cancel\n");
  LoginDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.user, "old user");
  EXPECT_EQ(dialog.listed, "beta");
  EXPECT_FALSE(driver->Failed());
}

// With an empty script the driver has no answer for the dialog. It cancels instead of waiting, and
// records a failure with the number, title and static text so that the missing script entry can be
// written from the message.
TEST(DialogTest, AnUnexpectedDialogIsCancelledAndNamed) {
  RegisterLogin();
  auto driver = Script("");
  LoginDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  auto failures = driver->Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("unexpected dialog 487 \"Bridge login\" \"User name and password\""), std::string::npos)
      << failures[0];
}

TEST(DialogTest, AValueThatDoesNotValidateKeepsTheDialogOpen) {
  DialogTemplates::Register(600, [](DialogTemplate& t) {
    t.title = "Age";
    t.Edit(kAge, {10, 10, 100, 30});
    t.DefaultButton(IDOK, "OK", {10, 40, 90, 64});
  });
  // The range check follows the DDX_Text of the same value, as it tests the number just read. Text
  // that is not a number stops the exchange earlier, in DDX_Text.
  struct AgeDialog : CDialog {
    AgeDialog() : CDialog(600) {}
    int age = 20;
    void DoDataExchange(CDataExchange* dx) override {
      DDX_Text(dx, kAge, age);
      DDV_MinMaxInt(dx, age, 0, 150);
    }
  } dialog;
  // Three attempts at OK: "abc" is no integer, 200 lies above 150, and " 42 " passes with its
  // blanks ignored. The first two each raise a message box, answered by the two messagebox entries
  // in that order, and the dialog stays open for the next step.
  auto driver = Script(
      "dialog 600\n"
      "  set 1010 abc\n"
      "  click ok\n"
      "  set 1010 200\n"
      "  click ok\n"
      "  set 1010 \" 42 \"\n"
      "  click ok\n"
      "messagebox ok text \"Please enter an integer.\"\n"
      "messagebox ok text \"between 0 and 150\"\n");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.age, 42);
  EXPECT_FALSE(driver->Failed()) << driver->Failures().front();
  // Both message boxes did appear; an unused answer would still be counted here.
  EXPECT_EQ(driver->RemainingAnswers(), 0u);
}

// The lookup fails before the driver is involved, so DoModal returns -1, which differs from IDOK
// and IDCANCEL, and the reason is left in the last error.
TEST(DialogTest, AMissingTemplateFailsWithoutAskingAnybody) {
  auto driver = Script("");
  CDialog dialog(9999);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_TRUE(driver->Transcript().empty());
}

TEST(DialogTest, ADialogEndedWhileOpeningIsNeverShown) {
  DialogTemplates::Register(601, [](DialogTemplate& t) { t.title = "Fails early"; });
  struct Early : CDialog {
    Early() : CDialog(601) {}
    // EndDialog is called before the dialog has been offered to the driver. DoModal must notice
    // this after OnInitDialog and return the given code, or the empty script would record an
    // unexpected dialog.
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      EndDialog(IDCANCEL);
      return TRUE;
    }
  } dialog;
  auto driver = Script("");
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(driver->Transcript().empty());
  EXPECT_FALSE(driver->Failed());
}

TEST(DialogTest, HandlersByIdSeeTheControlsNotificationsAndTheirCause) {
  DialogTemplates::Register(602, [](DialogTemplate& t) {
    t.title = "Handlers";
    t.Edit(20, {10, 10, 200, 30});
    t.Button(21, "Add", {10, 35, 80, 60});
    t.Tree(22, {10, 65, 200, 200});
    t.DefaultButton(IDOK, "OK", {10, 210, 90, 234});
  });
  struct Handlers : CDialog {
    Handlers() : CDialog(602) {
      MapControl(EN_CHANGE, 20, [this] { ++changes; });
      MapCommand(21, [this] { ++adds; });
      // The notification header is the first part of the larger tree structure, so the pointer can
      // be cast to reach the cause and the new item. The handler reads the text through tree,
      // which works because the base OnInitDialog has attached it before any item is selected.
      MapNotify(TVN_SELCHANGED, 22, [this](NMHDR* n, LRESULT*) {
        causes.push_back(reinterpret_cast<NMTREEVIEWA*>(n)->action);
        selected = tree.GetItemText(reinterpret_cast<NMTREEVIEWA*>(n)->itemNew.hItem);
      });
    }
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      HTREEITEM root = tree.InsertItem("Domains");
      tree.InsertItem("Bridge", root);
      tree.SelectItem(root);  // from code: TVC_UNKNOWN
      return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 22, tree); }
    CTreeCtrl tree;
    int changes = 0;
    int adds = 0;
    std::vector<UINT> causes;
    std::string selected;
  } dialog;
  // The words after "tree 22" are a path from the root down, so this selects Bridge below Domains.
  auto driver = Script("dialog 602\n  set 20 text\n  click 21\n  click 21\n  tree 22 Domains Bridge\n  click ok\n");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // At least one, since setting the text may notify more than once; the button clicks are counted
  // exactly.
  EXPECT_GE(dialog.changes, 1);
  EXPECT_EQ(dialog.adds, 2);
  // One entry per selection change, in order: the SelectItem call during opening, then the
  // scripted choice, which is reported as if made with the mouse.
  EXPECT_EQ(dialog.causes, (std::vector<UINT>{TVC_UNKNOWN, TVC_BYMOUSE}));
  EXPECT_EQ(dialog.selected, "Bridge");
  EXPECT_FALSE(driver->Failed());
}

// A passive dialog asks nothing of the user, so the empty script is no failure here. The loop has
// to keep delivering timer messages by itself, and the third tick ends it.
TEST(DialogTest, ThePassiveModalLoopRunsTimersUntilTheCodeEndsIt) {
  DialogTemplates::Register(603, [](DialogTemplate& t) {
    t.title = "Waiting";
    t.passive = true;
  });
  struct Ticking : CDialog {
    Ticking() : CDialog(603) {}
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      SetTimer(7, 10);
      return TRUE;
    }
    void OnTimer(UINT_PTR id) override {
      if (id == 7 && ++ticks == 3) EndDialog(IDOK);
    }
    int ticks = 0;
  } dialog;
  auto driver = Script("");
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.ticks, 3);
  EXPECT_FALSE(driver->Failed());
  // The answer is recorded as the text of the end code: IDOK is 1.
  EXPECT_EQ(driver->Transcript().at(0).answer, "1");
}

TEST(DialogTest, AModelessDialogOpensWithoutTheDriverAndEndsWithItsWindow) {
  DialogTemplates::Register(604, [](DialogTemplate& t) {
    t.title = "Starting";
    t.Static(1, "Please wait", {10, 10, 200, 30});
  });
  // No template number is given to the constructor; Create supplies it. A failed Create leaves the
  // object usable for another try, while a second Create on an open window is refused and does not
  // run OnInitDialog again.
  struct Starting : CDialog {
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      ++inits;
      return TRUE;
    }
    int inits = 0;
  } dialog;
  auto driver = Script("");
  EXPECT_FALSE(dialog.Create(60400)) << "no such template";
  ASSERT_TRUE(dialog.Create(604));
  EXPECT_EQ(dialog.inits, 1);
  EXPECT_TRUE(dialog.IsWindowVisible());
  EXPECT_FALSE(dialog.Create(604)) << "already open";
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  // A modeless dialog returns to its caller at once, so there is nothing for the driver to answer
  // or record.
  EXPECT_TRUE(driver->Transcript().empty());
  EXPECT_FALSE(driver->Failed());
}
