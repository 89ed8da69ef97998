// Pages inside a dialog: made from their templates, initialised, handling
// their own buttons, and driven through the outer dialog by the scripted
// driver, which can reach the controls of the shown page only.
#include "platform/mfc/childdialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dialog.h"
#include "platform/win/driver_scripted.h"

using vorm::mfc::DialogTemplate;
using vorm::mfc::DialogTemplates;

namespace {

// The scripts below write these ids as plain numbers, so a change here must be made there too:
// 7100 opens the outer dialog, and 1500, 1501 and 1502 are controls on the pages.
enum : int { kOuter = 7100, kPageA = 7101, kPageB = 7102, kNameEdit = 1500, kCountButton = 1501, kFlagCheck = 1502 };

// Has to run before a dialog opens, as the dialogs and pages name their templates by id.
void RegisterTemplates() {
  DialogTemplates::Register(kOuter, [](DialogTemplate& t) {
    t.title = "With pages";
    t.DefaultButton(IDOK, "OK", {10, 200, 90, 224});
    t.Button(IDCANCEL, "Cancel", {100, 200, 180, 224});
  });
  DialogTemplates::Register(kPageA, [](DialogTemplate& t) {
    t.Edit(kNameEdit, {10, 10, 200, 30});
    t.Button(kCountButton, "Count", {10, 40, 90, 60});
  });
  DialogTemplates::Register(kPageB, [](DialogTemplate& t) { t.CheckBox(kFlagCheck, "Flag", {10, 10, 200, 30}); });
}

class PageA : public CDialog {
 public:
  // The page maps the button itself, so a click counted here shows that the command reached the
  // page and not only the outer dialog.
  PageA() : CDialog(kPageA) { MapCommand(kCountButton, [this] { ++clicks; }); }
  BOOL OnInitDialog() override {
    ++inits;
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kNameEdit, name); }
  std::string name = "first";
  int inits = 0;
  int clicks = 0;
};

class PageB : public CDialog {
 public:
  PageB() : CDialog(kPageB) {}
  void DoDataExchange(CDataExchange* dx) override { DDX_Check(dx, kFlagCheck, flag); }
  int flag = 0;
};

class TwoPages : public CDialog {
 public:
  TwoPages() : CDialog(kOuter) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The && stops after a failed first page, so created is true only when both exist.
    created = CreateChildDialog(a, this) && CreateChildDialog(b, this);
    // B keeps its window while hidden, so OnOK can still read its controls.
    b.ShowWindow(SW_HIDE);
    return TRUE;
  }
  void OnOK() override {
    // Each page exchanges its own controls, and this has to happen before the dialog ends, while
    // their windows still exist.
    a.UpdateData(TRUE);
    b.UpdateData(TRUE);
    EndDialog(IDOK);
  }
  PageA a;
  PageB b;
  bool created = false;
};

TEST(ChildDialogTest, APagesControlsAreDrivenThroughTheOuterDialogWhileItIsShown) {
  RegisterTemplates();
  // The script sets the name, clicks Count once, then fails on 1502 because page B is hidden; the
  // dialog then comes back as cancelled.
  auto driver = vorm::win::ScriptedDriver::FromText("dialog 7100\n  set 1500 \"second\"\n  click 1501\n  check 1502 on\n");
  std::vector<std::string> failures;
  driver->SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
  vorm::win::SetDialogDriver(driver);
  TwoPages dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "the hidden page's check box cannot be reached";
  ASSERT_TRUE(dialog.created);
  EXPECT_EQ(dialog.a.inits, 1);
  EXPECT_EQ(dialog.a.clicks, 1) << "the page handles its own button";
  ASSERT_FALSE(failures.empty());
  EXPECT_NE(failures.front().find("1502 is hidden"), std::string::npos) << failures.front();

  const auto shown = driver->Transcript().front().controls;
  bool sawName = false, sawHiddenFlag = false;
  for (const auto& control : shown) {
    // The recorded edit still holds "first", the text from before the script's set command changed
    // it.
    if (control.id == kNameEdit) sawName = control.visible && control.text == "first";
    if (control.id == kFlagCheck) sawHiddenFlag = !control.visible;
  }
  EXPECT_TRUE(sawName);
  EXPECT_TRUE(sawHiddenFlag);
}

TEST(ChildDialogTest, OkReadsBothPages) {
  RegisterTemplates();
  auto driver = vorm::win::ScriptedDriver::FromText("dialog 7100\n  set 1500 \"second\"\n  click ok\n");
  vorm::win::SetDialogDriver(driver);
  TwoPages dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // OnOK moved the edit's text into name; flag stays 0, as the script never touches the check box.
  EXPECT_EQ(dialog.a.name, "second");
  EXPECT_EQ(dialog.b.flag, 0);
  EXPECT_FALSE(driver->Failed());
}

TEST(ChildDialogTest, AMissingTemplateOrParentMakesNoPage) {
  CDialog orphan(99999);
  CWnd none;
  // No template is registered here for 99999 and none has no window, so the first call lacks both;
  // the second passes no parent at all.
  EXPECT_FALSE(CreateChildDialog(orphan, &none));
  EXPECT_FALSE(CreateChildDialog(orphan, nullptr));
  EXPECT_EQ(orphan.m_hWnd, nullptr);
}

}  // namespace
