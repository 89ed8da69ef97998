// Formatting at the selection: pictures (insertion, size, crops, fitting,
// embedding, borders, sizes in the user's unit), table borders, bookmarks
// and hyperlinks, fonts chosen by language, list indentation, hidden text
// and outside borders.
#include <cmath>
#include <filesystem>

#include "wordops/tests/word_support.h"
#include "wordops/wordbookmarks.h"
#include "wordops/wordcursor.h"
#include "wordops/wordfonts.h"
#include "wordops/wordformat.h"
#include "wordops/wordpictures.h"
#include "wordops/wordselection.h"
#include "platform/word/model/document.h"

using namespace addintest;

namespace {

// The picture file comes from the test data folder, whose path is compiled in through the macro.
std::string Picture() { return std::string(VORM_WORDOPS_TEST_DATA) + "/box-40x20.png"; }

// A document "ab" with the picture between a and b (at position 1), selected.
InlineShapePtr PictureDocument(_ApplicationPtr& app) {
  _DocumentPtr doc = app->GetDocuments()->Add();
  doc->GetContent()->PutText("ab");
  // An inline picture takes up one character: inserted at 1 it moves b to 2, so the range 1..2
  // below holds exactly the picture.
  app->GetSelection()->SetRange(1, 1);
  InsertPictureAtSelection(Picture().c_str(), 0, 1);
  app->GetSelection()->SetRange(1, 2);
  return doc->GetInlineShapes()->Item(1);
}

void Shape(const InlineShapePtr& s, float width, float height, float cl = 0, float cr = 0, float ct = 0, float cb = 0) {
  s->PutWidth(width);
  s->PutHeight(height);
  PictureFormatPtr f = s->GetPictureFormat();
  f->PutCropLeft(cl);
  f->PutCropRight(cr);
  f->PutCropTop(ct);
  f->PutCropBottom(cb);
}

// Crops are kept in the document's own units: equal to a thousandth.
void ExpectCrops(const std::vector<float>& got, const std::vector<float>& expected) {
  // A different length ends the helper before the loop could index past the shorter vector. ASSERT
  // returns from the helper alone, so the calling test goes on.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.001) << "crop " << i;
}

}  // namespace

TEST_F(WordTest, InsertingAndReadingThePictureAtTheSelection) {
  InlineShapePtr shape = PictureDocument(app);
  EXPECT_EQ(MainText(), "a{P}b/");
  EXPECT_EQ(GetInlinePictureCount(), 1);
  // A size is never -1, so a call that wrote nothing would fail below.
  float w = -1, h = -1;
  GetInlinePictureSize(w, h);
  EXPECT_EQ(w, shape->GetWidth());
  EXPECT_EQ(h, shape->GetHeight());
  EXPECT_GT(w, 0);
  Shape(shape, 100, 50, 1, 2, 3, 4);
  float l = 0, r = 0, t = 0, b = 0;
  GetInlinePictureCrop(l, r, t, b);
  ExpectCrops({l, r, t, b}, {1, 2, 3, 4});
  EXPECT_EQ(GetInlinePictureBorder(), 0);
  SetInlinePictureBorder();
  EXPECT_NE(GetInlinePictureBorder(), 0);

  // A linked picture.
  Select(0, 0);
  // The linked picture goes in at 0, ahead of the earlier one, and so becomes item 1 of the
  // collection. EmbedInlinePicture then works on the selection 0..1 that holds it.
  InsertPictureAtSelection(Picture().c_str(), 1, 0);
  Select(0, 1);
  EXPECT_TRUE(app->GetActiveDocument()->GetInlineShapes()->Item(1)->GetLinkFormat());
  EmbedInlinePicture();
  EXPECT_FALSE(app->GetActiveDocument()->GetInlineShapes()->Item(1)->GetLinkFormat()) << "embedded, the link broken";
}

TEST_F(WordTest, PictureOperationsWithoutAPictureChangeNothing) {
  NewDocument("no picture here");
  Select(0, 5);
  EXPECT_EQ(GetInlinePictureCount(), 0);
  // The two readers treat a missing picture differently: the size is overwritten with 0, while the
  // crops keep what the caller passed in. The starting values 7 and 5 make that visible.
  float w = 7, h = 7;
  GetInlinePictureSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  float l = 5, r = 5, t = 5, b = 5;
  GetInlinePictureCrop(l, r, t, b);
  EXPECT_EQ((std::vector<float>{l, r, t, b}), (std::vector<float>{5, 5, 5, 5})) << "the caller's values";
  EXPECT_NO_THROW(SizeInlinePicture(10, 10, 50, 50, 1, 1, 1, 1, true, true));
  EXPECT_NO_THROW(EmbedInlinePicture());
  EXPECT_NO_THROW(SetInlinePictureBorder());
  EXPECT_EQ(GetInlinePictureBorder(), 0);
  EXPECT_EQ(InlinePictureWidthText(), "0.000000");
  EXPECT_EQ(CountDocumentShapes(), 0);
  EXPECT_EQ(MainText(), "no picture here/");
}

TEST_F(WordTest, ScalingThePicture) {
  struct Case {
    const char* what;
    float scaleX, scaleY;
    bool proportional;
    float expectX, expectY;  // -1: as it was
  };
  // A scale of 0 means not given. With proportional set, 50 and 80 give 50 on both sides, while 0
  // and 80 give 80, because the 0 is left out when the smaller one is chosen.
  const std::vector<Case> cases = {
      {"proportional: the smaller scale", 50, 80, true, 50, 50},
      {"proportional: the one given", 0, 80, true, 80, 80},
      {"proportional: none given", 0, 0, true, -1, -1},
      {"as given", 50, 80, false, 50, 80},
  };
  for (const Case& c : cases) {
    InlineShapePtr shape = PictureDocument(app);
    const float x = shape->GetScaleWidth(), y = shape->GetScaleHeight(), w = shape->GetWidth();
    // The ninth argument asks for scaling, so the 999 x 999 box must have no effect.
    SizeInlinePicture(999, 999, c.scaleX, c.scaleY, 0, 0, 0, 0, true, c.proportional);
    EXPECT_NEAR(shape->GetScaleWidth(), c.expectX < 0 ? x : c.expectX, 0.01) << c.what;
    EXPECT_NEAR(shape->GetScaleHeight(), c.expectY < 0 ? y : c.expectY, 0.01) << c.what;
    if (c.expectX < 0) {
      EXPECT_EQ(shape->GetWidth(), w) << c.what << ": the box is not used";
    }
    // The 0 closes without saving, so no question about the changed document can come up. The
    // temporary variant lives to the end of the full expression, long enough for the call.
    app->GetActiveDocument()->Close(&_variant_t(0).GetVARIANT());
  }
}

TEST_F(WordTest, SizingThePicture) {
  struct Case {
    const char* what;
    float width, height;
    bool proportional;
    float expectWidth, expectHeight;
  };
  // The picture is 200 x 100 points, without crops.
  const std::vector<Case> cases = {
      {"fitted into a narrow box", 100, 100, true, 100, 50},
      {"fitted into a wide box", 400, 100, true, 200, 100},
      {"a plain size", 150, 30, false, 150, 30},
      {"only the height", 0, 30, false, 200, 30},
  };
  // Proportional fitting uses the smaller of the two ratios for both sides. Box 100 x 100: 100/200
  // = 0.5 and 100/100 = 1, so 0.5 gives 100 x 50. Box 400 x 100: the ratios 2 and 1 give 1, and
  // the size stays. Without it the sides are set as given, and a 0 leaves its side alone.
  for (const Case& c : cases) {
    InlineShapePtr shape = PictureDocument(app);
    Shape(shape, 200, 100);
    SizeInlinePicture(c.width, c.height, 0, 0, 0, 0, 0, 0, false, c.proportional);
    EXPECT_NEAR(shape->GetWidth(), c.expectWidth, 0.01) << c.what;
    EXPECT_NEAR(shape->GetHeight(), c.expectHeight, 0.01) << c.what;
    app->GetActiveDocument()->Close(&_variant_t(0).GetVARIANT());
  }
}

TEST_F(WordTest, FittingKeepsTheVisibleProportionsAndAppliesTheCrops) {
  InlineShapePtr shape = PictureDocument(app);
  Shape(shape, 220, 100, 10, 10, 0, 0);  // visible 200 x 100
  // The old crops come off the old size, 220 - 10 - 10 = 200, and the new ones off the box, 104 -
  // 2 - 2 = 100. The ratios are 100/200 = 0.5 and 100/100 = 1, and the smaller gives 100 x 50.
  // Working from the full 220 would give a height of about 45.5.
  SizeInlinePicture(104, 104, 0, 0, 2, 2, 2, 2, false, true);  // box 100 x 100 less the crops
  EXPECT_NEAR(shape->GetWidth(), 100, 0.01);
  EXPECT_NEAR(shape->GetHeight(), 50, 0.01);
  PictureFormatPtr f = shape->GetPictureFormat();
  ExpectCrops({f->GetCropLeft(), f->GetCropRight(), f->GetCropTop(), f->GetCropBottom()}, {2, 2, 2, 2});
}

// Deliberately not fitted: there are no proportions to keep, and the ratio
// would divide by zero.
TEST_F(WordTest, APictureWithNothingVisibleIsNotFitted) {
  InlineShapePtr shape = PictureDocument(app);
  Shape(shape, 200, 100, 0, 0, 60, 40);  // cropped to no height at all
  const float w = shape->GetWidth(), h = shape->GetHeight();
  EXPECT_NO_THROW(SizeInlinePicture(100, 100, 0, 0, 0, 0, 0, 0, false, true));
  EXPECT_EQ(shape->GetWidth(), w);
  EXPECT_EQ(shape->GetHeight(), h);
  // A floating point division by zero normally gives infinity or NaN and no exception, so the
  // missing throw alone would prove little.
  EXPECT_TRUE(std::isfinite(shape->GetWidth()));
}

TEST_F(WordTest, PictureSizesInTheUsersUnit) {
  InlineShapePtr shape = PictureDocument(app);
  // 72 points are one inch, and so 2.54 cm, 25.4 mm or 6 picas; the height is half of that in each
  // unit.
  Shape(shape, 72, 36);
  OptionsPtr options = app->GetOptions();
  struct Case {
    LONG unit;
    const char* text;
    const char* width;
    const char* height;
  };
  const std::vector<Case> cases = {
      {0, "\"", "1.000000", "0.500000"},   {1, "cm", "2.540000", "1.270000"}, {2, "mm", "25.400000", "12.700000"},
      {3, "pt", "72.000000", "36.000000"}, {4, "pi", "6.000000", "3.000000"},
  };
  for (const Case& c : cases) {
    options->PutMeasurementUnit(c.unit);
    EXPECT_EQ(MeasurementUnitText(), c.text) << c.unit;
    EXPECT_EQ(InlinePictureWidthText(), c.width) << c.unit;
    EXPECT_EQ(InlinePictureHeightText(), c.height) << c.unit;
  }
  // PointsToUnit goes by the text of the unit and not by the option, which still stands at picas
  // after the loop. A text it does not know leaves the points as they are.
  EXPECT_EQ(PointsToUnit(app, 72, "\""), 1.0f);
  EXPECT_EQ(PointsToUnit(app, 72, "CM"), 72.0f) << "units are compared with their case";
  EXPECT_EQ(PointsToUnit(app, 72, ""), 72.0f);
}

TEST_F(WordTest, BordersOfTheTableAtTheSelection) {
  _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "Before\rAfter");
    const auto table = d.addTable(vorm::word::Story::Main, 7, 2, 2);
    // The keys -1 to -6 are top, left, bottom, right, inside horizontal and inside vertical. Six
    // different widths make a swap of two sides show.
    const std::pair<int, int> sides[] = {{-1, 4}, {-2, 8}, {-3, 12}, {-4, 18}, {-5, 2}, {-6, 6}};
    for (auto [which, width] : sides) d.setTableBorder(table, which, {1, width, "auto"});
  });
  TablePtr table = doc->GetTables()->Item(1);
  const short keep = 77;
  short top = keep, left = keep, bottom = keep, right = keep, horizontal = keep, vertical = keep, colour = keep;
  Select(0, 0);
  GetTableBorderWidths(top, left, bottom, right, horizontal, vertical, colour);
  EXPECT_EQ((std::vector<short>{top, left, bottom, right, horizontal, vertical, colour}),
            (std::vector<short>(7, keep)))
      << "outside a table nothing is written";

  const LONG inside = table->Cell(1, 1)->GetRange()->GetStart();
  Select(inside, inside);
  GetTableBorderWidths(top, left, bottom, right, horizontal, vertical, colour);
  EXPECT_EQ((std::vector<short>{top, left, bottom, right, horizontal, vertical}),
            (std::vector<short>{4, 8, 12, 18, 2, 6}));

  // The outer sides go to 6, while the inside ones stay at 2 and 6 as built, in spite of the 24.
  // The vertical 6 is thus the old width.
  SetTableBorderWidths(6, 6, 6, 6, 24, 24, 0);
  BordersPtr borders = table->GetBorders();
  EXPECT_EQ(borders->Item(-1)->GetLineWidth(), 6);
  EXPECT_EQ(borders->Item(-4)->GetLineWidth(), 6);
  EXPECT_EQ(borders->Item(-5)->GetLineWidth(), 2) << "the inside borders are not applied";
  EXPECT_EQ(borders->Item(-6)->GetLineWidth(), 6);
}

TEST_F(WordTest, BookmarksAndHyperlinksOnTheSelection) {
  _DocumentPtr doc = NewDocument("Section one and two");
  Select(0, 7);
  AddBookmarkAtSelection("Sect1");
  // Word's own Add would move an existing name to the new range, so the second call must not
  // simply pass the name on.
  Select(8, 11);
  AddBookmarkAtSelection("Sect1");
  _variant_t name("Sect1");
  EXPECT_EQ(doc->GetBookmarks()->Item(&name)->GetStart(), 0) << "an existing bookmark stays where it is";
  Select(0, 3);
  // The selection 0..3 lies inside the bookmark 0..7, which is enough to find it. The number
  // counts from 1, as DeleteBookmarkByIndex expects it.
  EXPECT_EQ(GetSelectionBookmarkID(), 1);
  DeleteBookmarkByIndex(1);
  EXPECT_EQ(doc->GetBookmarks()->GetCount(), 0);

  Select(12, 15);
  // The bookmark was deleted above, yet the link is made: the name goes in as the sub address
  // without a target having to exist.
  InsertHyperlinkAtSelection("Sect1", "");
  HyperlinksPtr links = doc->GetHyperlinks();
  ASSERT_EQ(links->GetCount(), 1);
  _variant_t first(1);
  EXPECT_EQ(std::string(links->Item(&first)->GetSubAddress()), "Sect1");
  EXPECT_EQ(std::string(links->Item(&first)->GetAddress()), "");
}

TEST_F(WordTest, AFontForALanguage) {
  NewDocument("text of a language");
  Select(0, 4);
  const _bstr_t own = Sel()->GetFont()->GetName();
  // Marked English: no font qualifies, the selection gets its font back.
  Sel()->PutLanguageID(1033);
  EXPECT_EQ(FindFontForLanguage(1041), "");
  EXPECT_EQ(Sel()->GetFont()->GetName(), own);
  // Marked with the wanted language: the first font that is not vertical.
  Select(0, 4);
  Sel()->PutLanguageID(1041);
  const VormString font = FindFontForLanguage(1041);
  EXPECT_FALSE(font.isEmpty());
  // Windows puts @ in front of the names of vertical fonts.
  EXPECT_EQ(font.indexOf('@'), -1);
  EXPECT_EQ(std::string(Sel()->GetFont()->GetName()), font.str()) << "the font found stays applied";
  // Not to be proofed counts for any language.
  Select(0, 4);
  Sel()->PutLanguageID(1024);
  EXPECT_FALSE(FindFontForLanguage(2052).isEmpty());
  // One character of the language in a mixed selection is found by the scan.
  Select(5, 7);
  // Both letters of the word become French (1036), then the second one Chinese (2052). The
  // selection has no single language now, so asking for its language as a whole cannot give 2052.
  Sel()->PutLanguageID(1036);
  Select(6, 7);
  Sel()->PutLanguageID(2052);
  Select(5, 7);
  EXPECT_FALSE(FindFontForLanguage(2052).isEmpty());
}

TEST_F(WordTest, SelectionFontsHiddenTextAndBorders) {
  _DocumentPtr doc = NewDocument("some text here");
  Select(0, 4);
  FontPtr font = GetSelectionFont();
  font->PutColor(0x0000FF);
  SetSelectionFont(font);
  EXPECT_EQ(Sel()->GetFont()->GetColor(), 0x0000FF);
  SetSelectionFontName("Courier New");
  EXPECT_EQ(std::string(Sel()->GetFont()->GetName()), "Courier New");
  // The reset drops the direct formatting: the colour goes from red back to -16777216, Word's
  // automatic colour.
  ResetSelectionFont();
  EXPECT_EQ(Sel()->GetFont()->GetSize(), 10.0f);
  EXPECT_EQ(Sel()->GetFont()->GetColor(), -16777216);
  // The 2 has to come back as -1, Word's true, so a value other than 0 and -1 also hides.
  SetSelectionHidden(2);
  EXPECT_EQ(GetSelectionHidden(), -1);
  SetSelectionHidden(false);
  EXPECT_EQ(GetSelectionHidden(), 0);
  // The outside border takes its line style from this option. The 3 tells it apart from a plain
  // single line, which is 1.
  app->GetOptions()->PutDefaultBorderLineStyle(3);
  SetSelectionOutsideBorder(true);
  EXPECT_EQ(Sel()->GetBorders()->GetOutsideLineStyle(), 3);
  SetSelectionOutsideBorder(false);
  EXPECT_EQ(Sel()->GetBorders()->GetOutsideLineStyle(), 0);
}

TEST_F(WordTest, ListIndentationKeepsHiddenParagraphsHidden) {
  _DocumentPtr doc = OpenBuilt([](vorm::word::Document& d) {
    d.insertText(vorm::word::Story::Main, 0, "first\rsecond\rthird");
  });
  // Put the paragraphs into a list, hide the second.
  Select(0, 19);
  Sel()->GetRange()->GetListFormat()->ListIndent();
  const LONG levelBefore = doc->GetContent()->GetListFormat()->GetListLevelNumber();
  // Hides the second paragraph together with its mark. The selection then shrinks to 8..10, while
  // the check below covers 6..12, so letters outside the selection must stay hidden too.
  Select(6, 13);
  Sel()->GetFont()->PutHidden(-1);
  Select(8, 10);
  IndentListKeepHidden();
  EXPECT_EQ(Selected(), At(8, 10));
  _variant_t s(6), e(12);
  EXPECT_NE(doc->Range(&s, &e)->GetFont()->GetHidden(), 0) << "the paragraph stays hidden";
  Select(0, 3);
  IndentListKeepHidden();
  _variant_t a(0), b(5);
  EXPECT_EQ(doc->Range(&a, &b)->GetFont()->GetHidden(), 0) << "a visible paragraph keeps its formatting";
  (void)levelBefore;
  RemoveParagraphNumbers();
  EXPECT_EQ(Sel()->GetRange()->GetListFormat()->GetListLevelNumber(), 0);
}
