// Comments through the object model: marks numbered in order through inserts
// and deletes, the add-in's hidden comment and comment rewriting, and the
// comments pane.
#include "platform/word/docx/package.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace {

std::vector<std::string> Marks(const _DocumentPtr& doc) {
  std::vector<std::string> marks;
  CommentsPtr comments = doc->GetComments();
  for (LONG i = 1; i <= comments->GetCount(); ++i) {
    CommentPtr c = comments->Item(i);
    marks.push_back("[" + std::string(c->GetInitial()) + std::to_string(c->GetIndex()) + "]");
  }
  return marks;
}

}  // namespace

TEST_F(OmTest, CommentMarksAreNumberedInOrderThroughInsertsAndDeletes) {
  _DocumentPtr doc = NewDocument("first second third");
  auto add = [&](int at, const char* initials, const char* text) {
    app->PutUserInitials(initials);
    _variant_t t(text);
    return doc->GetComments()->Add(doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT()), &t);
  };
  add(12, "REPEAT", "R:a");
  add(5, "OPEN", "C:a");
  EXPECT_EQ(Marks(doc), (std::vector<std::string>{"[OPEN1]", "[REPEAT2]"}));
  EXPECT_EQ(MainText(doc), "first{C} second{C} third/");
  // A new comment where a mark stands goes before that mark.
  CommentPtr end = add(5, "ENDREP", "R:a");
  EXPECT_EQ(Marks(doc), (std::vector<std::string>{"[ENDREP1]", "[OPEN2]", "[REPEAT3]"}));
  EXPECT_EQ(end->GetReference()->GetStart(), 5);
  EXPECT_EQ(std::string(end->GetAuthor()), std::string(app->GetUserName()));
  // The comment's text and scope.
  CommentPtr repeat = doc->GetComments()->Item(3);
  EXPECT_EQ(std::string(repeat->GetRange()->GetText()), "R:a");
  repeat->GetRange()->PutText("R:b:longer");
  EXPECT_EQ(std::string(doc->GetComments()->Item(3)->GetRange()->GetText()), "R:b:longer");
  EXPECT_EQ(std::string(doc->GetComments()->Item(1)->GetRange()->GetText()), "R:a");
  // Deleting a mark character deletes its comment; the others renumber.
  Select(5, 6);
  Sel()->Delete();
  EXPECT_EQ(Marks(doc), (std::vector<std::string>{"[OPEN1]", "[REPEAT2]"}));
  EXPECT_EQ(Catch([&] { end->GetIndex(); }).hr, vorm::word::om::kErrObjectDeleted);
  // Comments of a range are those whose marks it holds.
  EXPECT_EQ(doc->Range(&I(0).GetVARIANT(), &I(6).GetVARIANT())->GetComments()->GetCount(), 1);
  EXPECT_EQ(doc->Range(&I(6).GetVARIANT(), &I(6).GetVARIANT())->GetComments()->GetCount(), 0);
  doc->GetComments()->Item(1)->Delete();
  EXPECT_EQ(Marks(doc), (std::vector<std::string>{"[REPEAT1]"}));
  EXPECT_EQ(MainText(doc), "first second{C} third/");
}

// A range held on a comment's text follows when an earlier comment goes
// with its mark, and one held in the main text follows as well; deleting
// marks while nothing is held in the comments leaves the rest readable.
TEST_F(OmTest, RangesFollowTheCommentsADeletedMarkTakesAlong) {
  _DocumentPtr doc = NewDocument("first second third");
  auto add = [&](int at, const char* text) {
    _variant_t t(text);
    return doc->GetComments()->Add(doc->Range(&I(at).GetVARIANT(), &I(at).GetVARIANT()), &t);
  };
  add(5, "R:a");
  add(13, "C:bb");
  add(20, "D:ccc");
  {
    RangePtr held = doc->GetComments()->Item(2)->GetRange();
    RangePtr after = doc->Range(&I(14).GetVARIANT(), &I(20).GetVARIANT());
    const std::string words(after->GetText());
    Select(5, 6);
    Sel()->Delete();
    EXPECT_EQ(std::string(held->GetText()), "C:bb");
    EXPECT_EQ(std::string(after->GetText()), words);
  }
  Select(12, 13);
  Sel()->Delete();
  EXPECT_EQ(Marks(doc).size(), 1u);
  EXPECT_EQ(std::string(doc->GetComments()->Item(1)->GetRange()->GetText()), "D:ccc");
  EXPECT_EQ(MainText(doc), "first second third{C}/");
}

// The add-in's hidden comment at the cursor: two fields, a comment on the
// first, both fields deleted, the mark formatted hidden and typing after it visible.
TEST_F(OmTest, AHiddenCommentIsInsertedTheWayTheAddInDoesIt) {
  _DocumentPtr doc = NewDocument("Text here");
  Select(4, 4);
  SelectionPtr sel = Sel();
  _variant_t end(0), comments(19);
  sel->Collapse(&end);
  const FLOAT size = sel->GetFont()->GetSize();
  FieldsPtr fields = sel->GetFields();
  FieldPtr f1 = fields->Add(sel->GetRange(), &comments);
  FieldPtr f2 = sel->GetFields()->Add(sel->GetRange(), &comments);
  f1->Select();
  _variant_t text("C:src:Domain:Class:");
  CommentPtr c = sel->GetComments()->Add(sel->GetRange(), &text);
  f1->Delete();
  f2->Delete();
  c->GetReference()->Select();
  sel->GetFont()->PutSize(size);
  sel->GetFont()->PutHidden(1);
  sel->Collapse(&end);
  sel->GetFont()->PutHidden(0);
  sel->TypeText("!");
  // The mark is hidden: range text leaves it out unless hidden text shows.
  EXPECT_EQ(MainText(doc), "Text! here/");
  app->GetActiveWindow()->GetView()->PutShowAll(VARIANT_TRUE);
  EXPECT_EQ(MainText(doc), "Text{C}! here/");
  EXPECT_EQ(doc->GetFields()->GetCount(), 0);
  EXPECT_EQ(doc->Range(&I(4).GetVARIANT(), &I(5).GetVARIANT())->GetFont()->GetHidden(), -1);
  EXPECT_EQ(doc->Range(&I(5).GetVARIANT(), &I(6).GetVARIANT())->GetFont()->GetHidden(), 0);
  EXPECT_EQ(std::string(c->GetRange()->GetText()), "C:src:Domain:Class:");
}

TEST_F(OmTest, TheCommentsPaneTakesTheSelectionIntoTheCommentsStory) {
  _DocumentPtr doc = NewDocument("abc def");
  _variant_t t1("one"), t2("two");
  doc->GetComments()->Add(doc->Range(&I(3).GetVARIANT(), &I(3).GetVARIANT()), &t1);
  doc->GetComments()->Add(doc->Range(&I(8).GetVARIANT(), &I(8).GetVARIANT()), &t2);
  Select(6, 7);
  // Rewrite the second comment through the pane, as the add-in does.
  CommentPtr second = doc->Range(&I(4).GetVARIANT(), &I(9).GetVARIANT())->GetComments()->Item(1);
  RangePtr text = second->GetRange();
  WindowPtr window = app->GetActiveWindow();
  window->GetView()->PutSplitSpecial(15);
  EXPECT_EQ(window->GetView()->GetSplitSpecial(), 15);
  EXPECT_EQ(Sel()->GetStoryType(), 4);
  EXPECT_EQ(long(Sel()->GetInformation(26)), -1);
  Sel()->PutStart(text->GetStart());
  Sel()->PutEnd(text->GetEnd());
  Sel()->PutText("second comment");
  window->GetActivePane()->Close();
  EXPECT_EQ(window->GetView()->GetSplitSpecial(), 0);
  EXPECT_EQ(Sel()->GetStoryType(), 1);
  EXPECT_EQ(Sel()->GetStart(), 6);
  EXPECT_EQ(Sel()->GetEnd(), 7);
  EXPECT_EQ(std::string(doc->GetComments()->Item(2)->GetRange()->GetText()), "second comment");
  EXPECT_EQ(std::string(doc->GetComments()->Item(1)->GetRange()->GetText()), "one");
  // The main pane stays while it is the only one.
  EXPECT_EQ(Catch([&] { window->GetActivePane()->Close(); }).hr, vorm::word::om::kErrNotAvailable);
  // Selecting a comment's text opens the pane.
  doc->GetComments()->Item(1)->GetRange()->Select();
  EXPECT_EQ(window->GetView()->GetSplitSpecial(), 15);
  EXPECT_EQ(std::string(Sel()->GetText()), "one");
  window->GetView()->PutSplitSpecial(0);
  EXPECT_EQ(Sel()->GetStart(), 6);
}

// A comment's text put in place of its old text: the ranges after it move
// by the difference, one collapsed at its start moves along as text typed
// there moves it, and text
// beyond ASCII reads back as written (a lone surrogate as U+FFFD).
TEST_F(OmTest, ACommentsNewTextMovesTheRangesAfterItAndReadsBackAsWritten) {
  _DocumentPtr doc = NewDocument("abc def");
  _variant_t t1("R:one"), t2("R:two");
  doc->GetComments()->Add(doc->Range(&I(3).GetVARIANT(), &I(3).GetVARIANT()), &t1);
  doc->GetComments()->Add(doc->Range(&I(8).GetVARIANT(), &I(8).GetVARIANT()), &t2);
  RangePtr first = doc->GetComments()->Item(1)->GetRange();
  RangePtr second = doc->GetComments()->Item(2)->GetRange();
  RangePtr typing = doc->GetComments()->Item(1)->GetRange();
  typing->Collapse(&I(1).GetVARIANT());
  const LONG start = first->GetStart(), secondStart = second->GetStart();
  const struct {
    const char16_t* text;
    const char* reads;
    LONG positions;
  } puts[] = {
      {u"Folvan|File(Path='a')|Record(Key='K1')", "Folvan|File(Path='a')|Record(Key='K1')", 38},
      {u"R:\u00e9t\u00e9 \U0001F600", "R:\u00e9t\u00e9 \U0001F600", 7},
      {u"\xD800x", "\uFFFDx", 2},
  };
  for (const auto& put : puts) {
    SCOPED_TRACE(put.reads);
    first->PutText(_bstr_t(put.text));
    EXPECT_EQ(std::string(first->GetText()), put.reads);
    EXPECT_EQ(first->GetStart(), start);
    EXPECT_EQ(first->GetEnd(), start + put.positions);
    EXPECT_EQ(typing->GetStart(), start + put.positions);
    EXPECT_EQ(second->GetStart(), secondStart + put.positions - 5);
    EXPECT_EQ(std::string(second->GetText()), "R:two");
    EXPECT_EQ(std::string(doc->GetComments()->Item(1)->GetRange()->GetText()), put.reads);
  }
}

TEST_F(OmTest, RevisionTrackingMarksTypedTextAsInserted) {
  _DocumentPtr doc = NewDocument("base");
  doc->PutTrackRevisions(VARIANT_TRUE);
  Select(4, 4);
  Sel()->TypeText(" tracked");
  doc->PutTrackRevisions(VARIANT_FALSE);
  Sel()->TypeText(" plain");
  const std::string path = vorm::testing::NewFolder("track") + "/t.docx";
  _variant_t file(path.c_str());
  doc->SaveAs(&file);
  auto reread = vorm::word::docx::Package::Read(path);
  const std::string body = reread.data("word/document.xml");
  const size_t ins = body.find("<w:ins ");
  ASSERT_NE(ins, std::string::npos);
  EXPECT_NE(body.find(" tracked", ins), std::string::npos);
  EXPECT_EQ(body.find(" plain", ins) > body.find("</w:ins>", ins), true);
  EXPECT_NE(body.find("w:author=\"" + std::string(app->GetUserName()) + "\""), std::string::npos);
}
