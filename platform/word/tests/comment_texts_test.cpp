// A comment's author, initials and date are its own: comments made alike
// share them, and changing one comment's, or a copy's, leaves the others'
// as they were, in the document and in its saved file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testsupport/test_folders.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"

using namespace vorm::word;

namespace {

// "abc" with a comment on each letter, all by the same author on the same date.
std::unique_ptr<Document> ThreeAlike() {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "abc");
  for (int32_t at = 2; at >= 0; --at) d->addComment(at, at + 1, "note", "Ann Author", "AA", "2024-05-01T10:00:00Z");
  return d;
}

// Author, initials and date of each comment, in order.
std::vector<std::string> Texts(const Document& d) {
  std::vector<std::string> all;
  for (int32_t i = 1; i <= d.commentCount(); ++i) {
    const CommentInfo c = d.comment(d.commentAt(i));
    all.push_back(c.author + "|" + c.initials + "|" + c.date);
  }
  return all;
}

}  // namespace

TEST(WordCommentTexts, ChangingOneCommentLeavesTheOthersAlike) {
  const std::string alike = "Ann Author|AA|2024-05-01T10:00:00Z";
  struct Case {
    const char* what;
    std::function<void(Document& d)> edit;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"the second's author", [](Document& d) { d.setCommentAuthor(d.commentAt(2), "Bob"); },
       {alike, "Bob|AA|2024-05-01T10:00:00Z", alike}},
      {"the first's initials", [](Document& d) { d.setCommentInitials(d.commentAt(1), "X"); },
       {"Ann Author|X|2024-05-01T10:00:00Z", alike, alike}},
      {"the last's author and initials",
       [](Document& d) {
         d.setCommentInitials(d.commentAt(3), "B");
         d.setCommentAuthor(d.commentAt(3), "Bob");
       },
       {alike, alike, "Bob|B|2024-05-01T10:00:00Z"}},
      {"a pasted copy's author",
       [](Document& d) {
         d.insertFragment(Story::Main, 6, d.copy(Story::Main, 0, 2));
         d.setCommentAuthor(d.commentAt(4), "Cy");
       },
       {alike, alike, alike, "Cy|AA|2024-05-01T10:00:00Z"}},
      {"the original of a pasted copy",
       [](Document& d) {
         d.insertFragment(Story::Main, 6, d.copy(Story::Main, 0, 2));
         d.setCommentInitials(d.commentAt(1), "Z");
       },
       {"Ann Author|Z|2024-05-01T10:00:00Z", alike, alike, alike}},
  };
  const std::string folder = vorm::testing::NewFolder("comment-texts");
  for (const Case& c : cases) {
    auto d = ThreeAlike();
    c.edit(*d);
    EXPECT_EQ(Texts(*d), c.texts) << c.what;
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
    d->saveAs(folder + "/texts.docx");
    auto read = Document::Open(folder + "/texts.docx");
    EXPECT_EQ(Texts(*read), c.texts) << c.what << ", saved and read";
    // The comments read share their texts in turn: one changed stays alone.
    read->setCommentAuthor(read->commentAt(1), "Dee");
    std::vector<std::string> expected = c.texts;
    expected[0] = "Dee" + expected[0].substr(expected[0].find('|'));
    EXPECT_EQ(Texts(*read), expected) << c.what << ", read and changed";
    EXPECT_EQ(ModelFaults(*read), "") << c.what;
  }
}

// Comments pasted among others: their texts join the comments story in the
// order of the marks, before the texts of the comments after them, however
// many come at once.
TEST(WordCommentTexts, PastedCommentsKeepTheirTextsInTheOrderOfTheMarks) {
  struct Case {
    const char* what;
    int32_t letter;  // the paste goes before this letter of "abcd" (4: at the end)
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"at the start", 0, {"A", "B", "A", "B", "C", "D"}},
      {"between the comments", 2, {"A", "B", "A", "B", "C", "D"}},
      {"after the third", 3, {"A", "B", "C", "A", "B", "D"}},
      {"at the end", 4, {"A", "B", "C", "D", "A", "B"}},
  };
  for (const Case& c : cases) {
    auto d = Document::New();
    d->insertText(Story::Main, 0, "abcd");
    for (int32_t at = 3; at >= 0; --at) d->addComment(at, at + 1, std::string(1, static_cast<char>('A' + at)), "A", "a");
    // A letter stands right before its comment's mark.
    const int32_t afterSecond = d->comment(d->commentAt(2)).reference + 1;
    const int32_t target =
        c.letter == 4 ? d->length(Story::Main) - 1 : d->comment(d->commentAt(c.letter + 1)).reference - 1;
    d->insertFragment(Story::Main, target, d->copy(Story::Main, 0, afterSecond));
    std::vector<std::string> texts;
    int32_t reference = -1;
    for (int32_t i = 1; i <= d->commentCount(); ++i) {
      const CommentInfo info = d->comment(d->commentAt(i));
      EXPECT_GT(info.reference, reference) << c.what;
      reference = info.reference;
      texts.push_back(d->text(Story::Comments, info.textStart, info.textEnd));
    }
    EXPECT_EQ(texts, c.texts) << c.what;
    EXPECT_EQ(ModelFaults(*d), "") << c.what;
  }
}
