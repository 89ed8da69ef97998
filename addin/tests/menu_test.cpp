// The add-in's menu: the shipped "&Vorm" menu numbered 1 to 33 with its
// sub-menu counted in place, menus that are not it, what each button runs,
// and the batch button that keeps meaning batch generation.
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/addinmenu.h"
#include "addin/macrolibrary.h"
#include "addin/tests/shell_support.h"
#include "base/resources.h"
#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/commandbars.h"
#include "platform/word/om/document.h"
#include "platform/word/om/template.h"

namespace shelltest {
namespace {

// A template called vorm.dot in a folder of its own, carrying `menu`.
std::string MacroTemplate(const std::string& menu) {
  const std::string path = vorm::testing::NewFolder("template") + "/vorm.dot";
  vorm::word::Document::New()->saveAs(path);
  auto package = vorm::word::docx::Package::Read(path);
  package.set(vorm::word::host::kMacrosPart, "<macros xmlns=\"urn:vorm:wordhost:macros\">" + menu + "</macros>",
              vorm::word::host::kMacrosContentType);
  package.Write(path);
  return path;
}

std::string Buttons(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "<button caption=\"B" + std::to_string(i) + "\" tag=\"x\" action=\"M\"/>";
  return out;
}

class Menu : public ShellTest {
 protected:
  // A saved system document with commands; it is open and active.
  void OpenTemplateWithCommands(const std::function<void(vorm::word::Document&)>& more = nullptr) {
    Open(SystemDocument("commands.docx", [&](vorm::word::Document& d) {
      AppendCommands(d);
      if (more) more(d);
    }));
    app->GetActiveDocument()->Save();
  }
  // Clicks the button: "" when the click went well, else the description of
  // its failure (a generating command that did not do its work).
  std::string Click(int button) {
    EXPECT_TRUE(addIn->buttons[button]) << button;
    if (!addIn->buttons[button]) return "no button";
    try {
      addIn->buttons[button]->Execute();
      return "";
    } catch (const _com_error& error) {
      return TextOf(error.Description());
    }
  }
};

TEST_F(Menu, NumbersTheShippedMenuWithItsSubMenuInPlace) {
  Open(SystemDocument("plain.docx", nullptr));
  struct Case {
    int number;
    const char* caption;
  } cases[] = {{1, "&Getting Started"}, {3, "Generate &Batch"}, {17, "Vorm &Help"}, {18, "Getting Started"},
               {30, "Remote Reports"},  {31, "&Extended Help"},  {33, "&About Vorm"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(addIn->buttons[c.number]) << c.number;
    EXPECT_EQ(TextOf(addIn->buttons[c.number]->GetCaption()), c.caption);
  }
  for (int n = 1; n <= 33; ++n) {
    ASSERT_TRUE(addIn->buttons[n]) << n;
    EXPECT_EQ(TextOf(addIn->buttons[n]->GetTag()), std::to_string(n));
    EXPECT_EQ(TextOf(addIn->buttons[n]->GetOnAction()), "") << n;  // the add-in's sinks act instead
  }
  EXPECT_FALSE(addIn->buttons[0]);
  EXPECT_TRUE(addIn->menuBar);
}

TEST_F(Menu, IsNotTakenUnderAnotherCaptionOrWithoutItsSubMenu) {
  struct Case {
    std::string menu;
    int numbered;  // buttons numbered before the binding gave up
  } cases[] = {
      {"<menu caption=\"&amp;vorm\">" + Buttons(20) + "</menu>", 0},
      {"<menu caption=\"&amp;Vorm\">" + Buttons(21) + "</menu>", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    const std::string dot = MacroTemplate(c.menu);
    Open(MakeDocument(vorm::testing::NewFolder("doc") + "/d.docx", nullptr, dot));
    VormWordAddIn* other = NewAddIn();
    other->application = app;
    EXPECT_FALSE(vorm::addin::BindVormMenu(*other));
    for (int n = 1; n <= 33; ++n) EXPECT_EQ(static_cast<bool>(other->buttons[n]), n <= c.numbered) << n;
    Release(other);
  }
}

TEST_F(Menu, EachButtonRunsWhatItsNumberStandsFor) {
  ShellDomain* domain = RegisterShellDomain("Shop");
  OpenTemplateWithCommands();
  const std::string noMacros = "Startup macro \\\"vormmacros.dot\\\" required to run this command is not loaded";
  // The runs that fail say first that nothing was made, and why: the
  // first error marked.
  const std::string notGenerated = "The document was not generated: Replicator/A.";
  const std::string noReport = "No report was made: Replicator/A.";
  struct Case {
    int button;
    std::string says;       // "" when nothing is shown
    std::string asks = "";    // a question answered Yes first
    std::string dialog = "";  // the answers of a dialog it opens
    std::string fails = "";   // how the click fails: a generating or saving command that did not do its work
  } cases[] = {
      {1, "", "", "dialog 1502 title \"Getting Started: Welcome\"\n  click cancel\n"},
      {2, noMacros, "", "", "Startup macro \"vormmacros.dot\" required to run this command is not loaded"},
      // The document is generated in place; its REPEAT stands in no MASTER,
      // which fails the run: the errors are marked, and the document is
      // left as it was.
      {3, "", "",
       "messagebox ok text \"" + notGenerated + " commands.docx was left as it was.\"\n", notGenerated},
      // A report of the document fails the same way before any of it is
      // written: none is made.
      {4, "", "", "messagebox ok text \"" + noReport + "\"\n", noReport},
      // The generator dialog opens; cancelled, nothing is generated.
      {5, "", "Generate it all the same?", "dialog 412\n  click cancel\n"},
      // Save as Web Page fails as Generate Web Page does: nothing was saved.
      {6, noMacros, "", "", "Startup macro \"vormmacros.dot\" required to run this command is not loaded"},
      {7, ""},
      // The template is active: the command builder says what it leaves out.
      {8, "Some commands of this template are not paired", "", "dialog 131 title \"Command Builder\"\n  click cancel\n"},
      {9, "", "", "dialog 415 title \"Add a Command\"\n  click cancel\n"},
      {12, "A template's commands are its comments"},
      // Edit Link at the start of the document, on no LINK.
      {13, "The command at the cursor is not a LINK."},
      {16, "", "", "dialog 500 title Options\n  click cancel\n"},
      // The help's pages open (with no browser here, one line names each).
      {17, ""},
      {18, ""},
      {19, ""},
      {30, ""},
      {31, "The class identifier text is not valid."},  // the suite library is not registered here
      {32, noMacros},
      {33, "", "", "dialog 400 title \"About Vorm\"\n  click ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    if (!c.asks.empty()) Answer("messagebox yes text \"" + c.asks + "\"\n");
    if (!c.says.empty()) Answer("messagebox ok text \"" + c.says + "\"\n");
    if (!c.dialog.empty()) Answer(c.dialog);
    const std::string failure = Click(c.button);
    if (c.fails.empty())
      EXPECT_EQ(failure, "");
    else
      EXPECT_NE(failure.find(c.fails), std::string::npos) << failure;
  }
  EXPECT_EQ(domain->cleaned, 1);  // button 7 refreshed the domains
}

// The page a help-topic name opens, as the shipped help's index gives it.
std::string HelpPage(const std::string& topic) {
  std::ifstream index(ScratchHome() + "/help/vormhelp.ini");
  for (std::string line; std::getline(index, line);)
    if (line.rfind(topic + "=", 0) == 0) return ScratchHome() + "/help/" + line.substr(topic.size() + 1);
  return "<no page for " + topic + ">";
}

TEST_F(Menu, EachHelpButtonOpensTheTopicOfItsNumber) {
  OpenTemplateWithCommands();
  const struct {
    int button;
    unsigned topic;  // the resource string that names the topic
  } cases[] = {{18, 60021}, {19, 60023}, {20, 60022}, {21, 60024}, {22, 60025}, {23, 60032}, {24, 60026},
               {25, 60027}, {26, 60028}, {27, 60029}, {28, 60030}, {29, 60034}, {30, 60037}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string page = HelpPage(LoadResourceString(c.topic).str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Click(c.button), "");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(page), std::string::npos) << page;
  }
}

TEST_F(Menu, TheWebPageButtonRefusesATemplateOfTheWOADomain) {
  OpenTemplateWithCommands([](vorm::word::Document& d) { AppendComment(d, "OPEN", "C:Site:WOA:Page:Id=\"1\""); });
  Answer("messagebox ok text \"WOA domain\"\n");
  // No macro is run, so no "Startup macro" message either; the click fails.
  EXPECT_NE(Click(2).find("WOA domain"), std::string::npos);
}

TEST_F(Menu, WithoutTheMacroLibraryAMacroButtonSaysSoInTheShippedWords) {
  OpenTemplateWithCommands();
  const std::string notLoaded = "Startup macro \"vormmacros.dot\" required to run this command is not loaded";
  for (int button : {6, 32}) {
    SCOPED_TRACE(button);
    const size_t before = Transcript().size();
    Answer("messagebox ok\n");
    Click(button);
    const auto shown = Transcript();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back().text, notLoaded);
  }
}

// Deliberately not "not loaded" for a loaded library: that would send the
// user to mend the wrong thing.
TEST_F(Menu, AMacroLibraryThatIsLoadedButFailsSaysWhichMacroAndWhy) {
  OpenTemplateWithCommands();
  // A macro library whose macros name a library that is not loaded.
  const std::string library = vorm::testing::NewFolder("library") + "/vormmacros.dot";
  vorm::word::Document::New()->saveAs(library);
  auto package = vorm::word::docx::Package::Read(library);
  vorm::word::host::StoreMacros(package, "<macros xmlns=\"urn:vorm:wordhost:macros\">"
                                         "<macro name=\"VORM.mSaveAsWebPage\" library=\"Elsewhere\" export=\"Save\"/>"
                                         "</macros>");
  package.Write(library);
  app->GetAddIns()->Add(_bstr_t(library.c_str()));
  Answer("messagebox ok text \"The macro VORM.mSaveAsWebPage of the startup macro library \\\"vormmacros.dot\\\" "
         "could not run\"\n"
         "messagebox ok text \"VORM.mTechSupport is not a macro of the active document's template or of a loaded "
         "global template\"\n");
  // Save as Web Page tells the user, and its click fails, saying which macro.
  EXPECT_NE(Click(6).find("VORM.mSaveAsWebPage"), std::string::npos);
  EXPECT_NE(Shown().find("the library Elsewhere of macro VORM.mSaveAsWebPage is not loaded"), std::string::npos)
      << Shown();
  EXPECT_EQ(Click(32), "");  // a macro the library does not have
}

TEST_F(Menu, GeneratingAWebPageSavesNothingWithoutTheGenerator) {
  OpenTemplateWithCommands();
  const std::string name = TextOf(app->GetActiveDocument()->GetFullName());
  const std::string page = name.substr(0, name.rfind('.')) + ".htm";
  Answer("messagebox ok text \"mGenerateWebPage is not available: this build does not have the web-page generator\"\n");
  EXPECT_EQ(vorm::addin::mGenerateWebPage(), 0);
  EXPECT_FALSE(std::filesystem::exists(page));
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetFullName()), name) << "the document stays as it was";

  // With the generator the page is saved beside it, then filled and put in
  // place; the template is the active document again.
  FakeLindel::Register();
  FakeLindel::Calls().clear();
  const int generated = vorm::addin::mGenerateWebPage();
  FakeLindel::Unregister();
  EXPECT_EQ(generated, 1);
  EXPECT_TRUE(std::filesystem::exists(page));
  EXPECT_EQ(TextOf(app->GetActiveDocument()->GetFullName()), name);
  ASSERT_EQ(FakeLindel::Calls().size(), 2u);
  EXPECT_EQ(FakeLindel::Calls()[1], "Generate " + page);
}

// Deliberately still batch generation at later clicks: the button's caption
// says Generate Batch. Each click that made nothing fails.
TEST_F(Menu, TheBatchButtonKeepsItsParameterAfterTheFirstClick) {
  OpenTemplateWithCommands();
  EXPECT_EQ(TextOf(addIn->buttons[3]->GetParameter()), "VormMacros:GenerateBatch");
  // Each click generates in the document; the fixture's OPEN names a domain
  // that is not registered here, so each run ends with its messages.
  const std::string batchRun = "messagebox ok text \"The OPEN command could not be evaluated\"\n"
                               "messagebox ok text \"Generation ends.\"\n";
  const auto nothing = [](const std::string& document) {
    return "The document was not generated: No domain named Shop is registered. " + document + " was left as it was.";
  };
  Answer(batchRun + batchRun);
  TemplatePtr attached(app->GetActiveDocument()->GetAttachedTemplate());
  attached->PutSaved(VARIANT_FALSE);
  EXPECT_EQ(Click(3), nothing("commands.docx"));
  EXPECT_EQ(TextOf(addIn->buttons[3]->GetParameter()), "");  // taken off the control
  EXPECT_EQ(attached->GetSaved(), VARIANT_TRUE);              // a change of the add-in's, not to be saved
  // Still batch generation, where the emptied parameter would have chosen
  // GenerateDoc: the button's caption says Generate Batch.
  EXPECT_EQ(Click(3), nothing("commands.docx"));
  // Bound again for another document, the button still means the same.
  Open(SystemDocument("other.docx", [](vorm::word::Document& d) { AppendCommands(d); }));
  app->GetActiveDocument()->Save();
  Answer(batchRun);
  EXPECT_EQ(Click(3), nothing("other.docx"));
}

TEST_F(Menu, AButtonWithoutANumberDoesNothing) {
  OpenTemplateWithCommands();
  Office::CommandBarControlPtr button = addIn->buttons[12];
  SHORT cancel = 0;
  for (const char* tag : {"twelve", "0", "34", ""}) {
    button->PutTag(tag);
    vorm::addin::OnCommandButtonClick(*addIn, button, &cancel);  // no dialog is expected
  }
  EXPECT_EQ(cancel, 0);
}

}  // namespace
}  // namespace shelltest
