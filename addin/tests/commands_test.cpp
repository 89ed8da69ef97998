// The exported commands: the checks of the active document before
// generating, the questions before upgrading and editing, the commands of
// subsystems not in this build saying so, the domain refresh, showing the
// commands as text, help, and a failure of the word processor.
#include "addin/commands.h"
#include "addin/tests/shell_support.h"
#include "base/helptopics.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/messagebox.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"

namespace shelltest {
namespace {

using namespace vorm::addin;

std::string TextOf(const _bstr_t& b) { return b.length() ? static_cast<const char*>(b) : ""; }

class Commands : public ShellTest {
 protected:
  enum class Kind { ReadOnly, NeverSaved, Placeholders, NoComments, WithCommands };
  // Makes a document of that kind the active one.
  void Prepare(Kind kind) {
    switch (kind) {
      case Kind::ReadOnly: {
        _variant_t file(SystemDocument("readonly.docx", AppendCommands).c_str()), readOnly(true);
        app->GetDocuments()->Open(&file, vorm::word::om::Missing(), &readOnly);
        RestoreOutput();
        return;
      }
      case Kind::NeverSaved: {
        New(home + "/vorm.dot");
        _variant_t start(0L), end(0L), text("C:Folder:Shop:Alpha:Path=\".\"");
        app->GetActiveDocument()->GetComments()->Add(app->GetActiveDocument()->Range(&start, &end), &text);
        return;
      }
      case Kind::Placeholders:
        Saved([](vorm::word::Document& d) {
          AppendCommands(d);
          AppendComment(d, "OPEN", "<dummy>");
        });
        return;
      case Kind::NoComments:
        Saved([](vorm::word::Document& d) { AppendText(d, "Plain text"); });
        return;
      case Kind::WithCommands:
        Saved(AppendCommands);
        return;
    }
  }
  void Saved(const std::function<void(vorm::word::Document&)>& build) {
    Open(SystemDocument("saved.docx", build));
    app->GetActiveDocument()->Save();
  }
  void CloseAll() {
    _variant_t discard(0L);
    while (app->GetDocuments()->GetCount() > 0) {
      _variant_t first(1L);
      app->GetDocuments()->Item(&first)->Close(&discard);
    }
  }
};

TEST_F(Commands, GeneratingChecksTheActiveDocumentFirst) {
  struct Case {
    Kind kind;
    int (*command)();
    const char* name;
    const char* says;  // "" when nothing is shown
  } cases[] = {
      {Kind::ReadOnly, GenerateDoc, "GenerateDoc", "read-only"},
      {Kind::ReadOnly, GenerateBatch, "GenerateBatch", "read-only"},
      {Kind::ReadOnly, GenerateSection, "GenerateSection", "read-only"},
      {Kind::NeverSaved, GenerateDoc, "GenerateDoc", "never been saved"},
      {Kind::NeverSaved, GenerateBatch, "GenerateBatch", "never been saved"},
      {Kind::Placeholders, GenerateDoc, "GenerateDoc", "placeholder commands. Complete them before generating"},
      {Kind::Placeholders, GenerateSection, "GenerateSection", "placeholder commands"},
      {Kind::NoComments, GenerateDoc, "GenerateDoc", "no comments"},
      {Kind::NoComments, GenerateBatch, "GenerateBatch", ""},
      {Kind::WithCommands, GenerateDoc, "GenerateDoc", "GenerateDoc is not available: the generation dialog"},
      {Kind::WithCommands, GenerateReport, "GenerateReport", "GenerateReport is not available: report generation"},
      {Kind::WithCommands, GenerateBatch, "GenerateBatch", "GenerateBatch is not available: report generation"},
      {Kind::WithCommands, GenerateSection, "GenerateSection", "not available: finding template commands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.kind);
    if (*c.says) Answer(std::string("messagebox ok text \"") + c.says + "\"\n");
    c.command();
    CloseAll();
  }
}

TEST_F(Commands, UpgradingAsksFirst) {
  Prepare(Kind::WithCommands);
  Answer("messagebox no text \"Upgrade it now?\"\n");
  UpgradeDocument();
  Answer("messagebox yes text \"Upgrade it now?\"\n"
         "messagebox ok text \"UpgradeDocument is not available: upgrading documents\"\n");
  UpgradeDocument();
  const auto shown = Transcript();
  ASSERT_GE(shown.size(), 1u);
  EXPECT_EQ(shown[0].style & (MB_TYPEMASK | MB_ICONMASK), static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
}

TEST_F(Commands, EditingADocumentWithForeignCommentsAsksFirst) {
  Saved([](vorm::word::Document& d) {
    AppendCommands(d);
    AppendComment(d, "ME", "Please check this paragraph");
  });
  const std::string question =
      "The document holds comments that are not Vorm commands. Do you still want to add a command ?";
  Answer("messagebox no text \"" + question + "\"\n");
  AddVormCommand();
  EXPECT_EQ(CommandEditMode, 2);
  // Going on reaches the editors, which are not in this build; the edit
  // mode is back to "neither" however the command ends.
  Answer("messagebox yes text \"" + question + "\"\n"
         "messagebox ok text \"AddVormCommand is not available\"\n"
         "messagebox yes text \"modify the command ?\"\n"
         "messagebox ok text \"ModifyVormCommand is not available\"\n"
         "messagebox yes text \"delete the command ?\"\n"
         "messagebox ok text \"DeleteVormCommand is not available\"\n");
  AddVormCommand();
  EXPECT_EQ(CommandEditMode, 2);
  ModifyVormCommand();
  EXPECT_EQ(CommandEditMode, 2);
  DeleteVormCommand();
}

TEST_F(Commands, CommandsOfSubsystemsNotBuiltSaySo) {
  Prepare(Kind::WithCommands);
  struct Case {
    int (*command)();
    const char* says;
  } cases[] = {
      {AboutVorm, "AboutVorm is not available: the About box"},
      {VormOptions, "VormOptions is not available: the options dialog"},
      {GettingStarted, "GettingStarted is not available: the getting-started guide"},
      {SectionWizard, "SectionWizard is not available: the section wizard"},
      {EditVormLink, "EditVormLink is not available: the link editor"},
      {VisitSource, "VisitSource is not available: visiting sources"},
      {AdjustVormLinks, "AdjustVormLinks is not available: adjusting links"},
      {SelElement, "SelElement is not available: finding template commands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    Answer(std::string("messagebox ok text \"") + c.says + "\"\n");
    EXPECT_EQ(c.command(), 0);
  }
}

TEST_F(Commands, RefreshingCleansEveryDomain) {
  ShellDomain* first = RegisterShellDomain("First");
  ShellDomain* second = RegisterShellDomain("Second");
  EXPECT_EQ(RefreshDomains(), 1);
  EXPECT_EQ(first->cleaned, 1);
  EXPECT_EQ(second->cleaned, 1);
}

TEST_F(Commands, ShowingTheCommandsAsTextAndHidingThemAgain) {
  // Not a system document: its marks stay as they are (opening a system
  // document hides them, and the fields would take their hidden format).
  Open(MakeDocument(vorm::testing::NewFolder("plain") + "/marks.docx", AppendCommands, ""));
  auto text = [&] { return TextOf(app->GetActiveDocument()->GetContent()->GetText()); };
  const std::string hidden = text();
  EXPECT_EQ(CommandsVisible(), 0);
  SetShowCommands(5);  // any non-zero flag shows
  EXPECT_EQ(CommandsVisible(), 1);
  const std::string shown = text();
  EXPECT_NE(shown.find("[REPEAT2]"), std::string::npos) << shown;
  SetShowCommands(1);  // already shown: nothing changes
  EXPECT_EQ(text(), shown);
  SetShowCommands(0);
  EXPECT_EQ(CommandsVisible(), 0);
  EXPECT_EQ(text(), hidden);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
}

TEST_F(Commands, HelpAndItsMessages) {
  Answer("messagebox ok text \"There is no help for the topic Contents.\"\n"
         "messagebox ok text \"There is no help for the topic .\"\n"
         "messagebox ok text \"There is no help for the topic .\"\n"
         "messagebox ok text \"Extended help is not available.\"\n"
         "messagebox ok text \"A template's commands are its comments\"\n");
  VormHelp();
  QYXHelp("No Such Topic");  // unknown names are kept, with topic 0
  EXPECT_EQ(HelpTopicMap().count("No Such Topic"), 1u);
  EXPECT_EQ(HelpTopicMap()["No Such Topic"], 0);
  QYXHelp(nullptr);
  OnExtHelp();
  ShowCommands();
  const auto shown = Transcript();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[3].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(shown[4].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(Commands, AFailureOfTheWordProcessorGivesItsMessage) {
  // No document is open: the word processor refuses the first question.
  Answer("messagebox ok text \"The word processor reported an unexpected error\"\n"
         "messagebox ok text \"The word processor reported an unexpected error\"\n");
  EXPECT_EQ(GenerateDoc(), 0);
  EXPECT_EQ(CommandsVisible(), 0);
}

}  // namespace
}  // namespace shelltest
