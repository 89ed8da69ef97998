// WordBasic by number: every command our add-in sends, with its named
// arguments, through wdCommandDispatch over a document with two paragraphs
// and a table:
//   "Hello world\r" [0, 12)  "Second\r" [12, 19)
//   table at 19: r1c1 19-22 (mark 23), r1c2 24-27, r1c3 29-32, row mark 34;
//                r2c1 35-38, r2c2 40-43, r2c3 45-48, row mark 50
//   "End\r" [51, 55)
#include <cstring>

#include "platform/testsupport/test_folders.h"
#include "platform/word/basic/dispatch.h"
#include "platform/word/docx/package.h"
#include "platform/word/om/tables.h"
#include "platform/word/om/windows.h"
#include "platform/word/tests/host_support.h"

namespace hosttest {
namespace {

using namespace vorm::word::basic;

// Sends commands by number and checks each outcome in four places: the returned code, the
// selection, the object model and the saved package. Arguments go either by position (Long, Short,
// Text) or as numbered pairs that write a value (SetNumber, SetText) or ask for one (GetNumber,
// GetText). Asked-for values come back inside the operands passed, so such tests keep the vector
// in a variable and read it after the call. Most commands act on the current selection, so a test
// selects first, and any edit shifts the positions that follow it.
class DispatchTest : public HostTest {
 protected:
  // gtest builds a new fixture for each test, so edits made by one test do not reach another. The
  // literal is the text before the table, and 2 and 3 are the table's rows and columns.
  void SetUp() override {
    Start(false);
    path = MakeDocument(vorm::testing::NewFolder("dispatch") + "/d.docx", "Hello world\rSecond", 2, 3);
    _variant_t name(path.c_str());
    app->GetDocuments()->Open(&name);
  }
  // Goes through the dispatcher itself, so command 33137 has to work for nearly all the other
  // checks. ASSERT needs a function returning void, and its failure leaves this helper, not the
  // calling test.
  void Select(int s, int e) { ASSERT_EQ(Send(33137, {Long(s), Long(e)}), 0) << LastCommandFailure(); }
  std::pair<long, long> Selection() { return {Sel()->GetStart(), Sel()->GetEnd()}; }
  // The operand's kind tells the dispatcher which result is wanted, and the value is read back
  // from the same operand. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  int32_t LongResult(int command, std::vector<WordOperand>&& args = {}) {
    WordOperand r = ResultOf(kKindLong);
    EXPECT_EQ(Send(command, args, &r), 0) << command << ": " << LastCommandFailure();
    return r.value.longValue;
  }
  // For commands without arguments. Those that move or ask a yes-or-no question answer -1 for yes
  // and 0 for no; 32826 answers with a count.
  int16_t ShortResult(int command) {
    WordOperand r = ResultOf(kKindShort);
    EXPECT_EQ(Send(command, {}, &r), 0) << command << ": " << LastCommandFailure();
    return r.value.shortValue;
  }
  // Kept so that a test can save the document and then read the package back from disk.
  std::string path;
};

using Span = std::pair<long, long>;

TEST_F(DispatchTest, SelectionPositionsAndText) {
  Select(0, 5);
  EXPECT_EQ(LongResult(33135), 0);
  EXPECT_EQ(LongResult(33136), 5);
  Select(900, -3);  // clamped and ordered
  // -3 is raised to 0 and 900 lowered to 55, the end of the text, and the smaller becomes the
  // start.
  EXPECT_EQ(Selection(), Span(0, 55));

  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  // Six bytes hold the five letters and the closing zero. The 'x' filling makes a missing zero or
  // a stray write visible.
  WordOperand r = ResultOf(kKindText, buffer, 6);
  ASSERT_EQ(Send(33138, {Long(0), Long(5)}, &r), 0);
  EXPECT_STREQ(buffer, "Hello");
  // A capacity smaller than the text: a failure, not a cut text; nothing
  // written past the buffer.
  std::memset(buffer, 'x', sizeof buffer);
  r = ResultOf(kKindText, buffer, 4);
  EXPECT_EQ(Send(33138, {Long(0), Long(11)}, &r), kResultTooLong);
  EXPECT_STREQ(buffer, "");
  // Index 4 is the first byte beyond the stated capacity of 4, so it must still hold the filling.
  EXPECT_EQ(buffer[4], 'x');
}

// Characters beyond ASCII take more bytes than positions: a buffer counted
// in characters is too small, one with four bytes a character holds them.
TEST_F(DispatchTest, NonAsciiTextNeedsItsBytesNotItsCharacters) {
  Select(0, 0);
  // The literal is split after \x9F because a hex escape takes in as many hex digits as follow,
  // and the letter e is one.
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC ";  // 8 characters, 12 bytes
  // Typed at position 0, the text takes positions 0 to 8, which is the range asked for below.
  Sel()->TypeText(_bstr_t(text.c_str()));
  std::vector<char> buffer(8 * 4 + 1, 'x');
  WordOperand r = ResultOf(kKindText, buffer.data(), static_cast<uint16_t>(buffer.size()));
  ASSERT_EQ(Send(33138, {Long(0), Long(8)}, &r), 0) << LastCommandFailure();
  EXPECT_EQ(std::string(buffer.data()), text);
  // Nine bytes would do for eight ASCII characters and a zero, but this text needs 12 and a zero.
  r = ResultOf(kKindText, buffer.data(), 8 + 1);
  EXPECT_EQ(Send(33138, {Long(0), Long(8)}, &r), kResultTooLong);
  EXPECT_NE(LastCommandFailure().find("does not fit"), std::string::npos) << LastCommandFailure();
  // The buffer still held the text of the successful call, so an empty string shows that the
  // refused call cleared it.
  EXPECT_STREQ(buffer.data(), "");
}

TEST_F(DispatchTest, MovesByCharactersLinesParagraphsAndTheLineStart) {
  // count is the number of steps; a nonzero extend keeps the far end of the selection in place.
  // One line up from 51 gives 35-35 without it and 35-51 with it.
  struct Case {
    int command;
    int start, end;        // selection before
    int16_t count, extend;
    Span after;
  } cases[] = {
      {49153, 0, 0, 2, 1, {0, 2}},      // CharRight, extending
      {49153, 0, 3, 1, 0, {3, 3}},      // CharRight collapses a selection first
      {49161, 2, 2, 1, 0, {12, 12}},    // LineDown: the next paragraph
      {49161, 12, 12, 1, 0, {19, 19}},  // into the table
      {49161, 24, 24, 1, 0, {40, 40}},  // in a table: the cell below
      {49161, 19, 35, 1, 0, {35, 35}},  // from a row selection: the row below
      {49161, 40, 40, 1, 0, {51, 51}},  // below the last row: after the table
      {49160, 51, 51, 1, 0, {35, 35}},  // LineUp after a table: its last row
      {49160, 40, 40, 1, 0, {24, 24}},  // the cell above
      {49160, 12, 12, 1, 0, {0, 0}},
      {49160, 51, 51, 1, 1, {35, 51}},  // extending up
      {49158, 14, 14, 1, 0, {12, 12}},  // ParaUp
  };
  // Nothing here edits the text, so the cases do not depend on each other. A table row takes 16
  // positions, three cells of four letters and a mark plus the row mark, which is why one line
  // down from 24 (r1c2) is 40 (r2c2).
  for (const Case& c : cases) {
    Select(c.start, c.end);
    EXPECT_EQ(Send(c.command, {Short(c.count), Short(c.extend)}), 0) << c.command << ": " << LastCommandFailure();
    EXPECT_EQ(Selection(), c.after) << "command " << c.command << " from " << c.start << "-" << c.end;
  }
  Select(3, 3);
  // The command both moves and reports, so the order matters: the first call moves from 3 to 0,
  // and the second finds nothing left to do.
  EXPECT_EQ(ShortResult(49164), -1) << "StartOfLine moved";
  EXPECT_EQ(Selection(), Span(0, 0));
  EXPECT_EQ(ShortResult(49164), 0) << "already at the start";
  Select(2, 4);
  // Collapses 2-4 to its start; the end at 4 is dropped.
  ASSERT_EQ(Send(33163, {Short(1)}), 0);
  EXPECT_EQ(Selection(), Span(2, 2));
}

TEST_F(DispatchTest, CellsRowsAndTables) {
  Select(19, 19);
  EXPECT_EQ(ShortResult(32975), -1);
  // 24 to 28 covers the four letters of r1c2 and leaves out the cell mark at 28.
  EXPECT_EQ(Selection(), Span(24, 28)) << "NextCell selects the next cell's text";
  Select(45, 45);
  EXPECT_EQ(ShortResult(32975), 0) << "no cell after the last";
  EXPECT_EQ(Selection(), Span(45, 45));
  Select(35, 35);
  EXPECT_EQ(ShortResult(32976), -1);
  // From r2c1 at 35 the cell before is r1c3 at 29-33; the row mark at 34 is not a cell and is
  // passed over.
  EXPECT_EQ(Selection(), Span(29, 33)) << "PrevCell goes back over the row end";
  Select(19, 19);
  EXPECT_EQ(ShortResult(32976), 0);

  Select(40, 40);
  ASSERT_EQ(Send(140), 0);
  // The row runs from r2c1 at 35 through its row mark at 50, so the end is 51.
  EXPECT_EQ(Selection(), Span(35, 51));
  ASSERT_EQ(Send(139), 0);
  EXPECT_EQ(Selection(), Span(19, 51));
  Select(24, 24);
  ASSERT_EQ(Send(131), 0) << LastCommandFailure();
  EXPECT_EQ(app->GetActiveDocument()->GetTables()->Item(1)->GetRows()->GetCount(), 3);
  // An empty row takes four positions, three cell marks and a row mark, so it fills 19-23 and the
  // old rows begin 4 later.
  EXPECT_EQ(Selection(), Span(19, 23)) << "the new, empty row above, selected";

  Select(2, 2);
  EXPECT_EQ(Send(139), kCommandFailed) << "outside a table";
  // Outside a table this is a failure code, unlike the success with result 0 given at the last
  // cell.
  EXPECT_EQ(Send(32975, {}, nullptr), kCommandFailed);
}

TEST_F(DispatchTest, RowAndCellValuesLiveOnTheRowsAndCellsAndReachTheFile) {
  Select(19, 19);
  // Written with the insertion point in r1c1. 278 is the height in twentieths of a point and 275
  // its rule; 355 to 358 are the outer borders, 359 and 360 the inner ones, and 171 the shading.
  ASSERT_EQ(Send(189, {SetNumber(275, 2), SetNumber(278, 400), SetNumber(276, 144), SetNumber(279, 1),
                       SetNumber(367, 1), SetNumber(368, 20), SetNumber(355, 7), SetNumber(356, 7), SetNumber(357, 7),
                       SetNumber(358, 7), SetNumber(359, 0), SetNumber(360, 0), SetNumber(171, 4)}),
            0)
      << LastCommandFailure();
  // 160 is the cell's width in twentieths of a point. 161 set to 1 starts a vertical merge, and 2
  // carries on the one above.
  ASSERT_EQ(Send(175, {SetNumber(160, 2000), SetNumber(161, 1)}), 0) << LastCommandFailure();
  ASSERT_EQ(Send(143, {SetText(236, "abc")}), 0);
  // Selects a place, asks for nine values through 189 and two through 175, and returns them in
  // that order. It leaves the selection at the place read, so later steps must select again.
  auto readRow = [&](int at) {
    Select(at, at);
    std::vector<WordOperand> get = {GetNumber(275), GetNumber(278), GetNumber(276), GetNumber(279), GetNumber(367),
                                    GetNumber(368), GetNumber(355), GetNumber(359), GetNumber(171)};
    EXPECT_EQ(Send(189, get), 0) << LastCommandFailure();
    std::vector<int> values;
    for (const WordOperand& o : get) values.push_back(o.value.shortValue);
    std::vector<WordOperand> width = {GetNumber(160), GetNumber(161)};
    EXPECT_EQ(Send(175, width), 0);
    values.push_back(width[0].value.shortValue);
    values.push_back(width[1].value.shortValue);
    return values;
  };
  // In readRow's order: 275, 278, 276, 279, 367, 368, 355, 359, 171, then width 160 and merge 161.
  // 355 and 359 stand in for the other borders, which were given the same values.
  const std::vector<int> written = {2, 400, 144, 1, 1, 20, 7, 0, 4, 2000, 1};
  EXPECT_EQ(readRow(19), written);
  // Row 2 keeps its own: nothing set, the table's single borders, the width the table was made with.
  EXPECT_EQ(readRow(40), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 0, 3000, 0}));
  char text[11] = {};
  // readRow(40) left the selection in the second row, while the text was stored from 19.
  Select(19, 19);
  std::vector<WordOperand> t = {GetText(236, text, 10)};
  ASSERT_EQ(Send(143, t), 0);
  EXPECT_STREQ(text, "abc");

  // A row added above (like it: the new row takes its formats, not its
  // cells' texts) moves the row, and its values with it.
  ASSERT_EQ(Send(131), 0) << LastCommandFailure();
  // The added row has three empty cells and takes four positions, so the row that began at 19 now
  // begins at 23, and position 40 becomes 44.
  EXPECT_EQ(readRow(23), written) << "the row is now the second";
  Select(23, 23);
  t = {GetText(236, text, 10)};
  ASSERT_EQ(Send(143, t), 0);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(readRow(44), (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 1, 0, 3000, 0})) << "the last row";
  EXPECT_EQ(Send(189, {SetNumber(275, 3)}), kBadArgument) << "a height rule is 0 to 2";
  EXPECT_EQ(Send(175, {SetNumber(161, 3)}), kBadArgument) << "a vertical merge is 0 to 2";
  // The first cell of the last row goes on with the merge of the one above.
  Select(44, 44);
  ASSERT_EQ(Send(175, {SetNumber(161, 2)}), 0) << LastCommandFailure();

  // Saved as the rows' and cells' properties.
  app->GetActiveDocument()->Save();
  // Read from the disk, so this checks what Save wrote and not the document in memory.
  const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
  // The numbers come out as names: height rule 2 as exact, border 7 as double, border 0 as nil,
  // shading 4 as pct20. The width appears twice, on the cell and in the table's grid.
  for (const char* expect :
       {"<w:trHeight w:val=\"400\" w:hRule=\"exact\"/>", "<w:cantSplit/>", "<w:jc w:val=\"center\"/>",
        "<w:tblCellSpacing w:w=\"20\" w:type=\"dxa\"/>", "<w:tblInd w:w=\"144\" w:type=\"dxa\"/>",
        "<w:top w:val=\"double\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>", "<w:insideH w:val=\"nil\"/>",
        "<w:tcW w:w=\"2000\" w:type=\"dxa\"/>", "<w:shd w:val=\"pct20\" w:color=\"auto\" w:fill=\"auto\"/>",
        "<w:gridCol w:w=\"2000\"/>", "<w:vMerge w:val=\"restart\"/>", "<w:vMerge/>"})
    EXPECT_NE(xml.find(expect), std::string::npos) << expect;
}

// What the table formats of a template do: read a table's row and cell
// values, turn the table into text and back (128 and 127 with the
// separator), write the values back where they were read.
TEST_F(DispatchTest, ATableTakenToTextAndBackKeepsItsWidthsBordersAndShading) {
  Select(19, 19);
  // Gives the first row values unlike the second's, so a write back to the wrong row would show.
  ASSERT_EQ(Send(189, {SetNumber(275, 1), SetNumber(278, 300), SetNumber(355, 7), SetNumber(356, 7),
                       SetNumber(357, 7), SetNumber(358, 7), SetNumber(359, 3), SetNumber(360, 3)}),
            0);
  const int widths[] = {1500, 2500, 3500};
  for (int c = 0; c < 3; ++c) {
    Word::CellPtr cell = app->GetActiveDocument()->GetTables()->Item(1)->Cell(1, c + 1);
    cell->Select();
    ASSERT_EQ(Send(175, {SetNumber(160, widths[c])}), 0);
    // Shadings 2, 3 and 4 for the three cells, saved as pct5, pct10 and pct20.
    ASSERT_EQ(Send(189, {SetNumber(171, c + 2)}), 0);
  }
  // Reading and writing back both walk this list, so the two stay in step when a number is added
  // or moved.
  const uint16_t rowArguments[] = {275, 278, 276, 279, 367, 368, 355, 356, 357, 358, 359, 360};
  // Returns one flat list: for each row its 12 row values, then width and shading for three cells,
  // 18 a row and 36 in all. The table is looked up on each call because the conversion in between
  // replaces it.
  auto readAll = [&] {
    std::vector<int> values;
    Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
    for (int r = 1; r <= 2; ++r) {
      table->GetRows()->Item(r)->Select();
      std::vector<WordOperand> get;
      for (uint16_t a : rowArguments) get.push_back(GetNumber(a));
      EXPECT_EQ(Send(189, get), 0) << LastCommandFailure();
      for (const WordOperand& o : get) values.push_back(o.value.shortValue);
      for (int c = 1; c <= 3; ++c) {
        table->Cell(r, c)->Select();
        std::vector<WordOperand> width = {GetNumber(160)}, shading = {GetNumber(171)};
        EXPECT_EQ(Send(175, width), 0);
        EXPECT_EQ(Send(189, shading), 0);
        values.push_back(width[0].value.shortValue);
        values.push_back(shading[0].value.shortValue);
      }
    }
    return values;
  };
  const std::vector<int> before = readAll();

  ASSERT_EQ(Send(33248, {Text("|")}), 0);
  // readAll leaves the last cell selected. An insertion point in any cell is enough for 128 to
  // turn the whole table into text.
  Select(24, 24);
  ASSERT_EQ(Send(128, {Short(3)}), 0) << LastCommandFailure();
  ASSERT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 0);
  // Works on the selection that 128 left, the paragraphs made from the table, so nothing may be
  // selected in between.
  ASSERT_EQ(Send(127, {Short(3)}), 0) << LastCommandFailure();
  // Without this check the round trip would prove little: had the conversion kept the values,
  // writing them back would change nothing.
  ASSERT_NE(readAll(), before) << "a new table has the values a new table has";

  // Written back where they were read.
  Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
  // Runs through before in the order readAll filled it: 12 row values, then width before shading
  // for each cell. Row 2 starts at index 18.
  size_t k = 0;
  for (int r = 1; r <= 2; ++r) {
    table->GetRows()->Item(r)->Select();
    std::vector<WordOperand> set;
    for (uint16_t a : rowArguments) set.push_back(SetNumber(a, before[k++]));
    ASSERT_EQ(Send(189, set), 0) << LastCommandFailure();
    for (int c = 1; c <= 3; ++c) {
      table->Cell(r, c)->Select();
      ASSERT_EQ(Send(175, {SetNumber(160, before[k++])}), 0);
      ASSERT_EQ(Send(189, {SetNumber(171, before[k++])}), 0);
    }
  }
  EXPECT_EQ(readAll(), before);

  app->GetActiveDocument()->Save();
  const std::string xml = vorm::word::docx::Package::Read(path).data("word/document.xml");
  for (const char* expect : {"<w:gridCol w:w=\"1500\"/><w:gridCol w:w=\"2500\"/><w:gridCol w:w=\"3500\"/>",
                             "<w:tcW w:w=\"2500\" w:type=\"dxa\"/>", "<w:shd w:val=\"pct5\"",
                             "<w:shd w:val=\"pct10\"", "<w:shd w:val=\"pct20\"", "<w:top w:val=\"double\"",
                             "<w:insideV w:val=\"dashSmallGap\""})
    EXPECT_NE(xml.find(expect), std::string::npos) << expect;
}

TEST_F(DispatchTest, TableToTextAndBackWithTheSeparator) {
  ASSERT_EQ(Send(33248, {Text("|")}), 0);
  char sep[5] = {};
  WordOperand r = ResultOf(kKindText, sep, 5);
  // The same command sets the separator when given a text and returns it when given a text result
  // and no argument.
  ASSERT_EQ(Send(33248, {}, &r), 0);
  EXPECT_STREQ(sep, "|");

  Select(24, 24);
  ASSERT_EQ(Send(128, {Short(3)}), 0) << LastCommandFailure();
  EXPECT_EQ(MainText(), "Hello world\rSecond\rr1c1|r1c2|r1c3\rr2c1|r2c2|r2c3\rEnd\r");
  // As a table a row takes 16 positions. As text it takes 15: twelve letters, two separators and
  // the paragraph mark. Two rows make 30, so 19 to 49.
  EXPECT_EQ(Selection(), Span(19, 49)) << "one position fewer per row";
  EXPECT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 0);

  ASSERT_EQ(Send(127, {Short(3)}), 0) << LastCommandFailure();
  Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
  EXPECT_EQ(table->GetRows()->GetCount(), 2);
  EXPECT_EQ(table->GetColumns()->GetCount(), 3);
  EXPECT_EQ(Selection(), Span(19, 51));
  // The end-of-cell mark reads as two characters, \r\a, though it takes a single position.
  EXPECT_EQ(std::string(static_cast<const char*>(table->Cell(2, 3)->GetRange()->GetText())), "r2c3\r\a");

  // An empty separator is refused, as is the unknown kind 7 below; kind 3 means the text set by
  // 33248.
  ASSERT_EQ(Send(33248, {Text("")}), kBadArgument);
  EXPECT_EQ(Send(128, {Short(7)}), kBadArgument);
}

// A selection of the last row (from its first cell to past the table, as
// a move down from the row selects it) turns only that row into text.
TEST_F(DispatchTest, TheLastRowsAloneAreTurnedIntoText) {
  ASSERT_EQ(Send(33248, {Text("|")}), 0);
  Word::TablePtr table = app->GetActiveDocument()->GetTables()->Item(1);
  const long rowStart = table->Cell(2, 1)->GetRange()->GetStart();
  // 35 to 51, from the first cell of row 2 to just behind its row mark.
  Select(rowStart, table->GetRange()->GetEnd());
  ASSERT_EQ(Send(128, {Short(3)}), 0) << LastCommandFailure();
  ASSERT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1);
  // Fetched again after the conversion, so that the count and the end are those of the table that
  // is left.
  table = app->GetActiveDocument()->GetTables()->Item(1);
  EXPECT_EQ(table->GetRows()->GetCount(), 1);
  const long after = table->GetRange()->GetEnd();
  EXPECT_EQ(Selection(), Span(after, after + 15));
  // 19 positions: 15 for the converted row and 4 for "End\r".
  _variant_t s(after), e(after + 19);
  EXPECT_EQ(std::string(static_cast<const char*>(app->GetActiveDocument()->Range(&s, &e)->GetText())),
            "r2c1|r2c2|r2c3\rEnd\r");

  // Turned back, the row joins the table it came from.
  ASSERT_EQ(Send(127, {Short(3)}), 0) << LastCommandFailure();
  ASSERT_EQ(app->GetActiveDocument()->GetTables()->GetCount(), 1);
  table = app->GetActiveDocument()->GetTables()->Item(1);
  EXPECT_EQ(table->GetRows()->GetCount(), 2);
  EXPECT_EQ(std::string(static_cast<const char*>(table->Cell(2, 3)->GetRange()->GetText())), "r2c3\r\a");
  // The joined row is selected alone, not the whole table it became part of.
  EXPECT_EQ(Selection(), Span(table->Cell(2, 1)->GetRange()->GetStart(), table->GetRange()->GetEnd()));
}

TEST_F(DispatchTest, BookmarksFindReplaceAndDeletion) {
  Select(6, 11);
  // 1 names the bookmark, and the second number picks the action: 152 adds it over the selection,
  // 645 goes to it and 11 deletes it.
  ASSERT_EQ(Send(168, {SetText(1, "Mark"), SetNumber(152, 1)}), 0) << LastCommandFailure();
  // Moves away first, so that going to the bookmark has something to change.
  Select(0, 0);
  ASSERT_EQ(Send(168, {SetText(1, "Mark"), SetNumber(645, 1)}), 0);
  EXPECT_EQ(Selection(), Span(6, 11));
  ASSERT_EQ(Send(168, {SetText(1, "Mark"), SetNumber(11, 1)}), 0);
  EXPECT_EQ(Send(168, {SetText(1, "Mark"), SetNumber(645, 1)}), kCommandFailed);

  Select(0, 0);
  // 404 is the text to find, 205 its replacement, and 480 set to 1 replaces all. With only an
  // insertion point the search covers both paragraphs.
  ASSERT_EQ(Send(117, {SetText(404, "o"), SetText(205, "0"), SetNumber(480, 1), SetNumber(217, 0), SetNumber(381, 0),
                       SetNumber(203, 0), SetNumber(755, 0)}),
            0)
      << LastCommandFailure();
  EXPECT_EQ(MainText().substr(0, 19), "Hell0 w0rld\rSec0nd\r");
  // Covers "Hell", so the letters at 2 and 3 change while the l in "w0rld" at 9 stays.
  Select(0, 4);
  ASSERT_EQ(Send(117, {SetText(404, "l"), SetText(205, "L"), SetNumber(480, 1)}), 0);
  EXPECT_EQ(MainText().substr(0, 11), "HeLL0 w0rld") << "only in the selection";

  Select(0, 6);
  // Deletes the selected six characters, "HeLL0 ", and "w0rld" moves to the front.
  ASSERT_EQ(Send(32897), 0);
  EXPECT_EQ(MainText().substr(0, 6), "w0rld\r");
}

TEST_F(DispatchTest, OptionsWindowsFoldersAndRevisions) {
  std::vector<WordOperand> get = {GetNumber(342)};
  ASSERT_EQ(Send(209, get), 0);
  EXPECT_EQ(get[0].value.shortValue, 1);
  ASSERT_EQ(Send(209, {SetNumber(342, 0)}), 0);
  EXPECT_FALSE(app->GetOptions()->GetSmartCutPaste());

  ASSERT_EQ(Send(197, {SetNumber(208, 1)}), 0);
  EXPECT_TRUE(app->GetActiveDocument()->GetTrackRevisions());

  EXPECT_EQ(ShortResult(32826), 1);
  app->GetDocuments()->Add();
  EXPECT_EQ(ShortResult(32826), 2);
  // Goes to the other window; with two open, that is the first document again.
  ASSERT_EQ(Send(22), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(app->GetActiveDocument()->GetName())), "d.docx");

  ASSERT_EQ(Send(32883), 0);
  // Sent without a result the command switches the view; with one it only reports whether that
  // view is on.
  EXPECT_EQ(ShortResult(32883), -1) << "normal view";
  EXPECT_EQ(app->GetActiveWindow()->GetView()->GetType(), 1);
  ASSERT_EQ(Send(32885), 0);
  EXPECT_EQ(ShortResult(32883), 0);
  EXPECT_EQ(ShortResult(32885), -1);

  char folder[3001] = {};
  std::vector<WordOperand> loc = {SetText(406, "DOC-PATH"), GetText(313, folder, 3000)};
  ASSERT_EQ(Send(225, loc, nullptr), 0);
  // A folder is given even before the test has set one.
  EXPECT_NE(folder[0], '\0');
  ASSERT_EQ(Send(225, {SetText(406, "DOC-PATH"), SetText(313, "/srv/reports")}), 0);
  // Built anew so that GetText asks again; the answer must now be the folder just set.
  loc = {SetText(406, "DOC-PATH"), GetText(313, folder, 3000)};
  ASSERT_EQ(Send(225, loc), 0);
  EXPECT_STREQ(folder, "/srv/reports");

  EXPECT_NE(LongResult(33249), 0) << "the main window " << LastCommandFailure();
}

TEST_F(DispatchTest, RefusedCommandsGiveTheirCodes) {
  char small[4];
  WordOperand text = ResultOf(kKindText, small, 4);
  WordOperand nul = ResultOf(kKindText, nullptr, 4);
  WordOperand shortResult = ResultOf(kKindShort);
  struct Case {
    const char* what;
    int command;
    std::vector<WordOperand> args;
    WordOperand* result;
    int16_t code;
  } cases[] = {
      {"unknown command", 1234, {}, nullptr, kUnknownCommand},
      {"unknown named argument", 189, {SetNumber(999, 1)}, nullptr, kBadArgument},
      {"named argument on a command without", 139, {SetNumber(1, 1)}, nullptr, kBadArgument},
      {"missing argument", 33137, {Long(1)}, nullptr, kBadArgument},
      {"surplus argument", 33135, {Long(1)}, nullptr, kBadArgument},
      {"text where a number goes", 33137, {Text("a"), Long(1)}, nullptr, kBadArgument},
      {"null text", 33248, {Text(nullptr)}, nullptr, kBadArgument},
      {"text result without a buffer", 33138, {Long(0), Long(1)}, &nul, kBadResult},
      {"number result asked as text", 33135, {}, &text, kBadResult},
      {"text result asked as number", 33138, {Long(0), Long(1)}, &shortResult, kBadResult},
      {"no picture", 187, {SetNumber(499, 1), SetText(565, "2.0"), SetText(180, "0.0")}, nullptr, kCommandFailed},
      {"no such macro", 215, {SetText(1, "NoMacro"), SetNumber(501, 1)}, nullptr, kCommandFailed},
      {"registering for no library", 33142, {Short(77), Text("Anything")}, nullptr, kCommandFailed},
  };
  // Taken by plain reference, since the operands are handed over as ones the command may fill.
  // Each refusal must give its own code and also leave a message.
  for (auto& c : cases) {
    EXPECT_EQ(Send(c.command, c.args, c.result), c.code) << c.what << ": " << LastCommandFailure();
    EXPECT_FALSE(LastCommandFailure().empty()) << c.what;
  }
  // No document open: the commands that need one fail as commands.
  app->GetActiveDocument()->Close();
  EXPECT_EQ(Send(33135, {}, &shortResult), kCommandFailed);
}

TEST_F(DispatchTest, FormatPictureSizesTheSelectedPictureInTheMeasurementUnit) {
  const std::string png = std::string(VORM_WORD_TEST_DATA) + "/red-96x48.png";
  Select(0, 0);
  _variant_t link(false), save(true);
  Word::InlineShapePtr pic =
      app->GetActiveDocument()->GetInlineShapes()->AddPicture(_bstr_t(png.c_str()), &link, &save);
  // An inline picture takes one position in the text, so 0-1 selects just the picture.
  Select(0, 1);
  app->GetOptions()->PutMeasurementUnit(1);  // centimetres
  // A number without a unit is read in the unit set above: 2.540 cm is one inch, or 72 points. The
  // picture is twice as wide as high, hence 36 points for the height.
  ASSERT_EQ(Send(187, {SetNumber(499, 1), SetText(565, "2.540"), SetText(180, "0.0"), SetText(182, "0.0"),
                       SetText(179, "0.0"), SetText(181, "0.0")}),
            0)
      << LastCommandFailure();
  EXPECT_NEAR(pic->GetWidth(), 72.0, 0.01);
  EXPECT_NEAR(pic->GetHeight(), 36.0, 0.01) << "the height follows the width";
  // A unit written in the text wins over the option, and a height given outright replaces the one
  // that follows the width.
  ASSERT_EQ(Send(187, {SetNumber(499, 1), SetText(565, "1in"), SetText(566, "12pt")}), 0);
  EXPECT_NEAR(pic->GetHeight(), 12.0, 0.01);
  EXPECT_EQ(Send(187, {SetText(565, "wide")}), kBadArgument);
}

// Our add-in finds wdCommandDispatch with GetProcAddress on the main
// program's handle; so does the tests' add-in library.
TEST_F(DispatchTest, ALoadedLibraryFindsTheEntryPointInTheMainProgram) {
  TestAddIn addin = LoadTestAddIn(false);
  auto viaLibrary = reinterpret_cast<int16_t (*)(int16_t, int16_t, int16_t, WordOperand*, WordOperand*)>(
      GetProcAddress(addin.module, "TestAddInDispatch"));
  ASSERT_NE(viaLibrary, nullptr);
  Select(3, 8);
  WordOperand r = ResultOf(kKindLong);
  // 33136 does not fit a signed 16-bit number; the cast keeps its bits, giving -32400, and the
  // dispatcher must still know the command. The count of 0 goes with the null argument list.
  ASSERT_EQ(viaLibrary(static_cast<int16_t>(33136), 2, 0, nullptr, &r), 0);
  EXPECT_EQ(r.value.longValue, 8);
}

}  // namespace
}  // namespace hosttest
