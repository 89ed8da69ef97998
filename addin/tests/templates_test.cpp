// The shipped templates and texts: vorm.dot and vormmacros.dot are what
// their generator writes, every menu entry runs a macro that runs an export
// of the add-in, the wizard templates are based on vorm.dot, and every
// message the shell shows has a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "addin/templates/templatecontent.h"
#include "addin/tests/shell_support.h"
#include "base/messageids.h"
#include "base/resources.h"
#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_processes.h"
#include "platform/win/modules.h"
#include "platform/word/docx/package.h"
#include "platform/word/host/templates.h"
#include "platform/word/model/document.h"

namespace shelltest {
namespace {

using vorm::word::host::MenuEntry;
namespace templates = vorm::addin::templates;

// Gives the content of one part of the package, so a comparison built on it covers the macros and
// menus alone; a difference elsewhere in the template goes unnoticed.
std::string MacrosOf(const std::string& path) {
  return vorm::word::docx::Package::Read(path).data(vorm::word::host::kMacrosPart);
}

// The macro parts are compared with what the generator returns in memory, character by character,
// so a change to the generator fails here until the shipped templates are written again. The
// sample is compared through the document model instead: its text, its comments and its picture,
// not the file's bytes.
TEST(ShippedTemplates, AreWhatTheirGeneratorWrites) {
  EXPECT_EQ(MacrosOf(SourceFolder("home/vorm.dot")), templates::MacroTemplateXml());
  EXPECT_EQ(MacrosOf(SourceFolder("home/vormmacros.dot")), templates::MacroLibraryXml());
  for (const std::string& wizard : templates::WizardTemplateNames()) {
    // The attached template is compared as the string the document stores: a bare name for the
    // wizard templates, which lie beside vorm.dot in home, and a path one folder up for the sample
    // in examples.
    auto document = vorm::word::Document::Open(SourceFolder("home/" + wizard));
    EXPECT_EQ(document->attachedTemplate(), "vorm.dot") << wizard;
  }
  auto sample = vorm::word::Document::Open(SourceFolder("examples/sample.docx"));
  EXPECT_EQ(sample->attachedTemplate(), "../home/vorm.dot");
  // The generator gets the same template path and logo as the shipped sample shows, so that the
  // two documents can differ only where the shipped one is out of date.
  const std::string written = vorm::testing::NewFolder("sample") + "/sample.docx";
  templates::WriteSampleTemplate(written, "../home/vorm.dot", SourceFolder("examples/files/pictures/logo.png"));
  auto expected = vorm::word::Document::Open(written);
  using vorm::word::Story;
  // The logo's DISPLAY shows the logo, stored in the document.
  const auto pictures = sample->picturesIn(Story::Main, 0, sample->length(Story::Main));
  // Stops the test here when the count is wrong, as pictures[0] is read next.
  ASSERT_EQ(pictures.size(), 1u);
  // A linked picture would only point at a file; this one must carry its own bytes, and the next
  // check finds them equal to the logo file's.
  EXPECT_FALSE(sample->picture(pictures[0]).linked);
  EXPECT_EQ(sample->pictureData(pictures[0]).bytes, vorm::testing::ReadFile(SourceFolder("examples/files/pictures/logo.png")));
  EXPECT_EQ(sample->text(Story::Main, 0, sample->length(Story::Main)),
            expected->text(Story::Main, 0, expected->length(Story::Main)));
  // Must hold before the loop below, which takes its bound from the sample but uses each number on
  // both documents.
  ASSERT_EQ(sample->commentCount(), expected->commentCount());
  EXPECT_EQ(sample->text(Story::Comments, 0, sample->length(Story::Comments)),
            expected->text(Story::Comments, 0, expected->length(Story::Comments)));
  // Comments are numbered from 1 up to and including the count; commentAt turns the number into
  // what comment() takes.
  for (int32_t i = 1; i <= sample->commentCount(); ++i) {
    const auto mine = sample->comment(sample->commentAt(i));
    // The comments' text was compared above as one story. What is left for each single comment is
    // its initials and its reference, which that text comparison would not tie to a particular
    // comment.
    const auto theirs = expected->comment(expected->commentAt(i));
    EXPECT_EQ(mine.initials, theirs.initials) << i;
    EXPECT_EQ(mine.reference, theirs.reference) << i;
  }
}

// The home's remote-report templates are what their generator writes: the
// same text and commands, and the summary by which the remote-report
// wizard offers them (a title; keywords that name the locator's class).
TEST(ShippedTemplates, TheRemoteReportTemplatesAreWhatTheirGeneratorWrites) {
  const std::string written = vorm::testing::NewFolder("home");
  // The names carry their subfolders, as in template/Folvan/folder-files.doc, so the generator's
  // output under this folder mirrors home and one name finds both files.
  templates::WriteRemoteTemplates(written);
  using vorm::word::Story;
  for (const std::string& name : templates::RemoteTemplateNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::filesystem::exists(SourceFolder("home/" + name)));
    auto shipped = vorm::word::Document::Open(SourceFolder("home/" + name));
    auto expected = vorm::word::Document::Open(written + "/" + name);
    for (const Story story : {Story::Main, Story::Comments})
      EXPECT_EQ(shipped->text(story, 0, shipped->length(story)), expected->text(story, 0, expected->length(story)));
    ASSERT_EQ(shipped->commentCount(), expected->commentCount());
    for (int32_t i = 1; i <= shipped->commentCount(); ++i)
      EXPECT_EQ(shipped->comment(shipped->commentAt(i)).initials, expected->comment(expected->commentAt(i)).initials);
    // These need only be present in the shipped file. Of the three, only the keywords are also
    // compared in value, below; a title that differs from the generator's passes.
    for (const char* property : {"Title", "Keywords", "Last Save Time"})
      EXPECT_TRUE(shipped->builtInProperty(property).has_value()) << property;
    EXPECT_EQ(shipped->builtInProperty("Keywords"), expected->builtInProperty("Keywords"));
  }
  // Pins the list itself: with an empty one the loop above would check nothing and still pass. A
  // template added to the generator has to be added here too.
  EXPECT_EQ(templates::RemoteTemplateNames(), std::vector<std::string>{"template/Folvan/folder-files.doc"});
}

TEST(ShippedTemplates, AreTemplatesOrDocumentsAsSavedWithTheirMacrosRelated) {
  using vorm::word::docx::MainKind;
  using vorm::word::docx::Package;
  struct Case {
    std::string path;
    MainKind kind;
    bool macros;
  };
  std::vector<Case> cases = {{"home/vorm.dot", MainKind::Template, true},
                             {"home/vormmacros.dot", MainKind::Template, true},
                             {"examples/sample.docx", MainKind::Document, false}};
  // The wizard templates are saved as templates but must carry no macros of their own; another
  // test here checks that they are attached to vorm.dot.
  for (const std::string& name : templates::WizardTemplateNames()) cases.push_back({"home/" + name, MainKind::Template, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Package package = Package::Read(SourceFolder(c.path));
    EXPECT_EQ(package.mainKind(), c.kind);
    bool related = false;
    // One relationship of the macros' type is enough, and the flag stays set once found. The check
    // below works both ways: a missing relationship fails for the two macro templates, an
    // unexpected one for the other files.
    for (const auto& r : package.relationships(""))
      related = related || r.type == vorm::word::host::kMacrosRelationship;
    EXPECT_EQ(related, c.macros);
    // Stamped as saved: generation refuses a document that never was.
    EXPECT_TRUE(vorm::word::Document::Open(SourceFolder(c.path))->builtInProperty("Last Save Time").has_value());
  }
}

// Follows each menu entry to the end: its action must be the name of a macro in one of the two
// templates, and that macro's export must be found in the add-in library just built.
TEST(ShippedTemplates, EveryMenuEntryRunsAnExportOfTheAddIn) {
  const auto dot = vorm::word::host::ReadMacroTemplate(SourceFolder("home/vorm.dot"));
  const auto library = vorm::word::host::ReadMacroTemplate(SourceFolder("home/vormmacros.dot"));
  ASSERT_EQ(dot.menus.size(), 1u);
  const MenuEntry& menu = dot.menus[0];
  EXPECT_EQ(menu.caption, "&Vorm");
  // An assertion that ends the test, since entries 2 and 17 are indexed below.
  ASSERT_EQ(menu.entries.size(), 21u);
  ASSERT_TRUE(menu.entries[17].popup);  // the 18th entry
  EXPECT_EQ(menu.entries[17].entries.size(), 13u);
  EXPECT_EQ(menu.entries[2].parameter, "VormMacros:GenerateBatch");

  std::set<std::string> actions;
  for (const MenuEntry& e : menu.entries) {
    // A popup contributes the actions of its own entries, not one for itself. The walk goes one
    // level deep, so a popup inside a popup would not have its entries collected.
    if (!e.popup) actions.insert(e.action);
    for (const MenuEntry& sub : e.entries) actions.insert(sub.action);
  }
  // The 21 entries less the popup make 20, and the popup's 13 bring them to 33. The set drops
  // duplicates, so two entries sharing an action would lower the number.
  EXPECT_EQ(actions.size(), 33u);
  EXPECT_TRUE(actions.count("VORM.mGenerateWebPage") && actions.count("VORM.mSaveAsWebPage") &&
              actions.count("VORM.mTechSupport"));

  HMODULE addIn = LoadLibraryA((vorm::testing::BuildLibraryFolder() + "/libVormWord.so").c_str());
  ASSERT_TRUE(addIn);
  std::set<std::string> defined;
  // The macros of both templates go into one set, because an entry of vorm.dot's menu may run a
  // macro that vormmacros.dot defines. Every macro is checked for its library and export,
  // including those without a menu entry.
  for (const auto* t : {&dot, &library}) {
    for (const auto& macro : t->macros) {
      defined.insert(macro.name);
      EXPECT_EQ(macro.library, "VormWord") << macro.name;
      EXPECT_TRUE(GetProcAddress(addIn, macro.exportName.c_str())) << macro.name << " runs " << macro.exportName;
    }
  }
  // Checked in this direction only: a macro that no menu entry runs is allowed.
  for (const std::string& action : actions) EXPECT_EQ(defined.count(action), 1u) << action;
  // Only after the last GetProcAddress, which needs the library loaded.
  FreeLibrary(addIn);
}

// The programs that write templates take --help, and a wrong call gets one
// line that says what is wrong, never a folder named "--help".
TEST(TemplateWriters, AnswerHelpAndSayWhatIsWrongWithACallInOneLine) {
  // Handed to every run and looked at once after the last, so a file left by any of the calls
  // shows up there.
  const std::string folder = vorm::testing::NewFolder("writers");
  struct Case {
    const char* program;
    // The whole argument list in one string: "a b c" counts as three folders, and a pair of single
    // quotes as one empty name.
    std::string arguments;
    int status;
    std::string output;  // the whole output, or its start for the usage
  } cases[] = {
      {"vormtemplates", "--help", 0, "Usage: vormtemplates HOME [EXAMPLES]\n\nWrites the templates"},
      {"vormrttemplate", "--help", 0, "Usage: vormrttemplate FOLDER\n\nWrites the report template"},
      {"vormtesttemplate", "-h", 0, "Usage: vormtesttemplate FOLDER\n\nWrites the report templates"},
      {"vormtemplates", "", 2,
       "vormtemplates: no folder given (vormtemplates --help tells how to call it)\n"},
      {"vormtemplates", "a b c", 2,
       "vormtemplates: it takes one or two folders, not three (vormtemplates --help tells how to call it)\n"},
      {"vormrttemplate", "--bogus", 2,
       "vormrttemplate: unknown option --bogus (vormrttemplate --help tells how to call it)\n"},
      {"vormtesttemplate", "a b", 2,
       "vormtesttemplate: it takes one folder, not two (vormtesttemplate --help tells how to call it)\n"},
      {"vormtesttemplate", "''", 2,
       "vormtesttemplate: an empty folder name (vormtesttemplate --help tells how to call it)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
    const vorm::testing::ProgramRun run = vorm::testing::RunBuildProgram(c.program, c.arguments, folder);
    EXPECT_EQ(run.status, c.status);
    // Status 0 belongs to the help calls, whose output need only begin with the expected text:
    // rfind from position 0 can match nowhere but at the start. A wrong call, status 2, must print
    // exactly its one line, so any extra output fails.
    if (c.status == 0) {
      EXPECT_EQ(run.output.rfind(c.output, 0), 0u) << run.output;
    } else {
      EXPECT_EQ(run.output, c.output);
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a call that wrote nothing made files";
}

TEST(ShippedTexts, EveryMessageOfTheShellHasAText) {
  // The loaded texts are process-wide, hence the reset at the end of the test.
  ASSERT_TRUE(vorm::base::LoadResourceStrings(SourceFolder("home/domains/vorm.rsc")));
  // Kept by hand: a message id newly used by the shell is checked only once it is listed here.
  const unsigned used[] = {kMsgCannotLoad,
                           kMsgAddACommand,
                           kMsgCommentsNotCommands,
                           kMsgNoCommentsToGenerate,
                           kMsgDocumentReadOnlySaveAs,
                           kMsgDocumentNeverSaved,
                           kMsgNoCommandAtCursor,
                           kMsgNothingToDelete,
                           kMsgDeleteTheCommand,
                           kMsgNoCommandMarks,
                           kMsgCommandOfNoKnownKind,
                           kMsgExtendedHelpFailed,
                           kMsgNoExtendedHelp,
                           kMsgCommandNotRemoved,
                           kMsgNothingToModify,
                           kMsgModifyTheCommand,
                           kMsgNoCommandInsideDisplay,
                           kMsgNoCommandAroundSelection,
                           kMsgGenerateWithoutCommand,
                           kMsgUseEditLink,
                           kMsgNotFound,
                           kMsgNoActiveDocument,
                           kMsgMasterNotGenerated,
                           kMsgNoWebPageGenerator,
                           kMsgPlaceholdersBeforeGenerating,
                           kMsgPlaceholdersBeforeVisiting,
                           kMsgNoWebPageFromWoa,
                           kMsgUnexpectedWordError,
                           kResBridgeProgId,
                           kMsgUpgradeQuestion,
                           kMsgNoHelpForTopic,
                           kMsgCommandsAreComments,
                           kResTopicContents,
                           kResTopicGettingStarted,
                           kResTopicWritingTemplates,
                           kResTopicCommands,
                           kResTopicOpenCommand,
                           kResTopicDisplayCommand,
                           kResTopicRepeatCommand,
                           kResTopicLimitCommand,
                           kResTopicMasterCommand,
                           kResTopicLinkCommand,
                           kResTopicDomains,
                           kResTopicGeneratingReports,
                           kResTopicWebPages,
                           kResTopicSettings,
                           kResTopicRemoteReports};
  for (unsigned id : used) EXPECT_FALSE(LoadResourceString(id).isEmpty()) << id;
  // The command names have consecutive ids, both ends included, so one added inside the range is
  // checked without a change here. 587 is exempt from having a text.
  for (unsigned id = kResCommandAboutVorm; id <= kResCommandRemoteReportWizard; ++id)
    if (id != 587) {
      EXPECT_FALSE(LoadResourceString(id).isEmpty()) << id;
    }
  vorm::base::ResetResourceStrings();
}

}  // namespace
}  // namespace shelltest
