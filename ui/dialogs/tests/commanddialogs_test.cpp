// The small command dialogs driven to their end by answers files, as a user
// would answer them: the kind of a new command, the delete confirmation, the
// MASTER section, the generator's options and the two LINK dialogs.
#include "ui/dialogs/commanddialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messageids.h"
#include "base/resources.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/driver_scripted.h"
#include "ui/dialogs/generatoroptionsdialog.h"
#include "ui/dialogs/linkdialogs.h"
#include "ui/dialogs/startupdialog.h"

namespace {

using vorm::win::ScriptedDriver;

// Installs a driver answering from an answers file holding `script`.
std::shared_ptr<ScriptedDriver> AnswersFile(const std::string& script) {
  // The counter lives as long as the process, so successive calls write run1.answers, run2.answers
  // and so on, and one script cannot overwrite another.
  static int count = 0;
  const std::string file = vorm::testing::WriteFile(
      vorm::testing::NewFolder("answers") + "/run" + std::to_string(++count) + ".answers", script);
  auto driver = ScriptedDriver::FromFile(file);
  // The driver is installed for the whole process, so this must happen before a dialog is opened.
  // The test shares ownership and can still read the transcript and the failures once the dialogs
  // have ended.
  vorm::win::SetDialogDriver(driver);
  return driver;
}

// What the driver reported, for a failure message.
std::string Failures(const ScriptedDriver& driver) {
  std::string out;
  for (const std::string& f : driver.Failures()) out += f + "\n";
  return out;
}

// The result points into `entry`, which must outlive it; that is why the tests copy a transcript
// entry into a local before asking. An id the entry does not list gives nullptr.
const vorm::win::ControlState* ControlOf(const vorm::win::TranscriptEntry& entry, int id) {
  for (const auto& c : entry.controls)
    if (c.id == id) return &c;
  return nullptr;
}

// ------------------------------------------------------------- add command

TEST(CommandKindDialogTest, TheChooserAnswersTheKindPicked) {
  // The last row picks a radio and then cancels: the pick must be dropped and kAddCancelled
  // returned. The row with 1654 twice shows that picking a chosen radio again leaves it chosen.
  const struct {
    const char* steps;
    int kind;
  } cases[] = {
      {"  click ok\n", kAddDisplay},  // DISPLAY is chosen at first
      {"  radio 1649\n  click ok\n", kAddOpen},
      {"  radio 1203\n  click ok\n", kAddRepeat},
      {"  radio 1652\n  click ok\n", kAddLimit},
      {"  radio 1653\n  click ok\n", kAddOmit},
      {"  radio 1654\n  radio 1654\n  click ok\n", kAddOtherwise},
      {"  radio 1649\n  click cancel\n", kAddCancelled},
  };
  for (const auto& c : cases) {
    // Each case gets a driver of its own, so entry 0 of the transcript is this case's dialog and a
    // failure belongs to this case.
    auto driver = AnswersFile(std::string("dialog 415\n") + c.steps);
    CommandKindChooser chooser;
    EXPECT_EQ(chooser.run(), c.kind) << c.steps;
    EXPECT_FALSE(driver->Failed()) << Failures(*driver);
    EXPECT_EQ(driver->Transcript().at(0).title, LoadResourceString(kMsgAddCommandCaption).str());
  }
}

TEST(CommandKindDialogTest, EachModeOffersOnlyItsKinds) {
  // Mode 1 starts at DISPLAY and mode 2 at REPEAT; each is tried with two radios it must keep
  // disabled.
  const struct {
    int mode;
    const char* refused;  // a kind the mode does not offer
    int chosenAtFirst;
  } cases[] = {
      {1, "radio 1203", kAddDisplay},
      {1, "radio 1654", kAddDisplay},
      {2, "radio 1649", kAddRepeat},
      {2, "radio 1204", kAddRepeat},
  };
  for (const auto& c : cases) {
    // The refused step ends the dialog as cancelled; OK then gives the first kind.
    auto driver = AnswersFile(std::string("dialog 415\n  ") + c.refused + "\n  click ok\ndialog 415\n  click ok\n");
    std::vector<int> accepted;
    int cancels = 0;
    // Two runs, one for each dialog section of the script. For mode 2 with radio 1649, run 0 fails
    // at the radio and raises `cancels` to 1 without reaching its own OK; run 1 presses OK and
    // adds kAddRepeat. Had the radio been accepted, `accepted` would hold two kinds and `cancels`
    // would be 0.
    for (int run = 0; run < 2; ++run) {
      CommandKindDialog dialog(c.mode, {[&](int kind) { accepted.push_back(kind); }, [&] { ++cancels; }, nullptr});
      dialog.DoModal();
    }
    EXPECT_EQ(accepted, std::vector<int>{c.chosenAtFirst}) << c.mode << " " << c.refused;
    EXPECT_EQ(cancels, 1);
    // An assertion that stops the test, because the next line indexes the first failure.
    ASSERT_EQ(driver->Failures().size(), 1u);
    EXPECT_NE(driver->Failures()[0].find("disabled"), std::string::npos) << driver->Failures()[0];
  }
}

// ------------------------------------------------------------------ delete

TEST(DeleteConfirmationTest, RegionsAskWhetherTheirTextGoesToo) {
  // A result of 0 removes the markers only, 1 takes the text as well and -1 is a cancel. `radios`
  // says whether the title is one that offers this choice; where it does not, OK can give nothing
  // but 0.
  const struct {
    unsigned title;
    const char* steps;
    int result;
    bool radios;
  } cases[] = {
      {kMsgDeleteOpenTitle, "  click ok\n", 0, false},
      {kMsgDeleteDisplayTitle, "  click ok\n", 0, false},
      {kMsgDeleteRepeatTitle, "  click ok\n", 0, true},  // the markers only, at first
      {kMsgDeleteRepeatTitle, "  radio 1662\n  click ok\n", 1, true},
      {kMsgDeleteLimitTitle, "  radio 1662\n  radio 1661\n  click ok\n", 0, true},
      {kMsgDeleteLimitTitle, "  radio 1662\n  click cancel\n", -1, true},
      {kMsgDeleteOpenTitle, "  click cancel\n", -1, false},
  };
  for (const auto& c : cases) {
    auto driver = AnswersFile(std::string("dialog 426\n") + c.steps);
    EXPECT_EQ(DeleteConfirmation(c.title).run(), c.result) << c.title << c.steps;
    EXPECT_FALSE(driver->Failed()) << Failures(*driver);
    const auto shown = driver->Transcript().at(0);
    EXPECT_EQ(shown.title, LoadResourceString(c.title).str());
    // The radios and the explanation take turns: exactly one of the two is visible, whichever
    // title is used.
    EXPECT_EQ(ControlOf(shown, kDeleteWithTextRadio)->visible, c.radios);
    EXPECT_EQ(ControlOf(shown, kDeleteExplanation)->visible, !c.radios);
  }
}

TEST(DeleteConfirmationTest, WithoutRadiosTheTextCannotBeChosen) {
  auto driver = AnswersFile("dialog 426\n  radio 1662\n  click ok\n");
  // The radio is hidden for this title, so the step fails and the driver ends the dialog as
  // cancelled. The OK that follows in the script is not reached, hence -1 and not 0.
  EXPECT_EQ(DeleteConfirmation(kMsgDeleteDisplayTitle).run(), -1);
  ASSERT_TRUE(driver->Failed());
  EXPECT_NE(driver->Failures()[0].find("hidden"), std::string::npos) << Failures(*driver);
}

// ---------------------------------------------------------- MASTER section

TEST(MasterSectionDialogTest, TheAnswerIsTheSectionOrCancelled) {
  // The first row shows that section 0 is chosen at first, and the third that the later of two
  // picks counts.
  const struct {
    const char* steps;
    int result;
  } cases[] = {
      {"  click ok\n", 0},
      {"  radio 1201\n  click ok\n", 1},
      {"  radio 1201\n  radio 1200\n  click ok\n", 0},
      {"  click cancel\n", -1},
  };
  for (const auto& c : cases) {
    auto driver = AnswersFile(std::string("dialog 453\n") + c.steps);
    EXPECT_EQ(ChooseMasterSection(), c.result) << c.steps;
    EXPECT_FALSE(driver->Failed()) << Failures(*driver);
    EXPECT_EQ(driver->Transcript().at(0).title, LoadResourceString(kMsgMasterSectionCaption).str());
  }
}

// ------------------------------------------------------- generator options

TEST(GeneratorOptionsTest, TheChoiceKeepsTheBoxesTickedAtOk) {
  // Boxes 1638 to 1641 are options 0 to 3, so ticking 1639 and 1641 gives {false, true, false,
  // true}. `process` follows option 0: ticked on its own it is true, ticked and unticked again it
  // is false.
  const struct {
    const char* steps;
    int run;
    std::vector<bool> options;
    bool process;
  } cases[] = {
      {"  check 1639 on\n  check 1641 on\n  click ok\n", 1, {false, true, false, true}, false},
      {"  check 1638 on\n  click ok\n", 1, {true, false, false, false}, true},
      {"  check 1638 on\n  check 1638 off\n  check 1640 on\n  click ok\n", 1, {false, false, true, false}, false},
      {"  check 1638 on\n  click cancel\n", 0, {false, false, false, false}, false},
  };
  for (const auto& c : cases) {
    auto driver = AnswersFile(std::string("dialog 412 title \"Vorm Generator\"\n") + c.steps);
    GeneratorOptionsChoice choice;
    EXPECT_EQ(choice.run(), c.run) << c.steps;
    EXPECT_EQ(choice.cancelled(), c.run == 0);
    // The options are compared after OK only; in the cancelled row the four values are not read,
    // though processRequested() must still be false.
    if (c.run == 1) {
      for (int i = 0; i < kGeneratorOptionCount; ++i) EXPECT_EQ(choice.option(i), c.options[static_cast<size_t>(i)]) << c.steps << i;
    }
    EXPECT_EQ(choice.processRequested(), c.process) << c.steps;
    EXPECT_FALSE(driver->Failed()) << Failures(*driver);
  }
}

TEST(GeneratorOptionsTest, TheProcessOptionDisablesTheOthers) {
  // Ticked by the controller as the dialog opens, and then by the user.
  struct Ticking : GeneratorOptionsChoice {
    // The base class sets the dialog up first, then box 0 is ticked from code, so the other three
    // must be disabled before the user has done anything.
    void setUp(GeneratorOptionsDialog& dialog) override {
      GeneratorOptionsChoice::setUp(dialog);
      dialog.setChecked(0, true);
    }
  } ticking;
  // The order of the steps matters: unticking 1638 enables 1639 again, and only then can it be
  // ticked. The reverse is tried further down, where ticking 1638 first makes the step on 1639
  // fail.
  auto driver = AnswersFile("dialog 412\n  check 1638 off\n  check 1639 on\n  click ok\n");
  EXPECT_EQ(ticking.run(), 1);
  EXPECT_FALSE(driver->Failed()) << Failures(*driver);
  EXPECT_TRUE(ticking.option(1));
  const auto shown = driver->Transcript().at(0);
  // The transcript shows the controls as they were when the dialog opened, before the answers:
  // 1639 is listed as disabled here although a later step ticked it.
  for (int id : {1639, 1640, 1641}) EXPECT_FALSE(ControlOf(shown, id)->enabled) << id;

  driver = AnswersFile("dialog 412\n  check 1638 on\n  check 1639 on\n  click ok\n");
  GeneratorOptionsChoice plain;
  EXPECT_EQ(plain.run(), 0) << "a disabled box cannot be ticked";
  EXPECT_NE(Failures(*driver).find("disabled"), std::string::npos) << Failures(*driver);
}

TEST(GeneratorOptionsTest, TheLabelsAreMadeOnceHoweverOftenTheDialogOpens) {
  struct Recording : GeneratorOptionsChoice {
    void setUp(GeneratorOptionsDialog& dialog) override {
      GeneratorOptionsChoice::setUp(dialog);
      // The size is noted at each opening. Labels added anew each time would give 4, 8 and so on
      // for the dialog object that is opened twice.
      labels.push_back(dialog.labels().size());
      // Only the four boxes (and what lies above them) stay in the window.
      RECT window{};
      RECT below{};
      dialog.GetWindowRect(&window);
      dialog.GetDlgItem(1647)->GetWindowRect(&below);
      // Both rectangles are in screen coordinates and compare directly. A control whose top is at
      // or below the window's bottom edge lies outside it and is counted.
      below.top >= window.bottom ? ++cutOff : 0;
    }
    std::vector<size_t> labels;
    int cutOff = 0;
  } recording;
  // Three sections for three openings: two of the same dialog object, then one through run(),
  // which the script cancels.
  auto driver = AnswersFile("dialog 412\n  click ok\ndialog 412\n  click ok\ndialog 412\n  click cancel\n");
  GeneratorOptionsDialog dialog(recording);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(recording.run(), 0);
  EXPECT_EQ(recording.labels, (std::vector<size_t>{4, 4, 4}));
  EXPECT_EQ(recording.cutOff, 3);
  ASSERT_EQ(dialog.labels().size(), 4u);
  EXPECT_EQ(dialog.labels()[0], LoadResourceString(kMsgGeneratorOptionProcess));
  // Entry 1 is the second opening, so the captions are checked on a dialog that has been opened
  // before.
  const auto shown = driver->Transcript().at(1);
  EXPECT_EQ(ControlOf(shown, 1638)->text, LoadResourceString(kMsgGeneratorOptionProcess).str());
  EXPECT_EQ(ControlOf(shown, 1641)->text, LoadResourceString(kMsgGeneratorOptionFourth).str());
  EXPECT_FALSE(driver->Failed()) << Failures(*driver);
}

// ------------------------------------------------------------------- links

// Accepts the second time it is asked, keeping what it saw.
struct LinkController : LinkListDialog::Controller, LinkAdjustDialog::Controller {
  void setUp(LinkListDialog& dialog) override {
    dialog.clearList();
    dialog.setText("Link to:");
    // The entries are added out of order on purpose: the list is expected to show alpha, beta,
    // gamma, which proves that it sorts them.
    for (const char* entry : {"gamma", "alpha", "beta"}) dialog.addEntry(entry);
  }
  void accept(LinkListDialog& dialog) override {
    seen.push_back(dialog.selectedEntry().str());
    // An empty selection is refused, which keeps the dialog open for another try.
    dialog.setAccepted(!seen.back().empty());
  }
  void setUp(LinkAdjustDialog& dialog) override { seen.push_back(dialog.firstText().str() + "|" + dialog.secondText().str()); }
  void accept(LinkAdjustDialog& dialog) override {
    // The record reads first text, second text, then one digit for each box: "old|new|01" means
    // the first box is clear and the second ticked.
    seen.push_back(dialog.firstText().str() + "|" + dialog.secondText().str() + "|" +
                   (dialog.isFirstChecked() ? "1" : "0") + (dialog.isSecondChecked() ? "1" : "0"));
    // The count is raised before it is compared: the first OK gives 1 > 1, false, and the dialog
    // stays; the second gives 2 > 1 and it closes.
    dialog.setAccepted(++accepts > 1);
  }
  // This one function answers the cancel of both controller interfaces, so both dialogs leave the
  // same entry.
  void cancel() override { seen.push_back("cancel"); }
  void help() override {}

  std::vector<std::string> seen;
  int accepts = 0;
};

TEST(LinkDialogsTest, TheListStaysOpenUntilAnEntryIsChosen) {
  // The first OK finds nothing selected, records "" and is refused; after beta is selected the
  // second OK is accepted, so DoModal returns once with IDOK.
  auto driver = AnswersFile("dialog 431\n  click ok\n  select 1689 beta\n  click ok\n");
  LinkController controller;
  LinkListDialog dialog(controller);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(controller.seen, (std::vector<std::string>{"", "beta"}));
  EXPECT_FALSE(driver->Failed()) << Failures(*driver);
  const auto shown = driver->Transcript().at(0);
  EXPECT_EQ(ControlOf(shown, kLinkListBox)->items, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(ControlOf(shown, kLinkListText)->text, "Link to:");

  // An entry is selected and the dialog cancelled: the last record must be "cancel", so the
  // selection was not handed to accept().
  AnswersFile("dialog 431\n  select 1689 #0\n  click cancel\n");
  LinkListDialog again(controller);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(controller.seen.back(), "cancel");
}

TEST(LinkDialogsTest, TheAdjustDialogOpensEmptyAndClosesWhenAccepted) {
  auto driver = AnswersFile(
      "dialog 432\n  set 1693 \"old\"\n  set 1692 \"new\"\n  check 1691 on\n  click ok\n  click ok\n"
      "dialog 432\n  click cancel\n");
  LinkController controller;
  LinkAdjustDialog dialog(controller);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // In order: setUp sees both texts empty, the first OK is refused, the second accepted with the
  // same contents, and the reopened dialog starts with "|" again, so nothing typed before is kept,
  // and is then cancelled.
  EXPECT_EQ(controller.seen, (std::vector<std::string>{"|", "old|new|01", "old|new|01", "|", "cancel"}));
  EXPECT_FALSE(driver->Failed()) << Failures(*driver);
}

// ---------------------------------------------------------------- start-up

TEST(StartupDialogTest, TheWindowTakesThePicturesSizeAndGoesWithItsObject) {
  auto driver = AnswersFile("");  // nobody is asked anything
  // Declared outside the block so that the handle can still be tested after the dialog object has
  // gone.
  HWND window = nullptr;
  {
    StartupDialog startup;
    // The checks below need a real window, so the test stops here if none was made.
    ASSERT_TRUE(startup.create());
    window = startup.m_hWnd;
    EXPECT_TRUE(::IsWindowVisible(window));
    RECT shown{};
    RECT picture{};
    ::GetWindowRect(window, &shown);
    ::GetWindowRect(::GetDlgItem(window, kStartupPicture), &picture);
    EXPECT_EQ(shown.right - shown.left, picture.right - picture.left);
    EXPECT_EQ(shown.bottom - shown.top, picture.bottom - picture.top);
    EXPECT_FALSE(startup.create()) << "one window at a time";
  }
  // Leaving the block ran the destructor, which must have destroyed the window with the object.
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(driver->Transcript().empty());
  EXPECT_FALSE(driver->Failed()) << Failures(*driver);
}

}  // namespace
