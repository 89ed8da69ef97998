// Position rules of the story: what each edit does to comment marks, fields,
// pictures, cell and row marks, and to the numbering of comments.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/testsupport/test_text.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"

using namespace vorm::word;
using vorm::testing::ShowText;

namespace {

// Range text with its control characters made readable.
std::string Main(const Document& d, bool codes = false) {
  TextOptions o;
  o.showFieldCodes = codes;
  return ShowText(d.text(Story::Main, 0, d.length(Story::Main), o));
}

std::string Comments(const Document& d) { return ShowText(d.text(Story::Comments, 0, d.length(Story::Comments))); }

std::vector<std::string> Marks(const Document& d) {
  std::vector<std::string> m;
  for (int i = 1; i <= d.commentCount(); ++i) m.push_back(d.comment(d.commentAt(i)).markText);
  return m;
}

std::string Data(const std::string& name) { return std::string(VORM_WORD_TEST_DATA) + "/" + name; }

}  // namespace

TEST(WordPositions, EmptyDocumentHasOneParagraphMark) {
  auto d = Document::New();
  EXPECT_EQ(d->length(Story::Main), 1);
  EXPECT_EQ(Main(*d), "/");
  EXPECT_EQ(d->length(Story::Comments), 0);
}

TEST(WordPositions, TextInsertionCountsParagraphsAndBreaks) {
  auto d = Document::New();
  EXPECT_EQ(d->insertText(Story::Main, 0, "one\r\ntwo\nthree\vfour\ffive"), 23);
  EXPECT_EQ(Main(*d), "one/two/three{L}four\ffive/");
  EXPECT_EQ(d->paragraphRange(Story::Main, 5), std::make_pair(4, 8));
  d->deleteRange(Story::Main, 3, 4);  // join the first two paragraphs
  EXPECT_EQ(Main(*d), "onetwo/three{L}four\ffive/");
  d->deleteRange(Story::Main, 0, d->length(Story::Main));  // the final mark stays
  EXPECT_EQ(Main(*d), "/");
}

TEST(WordPositions, CommentMarksAndTheirNumbering) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "Hello world");
  const ObjectId first = d->addComment(0, 5, "first", "Ann", "REPEAT");
  EXPECT_EQ(Main(*d), "Hello{C} world/");
  CommentInfo c = d->comment(first);
  EXPECT_EQ(c.reference, 5);
  EXPECT_EQ(c.scopeStart, 0);
  EXPECT_EQ(c.scopeEnd, 5);
  EXPECT_EQ(c.markText, "[REPEAT1]");

  // A new comment where a mark already stands goes before that mark.
  const ObjectId second = d->addComment(5, 5, "second", "Ann", "ENDREP");
  EXPECT_EQ(d->comment(second).reference, 5);
  EXPECT_EQ(d->comment(first).reference, 6);
  EXPECT_EQ(Marks(*d), (std::vector<std::string>{"[ENDREP1]", "[REPEAT2]"}));
  EXPECT_EQ(Comments(*d), "{C}second/{C}first/");
  CommentInfo s = d->comment(second);
  EXPECT_EQ(d->text(Story::Comments, s.textStart, s.textEnd), "second");

  // Text before the marks moves them; text between them moves only the later one.
  d->insertText(Story::Main, 0, ">>");
  d->insertText(Story::Main, 8, "_");
  EXPECT_EQ(Main(*d), ">>Hello{C}_{C} world/");
  EXPECT_EQ(d->comment(second).reference, 7);
  EXPECT_EQ(d->comment(first).reference, 9);
  EXPECT_EQ(d->commentsIn(0, 8), std::vector<ObjectId>{second});

  // Deleting the mark deletes the comment, its text, and renumbers the rest.
  d->deleteRange(Story::Main, 7, 8);
  EXPECT_EQ(d->commentCount(), 1);
  EXPECT_THROW(d->comment(second), WordError);
  EXPECT_EQ(Marks(*d), std::vector<std::string>{"[REPEAT1]"});
  EXPECT_EQ(Comments(*d), "{C}first/");

  // Deleting a range that holds the mark deletes it too.
  d->deleteRange(Story::Main, 0, 9);
  EXPECT_EQ(d->commentCount(), 0);
  EXPECT_EQ(Comments(*d), "");
}

TEST(WordPositions, CommentNumberingFollowsMarksThroughInsertsAndDeletes) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "abcdefgh");
  for (int i = 0; i < 4; ++i) d->addComment(2 * i + i, 2 * i + i, "c" + std::to_string(i), "A", "K" + std::to_string(i));
  EXPECT_EQ(Main(*d), "{C}ab{C}cd{C}ef{C}gh/");
  EXPECT_EQ(Marks(*d), (std::vector<std::string>{"[K01]", "[K12]", "[K23]", "[K34]"}));
  d->deleteComment(d->commentAt(2));
  EXPECT_EQ(Marks(*d), (std::vector<std::string>{"[K01]", "[K22]", "[K33]"}));
  d->addComment(0, 0, "new", "A", "N");
  EXPECT_EQ(Marks(*d), (std::vector<std::string>{"[N1]", "[K02]", "[K23]", "[K34]"}));
  EXPECT_EQ(Comments(*d), "{C}new/{C}c0/{C}c2/{C}c3/");
}

TEST(WordPositions, FieldsKeepTheirPositionsWhetherCodesOrResultsShow) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "ab");
  const ObjectId f = d->addField(Story::Main, 1, 1, " SEQ x ", "1");
  EXPECT_EQ(d->length(Story::Main), 14);
  EXPECT_EQ(Main(*d), "a1b/");
  EXPECT_EQ(Main(*d, true), "a{ SEQ x }b/");
  FieldInfo info = d->field(f);
  EXPECT_EQ(info.type, 12);
  EXPECT_EQ(info.code, " SEQ x ");
  EXPECT_EQ(info.result, "1");
  EXPECT_EQ(info.start, 1);
  EXPECT_EQ(info.end, 12);
  struct Case {
    int32_t pos;
    bool inField;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{10, true}, Case{11, true}, Case{12, false},
                        Case{13, false}}) {
    EXPECT_EQ(d->fieldContaining(Story::Main, c.pos), c.inField ? f : 0) << c.pos;
  }
  // A field inside another's result is the innermost at its positions.
  const ObjectId inner = d->addField(Story::Main, 10, 10, " PAGE ", "7");
  EXPECT_EQ(d->fieldContaining(Story::Main, 12), inner);
  EXPECT_EQ(d->fieldContaining(Story::Main, 10), inner);
  EXPECT_EQ(d->fieldContaining(Story::Main, 9), f);
  EXPECT_EQ(Main(*d), "a71b/");
  EXPECT_EQ(d->fieldCount(Story::Main), 2);
  EXPECT_EQ(d->fieldAt(Story::Main, 2), inner);
  // Deleting one field character deletes the whole field, nested ones included.
  d->deleteRange(Story::Main, 1, 2);
  EXPECT_EQ(Main(*d), "ab/");
  EXPECT_EQ(d->fieldCount(Story::Main), 0);
}

TEST(WordPositions, FieldResultAndCodeCanBeRewritten) {
  auto d = Document::New();
  const ObjectId f = d->addField(Story::Main, 0, 0, " COMMENTS  [REPEAT3]", "[REPEAT3]");
  d->setFieldResult(f, "done");
  d->setFieldCode(f, " DATE ");
  EXPECT_EQ(Main(*d, true), "{ DATE }/");
  EXPECT_EQ(Main(*d), "done/");
  EXPECT_EQ(d->field(f).type, 31);
  d->unlinkField(f);
  EXPECT_EQ(Main(*d, true), "done/");
}

TEST(WordPositions, PicturesAreOneCharacterAndLinkedOnesStandInAField) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "xy");
  const ObjectId embedded = d->addPicture(Story::Main, 1, Data("red-96x48.png"), false, true);
  EXPECT_EQ(Main(*d), "x{P}y/");
  PictureInfo p = d->picture(embedded);
  EXPECT_EQ(p.position, 1);
  EXPECT_NEAR(p.width, 72.0f, 0.05f);  // 96 pixels at 96 dpi
  EXPECT_NEAR(p.height, 36.0f, 0.05f);
  EXPECT_EQ(p.field, 0u);

  const ObjectId linked = d->addPicture(Story::Main, 0, Data("red-96x48.png"), true, false);
  EXPECT_EQ(d->pictureCount(Story::Main), 2);
  PictureInfo l = d->picture(linked);
  EXPECT_TRUE(l.linked);
  EXPECT_FALSE(l.savedWithDocument);
  ASSERT_NE(l.field, 0u);
  EXPECT_EQ(d->field(l.field).type, 67);
  EXPECT_EQ(Main(*d), "{P}x{P}y/");
  EXPECT_EQ(d->picture(embedded).position, d->field(l.field).end + 1);

  // Embedding breaks the link: the field goes, the picture stays.
  d->embedPicture(linked);
  l = d->picture(linked);
  EXPECT_FALSE(l.linked);
  EXPECT_TRUE(l.savedWithDocument);
  EXPECT_EQ(l.position, 0);
  EXPECT_EQ(Main(*d, true), "{P}x{P}y/");
  EXPECT_EQ(d->picturesIn(Story::Main, 1, 4), std::vector<ObjectId>{embedded});

  d->setPictureSize(embedded, 144, 0);
  d->setPictureCrop(embedded, 7.2f, 0, 0, 3.6f);
  p = d->picture(embedded);
  EXPECT_FLOAT_EQ(p.width, 144.0f);
  EXPECT_NEAR(p.height, 36.0f, 0.05f);
  EXPECT_NEAR(p.cropLeft, 7.2f, 0.01f);
  EXPECT_NEAR(p.cropBottom, 3.6f, 0.01f);
  d->deleteRange(Story::Main, 2, 3);
  EXPECT_THROW(d->picture(embedded), WordError);
}

TEST(WordPositions, CellAndRowMarks) {
  auto d = Document::New();
  const ObjectId t = d->addTable(Story::Main, 0, 2, 2);
  EXPECT_EQ(Main(*d), "#####" "#/");
  TableInfo info = d->table(t);
  EXPECT_EQ(info.start, 0);
  EXPECT_EQ(info.end, 6);
  EXPECT_EQ(info.rows, 2);
  EXPECT_EQ(info.columns, 2);
  struct Case {
    int32_t pos, row, column;
    bool rowEnd;
  };
  for (const Case& c : {Case{0, 1, 1, false}, Case{1, 1, 2, false}, Case{2, 1, 3, true}, Case{3, 2, 1, false},
                        Case{5, 2, 3, true}}) {
    CellInfo ci = d->cellAt(Story::Main, c.pos);
    EXPECT_EQ(ci.row, c.row) << c.pos;
    EXPECT_EQ(ci.column, c.column) << c.pos;
    EXPECT_EQ(ci.atRowEnd, c.rowEnd) << c.pos;
  }
  EXPECT_EQ(d->tableContaining(Story::Main, 6), 0u);
  EXPECT_THROW(d->cellAt(Story::Main, 6), WordError);
  EXPECT_THROW(d->insertText(Story::Main, 2, "x"), WordError);  // an end-of-row mark

  d->insertText(Story::Main, d->cell(t, 2, 2).start, "x");
  d->insertText(Story::Main, d->cell(t, 1, 1).start, "ab\rc");
  EXPECT_EQ(Main(*d), "ab/c###" "#x##/");
  CellInfo c22 = d->cell(t, 2, 2);
  EXPECT_EQ(d->text(Story::Main, c22.start, c22.end), "x");
  EXPECT_EQ(d->cellAt(Story::Main, 2).column, 1);  // a paragraph mark inside the cell

  d->addRow(t, 3, 2);
  d->addRow(t, 1, 1);
  EXPECT_EQ(d->table(t).rows, 4);
  EXPECT_EQ(Main(*d), "###ab/c###" "#x###" "##/");
  EXPECT_EQ(d->cellAt(Story::Main, d->cell(t, 4, 1).start).row, 4);

  // Whole rows go; rows covered in part only lose the text of their cells.
  CellInfo r1 = d->cell(t, 1, 1);
  d->deleteRange(Story::Main, r1.rowStart, r1.rowEnd);
  EXPECT_EQ(d->table(t).rows, 3);
  d->deleteRange(Story::Main, d->cell(t, 1, 1).start + 1, d->cell(t, 2, 2).end);
  EXPECT_EQ(d->table(t).rows, 3);
  EXPECT_EQ(Main(*d), "a###" "######/");
  // Deleting the whole table leaves the paragraph after it.
  info = d->table(t);
  d->deleteRange(Story::Main, info.start, info.end);
  EXPECT_EQ(Main(*d), "/");
  EXPECT_THROW(d->table(t), WordError);
}

TEST(WordPositions, NestedTablesKnowTheirDepth) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "x");
  const ObjectId outer = d->addTable(Story::Main, 0, 2, 2);
  const ObjectId inner = d->addTable(Story::Main, d->cell(outer, 2, 1).start, 1, 1);
  const ObjectId after = d->addTable(Story::Main, d->length(Story::Main) - 1, 1, 1);
  EXPECT_EQ(d->table(outer).nesting, 1);
  EXPECT_EQ(d->table(inner).nesting, 2);
  EXPECT_EQ(d->table(after).nesting, 1);
  EXPECT_EQ(d->tableContaining(Story::Main, d->cell(inner, 1, 1).start), inner);
  EXPECT_EQ(d->tableContaining(Story::Main, d->cell(outer, 2, 2).start), outer);
}

TEST(WordPositions, TextBeforeATableKeepsItsParagraphMark) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "before\r");
  const ObjectId t = d->addTable(Story::Main, 7, 1, 1);
  EXPECT_EQ(Main(*d), "before/##/");
  // Deleting from inside the paragraph into the table keeps a mark before the table.
  d->deleteRange(Story::Main, 3, 8);
  EXPECT_EQ(Main(*d), "bef/##/");
  EXPECT_EQ(d->table(t).rows, 1);
}

// Edits at the edges of tables and of the story keep the model sound (each
// checked, saved and read back): what stays of a deletion goes back before
// the anchors at its end, tables are parted by a paragraph, anchors may stand
// after a row's last cell, and edits the structure cannot take are refused.
TEST(WordPositions, EditsAtTheEdgesOfTablesKeepTheStructure) {
  struct Case {
    const char* what;
    std::function<void(Document&)> edit;
    const char* text;  // "" when the edit is refused
  };
  // "a/" then a table of two rows of two cells at 2 (row marks at 4 and 7), then "z/".
  const std::vector<Case> cases = {
      {"the last row's end mark deleted alone", [](Document& d) { d.deleteRange(Story::Main, 7, 8); }, "a/######z/"},
      {"a table added where another ends", [](Document& d) { d.addTable(Story::Main, 8, 1, 1); }, "a/######/##z/"},
      {"the paragraph between two tables deleted",
       [](Document& d) {
         d.addTable(Story::Main, 8, 1, 1);
         d.deleteRange(Story::Main, 8, 9);
       },
       "a/######/##z/"},
      {"a table at an end-of-row mark", [](Document& d) { d.addTable(Story::Main, 4, 1, 1); }, ""},
      {"a bookmark that ends before a row mark", [](Document& d) { d.addBookmark("cells", Story::Main, 2, 4); },
       "a/######z/"},
      {"a bookmark between the last row and the table's end",
       [](Document& d) { d.addBookmark("rows", Story::Main, 5, 8); }, "a/######z/"},
      {"a comment over the final paragraph mark", [](Document& d) { d.addComment(8, 10, "c", "A", "a"); },
       "a/######z{C}/"},
      {"a hyperlink over the final paragraph mark", [](Document& d) { d.addHyperlink(8, 10, "http://x/", ""); },
       "a/######z/"},
      {"a hyperlink from one cell into another", [](Document& d) { d.addHyperlink(2, 6, "http://x/", ""); }, ""},
      {"a hyperlink from before a table into it", [](Document& d) { d.addHyperlink(0, 3, "http://x/", ""); }, ""},
      {"an empty copy pasted at a row's start, the row then deleted",
       [](Document& d) {
         d.insertText(Story::Main, 0, "bc");
         EXPECT_EQ(d.insertFragment(Story::Main, 7, d.copy(Story::Main, 1, 1)), 0);
         d.deleteRow(d.tableContaining(Story::Main, 7), 2);
       },
       "bca/###z/"},
      {"a paste of anchors the document has already",
       [](Document& d) {
         d.addBookmark("empty", Story::Main, 1, 1);
         EXPECT_EQ(d.insertFragment(Story::Main, 0, d.copy(Story::Main, 1, 1)), 0);
       },
       "a/######z/"},
  };
  const std::string folder = vorm::testing::NewFolder("edges");
  for (const Case& c : cases) {
    auto d = Document::New();
    d->insertText(Story::Main, 0, "a\rz");
    d->addTable(Story::Main, 2, 2, 2);
    if (*c.text) {
      c.edit(*d);
      EXPECT_EQ(Main(*d), c.text) << c.what;
    } else {
      try {
        c.edit(*d);
        ADD_FAILURE() << c.what << ": made";
      } catch (const WordError& e) {
        EXPECT_EQ(e.kind(), WordError::Kind::InvalidOperation) << c.what;
      }
    }
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    d->saveAs(folder + "/edge.docx");
    auto back = Document::Open(folder + "/edge.docx");
    EXPECT_EQ(Main(*back), Main(*d)) << c.what;
    EXPECT_EQ(ModelFaults(*back), "") << c.what;
  }
}

TEST(WordPositions, BookmarksAndHyperlinksMoveWithEdits) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "Hello world");
  d->addBookmark("Greeting", Story::Main, 0, 5);
  d->insertText(Story::Main, 0, "Say: ");
  BookmarkInfo b = d->bookmark("greeting");
  EXPECT_EQ(b.start, 0);  // text typed at a bookmark's start joins it
  EXPECT_EQ(b.end, 10);
  d->insertText(Story::Main, 10, "!");  // at its end: outside
  EXPECT_EQ(d->bookmark("Greeting").end, 10);
  d->deleteRange(Story::Main, 6, 8);
  EXPECT_EQ(d->bookmark("Greeting").end, 8);
  EXPECT_THROW(d->addBookmark("two words", Story::Main, 0, 0), WordError);

  const ObjectId link = d->addHyperlink(10, 15, "http://example.com/", "part");
  EXPECT_EQ(Main(*d), "Say: Hlo! world/");
  FieldInfo f = d->field(link);
  EXPECT_EQ(f.type, 88);
  EXPECT_EQ(f.result, "world");
  EXPECT_EQ(f.code, " HYPERLINK \"http://example.com/\" \\l \"part\" ");
  d->insertText(Story::Main, 0, "X");
  EXPECT_EQ(d->field(link).start, 11);
  d->deleteBookmark("Greeting");
  EXPECT_FALSE(d->bookmarkExists("Greeting"));
}

// A document that holds the text it is made from in front of itself
// ("Front" up to the boundary, the rest behind): a bookmark of the front
// goes to the first copy of it pasted at or after the boundary; elsewhere a
// paste leaves its copy without a name the document holds already.
TEST(WordPositions, TheFrontPartHandsItsBookmarksToTheirFirstCopyBehindIt) {
  struct Case {
    const char* what;
    int32_t boundary;              // -1: none
    std::vector<int32_t> pastes;   // where each copy of "mark" goes, in turn
    int32_t start;                 // where the bookmark stands then
  } cases[] = {
      {"no front part: the copies go without it", -1, {12, 16}, 6},
      {"a copy behind the front takes it", 12, {12}, 12},
      {"only the first copy behind the front", 12, {12, 16}, 12},
      {"a copy inside the front leaves it", 12, {0}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Document::New();
    d->insertText(Story::Main, 0, "Front mark |rest");  // "mark" at 6, the boundary at 12
    d->addBookmark("Mark", Story::Main, 6, 10);
    d->handOnBookmarksBefore(c.boundary);
    int32_t shift = 0;
    for (int32_t at : c.pastes) {
      // A paste before the bookmark moves it; each copy is taken where
      // "mark" of the front now stands.
      const FragmentPtr copy = d->copy(Story::Main, 6 + shift, 10 + shift);
      EXPECT_EQ(d->insertFragment(Story::Main, at, copy), 4);
      if (at <= 6 + shift) shift += 4;
    }
    ASSERT_TRUE(d->bookmarkExists("mark"));
    EXPECT_EQ(d->bookmark("Mark").start, c.start);
    EXPECT_EQ(d->bookmark("Mark").end, c.start + 4);
    EXPECT_EQ(d->bookmarks().size(), 1u);
  }
}

TEST(WordPositions, HiddenTextKeepsItsPositions) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "shown hidden shown");
  CharacterFormat hide;
  hide.hidden = true;
  d->applyCharacterFormat(Story::Main, 6, 12, hide);
  EXPECT_EQ(d->length(Story::Main), 19);
  TextOptions visibleOnly;
  visibleOnly.includeHidden = false;
  EXPECT_EQ(d->text(Story::Main, 0, 18, visibleOnly), "shown  shown");
  EXPECT_EQ(d->characterFormat(Story::Main, 6, 12).hidden, true);
  EXPECT_FALSE(d->characterFormat(Story::Main, 0, 12).hidden.has_value());  // mixed
  EXPECT_EQ(d->characterFormat(Story::Main, 0, 5).hidden, false);
}

// Hidden comes from the run, its character style or its paragraph's style;
// the flag alone reads what the whole format reads.
TEST(WordPositions, HiddenFlagFollowsRunsStylesAndParagraphs) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "plain hidden\rsecret shown\rghost text");
  CharacterFormat hide, show, ghost;
  hide.hidden = true;
  show.hidden = false;
  ghost.style = "Ghost";
  d->setStyleCharacterFormat("Ghost", hide, "Ghost", "character");
  d->setStyleCharacterFormat("Secret", hide, "Secret", "paragraph");
  d->applyCharacterFormat(Story::Main, 6, 12, hide);
  ParagraphFormat secret;
  secret.style = "Secret";
  d->applyParagraphFormat(Story::Main, 13, 13, secret);
  d->applyCharacterFormat(Story::Main, 20, 25, show);
  d->applyCharacterFormat(Story::Main, 26, 31, ghost);
  const ObjectId note = d->addComment(26, 36, "note", "Ann", "REPEAT");
  ASSERT_EQ(Main(*d), "plain hidden/secret shown/ghost text{C}/");
  const auto [textStart, textEnd] = d->commentText(note);

  struct Case {
    Story story;
    int32_t start, end;
    std::optional<bool> hidden;
    const char* what;
  };
  const Case cases[] = {
      {Story::Main, 6, 12, true, "hidden directly"},
      {Story::Main, 0, 5, false, "plain"},
      {Story::Main, 0, 12, std::nullopt, "mixed"},
      {Story::Main, 6, 13, std::nullopt, "hidden text and a plain paragraph mark"},
      {Story::Main, 13, 19, true, "hidden by the paragraph's style"},
      {Story::Main, 20, 25, false, "shown directly in a hidden paragraph"},
      {Story::Main, 13, 25, std::nullopt, "a hidden paragraph with shown text"},
      {Story::Main, 25, 26, true, "the mark of the hidden paragraph"},
      {Story::Main, 26, 31, true, "hidden by a character style"},
      {Story::Main, 31, 36, false, "after the character style"},
      {Story::Main, 36, 37, false, "a comment mark after plain text"},
      {Story::Main, 8, 8, true, "an insertion point in hidden text"},
      {Story::Main, 3, 3, false, "an insertion point in plain text"},
      {Story::Comments, textStart, textEnd, false, "a comment's text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d->characterHidden(c.story, c.start, c.end), c.hidden) << c.what;
    EXPECT_EQ(d->characterFormat(c.story, c.start, c.end).hidden, c.hidden) << c.what;
  }

  // Styles are read as they stand now.
  d->setStyleCharacterFormat("Ghost", show);
  d->setStyleCharacterFormat("Secret", show);
  EXPECT_EQ(d->characterHidden(Story::Main, 26, 31), false);
  EXPECT_EQ(d->characterHidden(Story::Main, 13, 19), false);
  EXPECT_EQ(d->characterHidden(Story::Main, 6, 12), true);

  // A row's end mark belongs to no paragraph and counts for nothing.
  auto t = Document::New();
  t->addTable(Story::Main, 0, 1, 2);
  ASSERT_EQ(Main(*t), "###/");
  t->applyCharacterFormat(Story::Main, 0, 2, hide);
  EXPECT_EQ(t->characterHidden(Story::Main, 0, 3), true);
  EXPECT_EQ(t->characterFormat(Story::Main, 0, 3).hidden, true);

  EXPECT_THROW(d->characterHidden(Story::Main, 30, 99), WordError);
  EXPECT_THROW(d->characterHidden(Story::Main, 5, 4), WordError);
}

// A comment's reference alone: where comment() says its mark stands, through
// edits before, between and after the marks, in the other story, and deletes.
TEST(WordPositions, CommentReferenceFollowsItsMark) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "one two three");
  const ObjectId a = d->addComment(0, 3, "a", "Ann", "REPEAT");
  const ObjectId b = d->addComment(5, 8, "b", "Ann", "ENDREP");
  const ObjectId c = d->addComment(10, 15, "c", "Ann", "OPEN");
  ASSERT_EQ(Main(*d), "one{C} two{C} three{C}/");
  struct Step {
    std::function<void()> edit;
    std::vector<int32_t> references;  // of a, b, c; -1 for a comment gone
    const char* what;
  };
  const Step steps[] = {
      {[] {}, {3, 8, 15}, "as added"},
      {[&] { d->insertText(Story::Main, 0, ">>"); }, {5, 10, 17}, "text before every mark"},
      {[&] { d->insertText(Story::Main, 7, "__"); }, {5, 12, 19}, "text between the marks"},
      {[&] { d->insertText(Story::Main, 20, "!"); }, {5, 12, 19}, "text after the marks"},
      {[&] { d->insertText(Story::Comments, d->commentText(a).first, "note "); }, {5, 12, 19},
       "text in the comments story"},
      {[&] { d->deleteRange(Story::Main, 0, 2); }, {3, 10, 17}, "a delete before the marks"},
      {[&] { d->deleteComment(b); }, {3, -1, 16}, "a comment deleted"},
      {[&] { d->deleteRange(Story::Main, 0, 4); }, {-1, -1, 12}, "a delete that takes a mark"},
  };
  const ObjectId ids[] = {a, b, c};
  for (const Step& step : steps) {
    step.edit();
    for (size_t i = 0; i < 3; ++i) {
      if (step.references[i] < 0) {
        EXPECT_THROW(d->commentReference(ids[i]), WordError) << step.what << ", comment " << i;
        continue;
      }
      EXPECT_EQ(d->commentReference(ids[i]), step.references[i]) << step.what << ", comment " << i;
      EXPECT_EQ(d->comment(ids[i]).reference, step.references[i]) << step.what << ", comment " << i;
    }
  }
}

// Stepping through the comments: each step gives what comment() and
// commentAt() give (the text's extent, the comment after it) and the first
// character as range text reads it, through edits between the steps.
TEST(WordPositions, CommentStepsFollowTheCommentsThroughEdits) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "one two three four");
  d->addComment(0, 3, "Rlink", "Ann", "REPEAT");
  d->addComment(4, 7, "Qquery", "Ann", "REPEAT");
  d->addComment(8, 13, "hidden", "Ann", "REPEAT");
  CharacterFormat hide, bold;
  hide.hidden = true;
  bold.bold = true;
  d->applyCharacterFormat(Story::Comments, d->commentText(d->commentAt(3)).first,
                          d->commentText(d->commentAt(3)).first + 1, hide);
  struct Step {
    std::function<void()> edit;
    std::u32string firsts;  // each comment's first character as read with hidden text shown, in order
    const char* what;
  };
  const auto textOf = [&](int32_t index) { return d->commentText(d->commentAt(index)); };
  const Step steps[] = {
      {[] {}, U"RQh", "as added"},
      {[&] { d->addComment(0, 0, "Xfirst", "Ann", "NOTE"); }, U"XRQh", "a comment added before the others"},
      {[&] { d->addComment(18, 18, "", "Ann", "NOTE"); }, std::u32string(U"XRQh") + char32_t(0), "an empty one at the end"},
      {[&] { d->insertText(Story::Comments, textOf(2).first, "Q"); }, std::u32string(U"XQQh") + char32_t(0),
       "a letter put before a text's first"},
      {[&] { d->deleteComment(d->commentAt(1)); }, std::u32string(U"QQh") + char32_t(0), "the first comment deleted"},
      {[&] { d->addField(Story::Comments, textOf(2).first, textOf(2).first, "QUOTE x", "x"); },
       std::u32string(U"Q") + char32_t(0) + U"h" + char32_t(0), "a field at a text's start"},
      {[&] {
         // Every other letter bold: a text of more pieces than are walked one by one.
         const auto [start, end] = textOf(1);
         d->insertText(Story::Comments, end, std::string(40, 'z'));
         for (int32_t p = start + 1; p < end + 40; p += 2) d->applyCharacterFormat(Story::Comments, p, p + 1, bold);
       },
       std::u32string(U"Q") + char32_t(0) + U"h" + char32_t(0), "a text of many pieces"},
      {[&] { d->deleteComment(d->commentAt(4)); }, std::u32string(U"Q") + char32_t(0) + U"h", "the last comment deleted"},
  };
  for (const Step& step : steps) {
    step.edit();
    const int32_t count = d->commentCount();
    ASSERT_EQ(count, static_cast<int32_t>(step.firsts.size())) << step.what;
    for (int32_t i = 1; i <= count; ++i) {
      const ObjectId id = d->commentAt(i);
      const CommentInfo info = d->comment(id);
      for (const bool shown : {true, false}) {
        TextOptions options;
        options.includeHidden = shown;
        const CommentStep at = d->commentStep(id, options);
        EXPECT_EQ(at.textStart, info.textStart) << step.what << ", comment " << i;
        EXPECT_EQ(at.textEnd, info.textEnd) << step.what << ", comment " << i;
        EXPECT_EQ(at.next, i < count ? d->commentAt(i + 1) : 0) << step.what << ", comment " << i;
        // Hidden text left out: the hidden first letter takes a reading of the text.
        const char32_t first = step.firsts[static_cast<size_t>(i - 1)];
        EXPECT_EQ(at.first, shown || first != U'h' ? first : 0) << step.what << ", comment " << i;
      }
    }
  }
  EXPECT_THROW(d->commentStep(999, TextOptions{}), WordError);
}

TEST(WordPositions, CopiedRangesCarryCommentsFieldsAndRows) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "head tail");
  d->addComment(0, 4, "cmd", "Ann", "REPEAT");
  d->addField(Story::Main, 5, 5, " SEQ n ", "1");
  const int32_t end = d->length(Story::Main) - 1;
  // [head{C}{ SEQ n }] copied to the end: a second comment and field.
  FragmentPtr f = d->copy(Story::Main, 0, 16);
  EXPECT_EQ(f->length(), 16);
  EXPECT_EQ(d->insertFragment(Story::Main, end, f), 16);
  EXPECT_EQ(Main(*d, true), "head{C}{ SEQ n } tailhead{C}{ SEQ n }/");
  EXPECT_EQ(Marks(*d), (std::vector<std::string>{"[REPEAT1]", "[REPEAT2]"}));
  EXPECT_EQ(Comments(*d), "{C}cmd/{C}cmd/");
  EXPECT_EQ(d->fieldCount(Story::Main), 2);
  EXPECT_EQ(d->comment(d->commentAt(2)).scopeStart, end);

  // A copy that cuts a field takes all of it.
  FragmentPtr part = d->copy(Story::Main, 4, 8);
  EXPECT_EQ(part->length(), 12);

  // Whole rows pasted inside a table join it above the row at the cursor.
  const ObjectId t = d->addTable(Story::Main, d->length(Story::Main) - 1, 1, 2);
  d->insertText(Story::Main, d->cell(t, 1, 1).start, "r1");
  d->addComment(d->cell(t, 1, 2).start, d->cell(t, 1, 2).start, "in row", "Ann", "ROW");
  CellInfo row = d->cell(t, 1, 1);
  FragmentPtr rows = d->copy(Story::Main, row.rowStart, row.rowEnd);
  d->insertFragment(Story::Main, d->cell(t, 1, 2).start, rows);
  EXPECT_EQ(d->table(t).rows, 2);
  EXPECT_EQ(d->text(Story::Main, d->cell(t, 1, 1).start, d->cell(t, 1, 1).end), "r1");
  EXPECT_EQ(d->commentCount(), 4);
  // Pasted right after the table, rows join its end.
  d->insertFragment(Story::Main, d->table(t).end, rows);
  EXPECT_EQ(d->table(t).rows, 3);
  // Pasted in plain text, they become a table of their own.
  d->insertFragment(Story::Main, 0, rows);
  EXPECT_NE(d->tableContaining(Story::Main, 0), t);
  EXPECT_EQ(d->table(d->tableContaining(Story::Main, 0)).rows, 1);
  EXPECT_EQ(d->commentCount(), 6);
  EXPECT_EQ(Marks(*d)[0], "[ROW1]");
}

TEST(WordPositions, FragmentsCarryPicturesToAnotherDocument) {
  auto src = Document::New();
  src->insertText(Story::Main, 0, "pic: ");
  src->addPicture(Story::Main, 5, Data("red-96x48.png"), false, true);
  auto dst = Document::New();
  dst->insertFragment(Story::Main, 0, src->copy(Story::Main, 0, 6));
  ASSERT_EQ(dst->pictureCount(Story::Main), 1);
  EXPECT_NEAR(dst->picture(dst->picturesIn(Story::Main, 0, 7)[0]).width, 72.0f, 0.05f);
}

TEST(WordPositions, OutOfRangePositionsAreErrors) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "abc");
  const std::vector<std::function<void()>> calls = {
      [&] { d->text(Story::Main, -1, 2); },
      [&] { d->text(Story::Main, 2, 9); },
      [&] { d->text(Story::Main, 3, 2); },
      [&] { d->insertText(Story::Main, 5, "x"); },
      [&] { d->deleteRange(Story::Main, 0, 99); },
      [&] { d->charAt(Story::Main, 4); },
      [&] { d->commentAt(1); },
      [&] { d->fieldAt(Story::Main, 0); },
      [&] { d->addComment(0, 7, "x", "a", "b"); },
      [&] { d->insertText(Story::Comments, 0, "x"); },
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " did not fail";
    } catch (const WordError& e) {
      EXPECT_TRUE(e.kind() == WordError::Kind::OutOfRange || e.kind() == WordError::Kind::InvalidOperation) << i;
    }
  }
  EXPECT_EQ(Main(*d), "abc/");
}

TEST(WordPositions, CharactersRanksAndFieldStretchesForTheObjectModel) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "ab cd");
  const ObjectId f = d->addField(Story::Main, 3, 3, " SEQ x ", "1");
  d->addComment(1, 1, "c", "a", "A");
  // One character per position, field characters and marks included.
  EXPECT_EQ(d->characters(Story::Main, 0, 4), (std::u32string{U'a', 5, U'b', U' '}));
  const FieldInfo info = d->field(f);
  EXPECT_EQ(d->characters(Story::Main, info.start, info.start + 1), std::u32string(1, chars::kFieldBegin));
  // A stretch that holds part of a field across its characters takes all of it; one inside its code does not.
  EXPECT_EQ(d->widenToFields(Story::Main, 0, info.start + 2), std::make_pair(0, info.end));
  EXPECT_EQ(d->widenToFields(Story::Main, info.codeStart, info.codeStart + 2),
            std::make_pair(info.codeStart, info.codeStart + 2));
  EXPECT_EQ(d->commentsBefore(1), 0);
  EXPECT_EQ(d->commentsBefore(2), 1);
  EXPECT_EQ(d->fieldsBefore(Story::Main, info.start), 0);
  EXPECT_EQ(d->fieldsBefore(Story::Main, info.start + 1), 1);
}

TEST(WordPositions, BoxedTextReadsBackItsLineStyle) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "boxed");
  for (int style : {1, 3, 7, 0}) {
    CharacterFormat box;
    box.borderLineStyle = style;
    d->applyCharacterFormat(Story::Main, 0, 5, box);
    EXPECT_EQ(d->characterFormat(Story::Main, 0, 5).borderLineStyle.value_or(-1), style);
  }
}
// Copies whose range meets a table's edge: a range that reaches past the
// table takes the table itself; rows of a table cut by the range become a
// table of their own when pasted in text, and text copied with them stays
// outside it.
TEST(WordPositions, CopiesAtTableEdgesKeepTextOutsideTables) {
  struct Case {
    const char* name;
    int from, to;  // 0 document start, 1 table start, 2 after row 1, 3 table end, 4 before the last mark
    const char* pasted;  // the pasted copy, "<" and ">" where its tables start and end
  };
  const Case cases[] = {
      {"text and the whole table", 0, 3, "before/<a###b###>"},
      {"the whole table and text", 1, 4, "<a###b###>after"},
      {"text and the first row", 0, 2, "before/<a###>"},
      {"the last row and text", 2, 4, "<b###>after"},
      {"exactly the table", 1, 3, "<a###b###>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Document::New();
    d->insertText(Story::Main, 0, "before\rafter");
    const ObjectId t = d->addTable(Story::Main, 7, 2, 2);
    d->insertText(Story::Main, d->cell(t, 1, 1).start, "a");
    d->insertText(Story::Main, d->cell(t, 2, 1).start, "b");
    const int32_t at[] = {0, d->table(t).start, d->cell(t, 1, 1).rowEnd, d->table(t).end, d->length(Story::Main) - 1};
    FragmentPtr f = d->copy(Story::Main, at[c.from], at[c.to]);
    // Pasted after a paragraph of its own at the end of the document.
    d->insertText(Story::Main, d->length(Story::Main) - 1, "\r");
    const int32_t from = d->length(Story::Main) - 1;
    d->insertFragment(Story::Main, from, f);
    std::string shown;
    ObjectId open = 0;
    for (int32_t p = from; p < d->length(Story::Main) - 1; ++p) {
      const ObjectId in = d->tableContaining(Story::Main, p);
      if (in != open) shown += in ? "<" : ">";
      open = in;
      shown += ShowText(d->text(Story::Main, p, p + 1));
    }
    if (open) shown += ">";
    // The paste may end with the paragraph a table needs after it.
    if (shown.size() > 1 && shown.substr(shown.size() - 2) == ">/") shown.pop_back();
    EXPECT_EQ(shown, c.pasted);
    EXPECT_EQ(d->tablesIn(Story::Main, 0, d->length(Story::Main)).size(), 2u);
  }
}

// A range from inside one table into another: the rows of each become a
// table of their own and the text between them stays between them.
TEST(WordPositions, CopyFromTableIntoTableMakesTwoTables) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "mid\rend");
  const ObjectId t2 = d->addTable(Story::Main, 4, 1, 1);
  d->insertText(Story::Main, d->cell(t2, 1, 1).start, "y");
  const ObjectId t1 = d->addTable(Story::Main, 0, 1, 1);
  d->insertText(Story::Main, d->cell(t1, 1, 1).start, "x");
  FragmentPtr f = d->copy(Story::Main, d->cell(t1, 1, 1).start + 1, d->cell(t2, 1, 1).start + 1);
  auto e = Document::New();
  e->insertText(Story::Main, 0, "z");
  e->insertFragment(Story::Main, 1, f);
  const auto tables = e->tablesIn(Story::Main, 0, e->length(Story::Main));
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(e->text(Story::Main, e->cell(tables[0], 1, 1).start, e->cell(tables[0], 1, 1).end), "x");
  EXPECT_EQ(e->text(Story::Main, e->cell(tables[1], 1, 1).start, e->cell(tables[1], 1, 1).end), "y");
  EXPECT_EQ(e->text(Story::Main, e->table(tables[0]).end, e->table(tables[1]).start), "mid\r");
}

// Text left beside text of its format, by deleting what stood between or
// by pasting it there, becomes one stretch: a report built of many such
// edits writes one w:t where the text is one, and its text is unchanged.
TEST(WordPositions, AlikeTextJoinsAfterDeletionsAndPastes) {
  struct Case {
    const char* what;
    std::function<void(Document&)> edit;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"a comment mark deleted between two stretches",
       [](Document& d) {
         d.insertText(Story::Main, 0, "ab");
         const ObjectId c = d.addComment(2, 2, "note", "A", "A");
         d.insertText(Story::Main, 3, "cd");
         d.deleteComment(c);
       },
       "abcd/"},
      {"a range deleted across a field",
       [](Document& d) {
         d.insertText(Story::Main, 0, "abcd");
         d.addField(Story::Main, 2, 2, " PAGE ", "1");
         d.deleteRange(Story::Main, 2, d.length(Story::Main) - 3);
       },
       "abcd/"},
      {"text pasted between two stretches of its format",
       [](Document& d) {
         d.insertText(Story::Main, 0, "ad\rbc");
         d.insertFragment(Story::Main, 1, d.copy(Story::Main, 3, 5));
         d.deleteRange(Story::Main, 4, d.length(Story::Main) - 1);
       },
       "abcd/"},
  };
  const std::string folder = vorm::testing::NewFolder("join");
  for (const Case& c : cases) {
    auto d = Document::New();
    c.edit(*d);
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    EXPECT_EQ(Main(*d), c.text) << c.what;
    d->saveAs(folder + "/join.docx");
    const std::string xml = docx::Package::Read(folder + "/join.docx").data("word/document.xml");
    size_t stretches = 0;
    for (size_t at = xml.find("<w:t "); at != std::string::npos; at = xml.find("<w:t ", at + 1)) ++stretches;
    EXPECT_EQ(stretches, 1u) << c.what << ": " << xml;
  }
}

// A copied range takes a comment, a bookmark or a table only with the
// pieces that make it whole: a comment with its mark (its scope too when the
// range holds the scope's start), a bookmark with both ends, a table with its
// start and end. Checked in a document of many such objects, pasted into
// another document, so that each object is told apart from its neighbours.
TEST(WordPositions, CopiesKeepTheObjectsWhosePiecesTheyHold) {
  constexpr int kItems = 150;
  auto d = Document::New();
  // Item i: "w<i> " with a comment over its word, and a bookmark b<i> over
  // the whole item; then a table.
  std::vector<int32_t> itemStart;
  for (int i = 0; i < kItems; ++i) {
    const int32_t at = d->length(Story::Main) - 1;
    itemStart.push_back(at);
    const std::string word = "w" + std::to_string(i);
    d->insertText(Story::Main, at, word + " ");
    d->addComment(at, at + static_cast<int32_t>(word.size()), "c" + std::to_string(i), "A", "A");
    d->addBookmark("b" + std::to_string(i), Story::Main, at, d->length(Story::Main) - 1);
  }
  const int32_t itemsEnd = d->length(Story::Main) - 1;
  d->insertText(Story::Main, itemsEnd, "\r");
  const ObjectId table = d->addTable(Story::Main, d->length(Story::Main) - 1, 2, 1);
  d->insertText(Story::Main, d->cell(table, 1, 1).start, "t");
  const int32_t tableEnd = d->table(table).end;
  ASSERT_EQ(ModelFaults(*d), "");

  struct Case {
    const char* what;
    int32_t start, end;
    int scoped;                         // comments pasted with their scope
    int firstBookmark, lastBookmark;    // b<i> pasted; none when first > last
    size_t tables;
  };
  const std::vector<Case> cases = {
      {"one whole item", itemStart[1], itemStart[2], 1, 1, 1, 0},
      {"an item without its word's first character", itemStart[1] + 1, itemStart[2], 0, 1, 0, 0},
      {"two items and the next one's word", itemStart[1], itemStart[3] + 2, 2, 1, 2, 0},
      {"the last items", itemStart[kItems - 3], itemsEnd, 3, kItems - 3, kItems - 1, 0},
      {"every item and the table", 0, tableEnd, kItems, 0, kItems - 1, 1},
  };
  for (const Case& c : cases) {
    auto e = Document::New();
    e->insertFragment(Story::Main, 0, d->copy(Story::Main, c.start, c.end));
    EXPECT_EQ(ModelFaults(*e), "") << c.what;
    EXPECT_EQ(ShowText(e->text(Story::Main, 0, e->length(Story::Main) - 1)), ShowText(d->text(Story::Main, c.start, c.end)))
        << c.what;
    const std::vector<ObjectId> sources = d->commentsIn(c.start, c.end);
    ASSERT_EQ(static_cast<size_t>(e->commentCount()), sources.size()) << c.what;
    int scoped = 0;
    for (int k = 1; k <= e->commentCount(); ++k) {
      const CommentInfo got = e->comment(e->commentAt(k));
      const CommentInfo from = d->comment(sources[static_cast<size_t>(k - 1)]);
      // Each comment brings its own text, in the order of the marks.
      EXPECT_EQ(e->text(Story::Comments, got.textStart, got.textEnd),
                d->text(Story::Comments, from.textStart, from.textEnd))
          << c.what << ", comment " << k;
      if (got.scopeStart == got.scopeEnd) continue;
      ++scoped;
      EXPECT_EQ(e->text(Story::Main, got.scopeStart, got.scopeEnd), d->text(Story::Main, from.scopeStart, from.scopeEnd))
          << c.what << ", comment " << k;
    }
    EXPECT_EQ(scoped, c.scoped) << c.what;
    for (int i = 0; i < kItems; ++i)
      EXPECT_EQ(e->bookmarkExists("b" + std::to_string(i)), i >= c.firstBookmark && i <= c.lastBookmark)
          << c.what << ", bookmark b" << i;
    EXPECT_EQ(e->tablesIn(Story::Main, 0, e->length(Story::Main)).size(), c.tables) << c.what;
  }
}

// Paragraphs of one shape become a table where they stand: separators turn
// into cell marks, paragraph marks into a cell and a row mark; a separator
// inside a field and what the cells hold stay.
TEST(WordPositions, ParagraphsBecomeATableWhereTheyStand) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "top\ra|b\rc|d\rend");
  d->addField(Story::Main, 8, 9, "QUOTE x|y", "c");
  d->addComment(6, 7, "note", "Ann", "A");
  ASSERT_EQ(Main(*d, true), "top/a|b{C}/{QUOTE x|y}|d/end/");
  const int32_t first = 4, last = d->length(Story::Main) - 4;
  const ObjectId t = d->paragraphsToTable(Story::Main, first, last, U'|');
  ASSERT_NE(t, 0u);
  EXPECT_EQ(Main(*d, true), "top/a#b{C}##{QUOTE x|y}#d##end/");
  const TableInfo info = d->table(t);
  EXPECT_EQ(info.start, first);
  EXPECT_EQ(info.end, last + 2) << "one position more a row";
  EXPECT_EQ(info.rows, 2);
  EXPECT_EQ(info.columns, 2);
  EXPECT_EQ(d->text(Story::Main, d->cell(t, 1, 2).start, d->cell(t, 1, 2).end), "b\x05");
  EXPECT_EQ(Marks(*d), std::vector<std::string>{"[A1]"});
  EXPECT_EQ(ModelFaults(*d), "");
  const std::string path = vorm::testing::NewFolder("in-place") + "/table.docx";
  d->saveAs(path);
  auto back = Document::Open(path);
  EXPECT_EQ(Main(*back), Main(*d));
  EXPECT_EQ(ModelFaults(*back), "");

  // What cannot become a table that way is left as it is.
  struct Case {
    const char* what;
    const char* text;
    int32_t first, last;
  } cases[] = {
      {"rows of different shapes", "a|b\rc\rz", 0, 6},
      {"a later row with more separators than the first", "a\rb|c\rz", 0, 6},
      {"a range that ends inside a paragraph", "a|b\rc|d\rz", 0, 6},
      {"an empty range", "a|b\rz", 2, 2},
  };
  for (const Case& c : cases) {
    auto other = Document::New();
    other->insertText(Story::Main, 0, c.text);
    const std::string before = Main(*other);
    EXPECT_EQ(other->paragraphsToTable(Story::Main, c.first, c.last, U'|'), 0u) << c.what;
    EXPECT_EQ(Main(*other), before) << c.what;
  }
  EXPECT_EQ(d->paragraphsToTable(Story::Main, d->cell(t, 1, 1).start, d->cell(t, 2, 2).end, U'|'), 0u)
      << "a range in a table";
}

// Separators alone in a piece, at a piece's start, end or inside it, and
// anchors at the range's ends and inside it: the text between separators
// fills the cells, anchors at the range's start stay before the table and
// those at its end after it.
TEST(WordPositions, ParagraphsBecomeATableAroundTheirAnchors) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "top\ra|bc||d\r|x|y|\rend");
  const int32_t first = 4, last = 18;
  d->addBookmark("before", Story::Main, 0, first);
  d->addBookmark("alone", Story::Main, 5, 6);
  d->addBookmark("inner", Story::Main, 9, 13);
  d->addBookmark("after", Story::Main, last, last + 3);
  const ObjectId t = d->paragraphsToTable(Story::Main, first, last, U'|');
  ASSERT_NE(t, 0u);
  EXPECT_EQ(Main(*d), "top/a#bc##d###x#y###end/");
  const char* cells[2][4] = {{"a", "bc", "", "d"}, {"", "x", "y", ""}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      const CellInfo cell = d->cell(t, r + 1, c + 1);
      EXPECT_EQ(d->text(Story::Main, cell.start, cell.end), cells[r][c]) << "row " << r + 1 << ", column " << c + 1;
    }
  const struct {
    const char* name;
    int32_t start, end;
  } marks[] = {{"before", 0, first}, {"alone", 5, 6}, {"inner", 9, 14}, {"after", last + 2, last + 5}};
  for (const auto& m : marks) {
    const BookmarkInfo b = d->bookmark(m.name);
    EXPECT_EQ(std::make_pair(b.start, b.end), std::make_pair(m.start, m.end)) << m.name;
  }
  EXPECT_EQ(ModelFaults(*d), "");
  const std::string path = vorm::testing::NewFolder("anchors") + "/table.docx";
  d->saveAs(path);
  const std::string xml = docx::Package::Read(path).data("word/document.xml");
  const size_t open = xml.find("<w:tbl>"), close = xml.find("</w:tbl>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  EXPECT_NE(xml.rfind("<w:bookmarkEnd", open), std::string::npos) << "the end of a bookmark before the table";
  EXPECT_EQ(xml.find("<w:bookmarkStart", close), xml.rfind("<w:bookmarkStart")) << "the start of one after it";
  auto back = Document::Open(path);
  EXPECT_EQ(Main(*back), Main(*d));
  EXPECT_EQ(ModelFaults(*back), "");
}

// Hundreds of paragraphs become one table, its rows in order, and a
// bookmark that starts where a row starts stays at that row's start.
TEST(WordPositions, ManyParagraphsBecomeOneTable) {
  constexpr int kRows = 600;
  std::string text = "top\r";
  std::vector<int32_t> starts;
  for (int i = 0; i < kRows; ++i) {
    starts.push_back(static_cast<int32_t>(text.size()));
    text += "a" + std::to_string(i) + "|b" + std::to_string(i) + "\r";
  }
  const int32_t last = static_cast<int32_t>(text.size());
  text += "end";
  auto d = Document::New();
  d->insertText(Story::Main, 0, text);
  d->addBookmark("edge", Story::Main, starts[256], starts[258]);
  const ObjectId t = d->paragraphsToTable(Story::Main, starts[0], last, U'|');
  ASSERT_NE(t, 0u);
  EXPECT_EQ(d->table(t).rows, kRows);
  for (int row : {1, 255, 256, 257, 258, 512, 513, kRows}) {
    for (int column : {1, 2}) {
      const CellInfo cell = d->cell(t, row, column);
      EXPECT_EQ(d->text(Story::Main, cell.start, cell.end), (column == 1 ? "a" : "b") + std::to_string(row - 1))
          << "row " << row << ", column " << column;
    }
  }
  const BookmarkInfo edge = d->bookmark("edge");
  EXPECT_EQ(edge.start, d->cell(t, 257, 1).start);
  EXPECT_EQ(edge.end, d->cell(t, 259, 1).start);
  EXPECT_EQ(ModelFaults(*d), "");
}

// A deletion takes the comments whose marks it holds, with their scopes
// wherever those begin, and leaves the scopes of the comments it keeps:
// over a few comments and over hundreds of them.
TEST(WordPositions, DeletionsTakeTheScopesOfTheCommentsTheyTake) {
  struct Case {
    const char* what;
    int32_t from, to;  // the deletion, in the main text below
    std::vector<int32_t> kept;  // the scope starts of the comments left, in order
  };
  // "ab{C}cd{C}ef/" with the first comment's scope on "a" and the second's on "cd".
  const Case cases[] = {
      {"the first mark, its scope before the range", 2, 3, {2}},
      {"the first mark with its scope", 0, 3, {0}},
      {"the second scope's start, not its mark", 3, 4, {0, 3}},
      {"both marks and both scopes", 0, 6, {}},
      {"the second mark, its scope inside the range", 3, 6, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = Document::New();
    d->insertText(Story::Main, 0, "abcdef");
    d->addComment(0, 2, "first", "A", "K");
    d->addComment(3, 5, "second", "A", "K");
    ASSERT_EQ(Main(*d), "ab{C}cd{C}ef/");
    d->deleteRange(Story::Main, c.from, c.to);
    std::vector<int32_t> kept;
    for (int i = 1; i <= d->commentCount(); ++i) kept.push_back(d->comment(d->commentAt(i)).scopeStart);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(vorm::word::ModelFaults(*d), "");
  }

  // Hundreds of comments, every other one's scope beginning before the range.
  auto d = Document::New();
  constexpr int kComments = 600;
  for (int i = 0; i < kComments; ++i) {
    const int32_t at = d->length(Story::Main) - 1;
    d->insertText(Story::Main, at, "line ");
    d->addComment(i % 2 ? at - 3 : at, at + 5, "c" + std::to_string(i), "A", "K");
  }
  const int32_t from = d->comment(d->commentAt(kComments / 2)).reference - 2;
  d->deleteRange(Story::Main, from, d->length(Story::Main) - 1);
  ASSERT_EQ(d->commentCount(), kComments / 2 - 1);
  for (int i = 1; i <= d->commentCount(); ++i) {
    const CommentInfo info = d->comment(d->commentAt(i));
    EXPECT_LE(info.scopeStart, info.reference);
    EXPECT_EQ(d->text(Story::Comments, info.textStart, info.textEnd), "c" + std::to_string(i - 1));
  }
  EXPECT_EQ(vorm::word::ModelFaults(*d), "");
}

// A paragraph's end asked alone is the end of its range, at every position
// of documents with tables (row and cell marks), fields, comments and
// pictures, and of an empty story.
TEST(WordPositions, AParagraphsEndAloneIsTheEndOfItsRange) {
  std::vector<std::unique_ptr<Document>> docs;
  for (const char* name : {"tbl-having-tables.docx", "tbl-cell-props.docx", "commands.docx", "comments-rich-para.docx",
                           "having-images.docx", "par-hyperlinks.docx"})
    docs.push_back(Document::Open(Data(name)));
  docs.push_back(Document::New());
  for (const auto& d : docs) {
    for (Story story : {Story::Main, Story::Comments}) {
      for (int32_t pos = 0; pos <= d->length(story); ++pos) {
        SCOPED_TRACE(std::to_string(pos));
        EXPECT_EQ(d->paragraphEnd(story, pos), d->paragraphRange(story, pos).second);
      }
    }
  }
}
