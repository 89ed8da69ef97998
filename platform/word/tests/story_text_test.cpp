// The text a story keeps for its pieces, checked against a plain string
// through long runs of edits: typing inside and at the ends of pieces,
// characters beyond one byte arriving in pieces of one-byte characters,
// deletions, formatting that cuts and joins pieces, and enough rewritten
// text that the story's buffer is compacted along the way.
#include <gtest/gtest.h>

#include <random>

#include "platform/testsupport/test_folders.h"
#include "platform/word/model/check.h"
#include "platform/word/model/document.h"
#include "platform/word/model/fragment.h"
#include "platform/word/model/utf8.h"

using namespace vorm::word;

namespace {

// Encodes one to three bytes for each code point, so the input must stay at or below U+FFFF, as
// the alphabets of the first test do. U+00E9 becomes C3 A9, and U+20AC becomes E2 82 AC.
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
  // The first two alphabets stay at or below U+00FF. In the third, 2 of the 13 characters lie
  // above it, so some insertions contain none of them and others mix them with narrow ones.
  const Case cases[] = {
      {"ascii", U"abcdefghij klmnop"},
      {"latin-1", U"abc \u00e9\u00fc\u00df\u00e0"},
      {"wide now and then", U"abcdefgh \u00e9 \u20ac\u4e2d"},
  };
  for (const Case& c : cases) {
    // Each alphabet starts again from the same seed, so a failing step comes up again on the next
    // run.
    std::mt19937 rng(7);
    auto doc = Document::New();
    // A new story already holds its final paragraph mark, so the plain string starts with one as
    // well.
    std::u32string expect = U"\r";
    // Gives 0 to n - 1. n must be above zero, which holds for the story's length because no edit
    // below removes the final mark.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 4000; ++step) {
      const int32_t len = static_cast<int32_t>(expect.size());
      const int what = pick(10);
      // Six steps in ten insert about 30 characters on average, and three in ten delete fewer than
      // 20, so the story keeps growing over the run.
      if (what < 6) {
        std::u32string s;
        for (int32_t i = 1 + pick(60); i > 0; --i) s += c.alphabet[static_cast<size_t>(pick(static_cast<int32_t>(c.alphabet.size())))];
        const int32_t at = what < 3 ? len - 1 : pick(len);  // at the end, as generation types, or anywhere
        // The count returned is in characters, not in the UTF-8 bytes passed in: "a" followed by
        // U+20AC is four bytes but must give 2.
        ASSERT_EQ(doc->insertText(Story::Main, at, Utf8(s)), static_cast<int32_t>(s.size()));
        expect.insert(static_cast<size_t>(at), s);
      } else if (what < 9) {
        const int32_t at = pick(len);
        // Stops the deletion before the final mark. With a length of 10 and a start of 7, n is at
        // most 2; a start on the mark itself gives 0, an empty deletion.
        const int32_t n = std::min(pick(40), len - 1 - at);
        doc->deleteRange(Story::Main, at, at + n);
        expect.erase(static_cast<size_t>(at), static_cast<size_t>(std::max(0, n)));
      } else {
        // Formatting changes no text, so the plain string is left alone. Unlike the deletions, the
        // range may take in the final mark, and it may also be empty.
        const int32_t at = pick(len);
        CharacterFormat bold;
        bold.bold = pick(2) == 0;
        doc->applyCharacterFormat(Story::Main, at, std::min(len, at + pick(80)), bold);
      }
      // Comparing reads the whole story three ways, so it is done only at every 500th step and
      // once more after the last edit.
      if (step % 500 == 0 || step == 3999) {
        ASSERT_EQ(doc->length(Story::Main), static_cast<int32_t>(expect.size())) << c.name << " step " << step;
        ASSERT_EQ(doc->characters(Story::Main, 0, doc->length(Story::Main)), expect) << c.name << " step " << step;
        ASSERT_EQ(doc->text(Story::Main, 0, doc->length(Story::Main)), Utf8(expect)) << c.name << " step " << step;
        // This draw comes from the same generator as the edits, so comparing at other steps also
        // changes which edits follow.
        const int32_t at = pick(static_cast<int32_t>(expect.size()));
        ASSERT_EQ(doc->charAt(Story::Main, at), expect[static_cast<size_t>(at)]) << c.name << " step " << step;
      }
    }
  }
}

// The counts and nesting the story keeps for every subtree, against a scan
// of its characters, while fields (nested ones too, and hyperlinks whose
// ends arrive one at a time), comment marks and text come and go at random
// places; the model's structure is checked after every edit.
TEST(WordStoryText, CountsAndNestingFollowRandomEdits) {
  std::mt19937 rng(11);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "start of the story\r");
  for (int step = 0; step < 1500; ++step) {
    const int32_t len = doc->length(Story::Main);
    const int32_t at = pick(len);
    // No WordError is caught in this test, so each edit chosen here has to be one the model
    // accepts.
    switch (pick(7)) {
      case 0:
      case 1: doc->insertText(Story::Main, at, pick(3) ? "words " : "para\r"); break;
      case 2: doc->addField(Story::Main, at, at, " SEQ x ", std::to_string(step)); break;
      case 3: doc->addComment(at, at, "note", "A", "a"); break;
      case 4: {
        // Deleting a begin mark without its end would break the pairing the scan below relies on,
        // so the random range is widened to whole fields first. The limit of len - 1 keeps the
        // final mark.
        const auto [s, e] = doc->widenToFields(Story::Main, at, std::min(len - 1, at + pick(12)));
        doc->deleteRange(Story::Main, s, e);
        break;
      }
      case 5: {
        const auto [s, e] = doc->widenToFields(Story::Main, at, std::min(len - 1, at + 1 + pick(8)));
        // The range can still be empty: when at is the final mark, the limit of len - 1 brings
        // both ends together.
        if (s < e) doc->addHyperlink(s, e, "http://example.com/" + std::to_string(step), "");
        break;
      }
      default: {
        // A field inside an existing field's result or code, when there is one.
        if (doc->fieldCount(Story::Main) == 0) break;
        // Fields are numbered from 1, so 1 + pick(count) covers the first to the last.
        const FieldInfo f = doc->field(doc->fieldAt(Story::Main, 1 + pick(doc->fieldCount(Story::Main))));
        // Two times in three the new field goes to the start of the result, otherwise one
        // character into the code, so nesting arises on both sides of the separator.
        const int32_t in = pick(3) ? f.resultStart : f.codeStart + 1;
        doc->addField(Story::Main, in, in, " PAGE ", "1");
      }
    }
    ASSERT_EQ(ModelFaults(*doc), "") << "step " << step;
    // The scan asks the model several questions at each position, so it runs only after every
    // 100th edit, while the structure check above runs after each one.
    if (step % 100 != 99) continue;
    const std::u32string chars = doc->characters(Story::Main, 0, doc->length(Story::Main));
    int32_t fields = 0, comments = 0;
    std::vector<int32_t> open;  // begins of the fields open before a position
    for (int32_t p = 0; p < static_cast<int32_t>(chars.size()); ++p) {
      const char32_t c = chars[static_cast<size_t>(p)];
      const ObjectId found = doc->fieldContaining(Story::Main, p);
      // A begin mark belongs to its own field; any other position belongs to the innermost field
      // still open, or to none (-1). For x, begin, A, separator, 1, end at positions 0 to 5,
      // position 0 gives -1 and positions 1 to 5 give 1.
      const int32_t expect = c == 19 ? p : open.empty() ? -1 : open.back();
      ASSERT_EQ(found ? doc->field(found).start : -1, expect) << "step " << step << " position " << p;
      // Both counts leave out the character at p itself, which is why they are compared before the
      // lines below count it. A begin mark at 1 gives 0 fields before 1 and 1 before 2.
      ASSERT_EQ(doc->fieldsBefore(Story::Main, p), fields) << "step " << step << " position " << p;
      ASSERT_EQ(doc->commentsBefore(p), comments) << "step " << step << " position " << p;
      if (c == 19) open.push_back(p), ++fields;
      // The field is closed only after its end mark has been compared, so that mark still counts
      // as inside the field.
      if (c == 21) open.pop_back();
      if (c == 5) ++comments;
    }
    ASSERT_EQ(doc->fieldCount(Story::Main), fields);
    ASSERT_EQ(doc->commentCount(), comments);
    for (int32_t i = 1; i <= comments; ++i) ASSERT_EQ(doc->comment(doc->commentAt(i)).index, i);
    // A field's code and result read as range text reads them.
    TextOptions codes;
    // The code may hold nested fields, inserted by the last case of the switch, so it is read with
    // codes shown; the result is read with the default options.
    codes.showFieldCodes = true;
    for (int32_t i = 1; i <= fields; ++i) {
      const FieldInfo f = doc->field(doc->fieldAt(Story::Main, i));
      ASSERT_EQ(f.code, doc->text(Story::Main, f.codeStart, f.codeEnd, codes)) << "step " << step << " field " << i;
      ASSERT_EQ(f.result, doc->text(Story::Main, f.resultStart, f.resultEnd)) << "step " << step << " field " << i;
    }
  }
}

// Tables, rows, fields, comments, bookmarks and hyperlinks made, copied,
// pasted and deleted at random places, the structure checked after every
// edit (and after saving and reading again now and then): an edit the
// structure does not allow is refused, never made.
TEST(WordStoryText, StructureHoldsThroughRandomEditsOfTablesFieldsAndPastes) {
  std::mt19937 rng(23);
  // Here an n of zero or less gives 0 and draws nothing from the generator.
  auto pick = [&](int32_t n) { return n <= 0 ? 0 : static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  auto doc = Document::New();
  doc->insertText(Story::Main, 0, "first paragraph\rsecond one\rthird\r");
  const std::string folder = vorm::testing::NewFolder("random-structure");
  int refused = 0;
  for (int step = 0; step < 1200; ++step) {
    const int32_t len = doc->length(Story::Main);
    const int32_t at = pick(len);
    // The end may take in the final mark and may cut through a field or a table. Cases that use
    // the range unwidened therefore offer the model edits it may have to refuse.
    const int32_t to = std::min(len, at + pick(40));
    const int what = pick(17);
    std::string did;
    try {
      switch (what) {
        case 0:
        case 1: did = "text"; doc->insertText(Story::Main, at, pick(3) ? "words " : "para\r"); break;
        case 2: did = "delete"; doc->deleteRange(Story::Main, at, to); break;
        case 3: did = "table"; doc->addTable(Story::Main, at, 1 + pick(3), 1 + pick(3)); break;
        case 4:
        case 5: {
          did = "row";
          const auto tables = doc->tablesIn(Story::Main, 0, len);
          if (tables.empty()) break;
          const ObjectId t = tables[static_cast<size_t>(pick(static_cast<int32_t>(tables.size())))];
          const int32_t rows = doc->table(t).rows;
          // The new row may go before any row or, with rows + 1, after the last one; the row it is
          // modelled on must exist, so that number stops at rows.
          if (what == 4) doc->addRow(t, 1 + pick(rows + 1), 1 + pick(rows));
          else doc->deleteRow(t, 1 + pick(rows));
          break;
        }
        case 6: {
          did = "field";
          const auto [s, e] = doc->widenToFields(Story::Main, at, to);
          doc->addField(Story::Main, s, e, " SEQ x ", pick(2) ? "1" : "two\rparagraphs");
          break;
        }
        case 7: did = "comment"; doc->addComment(at, std::max(at, std::min(to, at + 5)), "note", "A", "a"); break;
        // With only five names, b0 to b4, the same name soon comes up again.
        case 8: did = "bookmark"; doc->addBookmark("b" + std::to_string(pick(5)), Story::Main, at, to); break;
        case 9: {
          did = "hyperlink";
          const auto [s, e] = doc->widenToFields(Story::Main, at, to);
          if (s < e) doc->addHyperlink(s, e, "http://example.com/", "");
          break;
        }
        case 10:
        case 11: {
          did = "copy and paste";
          FragmentPtr f = doc->copy(Story::Main, at, to);
          doc->insertFragment(Story::Main, pick(doc->length(Story::Main)), f);
          break;
        }
        case 12: {
          did = "whole story pasted in the middle";
          // Each such paste nearly doubles the story, so long stories are passed over. The copy
          // leaves out the first character and the final mark; std::min keeps the range valid when
          // the mark is all there is.
          if (len > 1500) break;
          FragmentPtr f = doc->copy(Story::Main, std::min(1, len - 1), len - 1);
          doc->insertFragment(Story::Main, len / 2, f);
          break;
        }
        case 14: {
          did = "field unlinked";
          if (doc->fieldCount(Story::Main) == 0) break;
          doc->unlinkField(doc->fieldAt(Story::Main, 1 + pick(doc->fieldCount(Story::Main))));
          break;
        }
        case 15: {
          did = "comment deleted";
          if (doc->commentCount() == 0) break;
          doc->deleteComment(doc->commentAt(1 + pick(doc->commentCount())));
          break;
        }
        case 16: {
          did = "comment text";
          if (doc->commentCount() == 0) break;
          const CommentInfo c = doc->comment(doc->commentAt(1 + pick(doc->commentCount())));
          // The + 1 lets the insertion fall at the end of the comment's text too: four characters
          // give offsets 0 to 4.
          doc->insertText(Story::Comments, c.textStart + pick(c.textEnd - c.textStart + 1), pick(2) ? "more" : "a\rb");
          break;
        }
        // Reached by 13 alone, the one number below 17 without a case of its own.
        default: {
          did = "field result";
          if (doc->fieldCount(Story::Main) == 0) break;
          doc->setFieldResult(doc->fieldAt(Story::Main, 1 + pick(doc->fieldCount(Story::Main))), pick(2) ? "r" : "a\rb");
        }
      }
    } catch (const WordError& e) {
      // Only these two kinds count as a refusal; any other error fails the test and names the edit
      // that raised it.
      ASSERT_TRUE(e.kind() == WordError::Kind::InvalidOperation || e.kind() == WordError::Kind::OutOfRange)
          << "step " << step << " " << did << ": " << e.what();
      ++refused;
    }
    // Runs after refused edits as well, so a refusal that left the model half changed would show
    // up here.
    ASSERT_EQ(ModelFaults(*doc), "") << "step " << step << ": " << did << " at " << at << "-" << to;
    // Keeps the story, and so the cost of checking it at each step, within bounds. It stands
    // outside the try block, so a refusal here fails the test instead of being counted.
    if (doc->length(Story::Main) > 3000) doc->deleteRange(Story::Main, 0, doc->length(Story::Main) / 2);
    // Happens eight times, the last after the final step, and writes over the same file each time.
    if (step % 150 == 149) {
      const std::string path = folder + "/s.docx";
      doc->saveAs(path);
      auto back = Document::Open(path);
      ASSERT_EQ(ModelFaults(*back), "") << "read back at step " << step;
      ASSERT_EQ(back->characters(Story::Main, 0, back->length(Story::Main)),
                doc->characters(Story::Main, 0, doc->length(Story::Main)))
          << "read back at step " << step;
    }
  }
  // Without this limit, a model that refused every edit would pass. Steps that found nothing to
  // work on are not counted as refused.
  EXPECT_LT(refused, 600) << "most edits are made";
}

// Text read from a file: each code point once, every malformed or cut
// sequence one replacement character, nothing past the end.
TEST(WordStoryText, Utf8ReadsCodePointsAndReplacesMalformedSequences) {
  // Some literals are split because a hex escape takes in every hex digit after it: without the
  // break, the b after \x80 would become part of the escape.
  const struct {
    const char* what;
    std::string in;
    std::u32string out;
  } cases[] = {
      {"empty", "", U""},
      {"one to four bytes", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", U"a\u00E9\u20AC\U0001F600z"},
      {"a lone continuation byte", "a\x80" "b", U"a\uFFFDb"},
      {"a lead byte without its continuation", "\xC3" "ab", U"\uFFFDab"},
      {"cut short at the end", "ab\xE2\x82", U"ab\uFFFD"},
      {"a byte no sequence begins with", "\xFF" "a", U"\uFFFDa"},
  };
  for (const auto& c : cases) EXPECT_EQ(model::Utf8ToU32(c.in), c.out) << c.what;
}
