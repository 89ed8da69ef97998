// Text put in place of a stretch of one text piece in one step: wherever the
// model takes that step, the document it leaves reads and saves exactly as
// the deletion and insertion it stands for leave it; where the two would
// leave the text elsewhere (another piece, past anchors, another format) it
// declines and changes nothing. The same for a value put in place of its
// placeholder, which stands for an insertion behind the placeholder and the
// deletion of the placeholder and of what follows the value (the value takes
// the format of the placeholder's last character, not of the one before it).
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

// "Plain bold tail" then a bookmarked "mark", a paragraph "end", and a
// comment on "Plain" whose text is one piece.
//   0     6    11   16   21
//   Plain bold tail|mark\rend\r   (the comment mark stands at 5)
struct Sample {
  std::unique_ptr<Document> doc = Document::New();
  ObjectId comment = 0;

  Sample() {
    doc->insertText(Story::Main, 0, "Plain bold tailmark\rend");
    CharacterFormat bold;
    bold.bold = true;
    doc->applyCharacterFormat(Story::Main, 6, 10, bold);
    doc->addBookmark("here", Story::Main, 15, 19);
    comment = doc->addComment(0, 5, "Rlink", "Vorm", "REPEAT");
  }
};

struct Stretch {
  Story story;
  int32_t start, end;
};

struct Case {
  const char* name;
  std::function<Stretch(const Sample&)> where;
  std::u32string text;
  std::optional<bool> bold;  // a format given with the text
  bool inOneStep;
};

Stretch InMain(int32_t start, int32_t end) { return {Story::Main, start, end}; }

// A part of a saved document; empty when the document has none (a comment
// deleted with its mark takes the comments part along).
std::string Part(const std::string& path, const char* name) {
  const docx::Package package = docx::Package::Read(path);
  return package.has(name) ? package.data(name) : std::string();
}

// The document of the one step against the one of the steps it stands for:
// sound, the same characters, the same markup saved.
void ExpectSameDocuments(Document& once, Document& twice, const std::string& folder) {
  EXPECT_EQ(ModelFaults(once), "");
  for (const Story story : {Story::Main, Story::Comments})
    EXPECT_EQ(once.characters(story, 0, once.length(story)), twice.characters(story, 0, twice.length(story)));
  once.saveAs(folder + "/once.docx");
  twice.saveAs(folder + "/twice.docx");
  for (const char* part : {"word/document.xml", "word/comments.xml"})
    EXPECT_EQ(Part(folder + "/once.docx", part), Part(folder + "/twice.docx", part)) << part;
}

template <class Step>
void ExpectOutOfRange(Step&& step, int32_t start, int32_t end) {
  try {
    step();
    ADD_FAILURE() << start << "-" << end << " was taken";
  } catch (const WordError& e) {
    EXPECT_EQ(e.kind(), WordError::Kind::OutOfRange);
  }
}

// The sample with a field behind "end":
//   0     5 6    11    16   20 21  24
//   Plain|  bold  tail[mark]\r end{field}\r   (the comment mark stands at 5)
struct FieldSample : Sample {
  FieldSample() {
    const int32_t end = doc->length(Story::Main) - 1;
    doc->addField(Story::Main, end, end, "PAGE", "1");
  }
};

// A placeholder [start, at) and the rest behind it, [at, end).
struct Around {
  Story story;
  int32_t start, at, end;
};

struct AroundCase {
  const char* name;
  std::function<Around(const Sample&)> where;
  std::u32string text;
  bool inOneStep;
};

std::function<Around(const Sample&)> AroundInMain(int32_t start, int32_t at, int32_t end) {
  return [=](const Sample&) { return Around{Story::Main, start, at, end}; };
}

std::function<Around(const Sample&)> InComment(int32_t at, int32_t end) {
  return [=](const Sample& s) {
    const auto [a, b] = s.doc->commentText(s.comment);
    return Around{Story::Comments, a, a + at, end < 0 ? b : a + end};
  };
}

// The three steps the one step stands for.
void InsertAndDelete(Document& doc, const Around& s, const std::u32string& text) {
  const int32_t n = doc.insertText(s.story, s.at, text);
  doc.deleteRange(s.story, s.start, s.at);
  if (s.end > s.at) doc.deleteRange(s.story, s.start + n, s.start + n + (s.end - s.at));
}

}  // namespace

TEST(WordReplaceInPiece, LeavesWhatADeletionAndAnInsertionLeave) {
  // Positions in the main story move by one past the comment mark at 5.
  const Case cases[] = {
      {"a comment's whole text", [](const Sample& s) {
         const auto [a, b] = s.doc->commentText(s.comment);
         return Stretch{Story::Comments, a, b};
       }, U"Folvan|File(Path='a b')|Record(Key='K1')", std::nullopt, true},
      {"a comment's whole text, a format given", [](const Sample& s) {
         const auto [a, b] = s.doc->commentText(s.comment);
         return Stretch{Story::Comments, a, b};
       }, U"Q", true, true},
      {"inside a piece", [](const Sample&) { return InMain(2, 4); }, U"ACE", std::nullopt, true},
      {"inside a piece, wider characters", [](const Sample&) { return InMain(2, 4); }, U"\u20ac\U0001F600", std::nullopt, true},
      {"inside a piece, characters dropped", [](const Sample&) { return InMain(2, 4); }, U"a\x01" U"b", std::nullopt, true},
      {"a piece's tail before a mark", [](const Sample&) { return InMain(22, 24); }, U"ND", std::nullopt, true},
      {"a piece's tail before an anchor", [](const Sample&) { return InMain(14, 16); }, U"IL", std::nullopt, false},
      {"a piece's head", [](const Sample&) { return InMain(0, 2); }, U"pl", std::nullopt, false},
      {"a whole piece between pieces", [](const Sample&) { return InMain(7, 11); }, U"BOLD", std::nullopt, false},
      {"across pieces", [](const Sample&) { return InMain(8, 13); }, U"x", std::nullopt, false},
      {"inside a piece, another format", [](const Sample&) { return InMain(2, 4); }, U"x", true, false},
      {"text with a paragraph mark", [](const Sample&) { return InMain(2, 4); }, U"a\nb", std::nullopt, false},
      {"no text", [](const Sample&) { return InMain(2, 4); }, U"", std::nullopt, false},
      {"more text than a piece holds", [](const Sample& s) {
         const auto [a, b] = s.doc->commentText(s.comment);
         return Stretch{Story::Comments, a, b};
       }, std::u32string(600, U'x'), std::nullopt, false},
  };
  const std::string folder = vorm::testing::NewFolder("replace_in_piece");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample once, twice;
    const Stretch at = c.where(once);
    CharacterFormat format;
    format.bold = c.bold;
    const CharacterFormat* given = c.bold ? &format : nullptr;
    const std::string before = once.doc->text(at.story, 0, once.doc->length(at.story));
    const std::optional<int32_t> n = once.doc->replaceInPiece(at.story, at.start, at.end, c.text, given);
    EXPECT_EQ(n.has_value(), c.inOneStep);
    if (!n) {
      EXPECT_EQ(once.doc->text(at.story, 0, once.doc->length(at.story)), before) << "declining changes nothing";
      once.doc->deleteRange(at.story, at.start, at.end);
      once.doc->insertText(at.story, at.start, c.text, given);
    }
    twice.doc->deleteRange(at.story, at.start, at.end);
    const int32_t inserted = twice.doc->insertText(at.story, at.start, c.text, given);
    if (n) {
      EXPECT_EQ(*n, inserted);
    }
    ExpectSameDocuments(*once.doc, *twice.doc, folder);
  }
}

TEST(WordReplaceInPiece, PositionsOutsideTheStoryAreRefused) {
  Sample s;
  const int32_t len = s.doc->length(Story::Main);
  for (const Stretch& at : {InMain(-1, 2), InMain(2, len + 1), InMain(4, 2)})
    ExpectOutOfRange([&] { s.doc->replaceInPiece(at.story, at.start, at.end, U"x"); }, at.start, at.end);
}

TEST(WordReplaceAround, LeavesWhatAnInsertionAndTwoDeletionsLeave) {
  const AroundCase cases[] = {
      {"inside a piece", AroundInMain(1, 3, 3), U"ACE", true},
      {"inside a piece, a rest behind it", AroundInMain(1, 3, 4), U"ACE", true},
      {"at the head of the story's first piece", AroundInMain(0, 2, 2), U"pl", true},
      {"a whole piece of another format than the one before it", AroundInMain(7, 11, 11), U"BOLD", true},
      {"the head of a piece of another format than the one before it", AroundInMain(7, 9, 9), U"b", true},
      {"a piece's tail before an anchor and a paragraph mark", AroundInMain(18, 20, 20), U"RK", false},
      {"a piece's tail before a field", AroundInMain(22, 24, 24), U"ND", true},
      {"a rest that ends where the piece ends, before a field", AroundInMain(21, 22, 24), U"E", true},
      {"a piece's tail before an anchor and text of its format", AroundInMain(12, 16, 16), U"x", false},
      {"a rest into the next piece", AroundInMain(12, 13, 18), U"x", false},
      {"across pieces of different formats", AroundInMain(9, 11, 13), U"x", false},
      {"the comment mark in the placeholder", AroundInMain(4, 6, 6), U"x", false},
      {"wide characters", AroundInMain(1, 3, 4), U"\u20ac\U0001F600", true},
      {"a line break", AroundInMain(1, 3, 3), U"a\vb", true},
      {"characters dropped", AroundInMain(1, 3, 3), U"a\x01" U"b", true},
      {"a paragraph mark", AroundInMain(1, 3, 3), U"a\rb", false},
      {"no text", AroundInMain(1, 3, 4), U"", false},
      {"more text than a piece holds", AroundInMain(1, 3, 3), std::u32string(600, U'x'), false},
      {"a comment's text", InComment(1, 3), U"Q", true},
      {"a comment's text, a rest to its end", InComment(1, -1), U"Q", true},
  };
  const std::string folder = vorm::testing::NewFolder("replace_around");
  for (const AroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldSample once, twice;
    const Around at = c.where(once);
    const std::string before = once.doc->text(at.story, 0, once.doc->length(at.story));
    const std::optional<int32_t> n = once.doc->replaceAroundInPiece(at.story, at.start, at.at, at.end, c.text);
    EXPECT_EQ(n.has_value(), c.inOneStep);
    if (!n) {
      EXPECT_EQ(once.doc->text(at.story, 0, once.doc->length(at.story)), before) << "declining changes nothing";
      InsertAndDelete(*once.doc, at, c.text);
    }
    const int32_t length = twice.doc->length(at.story);
    InsertAndDelete(*twice.doc, at, c.text);
    if (n) {
      EXPECT_EQ(*n, twice.doc->length(at.story) - length + (at.end - at.start));
    }
    ExpectSameDocuments(*once.doc, *twice.doc, folder);
  }
}

TEST(WordReplaceAround, PositionsOutsideTheStoryAreRefused) {
  FieldSample s;
  const int32_t len = s.doc->length(Story::Main);
  for (const Around& at : {Around{Story::Main, -1, 1, 2}, Around{Story::Main, 2, 3, len + 1}})
    ExpectOutOfRange([&] { s.doc->replaceAroundInPiece(at.story, at.start, at.at, at.end, U"x"); }, at.start, at.end);
}

namespace {

// A fragment pasted at a paragraph mark with text behind it.
struct PasteCase {
  const char* name;
  int32_t copyStart, copyEnd;  // what is copied
  int32_t pos;                 // where it goes
  int32_t like;                // the text takes the format text behind this would take
  std::u32string text;
  bool done;
  std::function<void(Document&)> prepare;
};

}  // namespace

TEST(WordInsertFragmentWithText, LeavesWhatAPasteAndAnInsertionLeave) {
  // The sample's last paragraph, "end", is plain; "bold" stands at 7-10, a
  // bookmark ends before the first paragraph mark (20), the last is at 24.
  const auto longParagraph = [](Document& d) { d.insertText(Story::Main, 21, std::u32string(500, U'p')); };
  const PasteCase cases[] = {
      {"one piece joining the text before it, text of its format", 12, 15, 24, 1, U"XY", true, nullptr},
      {"one piece joining the text before it, text of another format", 12, 15, 24, 8, U"XY", true, nullptr},
      {"one piece of another format than the text before it", 7, 10, 24, 1, U"XY", true, nullptr},
      {"one piece and text of its format", 7, 10, 24, 8, U"XY", true, nullptr},
      {"no room for the text in the pieces joined", 12, 15, 524, 1, std::u32string(10, U'x'), true, longParagraph},
      {"room for the text in the piece, none in the pieces joined", 12, 15, 524, 1, U"XY", true, longParagraph},
      {"a comment and its text", 0, 7, 24, 1, U"XY", true, nullptr},
      {"a bookmark and its text", 15, 21, 24, 1, U"XY", true, nullptr},
      {"nothing copied", 3, 3, 24, 1, U"XY", true, nullptr},
      {"more text than a piece holds", 12, 15, 24, 1, std::u32string(600, U'x'), true, nullptr},
      {"a line break", 12, 15, 24, 1, U"a\vb", true, nullptr},
      {"no text", 12, 15, 24, 1, U"", true, nullptr},
      {"an anchor before the mark", 12, 15, 20, 1, U"XY", false, nullptr},
      {"no mark", 12, 15, 22, 1, U"XY", false, nullptr},
  };
  const std::string folder = vorm::testing::NewFolder("fragment_with_text");
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sample once, twice;
    if (c.prepare) {
      c.prepare(*once.doc);
      c.prepare(*twice.doc);
    }
    const std::u32string before = once.doc->characters(Story::Main, 0, once.doc->length(Story::Main));
    const std::optional<int32_t> n = once.doc->insertFragmentWithText(
        Story::Main, c.pos, once.doc->copy(Story::Main, c.copyStart, c.copyEnd), c.text, c.like);
    EXPECT_EQ(n.has_value(), c.done);
    if (!n) {
      EXPECT_EQ(once.doc->characters(Story::Main, 0, once.doc->length(Story::Main)), before) << "nothing changes";
      continue;
    }
    const int32_t pasted = twice.doc->insertFragment(Story::Main, c.pos,
                                                     twice.doc->copy(Story::Main, c.copyStart, c.copyEnd));
    EXPECT_EQ(*n, pasted + twice.doc->insertTextFormattedAfter(Story::Main, c.pos + pasted, c.text, c.like));
    ExpectSameDocuments(*once.doc, *twice.doc, folder);
  }
}

namespace {

// Text of one format pasted behind "end" (24), with text behind it.
struct JoinCase {
  const char* name;
  int32_t copyStart, copyEnd;  // one piece of the sample's text
  bool copyBold;
  std::u32string text;
  bool textBold;
  std::function<void(Document&)> prepare;
};

}  // namespace

TEST(WordInsertFragmentWithText, OnePieceJoinsTheTextBeforeItAsTypedTextDoes) {
  // Typing the copy's characters in its format and then the value as
  // insertTextFormattedAfter puts it is the yardstick: the same document, and pieces that a replacement within one piece finds
  // the same, from inside "end" to the end of the copy.
  const auto longParagraph = [](Document& d) { d.insertText(Story::Main, 21, std::u32string(500, U'p')); };
  const JoinCase cases[] = {
      {"text of the format before, the value too", 12, 15, false, U"XY", false, nullptr},
      {"text of the format before, a value of another", 12, 15, false, U"XY", true, nullptr},
      {"text of another format", 7, 10, true, U"XY", false, nullptr},
      {"no room for the value in the joined piece", 12, 15, false, std::u32string(10, U'x'), false, longParagraph},
      {"no room for the copy either", 12, 15, false, U"XY", false,
       [](Document& d) { d.insertText(Story::Main, 21, std::u32string(508, U'p')); }},
  };
  const std::string folder = vorm::testing::NewFolder("fragment_joins");
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sample pasted, typed;
    if (c.prepare) {
      c.prepare(*pasted.doc);
      c.prepare(*typed.doc);
    }
    const int32_t pos = pasted.doc->length(Story::Main) - 1;
    const int32_t like = c.textBold ? 8 : 1;
    const std::optional<int32_t> n = pasted.doc->insertFragmentWithText(
        Story::Main, pos, pasted.doc->copy(Story::Main, c.copyStart, c.copyEnd), c.text, like);
    ASSERT_TRUE(n.has_value());
    const std::u32string copied = typed.doc->characters(Story::Main, c.copyStart, c.copyEnd);
    CharacterFormat bold;
    bold.bold = true;
    const int32_t k = typed.doc->insertText(Story::Main, pos, copied, c.copyBold ? &bold : nullptr);
    EXPECT_EQ(*n, k + typed.doc->insertTextFormattedAfter(Story::Main, pos + k, c.text, like));
    EXPECT_EQ(pasted.doc->replaceInPiece(Story::Main, 22, pos + k, U"Z").has_value(),
              typed.doc->replaceInPiece(Story::Main, 22, pos + k, U"Z").has_value());
    ExpectSameDocuments(*pasted.doc, *typed.doc, folder);
  }
}

TEST(WordInsertFragmentWithText, LeavesWholeRowsAlone) {
  // Rows go in above the row at the position, not at it.
  Sample s;
  const ObjectId t = s.doc->addTable(Story::Main, s.doc->length(Story::Main) - 1, 1, 2);
  const CellInfo row = s.doc->cell(t, 1, 1);
  const FragmentPtr rows = s.doc->copy(Story::Main, row.rowStart, row.rowEnd);
  const int32_t length = s.doc->length(Story::Main);
  EXPECT_FALSE(s.doc->insertFragmentWithText(Story::Main, s.doc->cell(t, 1, 2).start, rows, U"XY", 1));
  EXPECT_EQ(s.doc->length(Story::Main), length);
  EXPECT_EQ(s.doc->table(t).rows, 1);
}

// Text put behind a paragraph's mark "like" a character takes that
// character's format as it is at the time, through changes of that
// character's format, text put before it and text put after it, whether it
// comes alone or behind a copy.
TEST(WordInsertFragmentWithText, TextLikeACharacterFollowsChangesOfThatCharacter) {
  using Road = std::function<int32_t(Document&, int32_t like)>;  // the position of the text put in
  const auto atLastMark = [](Document& d) { return d.length(Story::Main) - 1; };
  const std::pair<const char*, Road> roads[] = {
      {"alone",
       [&](Document& d, int32_t like) {
         const int32_t pos = atLastMark(d);
         d.insertTextFormattedAfter(Story::Main, pos, U"x", like);
         return pos;
       }},
      {"behind a copy",
       [&](Document& d, int32_t like) {
         const int32_t pos = atLastMark(d);
         const std::optional<int32_t> n =
             d.insertFragmentWithText(Story::Main, pos, d.copy(Story::Main, 21, 22), U"x", like);
         return n ? pos + *n - 1 : -1;
       }},
  };
  struct Step {
    const char* what;
    std::function<void(Document&, int32_t& like)> edit;
    bool bold;  // the text put in behind it
  };
  CharacterFormat bold, plain;
  bold.bold = true;
  plain.bold = false;
  const std::vector<Step> steps = {
      {"the bold character", [](Document&, int32_t&) {}, true},
      {"the same again", [](Document&, int32_t&) {}, true},
      {"text put in after it",
       [](Document& d, int32_t& like) { d.insertText(Story::Main, like + 1, "z"); }, true},
      {"it made plain",
       [&](Document& d, int32_t& like) { d.applyCharacterFormat(Story::Main, like, like + 1, plain); }, false},
      {"the next character made bold",
       [&](Document& d, int32_t& like) { d.applyCharacterFormat(Story::Main, like + 1, like + 2, bold); }, false},
      {"a bold character put in before it, the like one followed",
       [&](Document& d, int32_t& like) {
         d.insertText(Story::Main, like, "B");
         d.applyCharacterFormat(Story::Main, like, like + 1, bold);
         ++like;
       },
       false},
      {"text put in at the start, the like position kept (now two bold characters before)",
       [](Document& d, int32_t&) { d.insertText(Story::Main, 0, "aa"); }, true},
      {"the plain character followed again", [](Document&, int32_t& like) { like += 2; }, false},
  };
  for (const auto& [road, put] : roads) {
    Sample s;
    int32_t like = 8;  // in "bold"
    for (const Step& step : steps) {
      step.edit(*s.doc, like);
      const int32_t at = put(*s.doc, like);
      ASSERT_GE(at, 0) << road << ": " << step.what;
      EXPECT_EQ(s.doc->characters(Story::Main, at, at + 1), U"x") << road << ": " << step.what;
      EXPECT_EQ(s.doc->characterFormat(Story::Main, like, like + 1).bold, step.bold) << road << ": " << step.what;
      EXPECT_EQ(s.doc->characterFormat(Story::Main, at, at + 1).bold, step.bold) << road << ": " << step.what;
      EXPECT_EQ(ModelFaults(*s.doc), "") << road << ": " << step.what;
    }
  }
}
