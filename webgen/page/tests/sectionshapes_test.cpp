// Sections shaped as users write them by hand, generated into a page and
// generated again from it: table sections with a footer row, ENDMAST in the
// last cell of a block of two rows, two sections in one table, numbered
// paragraphs in a block, a block inside one paragraph, blocks that begin
// and end inside paragraphs, a bookmark in a block. Each page must show every value and every piece of the user's
// text once, in the lines the document has, as one table where the
// document has one, with its list numbered on and its anchors' names
// apart; the same again after the page is generated from itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "webgen/page/tests/pagefixture.h"
#include "webgen/page/tests/shapedocument.h"

namespace vorm::webgen::testing {
namespace {

// The records: key, name, material and count of three things.
constexpr const char* kThings =
    "Thing|K1|Code=K-1|Title=Anvil|Note=iron|Version=3|Price=1|InStock=T\n"
    "Thing|K2|Code=K-2|Title=Bell|Note=bronze|Version=7|Price=1|InStock=T\n"
    "Thing|K3|Code=K-3|Title=Chisel|Note=steel|Version=11|Price=1|InStock=T\n";

// The marks of a section over the store's stock, under the source name
// `source` (two sections in one table go by two names).
std::string RepeatText(const std::string& source) { return "R:" + source + ":Shop:Thing:shop:Shop:Store:N=Stock:"; }
std::string MasterText(const std::string& source, const char* table) {
  return "M:" + source + ":Shop:Thing:shop:Shop:Store:N=Stock:" + (*table ? std::string("TABLEINFO:A:") + table + ":" : "");
}
std::string Master(const char* table = "", const std::string& source = "r") {
  return "{MASTER|" + MasterText(source, table) + "}";
}
std::string EndMaster(const char* table = "", const std::string& source = "r") {
  return "{ENDMAST|" + MasterText(source, table) + "}";
}
std::string Repeat(const std::string& source = "r") { return "{REPEAT|" + RepeatText(source) + "}"; }
std::string EndRepeat(const std::string& source = "r") { return "{ENDREP|" + RepeatText(source) + "}"; }
std::string Show(const std::string& attribute, const std::string& source = "r") {
  const std::string field = "F:" + source + ":Shop:Thing::" + attribute + ":SAAA:";
  return "{DISPLAY|" + field + "}<" + source + "." + attribute + ">{ENDDISP|" + field + "}";
}
const std::string kOpen = std::string("{OPEN|") + kOpenStore + "}";
std::string Picture() { return std::string("{PICTURE|") + VORM_WORD_TEST_DATA + "/red-96x48.png}"; }

// A template (see ShapeMarkup) and what its page shows.
struct Shape {
  const char* what;
  ShapeMarkup markup;
  // The lines the page shows (see ShownPage), joined by " / ".
  const char* shown;
  // The tables it shows.
  size_t tables;
  // The names of the page's anchors, in order, joined by " ".
  const char* anchors = "";
};

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {
      {"a footer row opened by ENDMAST",
       {kOpen + "Things\rTable" + Master("1") + "\r",
       {{"Key", "Name"}, {Repeat() + Show("Code"), Show("Title") + EndRepeat()}, {EndMaster("1") + "Total", "row"}},
       "End"},
       "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / Total|row / End",
       1},
      {"a footer row, ENDMAST after the table",
       {kOpen + "Things\rTable" + Master("1") + "\r",
       {{"Key", "Name"}, {Repeat() + Show("Code"), Show("Title") + EndRepeat()}, {"Total", "row"}},
       EndMaster("1") + "End"},
       // The footer row stands between the blocks and the section's end: as
       // in a report, it is not shown.
       "Things / Table / Key|Name / K-1|Anvil / K-2|Bell / K-3|Chisel / End",
       1},
      {"a block of two rows opened by ENDMAST in the last cell",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")}, {Show("Note"), Show("Version") + EndRepeat() + EndMaster("0")}},
       "End"},
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
       1},
      // A picture shows nothing the row's marks are told apart by: the
      // marks after it still close the row, the ones before it open it.
      {"a block of two rows whose second holds pictures only, the marks last",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")}, {Picture(), Picture() + EndRepeat() + EndMaster("0")}},
       "End"},
       "Things / Table / K-1|Anvil / [picture]|[picture] / K-2|Bell / [picture]|[picture] / K-3|Chisel / "
       "[picture]|[picture] / End",
       1},
      {"a heading row whose MASTER mark a picture follows",
       {kOpen + "Things\rTable\r",
       {{"Key", "Name"}, {"Head" + Master("0"), Picture()}, {Repeat() + Show("Code"), Show("Title") + EndRepeat()},
        {EndMaster("0") + "Total", "row"}},
       "End"},
       "Things / Table / Key|Name / Head|[picture] / K-1|Anvil / K-2|Bell / K-3|Chisel / Total|row / End",
       1},
      // What follows ENDMAST in the last cell is shown once, behind the
      // last block, as a report writes it.
      {"text after ENDMAST in the last cell of a block of two rows",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")},
        {Show("Note"), Show("Version") + EndRepeat() + EndMaster("0") + " tail"}},
       "End"},
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 tail / End",
       1},
      // A cell of the block holding two paragraphs shows both in every
      // block, and again when the page is generated from itself.
      {"a cell of the block holding two paragraphs",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title") + "\rsecond" + EndRepeat() + EndMaster("0")}},
       "End"},
       "Things / Table / K-1|Anvil second / K-2|Bell second / K-3|Chisel second / End",
       1},
      // What stands between the blocks and the section's end in the last
      // cell belongs to no block and is not shown; what follows the end is.
      {"text between the blocks and the end in the last cell",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")},
        {Show("Note"), Show("Version") + EndRepeat() + " gap" + EndMaster("0") + " tail"}},
       "End"},
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 tail / End",
       1},
      {"a footer row after a block of two rows",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")}, {Show("Note"), Show("Version") + EndRepeat()},
        {EndMaster("0") + "Total", "row"}},
       "End"},
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / Total|row / End",
       1},
      {"two sections in one table",
       {kOpen + "Things\rTable" + Master("0") + "\r",
       {{Repeat() + Show("Code"), Show("Title")},
        {Show("Note"), Show("Version") + EndRepeat()},
        {EndMaster("0") + "Middle", "row" + Master("1", "s")},
        {Repeat("s") + Show("Code", "s"), Show("Title", "s")},
        {Show("Note", "s"), Show("Version", "s") + EndRepeat("s")}},
       EndMaster("1", "s") + "End"},
       "Things / Table / K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / Middle|row / "
       "K-1|Anvil / iron|3 / K-2|Bell / bronze|7 / K-3|Chisel / steel|11 / End",
       1},
      {"a paragraph between the blocks and the section's end",
       {kOpen + "Things\r" + Master() + Repeat() + Show("Code") + "\r" + EndRepeat() + "Closing\r" + EndMaster() +
           "End",
       {},
       ""},
       "Things / K-1 / K-2 / K-3 / End",
       0},
      {"numbered paragraphs in a block",
       {kOpen + "Things\r#" + Master() + Repeat() + Show("Code") + "\r#" + Show("Title") + "\r" + EndRepeat() +
           EndMaster() + "End",
       {},
       ""},
       "Things / 1. K-1 / 2. Anvil / 3. K-2 / 4. Bell / 5. K-3 / 6. Chisel / End",
       0},
      {"a block inside a paragraph with text after it",
       {kOpen + "Things\rItems:" + Master() + Repeat() + " " + Show("Code") + EndRepeat() + EndMaster() +
           " and more\rEnd",
       {},
       ""},
       "Things / Items: K-1 K-2 K-3 and more / End",
       0},
      {"a block opening a paragraph with text after it",
       {kOpen + "Things\r" + Master() + Repeat() + Show("Code") + " " + EndRepeat() + EndMaster() + "and more\rEnd",
       {},
       ""},
       "Things / K-1 K-2 K-3 and more / End",
       0},
      // The document has no paragraph mark where a section's marks stand
      // inside a paragraph: the text before the start runs on into the
      // first block, each block's last line into the next block's first,
      // the last block into the text after the end.
      {"a block that begins and ends inside paragraphs",
       {kOpen + "Things\rItems: " + Master() + Repeat() + "(" + Show("Title") + ")\rmat " + Show("Note") +
           EndRepeat() + EndMaster() + " after text.\rEnd",
       {},
       ""},
       "Things / Items: (Anvil) / mat iron(Bell) / mat bronze(Chisel) / mat steel after text. / End",
       0},
      // So do the items of a numbered list: the text before the start is
      // in no block.
      {"numbered items that blocks begin and end inside",
       {kOpen + "Things\r#Items: " + Master() + Repeat() + "(" + Show("Title") + ")\r#mat " + Show("Note") +
           EndRepeat() + EndMaster() + " after text.\rEnd",
       {},
       ""},
       "Things / 1. Items: (Anvil) / 2. mat iron(Bell) / 3. mat bronze(Chisel) / 4. mat steel after text. / End",
       0},
      // A list whose items the blocks hold goes on after the section from
      // the blocks' last number, as the document numbers it.
      {"a numbered list that goes on after its blocks",
       {kOpen + "Things\r" + Master() + Repeat() + "Item " + Show("Code") + "\r#" + Show("Title") + "\r" +
           "#" + EndRepeat() + EndMaster() + "Part\rEnd",
       {},
       ""},
       "Things / Item K-1 / 1. Anvil / Item K-2 / 2. Bell / Item K-3 / 3. Chisel / 4. Part / End",
       0},
      {"a block that ends its paragraph, the end opening the next",
       {kOpen + "Things\rIntro" + Master() + Repeat() + "Item " + Show("Code") + EndRepeat() + "\r" + EndMaster() +
           "End",
       {},
       ""},
       "Things / IntroItem K-1Item K-2Item K-3End",
       0},
      // The mark of the paragraph the REPEAT's end closes is no block's: each
      // block's last paragraph runs on into the next block's first.
      {"blocks of two paragraphs whose end closes a paragraph",
       {kOpen + "Things\rIntro" + Master() + "\r" + Repeat() + "Item " + Show("Code") + "\rName " + Show("Title") +
           EndRepeat() + "\r" + EndMaster() + "End",
       {},
       ""},
       "Things / Intro / Item K-1 / Name AnvilItem K-2 / Name BellItem K-3 / Name ChiselEnd",
       0},
      {"a bookmark in a block",
       {kOpen + "Things\r" + Master() + Repeat() + Show("Code") + " [[Mark|" + Show("Title") + "]]\r" + EndRepeat() +
           EndMaster() + "End",
       {},
       ""},
       "Things / K-1 Anvil / K-2 Bell / K-3 Chisel / End",
       0,
       "Mark Mark_2 Mark_3"},
  };
  return shapes;
}

class SectionShapes : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SetStock("K1,K2,K3", kThings);
  }

  // The page's lines and tables, and no record in the report.
  void ExpectShown(const Shape& shape) {
    EXPECT_TRUE(report_.records.empty()) << report_.records[0];
    const ShownPage shown = ReadShownPage(Body());
    EXPECT_EQ(shown.lines, shape.shown);
    EXPECT_EQ(shown.tables, shape.tables);
    EXPECT_EQ(shown.anchors, shape.anchors);
  }
};

TEST_F(SectionShapes, EveryShapeShowsAllItsTextAndAgainWhenGeneratedFromItself) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.what);
    LoadDocument(*BuildShapeDocument(shape.markup, vorm::testing::NewFolder("template")));
    BuildAndGenerate();
    ExpectShown(shape);
    Reload();
    Generate();
    ExpectShown(shape);
  }
}

// Without records the rows of a section go, the heading row with them; a
// footer row after the section's end stays, one inside the section goes
// with the table; the row that holds the second section's MASTER before it
// stays with the first section's rows gone. Records that come again bring
// the rows back.
TEST_F(SectionShapes, WithoutRecordsOnlyTheSectionsRowsGo) {
  const struct {
    const char* what;
    const char* shown;
  } cases[] = {
      {"a footer row opened by ENDMAST", "Things / Table / Total|row / End"},
      {"a footer row, ENDMAST after the table", "Things / Table / End"},
      // The picture after the MASTER mark is the section's: the row goes.
      {"a heading row whose MASTER mark a picture follows", "Things / Table / Key|Name / Total|row / End"},
      // The text after ENDMAST goes with the section's rows.
      {"text after ENDMAST in the last cell of a block of two rows", "Things / Table / End"},
      // The middle row's text stands before the second MASTER.
      {"two sections in one table", "Things / Table / Middle|row / End"},
      // What stands before the start and after the end stays one paragraph.
      {"a block that begins and ends inside paragraphs", "Things / Items: after text. / End"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.what);
    const Shape* shape = nullptr;
    for (const Shape& candidate : Shapes())
      if (std::string(candidate.what) == expected.what) shape = &candidate;
    ASSERT_TRUE(shape);
    SetStock("", kThings);
    LoadDocument(*BuildShapeDocument(shape->markup, vorm::testing::NewFolder("template")));
    BuildAndGenerate();
    EXPECT_TRUE(report_.records.empty()) << report_.records[0];
    EXPECT_EQ(ReadShownPage(Body()).lines, expected.shown);
    SetStock("K1,K2,K3", kThings);
    Reload();
    Generate();
    ExpectShown(*shape);
  }
}

// A page generated over fewer records and generated again over all of them
// takes the new records' blocks where they belong: before the kept ones,
// between them and after them.
TEST_F(SectionShapes, AGenerationOverChangedRecordsShowsThemAll) {
  for (const char* first : {"K2", "K1,K3"}) {
    for (const Shape& shape : Shapes()) {
      SCOPED_TRACE(std::string(shape.what) + " over " + first);
      SetStock(first, kThings);
      LoadDocument(*BuildShapeDocument(shape.markup, vorm::testing::NewFolder("template")));
      BuildAndGenerate();
      EXPECT_TRUE(report_.records.empty()) << report_.records[0];
      SetStock("K1,K2,K3", kThings);
      Reload();
      Generate();
      ExpectShown(shape);
    }
  }
}

// A table section in a cell of an outer table, its end in its own table's
// last cell: the section takes the rows of its own table, the outer row
// stays whole.
TEST_F(SectionShapes, ASectionInACellTakesTheRowsOfItsOwnTable) {
  ShapeMarkup outer{kOpen + "Things\r", {{"Left", "Inner" + Master("0") + "\r"}}, "End"};
  std::unique_ptr<vorm::word::Document> doc = BuildShapeDocument(outer, vorm::testing::NewFolder("template"));
  const vorm::word::ObjectId outerTable = doc->tablesIn(vorm::word::Story::Main, 0, doc->length(vorm::word::Story::Main))[0];
  const int32_t at = doc->cell(outerTable, 1, 2).end - 1;
  const vorm::word::ObjectId inner = doc->addTable(vorm::word::Story::Main, at, 1, 2);
  InsertMarks(*doc, doc->cell(inner, 1, 2).start, Show("Title") + EndRepeat() + EndMaster("0"));
  InsertMarks(*doc, doc->cell(inner, 1, 1).start, Repeat() + Show("Code"));
  LoadDocument(*doc);
  BuildAndGenerate();
  EXPECT_TRUE(report_.records.empty()) << report_.records[0];
  EXPECT_EQ(ReadShownPage(Body()).lines, "Things / Left|Inner K-1 Anvil K-2 Bell K-3 Chisel / End");
}

}  // namespace
}  // namespace vorm::webgen::testing
