// Windows and views, the status bar, the add-in list, the application's
// settings and options, WordBasic commands by name, and the cell selection
// built on them. The add-in list and the WordBasic object come from the
// host program; here a small stand-in extension gives them.
#include <map>

#include "wordops/tests/word_support.h"
#include "wordops/wordapplication.h"
#include "wordops/wordbasic.h"
#include "wordops/wordextras.h"
#include "wordops/wordselection.h"
#include "wordops/wordtableinfo.h"
#include "wordops/wordviews.h"
#include "wordops/wordwindows.h"
#include "platform/mfc/oledispatch.h"
#include "platform/word/model/document.h"
#include "platform/word/om/addins.h"
#include "platform/word/om/application.h"

using namespace addintest;

namespace {

// A template file to load as an add-in.
std::string TemplateFile(const std::string& name) {
  // An empty document is enough, since the tests look an add-in up by its file name alone.
  auto model = vorm::word::Document::New();
  const std::string path = vorm::testing::NewFolder("addins") + "/" + name;
  model->saveAs(path);
  return path;
}

}  // namespace

TEST_F(WordTest, WindowsAndTheirCaptions) {
  _DocumentPtr report = NewDocument("report");
  report->GetActiveWindow()->PutCaption("Report.doc [Compatibility Mode]");
  _DocumentPtr other = NewDocument("other");
  other->GetActiveWindow()->PutCaption("Other.doc");
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc");
  EXPECT_EQ(GetWindowCount(), 2);
  EXPECT_TRUE(ActivateWindowByCaption("report.DOC")) << "the caption without Word's suffix, any case";
  EXPECT_EQ(GetActiveWindowCaption(), "Report.doc [Compatibility Mode]");
  EXPECT_TRUE(ActivateWindowByCaption("Other.doc"));
  // A mere beginning of a caption does not match, and the active window stays as it was.
  EXPECT_FALSE(ActivateWindowByCaption("Report"));
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc") << "nothing activated";

  report->Activate();
  ActivateNextWindow();
  EXPECT_EQ(GetActiveWindowCaption(), "Other.doc");
  other->Close(&_variant_t(0).GetVARIANT());
  report->Activate();
  EXPECT_NO_THROW(ActivateNextWindow()) << "a single window";
  EXPECT_EQ(GetActiveWindowCaption(), "Report.doc [Compatibility Mode]");
  report->PutSaved(VARIANT_TRUE);  // nothing to ask about
  CloseActiveDocumentWindow();
  EXPECT_EQ(GetWindowCount(), 0);
}

TEST_F(WordTest, ViewsOfTheActiveWindow) {
  // The fixture opens no document, so the application has no window yet.
  EXPECT_NO_THROW(SetPrintLayoutView()) << "no window: nothing, and no failure";
  NewDocument("text");
  WindowPtr window = app->GetActiveWindow();
  SetPrintLayoutView();
  EXPECT_EQ(window->GetActivePane()->GetView()->GetType(), 3);
  SetNormalView();
  EXPECT_EQ(window->GetActivePane()->GetView()->GetType(), 1);
  // The comments pane splits the window, and 15 is Word's number for it. While it is open, the
  // view that has to change is the window's own and not just that of the active pane.
  ShowCommentsPane();
  EXPECT_EQ(window->GetView()->GetSplitSpecial(), 15);
  window->GetView()->PutType(3);
  SetNormalView();
  EXPECT_EQ(window->GetView()->GetType(), 1) << "the window's view while a pane is open";
  window->GetActivePane()->Close();

  // Two pairs of functions work on the same setting: what one pair sets, the other reads.
  SetShowFieldCodes(true);
  EXPECT_TRUE(GetShowFieldCodes());
  EXPECT_TRUE(GetViewFieldCodes());
  SetViewFieldCodes(false);
  EXPECT_FALSE(GetShowFieldCodes());
  SetShowAll(true);
  EXPECT_TRUE(GetShowAll());
  SetDocumentMapShown(true);
  EXPECT_TRUE(GetDocumentMapShown());

  // The first argument decides whether the percentage is applied at all, so the second call leaves
  // 150 in place.
  SetZoomPercentage(true, 150);
  EXPECT_EQ(GetZoomPercentage(), 150);
  SetZoomPercentage(false, 5);  // out of range, but never sent
  EXPECT_EQ(GetZoomPercentage(), 150);
}

TEST_F(WordTest, TheApplicationsSettings) {
  // One function takes a bool and the other a VARIANT_BOOL, whose true is -1; both end at the same
  // property.
  SetScreenUpdating(false);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_FALSE);
  SetWordScreenUpdating(VARIANT_TRUE);
  EXPECT_EQ(app->GetScreenUpdating(), VARIANT_TRUE);
  EXPECT_FALSE(IsWordVisible());
  app->PutVisible(VARIANT_TRUE);
  EXPECT_TRUE(IsWordVisible());
  NewDocument("x");
  EXPECT_FALSE(IsPrintPreview());
  app->PutPrintPreview(VARIANT_TRUE);
  EXPECT_TRUE(IsPrintPreview());
  EXPECT_EQ(GetApplicationName(), "Microsoft Word");
  EXPECT_FALSE(GetApplicationVersion().isEmpty());
  SetUserInitials("REPEAT");
  EXPECT_EQ(GetUserInitials(), "REPEAT");
  SetStatusBarText("Generating...");
  EXPECT_EQ(std::string(app->GetStatusBar()), "Generating...");
}

TEST_F(WordTest, WordsOptions) {
  // For Word an interval of 0 turns automatic saving off, so it is a setting like others and does
  // not mean a missing value.
  SetSaveInterval(0);
  EXPECT_EQ(GetSaveInterval(), 0);
  SetSavePropertiesPrompt(true);
  EXPECT_TRUE(GetSavePropertiesPrompt());
  SetSmartCutPaste(false);
  EXPECT_FALSE(GetSmartCutPaste());
  SetPagination(false);
  EXPECT_EQ(app->GetOptions()->GetPagination(), VARIANT_FALSE);
  SetBackgroundSave(false);
  EXPECT_EQ(app->GetOptions()->GetBackgroundSave(), VARIANT_FALSE);
  // One function reads the option and the other writes it. The old value is put back at the end,
  // and the last check ties both functions to PositionedFlag.
  const bool was = GetWordOption93();
  SetWordOption94(false);
  EXPECT_FALSE(GetWordOption93());
  SetWordOption94(was);
  EXPECT_EQ(GetWordOption93(), was);
  EXPECT_EQ(app->GetOptions()->GetPositionedFlag() != VARIANT_FALSE, was) << "the option at slots 93 and 94";
}

TEST_F(HostedWordTest, AddInsAreFoundByNameAnyCase) {
  // The add-ins are listed but not installed, which is enough for them to be found. The one looked
  // for is added second, so the search must go past a first entry that does not match.
  _variant_t install(false);
  app->GetAddIns()->Add(TemplateFile("portal.dot").c_str(), &install);
  app->GetAddIns()->Add(TemplateFile("Vorm.DOT").c_str(), &install);
  EXPECT_TRUE(IsAddInListed("vorm.dot"));
  EXPECT_FALSE(IsAddInListed("helmsway.dot"));
}

TEST_F(WordTest, WithoutAHostThereIsNoAddInListToSearch) {
  // A list that cannot be had is an error and not a plain false, so callers have to expect both.
  EXPECT_NE(Catch([] { IsAddInListed("vorm.dot"); }).hr, S_OK);
}

TEST_F(HostedWordTest, WordBasicByName) {
  NewDocument("text\rmore");
  Select(1, 1);
  // The first word takes 0 to 3, its mark 4 and the second word 5 to 8, which puts the final mark
  // at 9.
  WordBasicEditGoto("\\EndOfDoc");
  EXPECT_EQ(Selected(), At(9, 9)) << "before the final paragraph mark";
  EXPECT_FALSE(WordBasicStyleName().isEmpty());
  // The failure arrives as MFC's dispatch exception, which a handler for _com_error alone would
  // not catch.
  EXPECT_THROW(WordBasicEditGoto("NoSuchBookmark"), COleDispatchException);
}

TEST_F(HostedWordTest, SelectingTheCurrentCell) {
  _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "Before\rAfter");
    d.addTable(vorm::word::Story::Main, 7, 2, 2);
  });
  TablePtr table = doc->GetTables()->Item(1);
  table->Cell(1, 2)->GetRange()->InsertBefore("ab");
  table->Cell(1, 2)->Select();
  const LONG start = Sel()->GetStart(), end = Sel()->GetEnd();
  // Starts from an insertion point between the two letters, so the function has to find the limits
  // of the cell by itself.
  Select(start + 1, start + 1);
  SelectCurrentCell();
  EXPECT_EQ(Selected(), At(start, end + 1)) << "the cell and one character more";
}

TEST_F(WordTest, WithoutAHostThereIsNoWordBasic) {
  EXPECT_EQ(Catch([] { WordBasicStyleName(); }).hr, vorm::word::om::kErrNotAvailable);
}
