// The OPEN-command editor over a real template and the test domains: Add,
// Modify and Cancel through the launcher with the dialog answered from a
// script, what is refused and why, and the generator's prompting road.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/messageids.h"
#include "base/resources.h"
#include "domains/domain.h"
#include "edit/context/commandtextstore.h"
#include "edit/launcher/editorlauncher.h"
#include "edit/open/connectoreditor.h"
#include "domains/object.h"
#include "edit/tests/edit_support.h"
#include "platform/testsupport/test_folders.h"

namespace edittest {
namespace {

class OpenEditorTest : public EditorTest {};

// A domain whose first argument takes the form "A::B": its entries are
// located by their book, written "shelf::book", and a title. The shipped
// messages name no such domain; the test's own texts name this one.
class LedgerDomain : public VormStandardDomain {
 public:
  explicit LedgerDomain(VormStatus& status) : VormStandardDomain(status, "Ledger") {}
  void makeSchema(VormStatus& status) override {
    status = OkStatus();
    KQ_TUnboundedCollection<VormAttribute> arguments;
    for (const char* name : {"Book", "Title"}) arguments.Append(VormAttribute(name, 2, VormClass::undefinedClass()));
    KQ_TUnboundedCollection<VormClass> none;
    VormClass entry = addClass("Entry", arguments, none, nullptr);
    addAttribute("Title", entry, 2, nullptr);
  }
};

// The messages that name the domain whose first argument takes the form
// "A::B", its first argument and the extra row, added to the shipped ones.
void NameTheLedgerDomain() {
  std::ifstream shipped(VORM_SHIPPED_HOME "/domains/vorm.rsc", std::ios::binary);
  std::ostringstream texts;
  texts << shipped.rdbuf() << "\n58123\tShelf\n58124\tBook\n60035\tLedger\n";
  const std::string path = vorm::testing::NewFolder("ledger-texts") + "/vorm.rsc";
  std::ofstream(path, std::ios::binary) << texts.str();
  ASSERT_TRUE(vorm::base::LoadResourceStrings(path));
}

// The extra row: a new OPEN shows it before the first argument and joins
// the two values with "::"; a stored "A::B" shows A and B and reads back as
// it was; the row takes no reference, nor does the next one when it is filled.
// Unnamed in the messages (as shipped), the domain gets no extra row.
TEST_F(OpenEditorTest, TheDomainWhoseFirstArgumentIsTwoNamesShowsAnExtraRowAndJoinsItsValue) {
  VormStatus made;
  new LedgerDomain(made);
  ASSERT_TRUE(made.isOk());
  NewDocument("Report\r");
  Select(6, 6);
  EditorLauncher launcher;
  Edit(kEditorModeAdding, "dialog 408\n  tree 1626 Ledger Entry\n  set 1665 e\n  cell 1030 0 2 Main\n"
       "  cell 1030 1 2 March\n  click ok\n",
       [&] { EXPECT_EQ(launcher.addOpenCommand(nullptr), 1); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:e:Ledger:Entry:Book=^SMain,Title=^SMarch");
  NameTheLedgerDomain();
  NewDocument("Report\r");
  Select(6, 6);
  Edit(kEditorModeAdding,
       "dialog 408\n  tree 1626 Ledger Entry\n  set 1665 e\n  cell 1030 0 2 Main\n  cell 1030 1 2 Accounts\n"
       "  cell 1030 2 2 March\n  click ok\n",
       [&] { EXPECT_EQ(launcher.addOpenCommand(nullptr), 1); });
  const std::string added = "[OPEN1]=C:e:Ledger:Entry:Book=^SMain\\x3A\\x3AAccounts,Title=^SMarch";
  EXPECT_EQ(Comments(), added);
  // Changed, the rows show the two names apart and the command reads back.
  Select(7, 7);
  auto shown = Edit(kEditorModeChanging, "dialog 408\n  cell 1030 2 2 April\n  click ok\n",
                    [&] { EXPECT_EQ(launcher.runConnectorEditor(kPromptNone, nullptr), 1); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:e:Ledger:Entry:Book=^SMain\\x3A\\x3AAccounts,Title=^SApril");
  const std::string transcript = shown->TranscriptText();
  EXPECT_NE(transcript.find("Shelf"), std::string::npos) << transcript;
  // A reference in the extra row, or after a filled one, is refused and the dialog stays.
  const struct {
    const char* cells;
    unsigned message;
  } refused[] = {
      {"  check 1657 on\n  cell 1030 0 1\n  cell 1030 0 2 e Title\n", kMsgExtraRowTakesNoReference},
      {"  check 1657 on\n  cell 1030 0 2 Main\n  cell 1030 1 1\n  cell 1030 1 2 e Title\n",
       kMsgExtraRowNeedsLiteralArgument},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.message);
    Select(7, 7);
    Edit(kEditorModeAdding,
         std::string("dialog 408\n  tree 1626 Ledger Entry\n  set 1665 f\n") + r.cells +
             "  click ok\n  click cancel\nmessagebox ok text \"" + Message(r.message) + "\"\n",
         [&] { EXPECT_EQ(launcher.addOpenCommand(nullptr), 0); });
    EXPECT_EQ(Comments(), "[OPEN1]=C:e:Ledger:Entry:Book=^SMain\\x3A\\x3AAccounts,Title=^SApril");
  }
}

TEST_F(OpenEditorTest, AddCommandInsertsTheOpenChosenInTheDialogAndAParagraphMark) {
  NewDocument("Report\r");
  Select(6, 6);
  EditorLauncher launcher;
  int result = -1;
  Edit(kEditorModeAdding,
       "dialog 408\n"
       "  tree 1626 Shop Store\n"
       "  cell 1030 0 2 Main\n"
       "  click ok\n",
       [&] { result = launcher.addOpenCommand(nullptr); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Comments(), "[OPEN1]=C:Shop_Store:Shop:Store:StoreName=^SMain");
  EXPECT_EQ(MainText(), "Report{C}///");
}

// The document and its commands, to see that nothing changed.
struct Snapshot {
  std::string text, comments;
  bool operator==(const Snapshot&) const = default;
};

TEST_F(OpenEditorTest, ModifyRewritesTheOpenAtTheCursorAndKeepsItsOtherArguments) {
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report\r");
  Select(1, 1);
  EditorLauncher launcher;
  int result = -1;
  Edit(kEditorModeChanging,
       "dialog 408\n"
       "  set 1665 branch\n"
       "  cell 1030 0 2 Outlet\n"
       "  click ok\n",
       [&] { result = launcher.runConnectorEditor(kPromptNone, nullptr); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Comments(), "[OPEN1]=C:branch:Shop:Store:StoreName=^SOutlet");
}

TEST_F(OpenEditorTest, PickingAnotherClassShowsItsEmptyArgumentsAndTheOwnClassItsValues) {
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report\r");
  Select(1, 1);
  EditorLauncher launcher;
  Edit(kEditorModeChanging,
       "dialog 408\n"
       "  tree 1626 Shop Person\n"
       "  tree 1626 Shop Store\n"
       "  set 1665 shop\n"
       "  click ok\n",
       [&] { launcher.runConnectorEditor(kPromptNone, nullptr); });
  // Back on its own class the stored value came back.
  EXPECT_EQ(Comments(), "[OPEN1]=C:shop:Shop:Store:StoreName=^SMain");
  Select(1, 1);
  Edit(kEditorModeChanging,
       "dialog 408\n"
       "  tree 1626 Shop Person\n"
       "  click ok\n",
       [&] { launcher.runConnectorEditor(kPromptNone, nullptr); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:Shop_Person:Shop:Person:Name=^S");
}

TEST_F(OpenEditorTest, CancelLeavesTheDocumentExactlyAsItWas) {
  Build("<OPEN|C:shop:Shop:Store:StoreName=^SMain>Report\r");
  const Snapshot before{MainText(), Comments()};
  EditorLauncher launcher;
  struct Case {
    int mode;
    int cursor;
    const char* script;
  };
  const Case cases[] = {
      {kEditorModeAdding, 7, "dialog 408\n  tree 1626 Shop Person\n  cell 1030 0 2 Ann\n  click cancel\n"},
      {kEditorModeChanging, 1, "dialog 408\n  cell 1030 0 2 Other\n  set 1665 renamed\n  click cancel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Select(c.cursor, c.cursor);
    int result = -1;
    Edit(c.mode, c.script, [&] { result = c.mode == kEditorModeAdding ? launcher.addOpenCommand(nullptr)
                                                                     : launcher.runConnectorEditor(kPromptNone, nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ((Snapshot{MainText(), Comments()}), before);
  }
}

TEST_F(OpenEditorTest, AStoredTextThatDoesNotReadIsReportedAndChangesNothing) {
  // The domain is gone, and the class has no such argument any more.
  for (const char* stored : {"C:old:Gone:Store:StoreName=^SMain", "C:old:Shop:Store:Branch=^SMain"}) {
    SCOPED_TRACE(stored);
    Build(std::string("<OPEN|") + stored + ">Report\r");
    const Snapshot before{MainText(), Comments()};
    Select(1, 1);
    EditorLauncher launcher;
    int result = -1;
    auto driver = Edit(kEditorModeChanging,
                       "messagebox ok text \"" + Message(kMsgOpenNotRead) + "\"\n"
                       "messagebox no text \"" + Message(kMsgContinueWithNewCommand) + "\"\n",
                       [&] { result = launcher.runConnectorEditor(kPromptNone, nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ((Snapshot{MainText(), Comments()}), before);
  }
}

TEST_F(OpenEditorTest, AnUnreadableCommandMayBeReplacedByANewOne) {
  Build("<OPEN|C:old:Gone:Store:StoreName=^SMain>Report\r");
  Select(1, 1);
  EditorLauncher launcher;
  Edit(kEditorModeChanging,
       "messagebox ok\n"
       "messagebox yes\n"
       "dialog 408\n"
       "  tree 1626 Shop Store\n"
       "  cell 1030 0 2 Main\n"
       "  click ok\n",
       [&] { launcher.runConnectorEditor(kPromptNone, nullptr); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:Shop_Store:Shop:Store:StoreName=^SMain");
}

TEST_F(OpenEditorTest, NamesAreRefusedWhenEmptyOrWithABlankAndTheDialogStays) {
  NewDocument("Report\r");
  EditorLauncher launcher;
  Edit(kEditorModeAdding,
       "dialog 408\n"
       "  tree 1626 Shop Store\n"
       "  cell 1030 0 2 Main\n"
       "  set 1665 \"\"\n"
       "  click ok\n"
       "  set 1665 \"two words\"\n"
       "  click ok\n"
       "  set 1665 one\n"
       "  click ok\n"
       "messagebox ok text \"" + Message(kMsgEnterCommandName) + "\"\n"
       "messagebox ok text \"" + Message(kMsgCommandNameHasBlank) + "\"\n",
       [&] { launcher.addOpenCommand(nullptr); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:one:Shop:Store:StoreName=^SMain");
}

TEST_F(OpenEditorTest, ArgumentsShownWithoutTheirBrowsePrefixAreAccepted) {
  NewDocument("Letter\r");
  EditorLauncher launcher;
  int result = -1;
  Edit(kEditorModeAdding,
                     "dialog 408\n"
                     "  tree 1626 Letters Letter\n"
                     "  cell 1030 0 2 Hello\n"
                     "  cell 1030 1 2 letter.docx\n"
                     "  cell 1030 2 2 out\n"
                     "  click ok\n",
                     [&] { result = launcher.addOpenCommand(nullptr); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Comments(), "[OPEN1]=C:Letters_Letter:Letters:Letter:Title=^SHello,f_Template=^Sletter\\x2Edocx,d_Output=^Sout");
}

TEST_F(OpenEditorTest, ABrowsedFileInsideTheDocumentsFolderIsKeptRelativeToIt) {
  const std::string folder = vorm::testing::NewFolder("letters");
  SetCurrentDocumentPath(VormString(folder + "/letter.docx"));
  struct Case {
    std::string picked;
    std::string stored;
  };
  const Case cases[] = {
      {folder + "/forms/plain.docx", "forms\\x2Fplain\\x2Edocx"},
      {"/elsewhere/plain.docx", "\\x2Felsewhere\\x2Fplain\\x2Edocx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    NewDocument("Letter\r");
    EditorLauncher launcher;
    // The file and the folder each come from their picker.
    Edit(kEditorModeAdding,
         "dialog 408\n"
         "  tree 1626 Letters Letter\n"
         "  cell 1030 0 2 Hello\n"
         "  cell 1030 1 3\n"
         "  cell 1030 2 3\n"
         "  click ok\n"
         "file \"" + c.picked + "\"\n"
         "folder /tmp\n",
         [&] { launcher.addOpenCommand(nullptr); });
    EXPECT_EQ(Comments(), "[OPEN1]=C:Letters_Letter:Letters:Letter:Title=^SHello,f_Template=^S" + c.stored +
                              ",d_Output=^S\\x2Ftmp");
  }
  SetCurrentDocumentPath(VormString());
}

TEST_F(OpenEditorTest, TheNestedFormFollowsWhetherTheLastArgumentIsAReference) {
  Build("<OPEN|C:p:Shop:Person:Name=^SAnn>Report\r");
  Select(7, 7);
  EditorLauncher launcher;
  // The last argument is a reference: the new command is the nested OPEN.
  Edit(kEditorModeAdding,
       "dialog 408\n"
       "  tree 1626 Shop Store\n"
       "  check 1657 on\n"
       "  cell 1030 0 1\n"
       "  cell 1030 0 2 p Name\n"
       "  set 1665 s\n"
       "  click ok\n",
       [&] { launcher.addOpenCommand(nullptr); });
  const std::string comments = Comments();
  ASSERT_NE(comments.find("[OPEN2]=N:s:Shop:Store:StoreName=^A"), std::string::npos) << comments;
  // A nested OPEN whose last argument becomes a literal is a plain OPEN again.
  Build("<OPEN|N:n:Shop:Store:StoreName=^SMain>Report\r");
  Select(1, 1);
  Edit(kEditorModeChanging, "dialog 408\n  cell 1030 0 2 Outlet\n  click ok\n",
       [&] { launcher.runConnectorEditor(kPromptNone, nullptr); });
  EXPECT_EQ(Comments(), "[OPEN1]=C:n:Shop:Store:StoreName=^SOutlet");
}

TEST_F(OpenEditorTest, ThePromptRoadAsksOnlyForTheArgumentsAndGivesTheTextBack) {
  NewDocument("Report\r");
  VormString text("C:shop:Shop:Store:StoreName=^S");
  bool answered = false;
  auto driver = Edit(kEditorModeChanging,
                     "dialog 408\n"
                     "  click ok\n"
                     "  cell 1030 0 2 Main\n"
                     "  click ok\n"
                     "messagebox ok text \"" + Message(kMsgArgumentValueMissing) + "\"\n",
                     [&] { answered = PromptOpenArguments(text, kPromptArguments); });
  EXPECT_TRUE(answered);
  EXPECT_EQ(text.str(), "C:shop:Shop:Store:StoreName=^SMain");
  // Nothing was written into the document.
  EXPECT_EQ(Comments(), "");
  const auto transcript = driver->Transcript();
  ASSERT_FALSE(transcript.empty());
  for (const auto& control : transcript.front().controls)
    if (control.id == 1626 || control.id == 1665) {
      EXPECT_FALSE(control.visible) << control.id;
    }
}

TEST_F(OpenEditorTest, ThePromptRoadCannotBeCancelledWhenTheGenerationNeedsTheAnswer) {
  NewDocument("Report\r");
  VormString text("C:shop:Shop:Store:StoreName=^S");
  auto driver = Edit(kEditorModeChanging,
                     "dialog 408\n"
                     "  cell 1030 0 2 Main\n"
                     "  click ok\n",
                     [&] { EXPECT_TRUE(PromptOpenArguments(text, kPromptArgumentsNoCancel)); });
  const auto transcript = driver->Transcript();
  ASSERT_FALSE(transcript.empty());
  for (const auto& control : transcript.front().controls)
    if (control.id == IDCANCEL) {
      EXPECT_FALSE(control.enabled);
    }
  // Without Cancel, OK takes an empty value on purpose: it is the only way
  // out, and the generation reports the empty argument (edit/README.md,
  // Decisions).
  VormString empty("C:shop:Shop:Store:StoreName=^S");
  Edit(kEditorModeChanging, "dialog 408\n  click ok\n",
       [&] { EXPECT_TRUE(PromptOpenArguments(empty, kPromptArgumentsNoCancel)); });
  EXPECT_EQ(empty.str(), "C:shop:Shop:Store:StoreName=^S");
}

TEST_F(OpenEditorTest, ThePromptRoadEndsAtOnceForACommandWithoutArguments) {
  NewDocument("Report\r");
  VormString text("C:m:Letters:Memo:");
  Edit(kEditorModeChanging, "", [&] { EXPECT_FALSE(PromptOpenArguments(text, kPromptArguments)); });
  EXPECT_EQ(text.str(), "C:m:Letters:Memo:");
}

}  // namespace
}  // namespace edittest
