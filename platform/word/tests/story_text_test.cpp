// The text a story keeps for its pieces, checked against a plain string
// through long runs of edits: typing inside and at the ends of pieces,
// characters beyond one byte arriving in pieces of one-byte characters,
// deletions, formatting that cuts and joins pieces, and enough rewritten
// text that the story's buffer is compacted along the way.
#include <gtest/gtest.h>

#include <random>

#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

TEST(WordStoryText, FollowsAPlainStringThroughManyEdits) {
  struct Case {
    const char* name;
    std::u32string alphabet;
  };
  const Case cases[] = {
      {"ascii", U"abcdefghij klmnop"},
      {"latin-1", U"abc \u00e9\u00fc\u00df\u00e0"},
      {"wide now and then", U"abcdefgh \u00e9 \u20ac\u4e2d"},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    auto doc = Document::New();
    std::u32string expect = U"\r";
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 4000; ++step) {
      const int32_t len = static_cast<int32_t>(expect.size());
      const int what = pick(10);
      if (what < 6) {
        std::u32string s;
        for (int32_t i = 1 + pick(60); i > 0; --i) s += c.alphabet[static_cast<size_t>(pick(static_cast<int32_t>(c.alphabet.size())))];
        const int32_t at = what < 3 ? len - 1 : pick(len);  // at the end, as generation types, or anywhere
        ASSERT_EQ(doc->insertText(Story::Main, at, Utf8(s)), static_cast<int32_t>(s.size()));
        expect.insert(static_cast<size_t>(at), s);
      } else if (what < 9) {
        const int32_t at = pick(len);
        const int32_t n = std::min(pick(40), len - 1 - at);
        doc->deleteRange(Story::Main, at, at + n);
        expect.erase(static_cast<size_t>(at), static_cast<size_t>(std::max(0, n)));
      } else {
        const int32_t at = pick(len);
        CharacterFormat bold;
        bold.bold = pick(2) == 0;
        doc->applyCharacterFormat(Story::Main, at, std::min(len, at + pick(80)), bold);
      }
      if (step % 500 == 0 || step == 3999) {
        ASSERT_EQ(doc->length(Story::Main), static_cast<int32_t>(expect.size())) << c.name << " step " << step;
        ASSERT_EQ(doc->characters(Story::Main, 0, doc->length(Story::Main)), expect) << c.name << " step " << step;
        ASSERT_EQ(doc->text(Story::Main, 0, doc->length(Story::Main)), Utf8(expect)) << c.name << " step " << step;
        const int32_t at = pick(static_cast<int32_t>(expect.size()));
        ASSERT_EQ(doc->charAt(Story::Main, at), expect[static_cast<size_t>(at)]) << c.name << " step " << step;
      }
    }
  }
}

// The counts and nesting the story keeps for every subtree, against a scan
// of its characters, while fields (nested ones too, and hyperlinks whose
// ends arrive one at a time), comment marks and text come and go at random
// places.
TEST(WordStoryText, CountsAndNestingFollowRandomEdits) {
  std::mt19937 rng(11);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "start of the story\r");
  for (int step = 0; step < 1500; ++step) {
    const int32_t len = doc->length(Story::Main);
    const int32_t at = pick(len);
    switch (pick(7)) {
      case 0:
      case 1: doc->insertText(Story::Main, at, pick(3) ? "words " : "para\r"); break;
      case 2: doc->addField(Story::Main, at, at, " SEQ x ", std::to_string(step)); break;
      case 3: doc->addComment(at, at, "note", "A", "a"); break;
      case 4: {
        const auto [s, e] = doc->widenToFields(Story::Main, at, std::min(len - 1, at + pick(12)));
        doc->deleteRange(Story::Main, s, e);
        break;
      }
      case 5: {
        const auto [s, e] = doc->widenToFields(Story::Main, at, std::min(len - 1, at + 1 + pick(8)));
        if (s < e) doc->addHyperlink(s, e, "http://example.com/" + std::to_string(step), "");
        break;
      }
      default: {
        // A field inside an existing field's result or code, when there is one.
        if (doc->fieldCount(Story::Main) == 0) break;
        const FieldInfo f = doc->field(doc->fieldAt(Story::Main, 1 + pick(doc->fieldCount(Story::Main))));
        const int32_t in = pick(3) ? f.resultStart : f.codeStart + 1;
        doc->addField(Story::Main, in, in, " PAGE ", "1");
      }
    }
    if (step % 100 != 99) continue;
    const std::u32string chars = doc->characters(Story::Main, 0, doc->length(Story::Main));
    int32_t fields = 0, comments = 0;
    std::vector<int32_t> open;  // begins of the fields open before a position
    for (int32_t p = 0; p < static_cast<int32_t>(chars.size()); ++p) {
      const char32_t c = chars[static_cast<size_t>(p)];
      const ObjectId found = doc->fieldContaining(Story::Main, p);
      const int32_t expect = c == 19 ? p : open.empty() ? -1 : open.back();
      ASSERT_EQ(found ? doc->field(found).start : -1, expect) << "step " << step << " position " << p;
      ASSERT_EQ(doc->fieldsBefore(Story::Main, p), fields) << "step " << step << " position " << p;
      ASSERT_EQ(doc->commentsBefore(p), comments) << "step " << step << " position " << p;
      if (c == 19) open.push_back(p), ++fields;
      if (c == 21) open.pop_back();
      if (c == 5) ++comments;
    }
    ASSERT_EQ(doc->fieldCount(Story::Main), fields);
    ASSERT_EQ(doc->commentCount(), comments);
    for (int32_t i = 1; i <= comments; ++i) ASSERT_EQ(doc->comment(doc->commentAt(i)).index, i);
    // A field's code and result read as range text reads them.
    TextOptions codes;
    codes.showFieldCodes = true;
    for (int32_t i = 1; i <= fields; ++i) {
      const FieldInfo f = doc->field(doc->fieldAt(Story::Main, i));
      ASSERT_EQ(f.code, doc->text(Story::Main, f.codeStart, f.codeEnd, codes)) << "step " << step << " field " << i;
      ASSERT_EQ(f.result, doc->text(Story::Main, f.resultStart, f.resultEnd)) << "step " << step << " field " << i;
    }
  }
}
