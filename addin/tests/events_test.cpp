// The application events: a system document initialises the add-in once and
// gets its view prepared; opening removes the fields that showing commands
// left (and nothing of the author's) and hides the command marks; the wizard
// templates; activation; the shut-down at Quit.
#include <algorithm>

#include "addin/addinevents.h"
#include "addin/startup.h"
#include "addin/tests/shell_support.h"
#include "base/helptopics.h"
#include "base/messageids.h"
#include "domains/domainhandle.h"
#include "platform/win/files.h"
#include "platform/word/model/document.h"
#include "platform/word/om/application.h"
#include "platform/word/om/comments.h"
#include "platform/word/om/document.h"
#include "platform/word/om/documents.h"
#include "platform/word/om/fields.h"
#include "platform/word/om/font.h"
#include "platform/word/om/options.h"
#include "platform/word/om/range.h"
#include "platform/word/om/styles.h"
#include "platform/word/om/template.h"
#include "platform/word/om/windows.h"

namespace shelltest {
namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

using vorm::win::IsFolder;

std::string TemplateFullName(const _DocumentPtr& document) {
  _variant_t attached = document->GetAttachedTemplate();
  Word::TemplatePtr t(attached.pdispVal);
  return t ? TextOf(t->GetFullName()) : "";
}

using Events = ShellTest;

TEST_F(Events, ABlankDocumentLeavesTheAddInAlone) {
  New();
  EXPECT_FALSE(vorm::addin::AddInStarted);
  EXPECT_FALSE(addIn->buttons[1]);
}

TEST_F(Events, TheFirstSystemDocumentInitialisesTheAddInOnce) {
  Open(SystemDocument("first.docx", nullptr));
  EXPECT_TRUE(vorm::addin::AddInStarted);
  EXPECT_EQ(vorm::addin::ResourceLibraryHandle.str(), home + "/domains/vorm.rsc");
  const std::string userData = UserDataFolder();
  EXPECT_TRUE(IsFolder(userData + "/logs"));
  EXPECT_TRUE(IsFolder(userData + "/temp"));
  EXPECT_EQ(Occurrences(LogText(), "***Vorm Word DLL Initializing"), 1u) << LogText();
  EXPECT_EQ(HelpTopicMap().size(), 14u);
  EXPECT_EQ(HelpTopicMap()["Remote Reports"], kResTopicRemoteReports);
  EXPECT_TRUE(addIn->buttons[33]);

  // A second one has its view prepared and its menu bound, nothing more.
  addIn->buttons[33] = nullptr;
  Open(SystemDocument("second.docx", nullptr));
  EXPECT_EQ(Occurrences(LogText(), "***Vorm Word DLL Initializing"), 1u);
  EXPECT_TRUE(addIn->buttons[33]);
}

TEST_F(Events, ASystemDocumentGetsItsViewPrepared) {
  _DocumentPtr document = Open(SystemDocument("view.docx", nullptr));
  _variant_t reference(static_cast<LONG>(Word::wdStyleCommentReference));
  Word::FontPtr font = document->GetStyles()->Item(&reference)->GetFont();
  EXPECT_EQ(font->GetColor(), 0xFF00FF);
  EXPECT_EQ(font->GetShading()->GetBackgroundPatternColor(), 0x99FFFF);
  EXPECT_EQ(app->GetOptions()->GetPositionedNumber(), 8);
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetPositionedSetting(), 1);
  Word::TemplatePtr context(app->GetCustomizationContext());
  ASSERT_TRUE(context);
  EXPECT_EQ(TextOf(context->GetFullName()), home + "/vorm.dot");
  EXPECT_EQ(document->GetSaved(), VARIANT_TRUE);
}

TEST_F(Events, OpeningRemovesOnlyTheFieldsThatShowedCommands) {
  struct Case {
    const char* code;
    const char* result;
    bool removed;
  } cases[] = {
      {"COMMENTS  [REPEAT1]", "[REPEAT1]", true},
      {" COMMENTS  [ENDLIM12] ", "[ENDLIM12]", true},
      {"COMMENTS  [LINK2]", "[LINK2]", false},        // LINK is not among the words looked for
      // The author's own field: kept on purpose, although its result holds
      // a command word (deleting it would lose the author's content).
      {"COMMENTS", "OPEN questions", false},
      {"COMMENTS  [Notes]", "[REPEAT1]", false},       // not the form of a command's mark
      {"AUTHOR", "[DISPLAY1]", false},
  };
  const std::string path = SystemDocument("fields.docx", [&](vorm::word::Document& d) {
    for (const Case& c : cases) {
      AppendText(d, "x ");
      AppendField(d, c.code, c.result);
    }
  });
  _DocumentPtr document = Open(path);
  std::vector<std::string> left;
  Word::FieldsPtr fields = document->GetFields();
  for (LONG i = 1; i <= fields->GetCount(); ++i) left.push_back(TextOf(fields->Item(i)->GetCode()->GetText()));
  for (const Case& c : cases)
    EXPECT_EQ(std::find(left.begin(), left.end(), c.code) == left.end(), c.removed) << c.code;
}

TEST_F(Events, OpeningHidesTheMarksOfCommands) {
  const char* initials[] = {"ENDLIM", "XY", "LINK", "OPEN"};
  _DocumentPtr document = Open(SystemDocument("marks.docx", [&](vorm::word::Document& d) {
    for (const char* i : initials) {
      AppendText(d, "text ");
      AppendComment(d, i, "a comment");
    }
  }));
  Word::CommentsPtr comments = document->GetComments();
  ASSERT_EQ(comments->GetCount(), 4);
  const bool hidden[] = {true, false, false, true};
  for (LONG i = 1; i <= 4; ++i)
    EXPECT_EQ(comments->Item(i)->GetReference()->GetFont()->GetHidden() == -1, hidden[i - 1]) << initials[i - 1];
}

// The new document is deliberately attached to the vorm.dot beside the
// wizard, by its path: there is no templates folder to find it in.
TEST_F(Events, WizardTemplatesStartWhatTheyStandFor) {
  struct Case {
    const char* wizard;
    bool replaced;     // the wizard's document gives way to one on vorm.dot
    const char* says;         // "" when nothing is shown
    const char* dialog = "";  // the answers of a dialog it opens
  } cases[] = {
      {"vorm.wiz", true, ""},
      // The new template's command-builder window opens; the person closes it.
      {"vorm create template.wiz", true, "", "dialog 131 title \"Command Builder\"\n  click cancel\n"},
      // These two close the empty documents, their own among them.
      {"vorm getting started.wiz", false, "", "dialog 1502 title \"Getting Started: Welcome\"\n  click cancel\n"},
      {"wizards/vorm remote report.wiz", false, "could not be created"},  // no web-page generator registered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wizard);
    if (*c.says) Answer(std::string("messagebox ok text \"") + c.says + "\"\n");
    if (*c.dialog) Answer(c.dialog);
    New(home + "/" + c.wizard);
    EXPECT_TRUE(vorm::addin::AddInStarted);
    if (c.replaced) {
      EXPECT_EQ(app->GetDocuments()->GetCount(), 1);
      EXPECT_EQ(TemplateFullName(app->GetActiveDocument()), home + "/vorm.dot");
      EXPECT_TRUE(addIn->buttons[1]);
    }
    _variant_t discard(0L);
    while (app->GetDocuments()->GetCount() > 0) {
      _variant_t first(1L);
      app->GetDocuments()->Item(&first)->Close(&discard);
    }
  }
}

TEST_F(Events, ActivatingASystemDocumentPutsItsTemplateInContext) {
  _DocumentPtr system = Open(SystemDocument("active.docx", nullptr));
  New();
  app->PutCustomizationContext(nullptr);
  system->Activate();
  Word::TemplatePtr context(app->GetCustomizationContext());
  ASSERT_TRUE(context);
  EXPECT_EQ(TextOf(context->GetFullName()), home + "/vorm.dot");
}

TEST_F(Events, QuitShutsTheAddInDownOnce) {
  Open(SystemDocument("quit.docx", nullptr));
  RegisterShellDomain("First");
  addIn->OnQuit();
  EXPECT_FALSE(vorm::addin::AddInStarted);
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 0u);
  RegisterShellDomain("Second");
  addIn->OnQuit();  // not started again: nothing to shut down
  EXPECT_EQ(GetDomainRegistry().getMainList().Length(), 1u);
}

TEST(LeftoverCommandFields, HaveTheFormOfACommandMark) {
  struct Case {
    long type;
    const char* code;
    const char* result;
    bool leftover;
  } cases[] = {
      {19, "COMMENTS  [REPEAT3]", "[REPEAT3]", true},
      {19, "COMMENTS [OPEN1]", "[OPEN1]", true},
      {19, "COMMENTS  [REPEAT]", "[REPEAT]", false},    // no number
      {19, "COMMENTS  [3]", "[REPEAT3]", false},        // no initials
      {19, "COMMENTS  [MY3]", "[REPEAT3]", false},      // initials without a command word
      {19, "COMMENTS  [REPEAT3] x", "[REPEAT3]", false},
      {19, "COMMENTS", "REPEAT", false},
      {19, "COMMENTS  [REPEAT3]", "see below", false},  // the result holds no command word
      {12, "COMMENTS  [REPEAT3]", "[REPEAT3]", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorm::addin::IsLeftoverCommandField(c.type, c.code, c.result), c.leftover) << c.code << " / " << c.result;
}

}  // namespace
}  // namespace shelltest
