// A value put in place of its placeholder in one step: wherever the model
// takes that step, the document it leaves reads and saves exactly as
// inserting the value behind the placeholder and deleting the placeholder
// and what follows the value leave it (the value takes the format of the
// placeholder's last character, not of the one before it); where the three
// steps would leave the text elsewhere it declines and changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/testsupport/test_folders.h"
#include "platform/word/docx/package.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

// Named: the test build compiles the word tests in batches.
namespace replacearound {

// "Plain bold tailmark\rend" with "bold" bold, "mark" bookmarked, a comment
// on "Plain" whose text is one piece and a field behind "end".
//   0     5 6    11    16   20 21  24
//   Plain|  bold  tail[mark]\r end{field}\r   (the comment mark stands at 5)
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
    const int32_t end = doc->length(Story::Main) - 1;
    doc->addField(Story::Main, end, end, "PAGE", "1");
  }
};

// The placeholder is [start, at), the rest behind it [at, end).
struct Stretch {
  Story story;
  int32_t start, at, end;
};

struct Case {
  const char* name;
  std::function<Stretch(const Sample&)> where;
  std::u32string text;
  bool inOneStep;
};

std::function<Stretch(const Sample&)> InMain(int32_t start, int32_t at, int32_t end) {
  return [=](const Sample&) { return Stretch{Story::Main, start, at, end}; };
}

// The three steps the one step stands for.
void InsertAndDelete(Document& doc, const Stretch& s, const std::u32string& text) {
  const int32_t n = doc.insertText(s.story, s.at, text);
  doc.deleteRange(s.story, s.start, s.at);
  if (s.end > s.at) doc.deleteRange(s.story, s.start + n, s.start + n + (s.end - s.at));
}

// A part of a saved document; empty when the document has none (a comment
// deleted with its mark takes the comments part along).
std::string Part(const std::string& path, const char* name) {
  const docx::Package package = docx::Package::Read(path);
  return package.has(name) ? package.data(name) : std::string();
}


TEST(WordReplaceAround, LeavesWhatAnInsertionAndTwoDeletionsLeave) {
  const Case cases[] = {
      {"inside a piece", InMain(1, 3, 3), U"ACE", true},
      {"inside a piece, a rest behind it", InMain(1, 3, 4), U"ACE", true},
      {"at the head of the story's first piece", InMain(0, 2, 2), U"pl", true},
      {"a whole piece of another format than the one before it", InMain(7, 11, 11), U"BOLD", true},
      {"the head of a piece of another format than the one before it", InMain(7, 9, 9), U"b", true},
      {"a piece's tail before an anchor and a paragraph mark", InMain(18, 20, 20), U"RK", false},
      {"a piece's tail before a field", InMain(22, 24, 24), U"ND", true},
      {"a rest that ends where the piece ends, before a field", InMain(21, 22, 24), U"E", true},
      {"a piece's tail before an anchor and text of its format", InMain(12, 16, 16), U"x", false},
      {"a rest into the next piece", InMain(12, 13, 18), U"x", false},
      {"across pieces of different formats", InMain(9, 11, 13), U"x", false},
      {"the comment mark in the placeholder", InMain(4, 6, 6), U"x", false},
      {"wide characters", InMain(1, 3, 4), U"\u20ac\U0001F600", true},
      {"a line break", InMain(1, 3, 3), U"a\vb", true},
      {"characters dropped", InMain(1, 3, 3), U"a\x01" U"b", true},
      {"a paragraph mark", InMain(1, 3, 3), U"a\rb", false},
      {"no text", InMain(1, 3, 4), U"", false},
      {"more text than a piece holds", InMain(1, 3, 3), std::u32string(600, U'x'), false},
      {"a comment's text", [](const Sample& s) {
         const auto [a, b] = s.doc->commentText(s.comment);
         return Stretch{Story::Comments, a, a + 1, a + 3};
        }, U"Q", true},
      {"a comment's text, a rest to its end", [](const Sample& s) {
         const auto [a, b] = s.doc->commentText(s.comment);
         return Stretch{Story::Comments, a, a + 1, b};
       }, U"Q", true},
  };
  const std::string folder = vorm::testing::NewFolder("replace_around");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sample once, twice;
    const Stretch at = c.where(once);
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

TEST(WordReplaceAround, PositionsOutsideTheStoryAreRefused) {
  Sample s;
  const int32_t len = s.doc->length(Story::Main);
  for (const Stretch& at : {Stretch{Story::Main, -1, 1, 2}, Stretch{Story::Main, 2, 3, len + 1}}) {
    try {
      s.doc->replaceAroundInPiece(at.story, at.start, at.at, at.end, U"x");
      ADD_FAILURE() << at.start << "-" << at.end << " was taken";
    } catch (const WordError& e) {
      EXPECT_EQ(e.kind(), WordError::Kind::OutOfRange);
    }
  }
}

}  // namespace replacearound
