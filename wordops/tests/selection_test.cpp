// The cursor and the selection: positions and moves by units, deletion,
// texts of the selection and of ranges, text inserted after the selection,
// the field and the comment mark at the cursor, the clipboard, and where
// the selection stands in a table.
#include "wordops/tests/word_support.h"
#include "wordops/wordcursor.h"
#include "wordops/wordextras.h"
#include "wordops/wordmoves.h"
#include "wordops/wordselection.h"
#include "wordops/wordtableinfo.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

// "Hello big world." is 0..16 (its mark at 16), "Second line" 17..28.
const char* kTwoParagraphs = "Hello big world.\rSecond line";

// "Before", a table of three rows and four columns, "After".
void TableDocument(vorm::word::Document& d) {
  // The first paragraph with its mark fills 0 to 6, so the table begins at 7. Three rows against
  // four columns make a swap of the two show.
  d.insertText(vorm::word::Story::Main, 0, "Before\rAfter");
  d.addTable(vorm::word::Story::Main, 7, 3, 4);
}

}  // namespace

TEST_F(WordTest, PositionsAndMovesOfTheSelection) {
  NewDocument(kTwoParagraphs);
  // Operations that give no count return 0 from their lambda, so one table can check both the
  // result and the selection.
  struct Case {
    const char* what;
    int start, end;
    std::function<LONG()> call;  // the moved count where the operation gives one
    int expectStart, expectEnd;
    LONG result;
  };
  // Unit 1 is a character, 2 a word, 4 a paragraph and 5 a line. From 10, the start of "world",
  // one word left is 6, the start of "big". The end of the paragraph is 17, past the mark at 16,
  // while the end of the line is 28, before its mark. Five left from 2 moves and returns 2. With 6
  // and 900 the start is set and the end refused, so 0 comes back and the selection is empty at 6.
  const std::vector<Case> cases = {
      {"right by characters", 2, 2, [] { MoveSelectionRightBy(1, 3, false); return 0; }, 5, 5, 0},
      {"right extending with any non-zero value", 2, 2, [] { MoveSelectionRightBy(1, 3, 7); return 0; }, 2, 5, 0},
      {"left by a word", 10, 10, [] { MoveSelectionLeftBy(2, 1, false); return 0; }, 6, 6, 0},
      {"left extending", 5, 5, [] { MoveSelectionLeftBy(1, 2, true); return 0; }, 3, 5, 0},
      {"end of the line", 20, 20, [] { SelectionEndKey(5); return 0; }, 28, 28, 0},
      {"end three further, collapsed", 2, 2, [] { MoveSelectionEndAndCollapse(1, 3); return 0; }, 5, 5, 0},
      {"end of the paragraph, collapsed", 2, 4, [] { MoveSelectionEndAndCollapse(4, 1); return 0; }, 17, 17, 0},
      {"left counts what it moved", 2, 2, [] { return MoveSelectionLeft(5, false); }, 0, 0, 2},
      {"right extending", 2, 2, [] { return MoveSelectionRight(3, true); }, 2, 5, 3},
      {"down a paragraph", 3, 3, [] { return MoveSelectionDown(1, false); }, 17, 17, 1},
      {"up by paragraphs extending", 20, 20, [] { MoveSelectionUpBy(4, 1, 5); return 0; }, 17, 20, 0},
      {"set a range", 0, 0, [] { SetSelectionRange(4, 9); return 0; }, 4, 9, 0},
      {"start then end", 0, 0, [] { return SetSelectionStartEnd(6, 9); }, 6, 9, 1},
      {"start and end out of the text", 0, 0, [] { return SetSelectionStartEnd(6, 900); }, 6, 6, 0},
      {"collapse to the start", 4, 9, [] { CollapseSelectionToStart(); return 0; }, 4, 4, 0},
      {"whole story", 4, 9, [] { SelectWholeStory(); return 0; }, 0, 29, 0},
  };
  for (const Case& c : cases) {
    // Each case sets its own selection and none changes the text, so their order does not matter.
    Select(c.start, c.end);
    EXPECT_EQ(c.call(), c.result) << c.what;
    EXPECT_EQ(Selected(), At(c.expectStart, c.expectEnd)) << c.what;
    EXPECT_EQ(GetCursorPosition(), GetSelectionStart()) << c.what;
    EXPECT_EQ(GetCursorEndPosition(), GetSelectionEnd()) << c.what;
  }
  EXPECT_EQ(StoryEndPosition(), 29);
}

TEST_F(WordTest, TextsOfTheSelectionAndOfRanges) {
  NewDocument(kTwoParagraphs);
  Select(6, 9);
  EXPECT_EQ(GetSelectionText(), "big");
  EXPECT_EQ(GetSelectionTextPrefix(1), "big") << "the whole text whatever the count";
  EXPECT_EQ(GetDocumentRangeText(0, 5), "Hello");
  EXPECT_EQ(GetDocumentRangeText(5, 900), "") << "a range Word refuses";

  Select(16, 16);
  // The "!" lands at 16, before the mark, and is selected as 16..17. The "?" goes in after that
  // selection, at 17, and direction 0 ends behind it, at 18. The "#" goes in at 18, and direction
  // 1 stays in front of it, so the position is 18 again.
  InsertTextAfterSelection("!", -1);
  EXPECT_EQ(Selected(), At(16, 17)) << "direction -1 leaves the text selected";
  InsertTextAfterSelection("?", 0);
  EXPECT_EQ(Selected(), At(18, 18));
  InsertTextAfterSelection("#", 1);
  EXPECT_EQ(Selected(), At(18, 18));
  EXPECT_EQ(MainText(), "Hello big world.!?#/Second line/");

  Select(0, 5);
  // The arguments ask for one character, but with text selected the whole selection goes, here the
  // five letters of "Hello".
  DeleteAtSelection(1, 1);
  EXPECT_EQ(MainText(), " big world.!?#/Second line/");
}

TEST_F(WordTest, TheSelectionEndsAfterTheDocumentOnlyPastTheMainText) {
  NewDocument("abc");
  Select(1, 2);
  EXPECT_FALSE(SelectionEndsAfterDocument());
  EXPECT_EQ(Selected(), At(1, 2));
  // The three letters and the paragraph mark end at 4, so 0..4 is the whole main text and still
  // does not count as past it.
  Select(0, 4);
  EXPECT_FALSE(SelectionEndsAfterDocument());
  EXPECT_EQ(Selected(), At(0, 4));
}

TEST_F(WordTest, TheFieldAtTheCursor) {
  // "ab " then a field {SEQ x|1} at 3..[3 begin, 9 separator, 11 end], then " cd".
  OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "ab  cd");
    // The field goes in between the two blanks. Its begin takes 3, the code 4 to 8, the separator
    // 9, the result 10 and the end 11.
    d.addField(vorm::word::Story::Main, 3, 3, "SEQ x", "1");
  });
  const LONG fieldStart = 3;
  // The selection stands at 0 while the call gets 3: the field is looked for at the position
  // passed in, and the selection then moves to it.
  Select(0, 0);
  LONG end = 0;
  bool atStart = false;
  EXPECT_TRUE(SelectFieldAtCursor(fieldStart, end, atStart));
  EXPECT_TRUE(atStart);
  EXPECT_EQ(end, Sel()->GetEnd());
  // Kept because the next calls write to end again; from inside the code the same field end must
  // come back.
  const LONG fieldEnd = end;

  Select(fieldStart + 2, fieldStart + 2);
  EXPECT_TRUE(SelectFieldAtCursor(fieldStart + 2, end, atStart));
  EXPECT_FALSE(atStart);
  EXPECT_EQ(end, fieldEnd);

  Select(1, 1);
  EXPECT_FALSE(SelectFieldAtCursor(1, end, atStart)) << "before the field";
  EXPECT_EQ(end, -1);
  EXPECT_FALSE(atStart);
}

TEST_F(WordTest, NoFieldAtTheCursorInADocumentWithoutFields) {
  NewDocument(kTwoParagraphs);
  Select(4, 4);
  // Neither variable starts with its expected value, so a call that left them unwritten would
  // fail.
  LONG end = 7;
  bool atStart = true;
  EXPECT_FALSE(SelectFieldAtCursor(4, end, atStart));
  EXPECT_EQ(end, -1);
  EXPECT_FALSE(atStart);
}

TEST_F(WordTest, TheCommentMarkAtTheCursor) {
  NewDocument("one two three");
  AddComment(3, 3, "R:x", "REPEAT");
  // The first mark takes the character at 3, which pushes the end of "two" to 8, where the second
  // mark goes. In the texts below the initials are followed by the number of the comment.
  AddComment(8, 8, "E:x", "ENDREP");  // 8 after the first mark
  Select(3, 3);
  EXPECT_EQ(GetCommentMarkAtCursor(), "[REPEAT1]");
  EXPECT_EQ(Selected(), At(3, 3)) << "the empty selection is put back";
  Select(8, 9);
  EXPECT_EQ(GetCommentMarkAtCursor(), "[ENDREP2]");
  EXPECT_EQ(Selected(), At(8, 9));
  Select(0, 0);
  EXPECT_EQ(GetCommentMarkAtCursor(), "");
}

TEST_F(WordTest, CopyingAnEmptySelectionCopiesABlankAndChangesNothing) {
  _DocumentPtr source = NewDocument(kTwoParagraphs);
  _DocumentPtr target = NewDocument("[]");
  // Pastes the clipboard between the brackets of the other document and returns the text there.
  // MainText reads the active document, so it has to run before the source is activated again. The
  // target is reset for the next use.
  auto pasted = [&] {
    target->Activate();
    Select(1, 1);
    Sel()->Paste();
    const std::string text = MainText();
    target->GetContent()->PutText("[]");
    source->Activate();
    return text;
  };
  source->Activate();
  Select(6, 9);
  CopySelectionToClipboard();
  EXPECT_EQ(pasted(), "[big]/");
  Select(4, 4);
  // Had this copy done nothing, the clipboard would still hold "big" and the last paste would show
  // it.
  CopySelectionToClipboard();
  EXPECT_EQ(MainText(), "Hello big world./Second line/");
  EXPECT_EQ(Selected(), At(4, 4));
  EXPECT_EQ(pasted(), "[ ]/");
}

TEST_F(WordTest, CutAndPasteThroughTheSelection) {
  NewDocument("abcdef");
  Select(1, 3);
  CutSelection();
  EXPECT_EQ(MainText(), "adef/");
  // Four letters are left, so 4 is the place before the paragraph mark.
  Select(4, 4);
  PasteIntoSelection();
  EXPECT_EQ(MainText(), "adefbc/");
}

TEST_F(WordTest, WhereTheSelectionStandsInATable) {
  _DocumentPtr doc = OpenBuilt(TableDocument);
  TablePtr table = doc->GetTables()->Item(1);
  const LONG tableStart = table->GetRange()->GetStart();
  // Cell (2, 3).
  const LONG cell23 = table->Cell(2, 3)->GetRange()->GetStart();
  struct Case {
    const char* what;
    LONG start, end;
    bool inTable;
    short startRow, endRow, maxRows, startColumn, endColumn, maxColumns;
    bool rowEnd;
  };
  // The range of a cell includes its end mark, so the last cell's range ends right at the end mark
  // of the row.
  const LONG rowEnd1 = table->Cell(1, 4)->GetRange()->GetEnd();
  const std::vector<Case> cases = {
      {"outside", 0, 0, false, -1, -1, -1, -1, -1, -1, false},
      {"in cell (2, 3)", cell23, cell23, true, 2, 2, 3, 3, 3, 4, false},
      {"at the end mark of row 1", rowEnd1, rowEnd1, true, 1, 1, 3, 5, 5, 4, true},
  };
  // Outside a table each number is -1. At the end mark of a row the column is 5, one past the
  // table's 4, so it is no valid cell index there.
  for (const Case& c : cases) {
    Select(c.start, c.end);
    EXPECT_EQ(SelectionIsInTable(), c.inTable) << c.what;
    EXPECT_EQ(SelectionStartRow(), c.startRow) << c.what;
    EXPECT_EQ(SelectionEndRow(), c.endRow) << c.what;
    EXPECT_EQ(TableMaxRows(), c.maxRows) << c.what;
    EXPECT_EQ(SelectionStartColumn(), c.startColumn) << c.what;
    EXPECT_EQ(SelectionEndColumn(), c.endColumn) << c.what;
    EXPECT_EQ(TableMaxColumns(), c.maxColumns) << c.what;
    EXPECT_EQ(SelectionAtEndOfRowMark(), c.rowEnd) << c.what;
  }

  LONG rows = 0, columns = 0, start = 0, end = 0;
  // These two calls go by a position and not by the selection, which still stands at the row end
  // from the loop. Afterwards the selection is at that position, so a caller who needs the old one
  // has to keep it.
  TableSizeAt(cell23, rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  TableRangeAt(cell23, start, end);
  EXPECT_EQ(start, tableStart);
  EXPECT_EQ(end, table->GetRange()->GetEnd());
  EXPECT_EQ(Selected(), std::make_pair(cell23, cell23)) << "collapsed at the position";
  EXPECT_NE(Catch([&] { TableSizeAt(2, rows, columns); }).hr, S_OK) << "no table there";

  Select(cell23, cell23);
  EXPECT_TRUE(SelectionTableCount());
  Select(0, 3);
  EXPECT_FALSE(SelectionTableCount());
}

TEST_F(WordTest, ASelectionCoversTheFirstCellOnlyWhenItHoldsAllOfIt) {
  _DocumentPtr doc = OpenBuilt(TableDocument);
  RangePtr cell = doc->GetTables()->Item(1)->Cell(1, 1)->GetRange();
  const LONG start = cell->GetStart(), end = cell->GetEnd();
  // Nothing was typed into the cell, so its range is just the end mark, and a selection has to
  // take that in to cover the cell.
  Select(start, end);
  EXPECT_TRUE(SelectionCoversFirstCell());
  Select(start + 0, start);
  EXPECT_FALSE(SelectionCoversFirstCell()) << "an insertion point in the cell";
  Select(0, 2);
  EXPECT_FALSE(SelectionCoversFirstCell()) << "outside the table";
}

TEST_F(WordTest, AutomaticFittingOfTheTableAtTheSelection) {
  _DocumentPtr doc = OpenBuilt(TableDocument);
  TablePtr table = doc->GetTables()->Item(1);
  table->PutAllowAutoFit(VARIANT_TRUE);
  Select(0, 0);
  EXPECT_NO_THROW(SetTableAllowAutoFit(false)) << "outside a table nothing happens";
  EXPECT_EQ(table->GetAllowAutoFit(), VARIANT_TRUE);
  const LONG inside = table->Cell(1, 2)->GetRange()->GetStart();
  Select(inside, inside);
  SetTableAllowAutoFit(false);
  EXPECT_EQ(table->GetAllowAutoFit(), VARIANT_FALSE);
}

TEST_F(WordTest, TheRowOptionIsTheHeadingFlagOfTheFirstSelectedRow) {
  _DocumentPtr doc = OpenBuilt(TableDocument);
  TablePtr table = doc->GetTables()->Item(1);
  auto heading = [&](LONG row) { return table->GetRows()->Item(row)->GetHeadingFormat(); };
  const LONG row2 = table->Cell(2, 2)->GetRange()->GetStart();
  const LONG row3 = table->Cell(3, 1)->GetRange()->GetStart();
  // The + 1 makes the selection reach into row 3; without it the selection would end where that
  // row begins.
  Select(row2, row3 + 1);  // rows 2 and 3: the first of them
  SetSelectionRowOption(true);
  EXPECT_EQ(heading(1), 0);
  EXPECT_EQ(heading(2), -1);
  EXPECT_EQ(heading(3), 0);
  Select(row2, row2);
  SetSelectionRowOption(false);
  EXPECT_EQ(heading(2), 0);
  // Set directly, so that a call from outside the table that cleared the first row would show.
  table->GetRows()->Item(1)->PutHeadingFormat(-1);
  Select(0, 0);
  EXPECT_NO_THROW(SetSelectionRowOption(false)) << "outside a table nothing happens";
  EXPECT_EQ(heading(1), -1);
}
