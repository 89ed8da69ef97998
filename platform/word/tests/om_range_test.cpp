// Ranges and the selection: moves by units with the counts they return,
// ranges that follow edits, text with and without field codes and hidden
// text, information in tables, deletion, typing, find and replace, and the
// errors of positions out of range.
#include <cctype>
#include <random>

#include "platform/word/model/document.h"
#include "platform/word/tests/om_support.h"

using namespace omtest;

namespace {

// "Before", a table of two rows and three columns, "After".
std::string TableDocumentFile() {
  // The file is built with the model and saved, so that the tests open it as they would any other
  // document. Position 7 is the start of "After", since "Before" and its mark fill 0 to 6.
  auto model = vorm::word::Document::New();
  model->insertText(vorm::word::Story::Main, 0, "Before\rAfter");
  model->addTable(vorm::word::Story::Main, 7, 2, 3);
  const std::string path = vorm::testing::NewFolder("table") + "/table.docx";
  model->saveAs(path);
  return path;
}

// "Hello big world." is 0..16 (its mark at 16), "Second line" 17..28 (mark at 28).
const char* kTwoParagraphs = "Hello big world.\rSecond line";

}  // namespace

TEST_F(OmTest, SelectionMovesByUnitsAndCountsThem) {
  struct Case {
    const char* what;
    int start, end;
    // The move returns the count that the object model reports, which is checked together with the
    // selection it leaves behind.
    std::function<LONG(SelectionPtr&)> move;
    int expectStart, expectEnd;
    LONG moved;
  };
  // These are the unit numbers of the object model, held as variants because its methods take
  // pointers to them. The lambdas below capture them by reference, so they must live as long as
  // the cases.
  _variant_t chr(1), word(2), para(4), line(5), story(6), one(1), two(2), three(3), many(100), extend(1);
  // Collapsing a selection uses up one unit: three to the right from 0..5 collapses to 5 and then
  // moves two more, to 7. Two words from 6 end at 15, because the full stop is a word of its own.
  // The end of the story is 28, before the last mark, but 29 when extending. Extending 20..22 to
  // the story's start keeps 20 fixed and moves the other end from 22 to 0, which counts 22.
  const std::vector<Case> cases = {
      {"right", 0, 0, [&](SelectionPtr& s) { return s->MoveRight(&chr, &one); }, 1, 1, 1},
      {"right collapses a selection and counts it", 0, 5, [&](SelectionPtr& s) { return s->MoveRight(&chr, &one); }, 5, 5, 1},
      {"right three from a selection", 0, 5, [&](SelectionPtr& s) { return s->MoveRight(&chr, &three); }, 7, 7, 3},
      {"left collapses to the start", 2, 5, [&](SelectionPtr& s) { return s->MoveLeft(&chr, &one); }, 2, 2, 1},
      {"left at the start", 0, 0, [&](SelectionPtr& s) { return s->MoveLeft(&chr, &one); }, 0, 0, 0},
      {"left extending", 5, 5, [&](SelectionPtr& s) { return s->MoveLeft(&chr, &one, &extend); }, 4, 5, 1},
      {"right extending", 5, 5, [&](SelectionPtr& s) { return s->MoveRight(&chr, &two, &extend); }, 5, 7, 2},
      {"right stops before the last mark", 0, 0, [&](SelectionPtr& s) { return s->MoveRight(&chr, &many); }, 28, 28, 28},
      {"a word with its blank", 0, 0, [&](SelectionPtr& s) { return s->MoveRight(&word, &one); }, 6, 6, 1},
      {"two words", 6, 6, [&](SelectionPtr& s) { return s->MoveRight(&word, &two); }, 15, 15, 2},
      {"down a paragraph", 3, 3, [&](SelectionPtr& s) { return s->MoveDown(&para, &one); }, 17, 17, 1},
      {"down past the last paragraph stops at its end", 3, 3, [&](SelectionPtr& s) { return s->MoveDown(&para, &three); },
       28, 28, 2},
      {"down a line is a paragraph", 3, 3, [&](SelectionPtr& s) { return s->MoveDown(&line, &one); }, 17, 17, 1},
      {"up to the paragraph's start", 20, 20, [&](SelectionPtr& s) { return s->MoveUp(&para, &one); }, 17, 17, 1},
      {"up to the previous paragraph", 17, 17, [&](SelectionPtr& s) { return s->MoveUp(&para, &one); }, 0, 0, 1},
      {"down extending", 3, 3, [&](SelectionPtr& s) { return s->MoveDown(&para, &one, &extend); }, 3, 17, 1},
      {"end of the story", 3, 3, [&](SelectionPtr& s) { return s->EndKey(&story); }, 28, 28, 25},
      {"end of the story extending", 3, 3, [&](SelectionPtr& s) { return s->EndKey(&story, &extend); }, 3, 29, 26},
      {"end of the line", 20, 20, [&](SelectionPtr& s) { return s->EndKey(&line); }, 28, 28, 8},
      {"home of the line", 20, 20, [&](SelectionPtr& s) { return s->HomeKey(&line); }, 17, 17, 3},
      {"home of the story extending", 20, 22, [&](SelectionPtr& s) { return s->HomeKey(&story, &extend); }, 0, 20, 22},
      {"end one word further", 0, 0, [&](SelectionPtr& s) { return s->MoveEnd(&word, &one); }, 0, 6, 1},
      {"end three characters back", 5, 10, [&](SelectionPtr& s) { return s->MoveEnd(&chr, &_variant_t(-3).GetVARIANT()); }, 5, 7, -3},
      {"start one word", 7, 12, [&](SelectionPtr& s) { return s->MoveStart(&word, &one); }, 10, 12, 1},
      {"expand to the paragraph", 3, 3, [&](SelectionPtr& s) { return s->Expand(&para); }, 0, 17, 17},
      {"expand to the word", 7, 7, [&](SelectionPtr& s) { return s->Expand(&word); }, 6, 10, 4},
      {"end of the story as a range end", 3, 3, [&](SelectionPtr& s) { return s->EndOf(&story, &extend); }, 3, 29, 26},
  };
  // One document serves all the cases, since the moves change no text and each case sets its
  // selection first.
  NewDocument(kTwoParagraphs);
  for (const auto& c : cases) {
    Select(c.start, c.end);
    SelectionPtr s = Sel();
    EXPECT_EQ(c.move(s), c.moved) << c.what;
    EXPECT_EQ(s->GetStart(), c.expectStart) << c.what;
    EXPECT_EQ(s->GetEnd(), c.expectEnd) << c.what;
  }
  _variant_t page(7);
  // A unit that the move does not support is an error, not a move of zero units.
  EXPECT_EQ(Catch([&] { Sel()->MoveRight(&page); }).hr, vorm::word::om::kErrBadParameter);
}

TEST_F(OmTest, TheSelectionTakesWholeFieldsAndFieldNavigationFindsThem) {
  _DocumentPtr doc = NewDocument("ab  cd");
  _variant_t empty(-1), chr(1), one(1), extend(1);
  // Position 3 lies between the two blanks, so that one remains on each side of the field.
  RangePtr at = doc->Range(&I(3).GetVARIANT(), &I(3).GetVARIANT());
  FieldPtr field = doc->GetFields()->Add(at, &empty, &S("COMMENTS  [REPEAT1]").GetVARIANT());
  // A field takes a begin character, its code, a separator, its result and an end character. With
  // 19 characters of code and 9 of result this one spans 31 positions, from 3 to 34. The result's
  // end is the position of the end character, hence the 1 added.
  const LONG fieldStart = 3, fieldEnd = field->GetResult()->GetEnd() + 1;
  EXPECT_EQ(MainText(doc), "ab [REPEAT1] cd/");
  app->GetActiveWindow()->GetView()->PutShowFieldCodes(VARIANT_TRUE);
  // The text follows the view: the same range reads as the result before the switch and as the
  // code in braces after it.
  EXPECT_EQ(MainText(doc), "ab {COMMENTS  [REPEAT1]} cd/");
  // Extending over the field's end character takes the whole field.
  Select(fieldEnd, fieldEnd);
  // One character to the left covers only the end character, and half a field cannot be selected,
  // so the selection grows back to the field's start.
  Sel()->MoveLeft(&chr, &one, &extend);
  EXPECT_EQ(Sel()->GetStart(), fieldStart);
  EXPECT_EQ(Sel()->GetEnd(), fieldEnd);
  EXPECT_EQ(Sel()->GetFields()->GetCount(), 1);
  // So does setting a selection that starts inside the field.
  Sel()->PutStart(fieldStart + 4);
  Sel()->PutEnd(fieldEnd + 2);
  EXPECT_EQ(Sel()->GetStart(), fieldStart);
  // A collapsed selection may stand inside a field.
  Select(fieldStart + 4, fieldStart + 4);
  // An empty selection cuts no field in two, so it is not moved out.
  EXPECT_EQ(Sel()->GetStart(), fieldStart + 4);
  // Previous and next field from positions around it.
  Select(0, 0);
  // With no field in that direction the result is null and nothing is raised, so callers must test
  // the pointer.
  EXPECT_TRUE(Sel()->PreviousField() == nullptr);
  FieldPtr next = Sel()->NextField();
  ASSERT_TRUE(next);
  // Moving to a field also selects it whole, so a loop over NextField goes on from the field it
  // has just found.
  EXPECT_EQ(Sel()->GetStart(), fieldStart);
  EXPECT_EQ(Sel()->GetEnd(), fieldEnd);
  EXPECT_TRUE(Sel()->NextField() == nullptr);
  Select(fieldEnd + 1, fieldEnd + 1);
  EXPECT_TRUE(Sel()->PreviousField());
  EXPECT_EQ(Sel()->GetStart(), fieldStart);
}

// The range covers 5 to 10 of a text of sixteen characters, and each edit is made through some
// other object. The cases differ in where the edit lies in relation to the range's two ends.
TEST_F(OmTest, RangesFollowTheEditsAroundThem) {
  struct Case {
    const char* what;
    std::function<void(_DocumentPtr&)> edit;
    int start, end;
  };
  // Text inserted exactly at either end stays outside the range, while text inserted inside makes
  // it longer. Deleting 3 to 7 removes two characters before the range and its first two, so the
  // remaining three end up at 3 to 6. When all of its text is deleted, the range is left empty
  // where the deletion began.
  const std::vector<Case> cases = {
      {"insert before it", [](_DocumentPtr& d) { d->Range(&I(0).GetVARIANT(), &I(0).GetVARIANT())->InsertAfter("xx"); }, 7, 12},
      {"insert at its start stays out", [](_DocumentPtr& d) { d->Range(&I(5).GetVARIANT(), &I(5).GetVARIANT())->InsertAfter("xx"); }, 7, 12},
      {"insert inside", [](_DocumentPtr& d) { d->Range(&I(7).GetVARIANT(), &I(7).GetVARIANT())->InsertAfter("xx"); }, 5, 12},
      {"insert at its end stays out", [](_DocumentPtr& d) { d->Range(&I(10).GetVARIANT(), &I(10).GetVARIANT())->InsertAfter("xx"); }, 5, 10},
      {"delete over its start", [](_DocumentPtr& d) { d->Range(&I(3).GetVARIANT(), &I(7).GetVARIANT())->Delete(); }, 3, 6},
      {"delete all of it", [](_DocumentPtr& d) { d->Range(&I(0).GetVARIANT(), &I(12).GetVARIANT())->Delete(); }, 0, 0},
      {"type before it", [](_DocumentPtr& d) { d->GetActiveWindow()->GetSelection()->TypeText("abc"); }, 8, 13},
  };
  for (const auto& c : cases) {
    // Each case edits the text, so each needs a document of its own for the positions to hold.
    _DocumentPtr doc = NewDocument("0123456789abcdef");
    RangePtr r = doc->Range(&I(5).GetVARIANT(), &I(10).GetVARIANT());
    // The case that types works at the selection, which must stand before the range for the range
    // to move by the three letters typed.
    Select(0, 0);
    c.edit(doc);
    EXPECT_EQ(r->GetStart(), c.start) << c.what;
    EXPECT_EQ(r->GetEnd(), c.end) << c.what;
    _variant_t no(0);
    doc->Close(&no);
  }
  // The selection moves with edits made elsewhere.
  _DocumentPtr doc = NewDocument("0123456789");
  Select(4, 6);
  doc->Range(&I(1).GetVARIANT(), &I(1).GetVARIANT())->InsertBefore("ab");
  EXPECT_EQ(Sel()->GetStart(), 6);
  EXPECT_EQ(Sel()->GetEnd(), 8);
  // Both ends moved by the two inserted characters, so the selection still holds the same text.
  EXPECT_EQ(std::string(Sel()->GetText()), "45");
}

TEST_F(OmTest, RangeTextShowsCodesOrResultsAndHiddenTextAsTheViewDoes) {
  _DocumentPtr doc = NewDocument("Date: X end");
  // The range holds the "X", which the new field replaces.
  RangePtr x = doc->Range(&I(6).GetVARIANT(), &I(7).GetVARIANT());
  _variant_t empty(-1);
  FieldPtr field = doc->GetFields()->Add(x, &empty, &S(" QUOTE \"today\" ").GetVARIANT());
  // The result is set by hand, so the text compared below does not depend on what an update of the
  // field would produce.
  field->GetResult()->PutText("today");
  RangePtr hidden = doc->Range(&I(0).GetVARIANT(), &I(6).GetVARIANT());
  // This hides "Date: ", the six characters before the field, and leaves the field visible for
  // now.
  hidden->GetFont()->PutHidden(-1);
  ViewPtr view = doc->GetActiveWindow()->GetView();
  // The range is taken once, after the field is in place, and read again under each setting. Its
  // text must therefore be worked out when it is asked for.
  RangePtr all = doc->GetContent();
  struct Case {
    bool codes, hiddenShown;
    const char* text;
  };
  // All four combinations are tried, since field codes and hidden text are switched independently
  // of each other.
  for (const Case& c : {Case{false, true, "Date: today end/"}, Case{true, true, "Date: { QUOTE \"today\" } end/"},
                        Case{false, false, "today end/"}, Case{true, false, "{ QUOTE \"today\" } end/"}}) {
    view->PutShowFieldCodes(c.codes ? VARIANT_TRUE : VARIANT_FALSE);
    view->PutShowHiddenText(c.hiddenShown ? VARIANT_TRUE : VARIANT_FALSE);
    EXPECT_EQ(ShowText(all->GetText()), c.text) << c.codes << c.hiddenShown;
    // Positions stay the same whatever is shown.
    EXPECT_EQ(all->GetEnd(), 34);
    // The code's range reads the code, the result's range the result.
    EXPECT_EQ(std::string(field->GetCode()->GetText()), " QUOTE \"today\" ");
    EXPECT_EQ(std::string(field->GetResult()->GetText()), "today");
  }
  // The loop ended with hidden text switched off, so it is this setting alone that brings "Date: "
  // back.
  view->PutShowAll(VARIANT_TRUE);
  EXPECT_EQ(ShowText(all->GetText()).substr(0, 6), "Date: ");

  // A field that is hidden text still reads its code, though the view shows
  // neither the field nor its result.
  view->PutShowAll(VARIANT_FALSE);
  view->PutShowFieldCodes(VARIANT_FALSE);
  // The range runs from the field's begin character at 6 to just after its end character, so the
  // whole field becomes hidden.
  doc->Range(&I(6).GetVARIANT(), &I(static_cast<int>(field->GetResult()->GetEnd()) + 1).GetVARIANT())->GetFont()->PutHidden(-1);
  EXPECT_EQ(ShowText(all->GetText()), " end/");
  EXPECT_EQ(std::string(field->GetCode()->GetText()), " QUOTE \"today\" ");
  // The result follows the view and reads as empty while it is hidden, unlike the code, which is
  // read whatever the view shows.
  EXPECT_EQ(std::string(field->GetResult()->GetText()), "");
}

TEST_F(OmTest, InformationTellsWhereTheSelectionStandsInATable) {
  _DocumentPtr doc = Open(TableDocumentFile());
  TablePtr t = doc->GetTables()->Item(1);
  // Each insertion moves what follows, but the second cell is looked up only after the first has
  // been filled, so its position is current.
  t->Cell(1, 1)->GetRange()->InsertBefore("a");
  t->Cell(2, 3)->GetRange()->InsertBefore("f");
  // A row consists of its cells' marks and a mark that ends the row. The first row fills 7 to 11
  // with "a" at 7, the second fills 12 to 16 with "f" at 14, and "After" starts at 17.
  EXPECT_EQ(MainText(doc), "Before/a###" "###f##After/");
  struct Case {
    int start, end;
    bool inTable;
    // Rows and columns count from 1, and -1 stands for a selection outside any table.
    int startRow, endRow, startColumn, endColumn, rows, columns;
    bool atRowEnd;
  };
  // The mark at the end of a row counts as a column of its own, number 4 in this table of three.
  // That is why selecting the whole second row, 12 to 17, runs from column 1 to column 4.
  const std::vector<Case> cases = {
      {0, 0, false, -1, -1, -1, -1, -1, -1, false},
      {7, 7, true, 1, 1, 1, 1, 2, 3, false},      // in the first cell
      {7, 10, true, 1, 1, 1, 2, 2, 3, false},     // over the first two cells
      {11, 11, true, 1, 1, 4, 4, 2, 3, true},     // at the first row's end mark
      {14, 15, true, 2, 2, 3, 3, 2, 3, false},    // the "f" of the last cell
      {12, 17, true, 2, 2, 1, 4, 2, 3, false},    // the whole second row
  };
  for (const auto& c : cases) {
    Select(c.start, c.end);
    SelectionPtr s = Sel();
    // The answer comes as a variant. Converting it to long turns a true VT_BOOL into -1, which is
    // why the yes-or-no checks below compare with -1 and not with 1.
    auto info = [&](int n) { return long(s->GetInformation(n)); };
    EXPECT_EQ(s->GetInformation(12).vt, VT_BOOL);
    EXPECT_EQ(info(12), c.inTable ? -1 : 0) << c.start;
    EXPECT_EQ(info(13), c.startRow) << c.start;
    EXPECT_EQ(info(14), c.endRow) << c.start;
    EXPECT_EQ(info(16), c.startColumn) << c.start;
    EXPECT_EQ(info(17), c.endColumn) << c.start;
    EXPECT_EQ(info(15), c.rows) << c.start;
    EXPECT_EQ(info(18), c.columns) << c.start;
    EXPECT_EQ(info(31), c.atRowEnd ? -1 : 0) << c.start;
  }
  // An information number that is not known is refused, so a caller cannot mistake it for the -1
  // of a place outside a table.
  EXPECT_EQ(Catch([&] { Sel()->GetInformation(999); }).hr, vorm::word::om::kErrBadParameter);
}

TEST_F(OmTest, PositionsOutOfRangeAndNullObjectsAreRefused) {
  _DocumentPtr doc = NewDocument("abc");
  // The text fills 0 to 2 and its mark stands at 3, so 4 is the last valid end. The three calls
  // fail for a negative start, an end of 5 that lies too far, and a start after the end.
  EXPECT_EQ(Catch([&] { doc->Range(&I(-1).GetVARIANT(), &I(2).GetVARIANT()); }).hr, E_INVALIDARG);
  EXPECT_EQ(Catch([&] { doc->Range(&I(0).GetVARIANT(), &I(5).GetVARIANT()); }).hr, E_INVALIDARG);
  EXPECT_EQ(Catch([&] { doc->Range(&I(3).GetVARIANT(), &I(1).GetVARIANT()); }).hr, E_INVALIDARG);
  const Raised r = Catch([&] { Sel()->PutStart(99); });
  EXPECT_EQ(r.hr, E_INVALIDARG);
  // The message must name the position that was refused, so that the caller can see which value
  // was wrong.
  EXPECT_NE(r.description.find("99"), std::string::npos);
  EXPECT_EQ(Catch([&] { Sel()->SetRange(0, 9); }).hr, E_INVALIDARG);
  // A refused SetRange changes nothing: the selection still stands where it did.
  EXPECT_EQ(Sel()->GetStart(), 0);
  // The raw method returns its HRESULT without throwing, so this check needs no Catch.
  EXPECT_EQ(doc->GetContent()->get_Start(nullptr), E_POINTER);
  EXPECT_EQ(Catch([&] { doc->GetComments()->Add(nullptr); }).hr, E_POINTER);
  _DocumentPtr other = NewDocument("xyz");
  // The positions would fit either document, but a range belongs to the one it was taken from and
  // is refused by another.
  EXPECT_EQ(Catch([&] { doc->GetComments()->Add(other->GetContent()); }).hr, E_INVALIDARG);
  EXPECT_EQ(Catch([&] { doc->GetComments()->Item(1); }).hr, vorm::word::om::kErrNoSuchMember);
  // Setting the start beyond the end moves the end with it, and the other way round.
  doc->Activate();
  Select(1, 2);
  // Unlike Range, which refuses a start after the end, these setters move the other end along:
  // 1..2 becomes 3..3, and then PutEnd(0) makes it 0..0.
  Sel()->PutStart(3);
  EXPECT_EQ(Sel()->GetEnd(), 3);
  Sel()->PutEnd(0);
  EXPECT_EQ(Sel()->GetStart(), 0);
}

// Each step works on the text that the step before it left, so the positions hold only in this
// order.
TEST_F(OmTest, DeletingTypingAndInsertingAtTheSelection) {
  _DocumentPtr doc = NewDocument("one two three");
  _variant_t chr(1), word(2), three(3), back(-2);
  Select(0, 0);
  EXPECT_EQ(Sel()->Delete(&chr, &three), 3);
  EXPECT_EQ(MainText(doc), " two three/");
  // After the first deletion the text begins with a blank, and that blank alone counts as the word
  // that is removed.
  EXPECT_EQ(Sel()->Delete(&word), 1);
  EXPECT_EQ(MainText(doc), "two three/");
  Select(3, 3);
  // A negative count deletes backwards and is returned as negative: from position 3 in "two" it
  // removes the "w" and the "o".
  EXPECT_EQ(Sel()->Delete(&chr, &back), -2);
  EXPECT_EQ(MainText(doc), "t three/");
  Select(2, 7);
  EXPECT_EQ(Sel()->Delete(), 1);  // a selection that holds text goes whole
  EXPECT_EQ(MainText(doc), "t /");
  Select(2, 2);
  // Nothing could be deleted, so the count is 0 and no error is raised.
  EXPECT_EQ(Sel()->Delete(), 0);  // the last paragraph mark stays
  Sel()->TypeText("new");
  Sel()->TypeParagraph();
  Sel()->TypeText("line");
  EXPECT_EQ(MainText(doc), "t new/line/");
  // The insertion point follows the typing: "t new" fills 0 to 4, the mark stands at 5 and "line"
  // fills 6 to 9, which leaves it at 10.
  EXPECT_EQ(Sel()->GetStart(), 10);
  Sel()->TypeBackspace();
  EXPECT_EQ(MainText(doc), "t new/lin/");
  // Typing replaces a selection.
  Select(2, 5);
  Sel()->TypeText("old");
  EXPECT_EQ(MainText(doc), "t old/lin/");
  // InsertAfter and InsertBefore take the new text into the selection or range.
  Select(2, 5);
  // The value 0 collapses to the end, so the text is inserted at 5, after "old".
  Sel()->Collapse(&_variant_t(0).GetVARIANT());
  Sel()->InsertAfter(" text");
  EXPECT_EQ(std::string(Sel()->GetText()), " text");
  RangePtr r = doc->Range(&I(0).GetVARIANT(), &I(1).GetVARIANT());
  r->InsertBefore(">");
  // The range takes in text that it inserts itself, whereas text that another range inserts at the
  // same place stays outside.
  EXPECT_EQ(std::string(r->GetText()), ">t");
  // Setting a range's text makes the range that text.
  r->PutText("T");
  EXPECT_EQ(r->GetStart(), 0);
  EXPECT_EQ(r->GetEnd(), 1);
  EXPECT_EQ(MainText(doc), "T old text/lin/");
}

// An insertion point holds no text that could carry the format, so the format has to be kept for
// the typing that follows. It must also last beyond the first TypeText.
TEST_F(OmTest, FormattingTheInsertionPointFormatsWhatIsTypedNext) {
  _DocumentPtr doc = NewDocument("plain");
  Select(5, 5);
  FontPtr font = Sel()->GetFont();
  font->PutBold(-1);
  EXPECT_EQ(Sel()->GetFont()->GetBold(), -1);
  Sel()->TypeText(" bold");
  Sel()->TypeText(" still");
  // The typed text runs from 5 to 16, so this range lies wholly within it and covers the join
  // between the two typings at 10.
  EXPECT_EQ(doc->Range(&I(6).GetVARIANT(), &I(16).GetVARIANT())->GetFont()->GetBold(), -1);
  EXPECT_EQ(doc->Range(&I(0).GetVARIANT(), &I(5).GetVARIANT())->GetFont()->GetBold(), 0);
  // Mixed values read as undefined; Reset removes what was set directly.
  RangePtr all = doc->Range(&I(0).GetVARIANT(), &I(16).GetVARIANT());
  EXPECT_EQ(all->GetFont()->GetBold(), Word::wdUndefined);
  all->GetFont()->PutSize(8);
  EXPECT_FLOAT_EQ(all->GetFont()->GetSize(), 8.0f);
  all->GetFont()->PutColor(0xFF00FF);
  all->GetFont()->GetShading()->PutBackgroundPatternColor(0x99FFFF);
  EXPECT_EQ(all->GetFont()->GetColor(), 0xFF00FF);
  EXPECT_EQ(all->GetFont()->GetShading()->GetBackgroundPatternColor(), 0x99FFFF);
  all->GetFont()->Reset();
  // The bold came from the insertion point and the colour from the range, and Reset removes both,
  // leaving what the style gives.
  EXPECT_EQ(all->GetFont()->GetBold(), 0);
  EXPECT_EQ(all->GetFont()->GetColor(), Word::wdColorAutomatic);
  // One font given to another range copies what it defines.
  RangePtr first = doc->Range(&I(0).GetVARIANT(), &I(5).GetVARIANT());
  first->GetFont()->PutItalic(-1);
  first->GetFont()->PutName("Courier New");
  RangePtr last = doc->Range(&I(11).GetVARIANT(), &I(16).GetVARIANT());
  // The range has just been reset, so its italics and its font name can only come from the copied
  // font.
  last->PutFont(first->GetFont());
  EXPECT_EQ(last->GetFont()->GetItalic(), -1);
  EXPECT_EQ(std::string(last->GetFont()->GetName()), "Courier New");
  EXPECT_EQ(Catch([&] { first->GetFont()->PutSize(0); }).hr, E_INVALIDARG);
}

TEST_F(OmTest, FindAndReplaceAllWithSpecialCharacters) {
  _DocumentPtr doc = NewDocument("one^two one\rone");
  RangePtr all = doc->GetContent();
  FindPtr find = all->GetFind();
  // In the replacement text "^l" stands for a line break, which MainText shows as {L}. The value 2
  // asks for all matches to be replaced.
  _variant_t what("one"), with("1^l"), all2(2);
  EXPECT_EQ(find->Execute(&what, vorm::word::om::Missing(), vorm::word::om::Missing(), vorm::word::om::Missing(),
                          vorm::word::om::Missing(), vorm::word::om::Missing(), vorm::word::om::Missing(),
                          vorm::word::om::Missing(), vorm::word::om::Missing(), &with, &all2),
            VARIANT_TRUE);
  EXPECT_EQ(MainText(doc), "1{L}^two 1{L}/1{L}/");
  // A doubled caret searches for the character itself, and "^p" puts in a paragraph mark.
  _variant_t caret("^^"), para("^p");
  // Arguments that are left out may be null pointers as well as Missing().
  find->Execute(&caret, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &para, &all2);
  EXPECT_EQ(MainText(doc), "1{L}/two 1{L}/1{L}/");
  // Replacing in a selection touches only what it holds.
  Select(5, 10);
  _variant_t one("1"), x("x");
  Sel()->GetFind()->Execute(&one, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &x, &all2);
  EXPECT_EQ(MainText(doc), "1{L}/two x{L}/1{L}/");
  // Without replacing, the selection becomes what was found; from an
  // insertion point the search goes on around the story when asked to.
  Select(12, 12);
  _variant_t two("TWO"), wrap(1);
  FindPtr f = Sel()->GetFind();
  // The search starts at 12, after the word it looks for, so it succeeds only by going on from the
  // start of the story. It also finds "two" for "TWO", since case is ignored unless asked for.
  f->PutWrap(1);
  EXPECT_EQ(f->Execute(&two), VARIANT_TRUE);
  EXPECT_EQ(Sel()->GetStart(), 3);
  EXPECT_EQ(Sel()->GetEnd(), 6);
  _variant_t absent("absent");
  // Going round the story ends when nothing is found: the answer is false, not an error or an
  // endless search.
  EXPECT_EQ(f->Execute(&absent), VARIANT_FALSE);
  _variant_t bad("^q");
  // A caret followed by a letter that has no meaning is refused, and is not searched for as it
  // stands.
  EXPECT_EQ(Catch([&] { f->Execute(&bad); }).hr, vorm::word::om::kErrBadParameter);
}

TEST_F(OmTest, RightToLeftParagraphsAreWrittenAndReadBack) {
  // Paragraphs touched by the selection read right to left, and only they:
  // the paragraph after a table is not the table's last row's. Each
  // stretch is read together, so mixed paragraphs would read as unset.
  struct Stretch {
    int start, end;  // -1: the table's start or end, -2: the last paragraph
    bool rightToLeft;
  };
  struct Case {
    const char* what;
    bool table;
    // The paragraphs end at 3, 7 and 13. Selecting 1 to 5 touches the first two, so the stretch 0
    // to 7 must have changed, while 8, where the third begins, must not.
    std::vector<Stretch> expected;
  } cases[] = {
      {"from inside the first paragraph into the second", false, {{0, 7, true}, {8, 8, false}}},
      {"the whole table", true, {{0, 0, false}, {-1, -1, true}, {-2, -2, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _DocumentPtr doc = c.table ? Open(TableDocumentFile()) : NewDocument("one\rtwo\rthree");
    int tableStart = 0, tableEnd = 0;
    if (c.table) {
      RangePtr cells = doc->GetTables()->Item(1)->GetRange();
      // The positions are noted before saving and used on the file that is read back. This works
      // because changing the direction adds no characters.
      tableStart = cells->GetStart(), tableEnd = cells->GetEnd();
      Select(tableStart, tableEnd);
    } else {
      Select(1, 5);
    }
    Sel()->RtlPara();
    _variant_t file(vorm::testing::NewFolder("rtl").append("/rtl.docx").c_str());
    doc->SaveAs(&file);
    doc->Close();
    // The file is read with the model, so the check covers what was written and does not depend on
    // the object model's own reading.
    auto model = vorm::word::Document::Open(std::string(_bstr_t(file)));
    const vorm::word::Story main = vorm::word::Story::Main;
    const int last = model->length(main) - 1;
    for (const Stretch& e : c.expected) {
      const int start = e.start == -1 ? tableStart : e.start == -2 ? last : e.start;
      // The table's end is the first position after it and already belongs to "After". One less
      // keeps the stretch within the table; otherwise the two directions would mix.
      const int end = e.end == -1 ? tableEnd - 1 : e.end == -2 ? last : e.end;
      EXPECT_EQ(model->paragraphFormat(main, start, end).rightToLeft, e.rightToLeft) << start << ".." << end;
    }
  }
}

// A search over a long range reads it a piece at a time: matches that
// straddle where one piece ends and the next begins, whole words at those
// places and case folding all find what one pass over the whole text finds.
TEST_F(OmTest, ReplaceAllOverALongRangeFindsWhatOnePassFinds) {
  // The seed is fixed and the characters are picked with a plain remainder, so the text is the
  // same in every run and a failure can be repeated.
  std::mt19937 rng(5);
  std::string text;
  // Five characters are enough for frequent matches, for both cases of a letter, and for blanks
  // and underscores at the edges of words.
  for (int i = 0; i < 70000; ++i) text += "abA _"[rng() % 5];
  struct Case {
    const char* pattern;
    bool matchCase, wholeWord;
  };
  // The pattern "aba" can overlap itself. In "ababa" only the first match counts and the search
  // goes on after it, giving "#ba".
  const Case cases[] = {{"aba", false, false}, {"aba", true, false}, {"ab", false, true}, {"a", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // One pass over the whole text, as the word processor matches.
    const std::string p = c.pattern;
    auto fold = [&](char ch) { return c.matchCase ? ch : static_cast<char>(std::tolower(ch)); };
    // An underscore counts as part of a word, so "ab" in "_ab " is not a whole word.
    auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    std::string expected;
    for (size_t i = 0; i < text.size();) {
      bool ok = i + p.size() <= text.size();
      for (size_t k = 0; ok && k < p.size(); ++k) ok = fold(text[i + k]) == fold(p[k]);
      // The start and the end of the text count as word boundaries, and the tests on the index
      // keep the comparison from reading beyond them.
      if (ok && c.wholeWord) ok = !(i > 0 && word(text[i - 1])) && !(i + p.size() < text.size() && word(text[i + p.size()]));
      if (ok) {
        expected += '#';
        // The search goes on after the match, so matches never overlap and a character is replaced
        // at most once.
        i += p.size();
      } else {
        expected += text[i++];
      }
    }
    _DocumentPtr doc = NewDocument(text);
    _variant_t what(c.pattern), with("#"), all(2), matchCase(c.matchCase), wholeWord(c.wholeWord);
    doc->GetContent()->GetFind()->Execute(&what, &matchCase, &wholeWord, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          nullptr, &with, &all);
    // The first difference ends the test, since the remaining cases would only print more texts of
    // this length. The added "/" is the document's last paragraph mark.
    ASSERT_EQ(MainText(doc), expected + "/");
  }
}
