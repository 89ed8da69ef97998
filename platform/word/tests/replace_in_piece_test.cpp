// Text put in place of a stretch of one text piece in one step: wherever the
// model takes that step, the document it leaves reads and saves exactly as
// the deletion and insertion it stands for leave it; where the two would
// leave the text elsewhere (another piece, past anchors, another format) it
// declines and changes nothing.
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

std::string Part(const std::string& path, const char* name) { return docx::Package::Read(path).data(name); }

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
    if (n) EXPECT_EQ(*n, inserted);
    EXPECT_EQ(ModelFaults(*once.doc), "");
    for (const Story story : {Story::Main, Story::Comments}) {
      EXPECT_EQ(once.doc->characters(story, 0, once.doc->length(story)),
                twice.doc->characters(story, 0, twice.doc->length(story)));
    }
    once.doc->saveAs(folder + "/once.docx");
    twice.doc->saveAs(folder + "/twice.docx");
    for (const char* part : {"word/document.xml", "word/comments.xml"})
      EXPECT_EQ(Part(folder + "/once.docx", part), Part(folder + "/twice.docx", part)) << part;
  }
}

TEST(WordReplaceInPiece, PositionsOutsideTheStoryAreRefused) {
  Sample s;
  const int32_t len = s.doc->length(Story::Main);
  for (const Stretch& at : {InMain(-1, 2), InMain(2, len + 1), InMain(4, 2)}) {
    try {
      s.doc->replaceInPiece(at.story, at.start, at.end, U"x");
      ADD_FAILURE() << at.start << "-" << at.end << " was taken";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::OutOfRange);
    }
  }
}
