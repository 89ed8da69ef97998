// Comments: the hidden comment at the cursor, comment texts and initials,
// finding marks relative to the selection, hiding marks, deleting every
// comment, and the command mark fields that show the marks in the text.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "wordops/commandmarkfields.h"
#include "wordops/tests/word_support.h"
#include "wordops/wordcommentmarks.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

_variant_t L(LONG v) { return _variant_t(static_cast<int>(v)); }

// The texts of the active document's comments, in order.
std::vector<std::string> CommentTexts(const _ApplicationPtr& app) {
  std::vector<std::string> texts;
  CommentsPtr comments = app->GetActiveDocument()->GetComments();
  for (LONG i = 1; i <= comments->GetCount(); ++i) {
    texts.push_back(TextOf(comments->Item(i)->GetRange()->GetText()));
  }
  return texts;
}

LONG Hidden(const _DocumentPtr& doc, LONG start, LONG end) {
  _variant_t s = L(start), e = L(end);
  return doc->Range(&s, &e)->GetFont()->GetHidden();
}

// The text with hidden text shown, fields as their codes or their results.
std::string Everything(const _ApplicationPtr& app, bool codes = true) {
  ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL all = view->GetShowAll(), shown = view->GetShowFieldCodes();
  view->PutShowAll(VARIANT_TRUE);
  view->PutShowFieldCodes(codes ? VARIANT_TRUE : VARIANT_FALSE);
  const _bstr_t t = app->GetActiveDocument()->GetContent()->GetText();
  view->PutShowAll(all);
  view->PutShowFieldCodes(shown);
  return ShowText(t);
}

// The Comments summary property of the active document.
std::string SummaryComments(const _ApplicationPtr& app) {
  Office::DocumentPropertiesPtr props(app->GetActiveDocument()->GetBuiltInDocumentProperties());
  return TextOf(_bstr_t(props->GetItem(_variant_t(5))->GetValue()));
}

void SetSummaryComments(const _ApplicationPtr& app, const char* text) {
  Office::DocumentPropertiesPtr props(app->GetActiveDocument()->GetBuiltInDocumentProperties());
  props->GetItem(_variant_t(5))->PutValue(0, _variant_t(text));
}

class AddSpaceSetting {
 public:
  explicit AddSpaceSetting(const char* value) { setenv("AddSpaceAfterAnnotation", value, 1); }
  ~AddSpaceSetting() { unsetenv("AddSpaceAfterAnnotation"); }
};

}  // namespace

TEST_F(WordTest, AHiddenCommentGoesAtTheCursorWithItsMarkHidden) {
  _DocumentPtr doc = NewDocument("Text here");
  app->PutUserInitials("OPEN");
  Select(2, 4);
  InsertHiddenComment("C:src:Domain:Class:");
  EXPECT_EQ(CommentTexts(app), std::vector<std::string>{"C:src:Domain:Class:"});
  CommentPtr c = doc->GetComments()->Item(1);
  EXPECT_EQ(std::string(c->GetInitial()), "OPEN");
  EXPECT_EQ(c->GetReference()->GetStart(), 4) << "at the end of the selection";
  EXPECT_EQ(doc->GetFields()->GetCount(), 0) << "the temporary fields are gone";
  EXPECT_EQ(Hidden(doc, 4, 5), -1);
  EXPECT_EQ(Selected(), At(5, 5));
  Sel()->TypeText("!");
  EXPECT_EQ(Hidden(doc, 5, 6), 0) << "typing after the mark is visible";
  EXPECT_EQ(Everything(app), "Text{C}! here/");
}

// Deliberately the temporary fields go also when a step fails: they are
// not the user's.
TEST_F(WordTest, AHiddenCommentThatCannotBeAddedLeavesNoTemporaryFields) {
  _DocumentPtr doc = NewDocument("Text here");
  AddComment(0, 0, "note");
  // In the comments pane the selection is in the comments' own text, where
  // no comment can be added.
  app->GetActiveWindow()->GetView()->PutSplitSpecial(15);
  Select(2, 2);
  EXPECT_NE(Catch([] { InsertHiddenComment("C:x"); }).hr, S_OK);
  app->GetActiveWindow()->GetActivePane()->Close();
  EXPECT_EQ(CommentTexts(app), std::vector<std::string>{"note"});
  EXPECT_EQ(doc->GetComments()->Item(1)->GetRange()->GetFields()->GetCount(), 0);
}

TEST_F(WordTest, TheTextOfTheCommentInTheSelection) {
  _DocumentPtr doc = NewDocument("one two three");
  AddComment(3, 3, "R:old");
  AddComment(8, 8, "E:old");
  Select(2, 5);
  EXPECT_EQ(GetCommentTextAtSelection(), "R:old");
  SetCommentTextAtSelection("R:new and longer");
  EXPECT_EQ(CommentTexts(app), (std::vector<std::string>{"R:new and longer", "E:old"}));
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetSplitSpecial(), 0) << "the pane is closed again";
  EXPECT_EQ(Sel()->GetStoryType(), 1) << "the selection is back in the main text";

  Select(0, 2);
  EXPECT_EQ(GetCommentTextAtSelection(), "");
  SetCommentTextAtSelection("nothing");
  EXPECT_EQ(CommentTexts(app), (std::vector<std::string>{"R:new and longer", "E:old"}));
}

TEST_F(WordTest, InitialsAndTextOfTheCommentBeforeTheCursor) {
  _DocumentPtr doc = NewDocument("one two");
  AddComment(3, 3, "R:a", "REPEAT");
  for (VARIANT_BOOL tracking : {VARIANT_TRUE, VARIANT_FALSE}) {
    doc->PutTrackRevisions(tracking);
    Select(4, 4);
    SetCommentAtCursor("ENDREP", tracking ? "E:tracked" : "E:plain");
    CommentPtr c = doc->GetComments()->Item(1);
    EXPECT_EQ(std::string(c->GetInitial()), "ENDREP");
    EXPECT_EQ(CommentTexts(app), std::vector<std::string>{tracking ? "E:tracked" : "E:plain"});
    EXPECT_EQ(doc->GetTrackRevisions(), tracking) << "tracking is as it was";
  }
  Select(1, 1);
  EXPECT_NE(Catch([] { SetCommentAtCursor("X", "x"); }).hr, S_OK) << "no mark before the cursor";
  SetSelectionCommentsInitial("OTHER");
  Select(0, 7);
  SetSelectionCommentsInitial("OTHER");
  EXPECT_EQ(std::string(doc->GetComments()->Item(1)->GetInitial()), "OTHER");
}

TEST_F(WordTest, CommentsOfRangesAndOfTheDocument) {
  NewDocument("one two three four");
  AddComment(3, 3, "a");
  AddComment(8, 8, "b");
  CommentsPtr comments;
  GetActiveDocumentComments(comments);
  EXPECT_EQ(comments->GetCount(), 2);

  GetCommentsInRange(comments, 5, 5);
  EXPECT_FALSE(comments) << "an empty range is not asked";
  GetCommentsInRange(comments, 0, 3);
  ASSERT_TRUE(comments) << "a range without comments gives an empty collection";
  EXPECT_EQ(comments->GetCount(), 0);
  GetCommentsInRange(comments, 4, 20);
  ASSERT_TRUE(comments);
  EXPECT_EQ(comments->GetCount(), 1);
  GetCommentsInRange(comments, 4, 900);
  EXPECT_FALSE(comments) << "a range Word refuses";

  EXPECT_EQ(FirstCommentPosition(0, 20), 3);
  EXPECT_EQ(FirstCommentPosition(4, 20), 8);
  EXPECT_EQ(FirstCommentPosition(0, 3), 3) << "no comment: the end";
  EXPECT_EQ(FirstCommentPosition(0, 900), -1) << "a range Word refuses";
}

TEST_F(WordTest, CommentsThatAreNotStoredCommands) {
  struct Case {
    std::vector<const char*> texts;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"R:a", "O:x:y"}, false},
      {{"x"}, false},
      {{"R:a", "ab"}, true},
      {{"note to self"}, true},
  };
  for (const Case& c : cases) {
    NewDocument("some text");
    for (const char* t : c.texts) AddComment(2, 2, t);
    EXPECT_EQ(HasNonCommandComment(), c.expected) << c.texts.size();
    app->GetActiveDocument()->Close(&_variant_t(0).GetVARIANT());
  }
}

TEST_F(WordTest, MarksRelativeToTheSelection) {
  NewDocument("one two three four");
  struct Case {
    const char* what;
    std::vector<int> marks;  // added in this order at these positions
    int start, end;
    LONG first, last, next;
  };
  const std::vector<Case> cases = {
      {"no comment", {}, 4, 4, -1, -1, -1},
      // Marks at 3 and 8 (8 counted after the first mark).
      {"between two marks", {3, 8}, 5, 5, 3, 3, 8},
      {"on the first mark", {3, 8}, 3, 3, 3, -1, 8},
      {"on the only mark after the cursor", {3}, 3, 3, 3, -1, -1},
      {"ending before the first mark", {8}, 0, 2, 8, -1, 8},
      {"a selection holding both", {3, 8}, 0, 12, 3, 8, 3},
  };
  for (const Case& c : cases) {
    NewDocument("one two three four");
    for (int p : c.marks) AddComment(p, p, "x");
    Select(c.start, c.end);
    EXPECT_EQ(GetFirstCommentStart(), c.first) << c.what;
    EXPECT_EQ(GetLastCommentStartBeforeSelectionEnd(), c.last) << c.what;
    EXPECT_EQ(GetNextCommentStart(), c.next) << c.what;
  }
}

TEST_F(WordTest, TheEndOfAUnit) {
  NewDocument("Hello world.\rSecond");
  LONG end = -5;
  GetUnitEnd(6, 0, end);
  EXPECT_EQ(end, 20) << "the main story";
  GetUnitEnd(4, 2, end);
  EXPECT_EQ(end, 13) << "the paragraph";
  GetUnitEnd(6, 900, end);
  EXPECT_EQ(end, 900) << "Word refuses: the start";
}

TEST_F(WordTest, HidingTheMarksOfARange) {
  _DocumentPtr doc = NewDocument("one two three");
  AddComment(3, 3, "a");
  AddComment(8, 8, "b");
  HideCommentMarks(5, 5);
  EXPECT_EQ(Hidden(doc, 3, 4), 0);
  HideCommentMarks(0, 6);
  EXPECT_EQ(Hidden(doc, 3, 4), -1);
  EXPECT_EQ(Hidden(doc, 8, 9), 0);
  EXPECT_EQ(Selected(), At(3, 3)) << "before the last mark hidden";
  HideCommentMarks(0, 14);
  EXPECT_EQ(Hidden(doc, 8, 9), -1);
  EXPECT_EQ(Hidden(doc, 0, 3), 0);
}

// Deliberately the setting comes back also when a deletion fails: it is the
// user's view.
TEST_F(WordTest, DeletingEveryCommentKeepsTheWindowsHiddenTextSetting) {
  for (VARIANT_BOOL shown : {VARIANT_FALSE, VARIANT_TRUE}) {
    _DocumentPtr doc = NewDocument("one two three");
    AddComment(3, 3, "a");
    AddComment(8, 8, "b");
    HideCommentMarks(0, 14);
    ViewPtr view = app->GetActiveWindow()->GetView();
    view->PutShowHiddenText(shown);
    Select(11, 12);
    DeleteAllComments();
    EXPECT_EQ(doc->GetComments()->GetCount(), 0);
    EXPECT_EQ(view->GetShowHiddenText(), shown);
    EXPECT_EQ(Everything(app), "one two three/");
    EXPECT_EQ(Selected(), At(11, 11)) << "the start, where that position now is";
    doc->Close(&_variant_t(0).GetVARIANT());
  }
}

TEST_F(WordTest, ShowingAndHidingCommandMarkFields) {
  _DocumentPtr doc = NewDocument("one two three");
  AddComment(3, 3, "R:a", "REPEAT");
  AddComment(8, 8, "E:a", "ENDREP");
  SetSummaryComments(app, "the author's summary");
  Select(10, 13);  // "thr"
  EXPECT_FALSE(HasCommandMarkFields());
  ShowCommandMarkFields(true);
  EXPECT_TRUE(HasCommandMarkFields());
  EXPECT_EQ(Everything(app), "one{C}{COMMENTS  [REPEAT1]} two{C}{COMMENTS  [ENDREP2]} three/");
  EXPECT_EQ(Everything(app, false), "one{C}[REPEAT1] two{C}[ENDREP2] three/") << "the fields show the marks";
  EXPECT_EQ(SummaryComments(app), "the author's summary");
  EXPECT_EQ(GetSelectionText(), "thr") << "the selection keeps its text";
  // The shown format.
  FieldPtr field = doc->GetFields()->Item(1);
  FontPtr font = field->GetResult()->GetFont();
  EXPECT_EQ(font->GetColor(), 0xFF00FF);
  EXPECT_EQ(font->GetSize(), 8.0f);
  EXPECT_EQ(font->GetShading()->GetBackgroundPatternColor(), 0x99FFFF);

  // Shown already: nothing more is inserted.
  ShowCommandMarkFields(true);
  EXPECT_EQ(doc->GetFields()->GetCount(), 2);

  ShowCommandMarkFields(false);
  EXPECT_FALSE(HasCommandMarkFields());
  EXPECT_EQ(Everything(app), "one{C} two{C} three/");
  EXPECT_EQ(GetSelectionText(), "thr");
  EXPECT_EQ(SummaryComments(app), "the author's summary");
}

TEST_F(WordTest, ADocumentWithoutCommentsOnlyGetsItsSelectionAndSummaryBack) {
  NewDocument("plain text");
  SetSummaryComments(app, "kept");
  Select(2, 5);
  ShowCommandMarkFields(true);
  EXPECT_EQ(Everything(app), "plain text/");
  EXPECT_EQ(Selected(), At(2, 5));
  EXPECT_EQ(SummaryComments(app), "kept");
  EXPECT_FALSE(HasCommandMarkFields());
}

TEST_F(WordTest, HidingLeavesTheAuthorsFieldsAndFieldsAwayFromMarks) {
  _DocumentPtr doc = NewDocument("one two three four");
  AddComment(3, 3, "R:a", "REPEAT");
  AddComment(8, 8, "x", "AB");  // initials without a keyword
  ShowCommandMarkFields(true);
  // The author's own COMMENTS field, and a command mark field moved away from its mark.
  const LONG end = doc->GetContent()->GetEnd();
  _variant_t at = L(end - 1), type(-1), mine("COMMENTS  author"), moved("COMMENTS  [LIMIT9]"), keep(true);
  doc->GetFields()->Add(doc->Range(&at, &at), &type, &mine, &keep);
  _variant_t start = L(0);
  doc->GetFields()->Add(doc->Range(&start, &start), &type, &moved, &keep);
  ShowCommandMarkFields(false);
  std::vector<std::string> codes;
  FieldsPtr fields = doc->GetFields();
  for (LONG i = 1; i <= fields->GetCount(); ++i) codes.push_back(static_cast<const char*>(fields->Item(i)->GetCode()->GetText()));
  EXPECT_EQ(codes, (std::vector<std::string>{"COMMENTS  [LIMIT9]", "COMMENTS  [AB2]", "COMMENTS  author"}))
      << "a mark without a keyword keeps its field; so do fields not behind a mark";
}

// Deliberately behind every mark, and only the blanks showing added: an
// author's own blank stays.
TEST_F(WordTest, BlanksAfterShownFieldsComeAndGoWithThem) {
  AddSpaceSetting setting("true");
  NewDocument("a b");
  AddComment(1, 1, "D:a", "DISPLAY");  // followed by the author's blank
  AddComment(4, 4, "O:a", "OPEN");     // followed by the paragraph mark
  ShowCommandMarkFields(true);
  EXPECT_EQ(Everything(app), "a{C}{COMMENTS  [DISPLAY1]} b{C}{COMMENTS  [OPEN2]} /");
  ShowCommandMarkFields(false);
  EXPECT_EQ(Everything(app), "a{C} b{C}/") << "the blank showing added goes, the author's stays";
  ShowCommandMarkFields(true);
  ShowCommandMarkFields(false);
  EXPECT_EQ(Everything(app), "a{C} b{C}/") << "showing and hiding again changes nothing";
}

TEST_F(WordTest, ASelectionInsideARemovedFieldStartsAtItsPlace) {
  NewDocument("one two");
  AddComment(3, 3, "R:a", "REPEAT");
  ShowCommandMarkFields(true);
  Select(6, 37);  // from inside the field (4 to 35) to " t" after it
  ShowCommandMarkFields(false);
  EXPECT_EQ(Everything(app), "one{C} two/");
  EXPECT_EQ(Selected(), At(4, 6)) << "starts where the field was, ends on its text";
}

// Deliberately given back on failure too: the property is the author's.
TEST_F(WordTest, AShowingThatFailsGivesTheSummaryPropertyItsTextBack) {
  NewDocument(std::string(100, 'x'));
  AddComment(1, 1, "R:a", "REPEAT");
  AddComment(90, 90, "E:a", "ENDREP");
  SetSummaryComments(app, "the author's summary");
  // With the comments pane open the selection lies in the short comments
  // text: the first field goes there and writes its text into the summary,
  // the second mark's place lies beyond that text.
  app->GetActiveWindow()->GetView()->PutSplitSpecial(15);
  EXPECT_NE(Catch([] { ShowCommandMarkFields(true); }).hr, S_OK);
  EXPECT_EQ(SummaryComments(app), "the author's summary");
}

namespace {

// The main part of the active document saved as `path`.
std::string SavedMainPart(const _DocumentPtr& doc, const std::string& path) {
  _variant_t file(path.c_str());
  doc->SaveAs(&file);
  return vorm::word::docx::Package::Read(path).data("word/document.xml");
}

// Whether [start, end) of the active document holds hidden text (any).
bool AnyHidden(const _DocumentPtr& doc, LONG start, LONG end) { return Hidden(doc, start, end) != 0; }

// The command mark fields the active document shows, each as its code and
// whether it or the blank showing put after it is hidden text.
std::vector<std::string> HiddenShownFields(const _ApplicationPtr& app) {
  _DocumentPtr doc = app->GetActiveDocument();
  ViewPtr view = app->GetActiveWindow()->GetView();
  const VARIANT_BOOL all = view->GetShowAll();
  view->PutShowAll(VARIANT_TRUE);
  std::vector<std::string> hidden;
  FieldsPtr fields = doc->GetFields();
  for (LONG i = 1; i <= fields->GetCount(); ++i) {
    FieldPtr field = fields->Item(i);
    const std::string code = TextOf(field->GetCode()->GetText());
    if (code.find("COMMENTS  [") == std::string::npos) continue;
    const LONG resultEnd = field->GetResult()->GetEnd();  // the field's end character stands here
    _variant_t s = L(resultEnd + 1), e = L(resultEnd + 2);
    const bool blank = TextOf(doc->Range(&s, &e)->GetText()) == " ";
    if (AnyHidden(doc, field->GetCode()->GetStart() - 1, resultEnd + 1) || (blank && AnyHidden(doc, resultEnd + 1, resultEnd + 2)))
      hidden.push_back(code);
  }
  view->PutShowAll(all);
  return hidden;
}

}  // namespace

// Showing the commands puts every field (and the blank after it) in a
// visible format, also behind a mark that stands with another at the start
// of a paragraph or a cell, where the text beside the field is a hidden
// mark; hiding them again gives back the document as it was, byte for byte.
TEST_F(WordTest, ShownCommandsAreVisibleAndShowingAndHidingChangesNothing) {
  struct Case {
    const char* what;
    std::function<_DocumentPtr()> open;
  };
  const std::vector<Case> cases = {
      {"the sample template",
       [&] {
         const std::string copy = vorm::testing::NewFolder("sample") + "/sample.docx";
         std::filesystem::copy_file(std::string(VORM_SOURCE_DIR) + "/examples/sample.docx", copy);
         _variant_t file(copy.c_str());
         return app->GetDocuments()->Open(&file);
       }},
      {"marks at a paragraph's start",
       [&] {
         _DocumentPtr doc = NewDocument("Items\rItem line\rEnd");
         AddComment(6, 6, "R:a", "REPEAT");
         AddComment(6, 6, "M:a", "MASTER");
         AddComment(17, 17, "E:a", "ENDREP");
         return doc;
       }},
      {"marks at a cell's start",
       [&] {
         _DocumentPtr doc = OpenBuilt([](vorm::word::Document& m) {
           m.insertText(vorm::word::Story::Main, 0, "Intro\rEnd");
           m.addTable(vorm::word::Story::Main, 6, 1, 2);
           m.insertText(vorm::word::Story::Main, 6, "Key");
           m.insertText(vorm::word::Story::Main, 10, "Name");
         });
         AddComment(6, 6, "R:row", "REPEAT");
         AddComment(6, 6, "M:a", "MASTER");
         AddComment(12, 12, "D:Key", "DISPLAY");
         return doc;
       }},
  };
  for (const char* space : {"FALSE", "TRUE"}) {
    AddSpaceSetting setting(space);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", blanks " + space);
      _DocumentPtr doc = c.open();
      HideCommentMarks(0, doc->GetContent()->GetEnd());  // as the add-in leaves a template it opens
      const std::string folder = vorm::testing::NewFolder("cycle");
      const std::string before = SavedMainPart(doc, folder + "/before.docx");
      ShowCommandMarkFields(true);
      EXPECT_TRUE(HasCommandMarkFields());
      EXPECT_EQ(HiddenShownFields(app), std::vector<std::string>{});
      ShowCommandMarkFields(false);
      EXPECT_EQ(SavedMainPart(doc, folder + "/after.docx"), before);
      doc->Close(&_variant_t(0).GetVARIANT());
    }
  }
}

// A blank an earlier showing left hidden goes when the commands are
// hidden, though the view hides hidden text: hidden text is deliberately
// shown while the blanks are looked for, and the view given back.
TEST_F(WordTest, HidingFindsItsBlankWhateverTheViewShows) {
  AddSpaceSetting setting("true");
  _DocumentPtr doc = NewDocument("a b\rc");
  AddComment(3, 3, "D:a", "DISPLAY");  // "a b" then the mark, then the blank showing adds
  ShowCommandMarkFields(true);
  const LONG blank = doc->GetFields()->Item(1)->GetResult()->GetEnd() + 1;
  _variant_t s = L(blank), e = L(blank + 1);
  doc->Range(&s, &e)->GetFont()->PutHidden(1);
  app->GetActiveWindow()->GetView()->PutShowHiddenText(VARIANT_FALSE);
  app->GetActiveWindow()->GetView()->PutShowAll(VARIANT_FALSE);
  ShowCommandMarkFields(false);
  EXPECT_EQ(Everything(app), "a b{C}/c/");
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetShowHiddenText(), VARIANT_FALSE) << "the view as it was";
}

// A label typed over the text before a hidden mark keeps that text's
// format and stands before the mark's comment range.
TEST_F(WordTest, ALabelTypedBeforeAHiddenMarkIsVisibleAndOutsideItsComment) {
  _DocumentPtr doc = NewDocument("Part \rEnd");
  AddComment(0, 5, "D:Name", "DISPLAY");  // its range: "Part "
  HideCommentMarks(0, doc->GetContent()->GetEnd());
  Select(0, 5);
  Sel()->TypeText("Name: ");
  EXPECT_EQ(Everything(app), "Name: {C}/End/");
  EXPECT_EQ(Hidden(doc, 0, 6), 0);
  EXPECT_EQ(Hidden(doc, 6, 7), -1);
  CommentPtr comment = doc->GetComments()->Item(1);
  EXPECT_EQ(comment->GetScope()->GetStart(), 6) << "the label is not in the comment's range";
}
