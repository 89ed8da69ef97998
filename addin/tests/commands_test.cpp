// The exported commands: the checks of the active document before
// generating, the questions before upgrading and editing, visiting the
// source at the cursor, the commands of subsystems not in this build saying so, the domain refresh, showing the
// commands as text, help, and a failure of the word processor.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "addin/commands.h"
#include "addin/tests/shell_support.h"
#include "base/helptopics.h"
#include "document/wordoperation.h"
#include "domains/tests/testdomains.h"
#include "platform/testsupport/test_folders.h"
#include "platform/win/messagebox.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/range.h"
#include "platform/word/om/selection.h"
#include "platform/word/om/windows.h"

namespace shelltest {
namespace {

using namespace vorm::addin;

class Commands : public ShellTest {
 protected:
  // FromFile: opened from a file whose properties do not say when it was
  // saved (none of ours saved it).
  enum class Kind { ReadOnly, NeverSaved, FromFile, Placeholders, NoComments, WithCommands };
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
      case Kind::FromFile:
        Open(SystemDocument("unstamped.docx", AppendCommands));
        return;
      case Kind::Placeholders:
        Saved([](vorm::word::Document& d) {
          AppendCommands(d);
          AppendComment(d, "OPEN", "<DUMMY>");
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
  // The texts of the active document's comments, "|" after each.
  std::string CommentTexts() {
    std::string texts;
    Word::CommentsPtr comments = app->GetActiveDocument()->GetComments();
    for (LONG i = 1; i <= comments->GetCount(); ++i) texts += TextOf(comments->Item(i)->GetRange()->GetText()) + "|";
    return texts;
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
    const char* says;       // "" when nothing is shown
    const char* asks = "";  // a question answered Yes first
    const char* then = "";  // shown after `says`
    const char* dialog = "";  // the answers of a dialog it opens first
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
      // The generator dialog opens; cancelled, nothing is generated.
      {Kind::WithCommands, GenerateDoc, "GenerateDoc", "", "", "", "dialog 412\n  click cancel\n"},
      // The generator runs: the fixture's OPEN names a domain that is not
      // registered here, so the run ends before any report is made.
      {Kind::WithCommands, GenerateReport, "GenerateReport", "The OPEN command could not be evaluated", "", "Generation ends."},
      {Kind::WithCommands, GenerateBatch, "GenerateBatch", "The OPEN command could not be evaluated", "", "Generation ends."},
      // A document from a file has been saved, whatever its properties say.
      {Kind::FromFile, GenerateBatch, "GenerateBatch", "The OPEN command could not be evaluated", "", "Generation ends."},
      // The cursor at the start lies before every command: the whole text.
      {Kind::WithCommands, GenerateSection, "GenerateSection", "",
       "The selection holds no command. Generate it all the same?", "", "dialog 412\n  click cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(c.kind);
    if (*c.asks) Answer(std::string("messagebox yes text \"") + c.asks + "\"\n");
    if (*c.dialog) Answer(c.dialog);
    if (*c.says) Answer(std::string("messagebox ok text \"") + c.says + "\"\n");
    if (*c.then) Answer(std::string("messagebox ok text \"") + c.then + "\"\n");
    c.command();
    CloseAll();
  }
}

TEST_F(Commands, UpgradingAsksFirst) {
  Prepare(Kind::WithCommands);
  Answer("messagebox no text \"Upgrade it now?\"\n");
  UpgradeDocument();
  // The upgrade runs: the fixture's OPEN names a domain that is not
  // registered here, so its schemas cannot be loaded and nothing is rewritten.
  Answer("messagebox yes text \"Upgrade it now?\"\n"
         "messagebox ok text \"The OPEN command at position 6 cannot be read.\"\n");
  const std::string before = CommentTexts();
  UpgradeDocument();
  EXPECT_EQ(CommentTexts(), before);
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
  // Going on reaches the editors; the edit mode is back to "neither"
  // however the command ends.
  Answer("messagebox yes text \"" + question + "\"\n"
         "dialog 415 title \"Add a Command\"\n  click cancel\n"
         "messagebox yes text \"modify the command ?\"\n"
         // The shell's sample OPEN does not read as a stored command.
         "messagebox ok text \"The OPEN command could not be read.\"\n"
         "messagebox no text \"Start a new command in its place?\"\n"
         "messagebox yes text \"delete the command ?\"\n"
         "dialog 426 title \"Delete OPEN Command\"\n  click cancel\n");
  AddVormCommand();
  EXPECT_EQ(CommandEditMode, 2);
  ModifyVormCommand();
  EXPECT_EQ(CommandEditMode, 2);
  DeleteVormCommand();
}

TEST_F(Commands, TheSectionWizardOpensTheTemplatesCommandBuilderWindow) {
  Prepare(Kind::WithCommands);
  // The shell's sample REPEAT has no MASTER: the window says so, and shows the rest.
  Answer("messagebox ok text \"not paired\"\n"
         "dialog 131 title \"Command Builder\"\n  click cancel\n");
  EXPECT_EQ(SectionWizard(), 1);
  const auto shown = Transcript();
  ASSERT_EQ(shown.size(), 2u);
  const auto& controls = shown[1].controls;
  const auto tree = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.id == 1663; });
  ASSERT_NE(tree, controls.end());
  EXPECT_FALSE(tree->items.empty()) << "the template's commands are in the tree";
}

TEST_F(Commands, VisitingTheSourceAtTheCursorSaysWhyNothingIsShown) {
  Prepare(Kind::WithCommands);
  // Before every command: the whole document, which no LINK encloses. The
  // user is told so.
  Answer("messagebox ok text \"Nothing at the cursor stands for a source object\"\n");
  EXPECT_EQ(VisitSource(), 1);
  // Inside the REPEAT, after its mark.
  app->GetSelection()->SetRange(9, 9);
  Answer("messagebox ok text \"A REPEAT has no source object of its own to show\"\n");
  EXPECT_EQ(VisitSource(), 1);
}

TEST_F(Commands, TheLinkCommandsReachTheGeneratorThroughTheEditors) {
  Prepare(Kind::WithCommands);
  struct Case {
    int (*command)();
    const char* answers;
  } cases[] = {
      // The cursor stands at the start, on no LINK.
      {EditVormLink, "messagebox ok text \"The command at the cursor is not a LINK.\"\n"},
      // Prefix files of no name cannot be read.
      {AdjustVormLinks,
       "dialog 432 title \"Adjust LINK Commands\"\n  click ok\n"
       "messagebox ok text \"The links were not adjusted: \"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Answer(c.answers);
    EXPECT_EQ(c.command(), 1);
  }
}

TEST_F(Commands, TheAboutOptionsAndGettingStartedDialogsOpenFromTheirCommands) {
  Prepare(Kind::WithCommands);
  struct Case {
    int (*command)();
    const char* answers;
  } cases[] = {
      {AboutVorm, "dialog 400 title \"About Vorm\"\n  click ok\n"},
      {VormOptions, "dialog 500 title Options\n  click cancel\n"},
      {GettingStarted, "dialog 1502 title \"Getting Started: Welcome\"\n  click cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Answer(c.answers);
    EXPECT_EQ(c.command(), 1);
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
  // A system document: opening it hid the marks; the fields shown after them
  // are visible all the same, and found again while hidden text is not shown.
  Open(SystemDocument("marks.docx", AppendCommands));
  auto text = [&] { return TextOf(app->GetActiveDocument()->GetContent()->GetText()); };
  const std::string hidden = text();
  EXPECT_EQ(hidden.find('\x05'), std::string::npos) << "the marks are hidden";
  EXPECT_EQ(CommandsVisible(), 0);
  SetShowCommands(true);
  EXPECT_EQ(CommandsVisible(), 1);
  const std::string shown = text();
  EXPECT_NE(shown.find("[REPEAT2]"), std::string::npos) << shown;
  SetShowCommands(true);  // already shown: nothing changes
  EXPECT_EQ(text(), shown);
  SetShowCommands(false);
  EXPECT_EQ(CommandsVisible(), 0);
  EXPECT_EQ(text(), hidden);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
}

TEST_F(Commands, HelpAndItsMessages) {
  // The shipped help opens its start page (with no browser here, one line
  // on the standard error names it); a name no start-up mapped has none.
  Answer("messagebox ok text \"There is no help for the topic No Such Topic.\"\n"
         "messagebox ok text \"There is no help for the topic .\"\n"
         // The suite library is not registered here: its COM error is shown.
         "messagebox ok text \"The class identifier text is not valid.\"\n"
         "messagebox ok text \"A template's commands are its comments\"\n");
  ::testing::internal::CaptureStderr();
  VormHelp();
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(home + "/help/index.html"), std::string::npos);
  QYXHelp("No Such Topic");  // unknown names are kept, with topic 0
  EXPECT_EQ(HelpTopicMap().count("No Such Topic"), 1u);
  EXPECT_EQ(HelpTopicMap()["No Such Topic"], 0);
  QYXHelp(nullptr);
  OnExtHelp();
  ShowCommands();
  const auto shown = Transcript();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2].style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_EQ(shown[3].style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
}

// The keys of the shipped help's index, each with its page.
std::vector<std::pair<std::string, std::string>> IndexTopics(const std::string& index) {
  std::ifstream in(index);
  std::vector<std::pair<std::string, std::string>> topics;
  bool inTopics = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') inTopics = line == "[Topics]";
    const size_t equals = line.find('=');
    if (inTopics && equals != std::string::npos && line[0] != ';')
      topics.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return topics;
}

// Every key of the help's index opens its page by name (the menu's
// Technical Support and the Contents a newcomer tries among them), whether
// or not a start-up mapped the name to a topic number. Deliberately not
// topic 0 for an unmapped name: topic 0 has no key.
TEST_F(Commands, EveryKeyOfTheHelpIndexOpensItsPageByName) {
  const std::vector<std::pair<std::string, std::string>> topics = IndexTopics(home + "/help/vormhelp.ini");
  for (const char* expected : {"Contents", "Technical Support", "Settings"})
    EXPECT_NE(std::find_if(topics.begin(), topics.end(), [&](const auto& topic) { return topic.first == expected; }),
              topics.end())
        << expected;
  for (const auto& [key, page] : topics) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(std::filesystem::exists(home + "/help/" + page)) << page;
    ::testing::internal::CaptureStderr();
    QYXHelp(key.c_str());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(home + "/help/" + page), std::string::npos);
  }
}

// Commands at the cursor, on the element layer: Files [OPEN] / [REPEAT] File
// [DISPLAY] name [ENDDISP] [ENDREP] See [LINK] there [ENDLINK]; the marks
// stand at 6, 8, 14, 19, 20, 25 and 31.
class CommandsAtTheCursor : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    Open(SystemDocument("elements.docx", [](vorm::word::Document& d) {
      AppendCommands(d);
      AppendText(d, "See ");
      AppendComment(d, "LINK", "L:Site:Shop:Alpha:Page");
      AppendText(d, "there");
      AppendComment(d, "ENDLINK", "L:Site:Shop:Alpha:Page");
    }));
  }
  void Select(LONG start, LONG end) { app->GetSelection()->SetRange(start, end); }
  std::pair<LONG, LONG> Selected() {
    SelectionPtr s = app->GetSelection();
    return {s->GetStart(), s->GetEnd()};
  }
};

TEST_F(CommandsAtTheCursor, SelectingAnElementTakesTheCommandAroundTheCursor) {
  struct Case {
    LONG start, end;
    std::pair<LONG, LONG> selected;
  } cases[] = {
      {16, 16, {14, 20}},  // a bare cursor in the DISPLAY's value: the DISPLAY
      {10, 12, {8, 21}},   // a selection inside the REPEAT: the REPEAT
      {1, 3, {1, 3}},      // a selection outside every REPEAT stays, with a beep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Select(c.start, c.end);
    EXPECT_EQ(SelElement(), 1);
    EXPECT_EQ(Selected(), c.selected);
  }
  EXPECT_EQ(Shown(), "beep: \n");
}

TEST_F(CommandsAtTheCursor, ModifyingAndDeletingReachTheEditorOfTheCommandsKind) {
  struct Case {
    int (*command)();
    LONG start, end;
    const char* answers;
  } cases[] = {
      // The fixture's OPEN names a domain not registered here: no source is in scope.
      {ModifyVormCommand, 16, 16, "messagebox ok text \"No source is in scope here\"\n"},
      {DeleteVormCommand, 16, 16, "dialog 426 title \"Delete DISPLAY Command\"\n  click cancel\n"},
      {ModifyVormCommand, 27, 27, "messagebox ok text \"is a LINK command; use Edit Link\"\n"},
      {DeleteVormCommand, 27, 27, "messagebox ok text \"is a LINK command; use Edit Link\"\n"},
      {ModifyVormCommand, 1, 3, "messagebox ok text \"does not lie inside a command, so there is nothing to modify\"\n"},
      {DeleteVormCommand, 1, 3, "messagebox ok text \"does not lie inside a command, so there is nothing to delete\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Select(c.start, c.end);
    Answer(c.answers);
    c.command();
    EXPECT_EQ(CommandEditMode, 2);
    EXPECT_EQ(WordOperationDepth(), 0);
  }
  EXPECT_EQ(app->GetActiveDocument()->GetComments()->GetCount(), 7) << "nothing was removed";
}

TEST_F(CommandsAtTheCursor, AddingACommandChecksWhereItWouldGo) {
  struct Case {
    LONG start, end;
    const char* answers;  // a refusal, or the editors' kind chooser when the place is right
  } cases[] = {
      {16, 16, "messagebox ok text \"A command cannot be added inside a DISPLAY command.\"\n"},
      // From the REPEAT into the LINK.
      {10, 27, "messagebox ok text \"A new command cannot be put around this selection.\"\n"},
      // From inside the DISPLAY to after it.
      {16, 22, "messagebox ok text \"A new command cannot be put around this selection.\"\n"},
      {10, 12, "dialog 415 title \"Add a Command\"\n  click cancel\n"},
      {2, 2, "dialog 415 title \"Add a Command\"\n  click cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Select(c.start, c.end);
    Answer(c.answers);
    AddVormCommand();
    EXPECT_EQ(CommandEditMode, 2);
    EXPECT_EQ(WordOperationDepth(), 0);
  }
}

// Adding a LIMIT around a selected OPEN, the first OPEN its source: the blank put before the OPEN's
// mark, so that the new command does not start right against it, goes again
// once the command is written, as it does when the add is cancelled.
// Deliberately: the blank is the add-in's, not the user's text.
TEST_F(Commands, AddingACommandAroundASelectedCommandLeavesNoBlankBehind) {
  vorm::testing::ResetDomains();
  vorm::testing::MakeShopDomain();
  Saved([](vorm::word::Document& d) {
    AppendText(d, "x");
    AppendComment(d, "OPEN", "C:shop:Shop:Store:StoreName=^SMain");
    AppendText(d, "y");
    AppendComment(d, "OPEN", "C:b:Shop:Book:Code=^Ashop:Shop:Store::StoreName");
    AppendText(d, "Items");
  });
  const auto mainText = [&] { return TextOf(app->GetActiveDocument()->GetContent()->GetText()); };
  const std::string before = mainText();
  ASSERT_EQ(before.find(' '), std::string::npos) << ShowText(before);
  app->GetSelection()->SetRange(3, 4);  // the second OPEN's mark
  Answer("dialog 415\n  radio 1652\n  click ok\n"
         "dialog 429\n  set 1665 main\n  click ok\n");
  AddVormCommand();
  EXPECT_NE(CommentTexts().find("S:main:Shop:Store:shop:Shop:Store::"), std::string::npos) << CommentTexts();
  const std::string after = mainText();
  EXPECT_EQ(after.find(' '), std::string::npos) << ShowText(after);
  EXPECT_EQ(after.substr(0, 2), "xy");
  vorm::testing::ResetDomains();
}

TEST_F(CommandsAtTheCursor, ACommandStartsByClosingBracketsAnEarlierOneLeftOpen) {
  ViewPtr view = app->GetActiveWindow()->GetView();
  ASSERT_EQ(view->GetShowAll(), VARIANT_FALSE);
  BeginWordOperation();  // and never closed
  ASSERT_EQ(view->GetShowAll(), VARIANT_TRUE);
  EXPECT_EQ(CommandsVisible(), 0);
  EXPECT_EQ(WordOperationDepth(), 0);
  EXPECT_EQ(view->GetShowAll(), VARIANT_FALSE) << "the user's view is back";
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
}

TEST_F(Commands, AFailureOfTheWordProcessorGivesItsMessage) {
  // No document is open: the word processor refuses the first question.
  Answer("messagebox ok text \"The word processor reported an unexpected error\"\n"
         "messagebox ok text \"The word processor reported an unexpected error\"\n");
  EXPECT_EQ(GenerateDoc(), 0);
  EXPECT_EQ(CommandsVisible(), 0);
}

TEST_F(Commands, TheCommandTheBuilderShowedLastStaysTheOneToChangeAfterACancelledAdd) {
  Prepare(Kind::WithCommands);
  // The window selects the command at the cursor, the OPEN, and leaves it so.
  Answer("messagebox ok text \"not paired\"\n"
         "dialog 131 title \"Command Builder\"\n  click cancel\n"
         "dialog 415 title \"Add a Command\"\n  click cancel\n"
         "messagebox ok text \"The OPEN command could not be read.\"\n"
         "messagebox no text \"Start a new command in its place?\"\n");
  EXPECT_EQ(SectionWizard(), 1);
  Word::SelectionPtr selection = app->GetSelection();
  const LONG start = selection->GetStart(), end = selection->GetEnd();
  EXPECT_EQ(end - start, 1) << "the OPEN's mark";
  const std::string text = TextOf(app->GetActiveDocument()->GetContent()->GetText());
  // Adding around it, cancelled, leaves the text and the selection as they were.
  AddVormCommand();
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetContent()->GetText()), text);
  EXPECT_EQ(selection->GetStart(), start);
  EXPECT_EQ(selection->GetEnd(), end);
  // So Modify finds the OPEN, whose stored text the shell's domain cannot read.
  ModifyVormCommand();
}

}  // namespace
}  // namespace shelltest
