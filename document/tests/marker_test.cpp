// Command markers: decoding mark texts, the keyword tables, reading and
// writing comment texts, and pairing start and end marks.
#include "document/commentcommands.h"
#include "document/marker.h"
#include "document/tests/document_support.h"
#include "document/wordoperation.h"

using namespace doctest;

namespace {

// Checks how a mark's text becomes a type and a side, how its comment text is read and written,
// and how marks are stepped through and paired. The decoding and keyword tests need no document;
// the rest build one and work from a cursor position. At reads the marker at a position, and
// PartnerOf searches on from it and turns position and status into one string, so that a table can
// hold successes and failures alike.
class MarkerTest : public DocumentTest {
 protected:
  VormWordMarker At(int position) {
    Select(position, position);
    VormStatus status;
    VormWordMarker marker = MarkerAtCursor(status);
    EXPECT_TRUE(status.isOk()) << position << " " << Describe(status);
    return marker;
  }
  // The position of the partner mark, or -1 with the status.
  std::string PartnerOf(int position) {
    VormWordMarker marker = At(position);
    VormStatus status;
    VormWordMarker partner = marker.findMatchingMarker(status);
    // A found partner gives just its position, such as "7"; a failed search gives "-1 16:M40338".
    return std::to_string(partner.position()) + (status.isOk() ? "" : " " + Describe(status));
  }
};

}  // namespace

// The side comes from a leading END even when the rest is no known keyword, so [ENDX1] has no type
// and is still an end. Letter case counts: [repeat1] has no type. Any other text is a start, down
// to a single bracket.
TEST(MarkerDecoding, TheMarkTextGivesTypeAndSide) {
  struct Case {
    const char* mark;
    int type, side;
  } cases[] = {
      {"[OPEN1]", MarkerOpen, MarkerStart},       {"[DISPLAY2]", MarkerDisplay, MarkerStart},
      {"[ENDDISP3]", MarkerDisplay, MarkerEnd},   {"[ENDMAST12]", MarkerMaster, MarkerEnd},
      {"[LINK4]", MarkerLink, MarkerStart},       {"[ENDLINK9]", MarkerLink, MarkerEnd},
      {"[LIMIT5]", MarkerLimit, MarkerStart},     {"[ENDLIM6]", MarkerLimit, MarkerEnd},
      {"[MASTER7]", MarkerMaster, MarkerStart},   {"[REPEAT3]", MarkerRepeat, MarkerStart},
      {"[ENDREP4]", MarkerRepeat, MarkerEnd},     {"[REPLY1]", MarkerRepeat, MarkerStart},  // three letters decide
      {"[repeat1]", MarkerNone, MarkerStart},     {"[ENDX1]", MarkerNone, MarkerEnd},
      {"[AB2]", MarkerNone, MarkerStart},         {"[S,L1]", MarkerNone, MarkerStart},
      {"[", MarkerNone, MarkerStart},
  };
  for (const Case& c : cases) {
    VormStatus status;
    // The position is kept as given and not looked up, so any number serves here.
    VormWordMarker marker(status, 17, c.mark);
    EXPECT_EQ(marker.type(), c.type) << c.mark;
    EXPECT_EQ(marker.side(), c.side) << c.mark;
    EXPECT_EQ(marker.position(), 17);
    EXPECT_EQ(marker.markText(), c.mark);
    EXPECT_TRUE(status.isOk());
  }
  VormWordMarker empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.position(), -1);
  EXPECT_EQ(empty.side(), MarkerNoSide);
  // A marker made from a position and a side alone stands for a plain selection and has no mark
  // behind it.
  VormWordMarker plain(4, MarkerEnd);
  EXPECT_EQ(plain.type(), MarkerSelection);
  EXPECT_EQ(plain.side(), MarkerEnd);
}

TEST(MarkerKeywords, StartAndEndKeywords) {
  // The place in these lists is the numeric type, so their order must follow the type values 0 to
  // 5. An OPEN has no end mark, and its end keyword is the error text.
  const char* starts[] = {"OPEN", "DISPLAY", "REPEAT", "MASTER", "LIMIT", "LINK"};
  const char* ends[] = {"Error: Marker type not found", "ENDDISP", "ENDREP", "ENDMAST", "ENDLIM", "ENDLINK"};
  for (int type = 0; type <= 5; ++type) {
    EXPECT_EQ(MarkerStartKeyword(type), starts[type]);
    EXPECT_EQ(MarkerEndKeyword(type), ends[type]);
  }
  // Numbers outside 0 to 5 get the error text for both sides; nothing is reported in another way.
  for (int type : {-1, 6, 7, 8}) {
    EXPECT_EQ(MarkerStartKeyword(type), "Error: Marker type not found");
    EXPECT_EQ(MarkerEndKeyword(type), "Error: Marker type not found");
  }
}

TEST_F(MarkerTest, StartsPairWithTheirEndsByKeywordAndText) {
  // Positions count one for a mark and one for a letter. In the nested document x is 0, the outer
  // REPEAT 1, the inner 3, its ENDREP 5 and the outer ENDREP 7. From 1, the mark at 5 has the
  // right keyword but the text R:inner, so the search goes on to 7.
  struct Case {
    const char* document;
    int from;
    const char* partner;
  } cases[] = {
      // Nested regions: the outer start skips the inner end.
      {"x<REPEAT|R:outer>a<REPEAT|R:inner>b<ENDREP|R:inner>c<ENDREP|R:outer>y", 1, "7"},
      {"x<REPEAT|R:outer>a<REPEAT|R:inner>b<ENDREP|R:inner>c<ENDREP|R:outer>y", 3, "5"},
      {"x<REPEAT|R:outer>a<REPEAT|R:inner>b<ENDREP|R:inner>c<ENDREP|R:outer>y", 7, "1"},
      {"x<REPEAT|R:outer>a<REPEAT|R:inner>b<ENDREP|R:inner>c<ENDREP|R:outer>y", 5, "3"},
      // Consecutive regions with identical texts pair in order.
      {"<REPEAT|R:s>a<ENDREP|R:s>b<REPEAT|R:s>c<ENDREP|R:s>", 0, "2"},
      {"<REPEAT|R:s>a<ENDREP|R:s>b<REPEAT|R:s>c<ENDREP|R:s>", 4, "6"},
      {"<REPEAT|R:s>a<ENDREP|R:s>b<REPEAT|R:s>c<ENDREP|R:s>", 6, "4"},
      {"<REPEAT|R:s>a<ENDREP|R:s>b<REPEAT|R:s>c<ENDREP|R:s>", 2, "0"},
      // Reviewer comments are passed over.
      {"<LIMIT|S:a><AB|a note>x<ENDLIM|S:a>", 0, "3"},
      {"<LIMIT|S:a>x<AB|a note><ENDLIM|S:a>", 3, "0"},
      // A DISPLAY takes the first ENDDISP whatever its text.
      {"<DISPLAY|F:v>val<ENDDISP|F:w><ENDDISP|F:v>", 0, "4"},
      // The backward search also stops at ENDLINK ("LINK" stands in it) but
      // takes only a mark of equal text.
      {"<LINK|L:1>a<ENDLINK|L:2>b<ENDLINK|L:1>", 4, "0"},
      {"<MASTER|M:m><REPEAT|R:m>x<ENDREP|R:m><ENDMAST|M:m>", 0, "4"},
      // No partner.
      {"<REPEAT|R:a>x<ENDREP|R:b>", 0, "-1 16:M40338"},
      {"x<ENDREP|R:a>", 1, "-1 16:M40338"},
      {"<OPEN|C:a>x", 0, "-1 16:M40338"},
  };
  for (const Case& c : cases) {
    Build(c.document);
    // Opened after the document is built and closed at the end of the pass, before the next one is
    // built.
    WordOperation operation;
    EXPECT_EQ(PartnerOf(c.from), c.partner) << c.document << " from " << c.from;
  }
}

TEST_F(MarkerTest, TextsAreReadOnceAndWrittenThroughTheComment) {
  Build("ab<REPEAT|R:first>cd<ENDREP|R:first>");
  WordOperation operation;
  VormStatus status;
  VormWordMarker marker = At(2);
  EXPECT_EQ(marker.markText(), "[REPEAT1]");
  EXPECT_EQ(marker.text(status), "R:first");
  EXPECT_EQ(Selected(), std::make_pair(2L, 2L)) << "the cursor stays at the mark";

  // Just the comment of this mark is written. The ENDREP keeps R:first, so whoever renames a
  // command has to write both marks, or text matching no longer pairs them.
  marker.setText(status, "R:second");
  EXPECT_EQ(Comments(), "[REPEAT1]=R:second [ENDREP2]=R:first");
  EXPECT_EQ(marker.text(status), "R:first") << "the kept text is not refreshed";
  // An empty text is not written: the comment keeps R:second.
  marker.setText(status, "");
  EXPECT_EQ(Comments(), "[REPEAT1]=R:second [ENDREP2]=R:first");

  // A marker without a mark has no comment to read and gives an empty text, with no failure.
  VormWordMarker plain(2, MarkerStart);
  EXPECT_EQ(plain.text(status), "");
  VormWordMarker none;
  // An empty marker is refused with a message of its own, different from that of a search that
  // finds no partner.
  EXPECT_EQ(none.findMatchingMarker(status).position(), -1);
  EXPECT_EQ(Describe(status), "16:M40368");
}

TEST_F(MarkerTest, SteppingBackwardsAndForwards) {
  // Positions: OPEN 1, DISPLAY 3, ENDDISP 5, d 6.
  Build("a<OPEN|C:o>b<DISPLAY|F:f>c<ENDDISP|F:f>d");
  WordOperation operation;
  VormStatus status;
  VormWordMarker marker = At(5);
  // The marker itself moves, from 5 to 3 to 1. Stepping back from the first mark returns false and
  // empties the marker while the status stays good.
  EXPECT_TRUE(marker.stepBack(status));
  EXPECT_EQ(marker.position(), 3);
  EXPECT_EQ(marker.markText(), "[DISPLAY2]");
  EXPECT_TRUE(marker.stepBack(status));
  EXPECT_EQ(marker.markText(), "[OPEN1]");
  EXPECT_FALSE(marker.stepBack(status));
  EXPECT_TRUE(marker.isEmpty());
  EXPECT_TRUE(status.isOk());

  Select(0, 0);
  // Repeated calls give the marks in turn because each one leaves the cursor where the next search
  // goes on. Running out is a failure here, unlike in stepBack.
  EXPECT_EQ(NextMarkerFromCursor(status).markText(), "[OPEN1]");
  EXPECT_EQ(NextMarkerFromCursor(status).markText(), "[DISPLAY2]");
  EXPECT_EQ(NextMarkerFromCursor(status).markText(), "[ENDDISP3]");
  EXPECT_TRUE(NextMarkerFromCursor(status).isEmpty());
  EXPECT_EQ(Describe(status), "1:M40366");
  Select(0, 0);
  EXPECT_TRUE(PreviousMarkerFromCursor(status).isEmpty());
  EXPECT_EQ(Describe(status), "1:M40366");
  // Position 6 is the letter d, so there is no mark at the cursor.
  Select(6, 6);
  EXPECT_TRUE(MarkerAtCursor(status).isEmpty());
  EXPECT_EQ(Describe(status), "1:M40364");
}
