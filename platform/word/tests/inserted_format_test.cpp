// The format text takes where it goes in beside hidden comment marks:
// random edits (typing, typing over a stretch, deleting, adding a field)
// against a yardstick that keeps every character with its format and each
// comment's mark and range start, by the rule: text takes the format of the
// character before it in its paragraph, comment marks stepped over; at a
// paragraph's start that of the first character after it that is no mark;
// typed over a stretch, that of the stretch's first character; and what
// goes in where a comment's range begins goes before the range.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/word/model/check.h"
#include "platform/word/model/document.h"

using namespace vorm::word;

namespace {

enum class Kind { Text, Para, Mark, FieldBegin, FieldCode, FieldSep, FieldResult, FieldEnd };

struct Ch {
  char32_t c;
  Kind kind;
  bool hidden = false, bold = false;
};

struct Note {
  ObjectId id;
  int32_t mark;        // position of its mark
  int32_t rangeStart;  // where its range begins
};

class Yardstick {
 public:
  std::vector<Ch> chars;
  std::vector<Note> notes;

  // The format text put in at `p` takes.
  Ch formatAt(int32_t p) const {
    int32_t q = p - 1;
    while (q >= 0 && chars[q].kind == Kind::Mark) --q;
    if (q >= 0 && chars[q].kind != Kind::Para) return chars[q];
    int32_t r = p;
    while (r < static_cast<int32_t>(chars.size()) && chars[r].kind == Kind::Mark) ++r;
    return chars[r];
  }
  void insert(int32_t p, const std::vector<Ch>& in) {
    chars.insert(chars.begin() + p, in.begin(), in.end());
    const int32_t n = static_cast<int32_t>(in.size());
    for (Note& note : notes) {
      if (note.mark >= p) note.mark += n;
      if (note.rangeStart >= p) note.rangeStart += n;
    }
  }
  void erase(int32_t s, int32_t e) {
    chars.erase(chars.begin() + s, chars.begin() + e);
    for (Note& note : notes) {
      if (note.mark >= e) note.mark -= e - s;
      if (note.rangeStart >= e) note.rangeStart -= e - s;
      else if (note.rangeStart > s) note.rangeStart = s;
    }
  }
  std::vector<Ch> text(const std::string& s, const Ch& like) const {
    std::vector<Ch> out;
    for (char c : s) out.push_back({static_cast<char32_t>(c), Kind::Text, like.hidden, like.bold});
    return out;
  }
  // Whether `p` lies between a field's begin and end.
  bool insideField(int32_t p) const {
    int depth = 0;
    for (int32_t i = 0; i < p; ++i) {
      if (chars[i].kind == Kind::FieldBegin) ++depth;
      if (chars[i].kind == Kind::FieldEnd) --depth;
    }
    return depth > 0;
  }
  std::string visible() const {
    std::string out;
    for (const Ch& c : chars) {
      if (c.hidden || c.kind == Kind::FieldBegin || c.kind == Kind::FieldCode || c.kind == Kind::FieldSep ||
          c.kind == Kind::FieldEnd)
        continue;
      out += c.kind == Kind::Mark ? '\x05' : static_cast<char>(c.c);
    }
    return out;
  }
};

// A document of paragraphs with hidden command marks: two at a paragraph's
// start, one after a word whose range is that word, one at a paragraph's
// end, and bold text beside them; and its yardstick.
std::unique_ptr<Document> Build(Yardstick& y) {
  auto d = Document::New();
  d->insertText(Story::Main, 0, "Intro text\rItem line here\rTotal is bold\rEnd");
  CharacterFormat bold;
  bold.bold = true;
  d->applyCharacterFormat(Story::Main, 35, 39, bold);  // "bold"
  d->applyCharacterFormat(Story::Main, 16, 20, bold);  // "line"
  struct Add {
    int32_t start, end;
    const char* initials;
  };
  // From the end backwards, so that each position is still the text's.
  const Add adds[] = {{39, 39, "ENDREP"}, {16, 20, "DISPLAY"}, {11, 11, "REPEAT"}, {11, 11, "MASTER"}};
  for (const Add& a : adds) d->addComment(a.start, a.end, "x", "author", a.initials);
  CharacterFormat hidden;
  hidden.hidden = true;
  for (int i = 1; i <= d->commentCount(); ++i) {
    const int32_t r = d->comment(d->commentAt(i)).reference;
    d->applyCharacterFormat(Story::Main, r, r + 1, hidden);
  }
  for (int32_t p = 0; p < d->length(Story::Main); ++p) {
    const char32_t c = d->charAt(Story::Main, p);
    const CharacterFormat f = d->characterFormat(Story::Main, p, p + 1);
    const Kind k = c == U'\r' ? Kind::Para : c == 5 ? Kind::Mark : Kind::Text;
    y.chars.push_back({c, k, f.hidden.value_or(false), f.bold.value_or(false)});
  }
  for (int i = 1; i <= d->commentCount(); ++i) {
    const CommentInfo c = d->comment(d->commentAt(i));
    y.notes.push_back({c.id, c.reference, c.scopeStart});
  }
  return d;
}

std::string Compare(const Document& d, const Yardstick& y) {
  if (d.length(Story::Main) != static_cast<int32_t>(y.chars.size()))
    return "length " + std::to_string(d.length(Story::Main)) + " for " + std::to_string(y.chars.size());
  TextOptions visible;
  visible.includeHidden = false;
  if (d.text(Story::Main, 0, d.length(Story::Main), visible) != y.visible())
    return "visible text [" + d.text(Story::Main, 0, d.length(Story::Main), visible) + "] for [" + y.visible() + "]";
  for (int32_t p = 0; p < d.length(Story::Main); ++p) {
    const CharacterFormat f = d.characterFormat(Story::Main, p, p + 1);
    if (f.hidden.value_or(false) != y.chars[p].hidden || f.bold.value_or(false) != y.chars[p].bold)
      return "format at " + std::to_string(p) + ": hidden " + std::to_string(f.hidden.value_or(false)) + " bold " +
             std::to_string(f.bold.value_or(false));
  }
  for (const Note& n : y.notes) {
    const CommentInfo c = d.comment(n.id);
    if (c.reference != n.mark || c.scopeStart != n.rangeStart)
      return c.markText + " at " + std::to_string(c.reference) + " from " + std::to_string(c.scopeStart) + " for " +
             std::to_string(n.mark) + " from " + std::to_string(n.rangeStart);
  }
  return ModelFaults(d);
}

// A stretch of plain text within one paragraph, from `p` on: [p, end).
int32_t TextRunEnd(const Yardstick& y, int32_t p) {
  int32_t e = p;
  while (e < static_cast<int32_t>(y.chars.size()) && y.chars[e].kind == Kind::Text) ++e;
  return e;
}

}  // namespace

TEST(InsertedFormat, TextBesideHiddenMarksTakesTheVisibleTextsFormatAndStaysOutsideTheirRanges) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Yardstick y;
    auto d = Build(y);
    ASSERT_EQ(Compare(*d, y), "") << "as built";
    std::mt19937 rng(seed);
    for (int step = 0; step < 150; ++step) {
      const int32_t len = static_cast<int32_t>(y.chars.size());
      int32_t p = static_cast<int32_t>(rng() % static_cast<uint32_t>(len));  // the final mark's place at most
      // Edits go beside the marks more often than elsewhere.
      if (rng() % 2) {
        const Note& n = y.notes[rng() % y.notes.size()];
        p = rng() % 2 ? n.mark : n.mark + 1;
      }
      if (y.insideField(p)) continue;
      std::string what;
      switch (rng() % 4) {
        case 0: {  // typing
          const std::string s = rng() % 3 ? "ab" : "x\ry";
          what = "type at " + std::to_string(p);
          const Ch like = y.formatAt(p);
          std::vector<Ch> in = y.text(s, like);
          for (Ch& c : in)
            if (c.c == U'\r') c.kind = Kind::Para;
          d->insertText(Story::Main, p, s);
          y.insert(p, in);
          break;
        }
        case 1: {  // typing over a stretch of text
          const int32_t e = std::min(TextRunEnd(y, p), p + 1 + static_cast<int32_t>(rng() % 4));
          if (e <= p) continue;
          what = "type over " + std::to_string(p) + "-" + std::to_string(e);
          const Ch like = y.chars[p];
          const std::optional<uint32_t> format = d->typedFormatIn(Story::Main, p, e);
          ASSERT_TRUE(format.has_value());
          d->deleteRange(Story::Main, p, e);
          d->insertTextInFormat(Story::Main, p, "Name: ", *format);
          y.erase(p, e);
          y.insert(p, y.text("Name: ", like));
          break;
        }
        case 2: {  // deleting text
          const int32_t e = std::min(TextRunEnd(y, p), p + 1 + static_cast<int32_t>(rng() % 3));
          if (e <= p) continue;
          what = "delete " + std::to_string(p) + "-" + std::to_string(e);
          d->deleteRange(Story::Main, p, e);
          y.erase(p, e);
          break;
        }
        default: {  // a field
          what = "field at " + std::to_string(p);
          const Ch like = y.formatAt(p);
          d->addField(Story::Main, p, p, "QUOTE v", "v");
          std::vector<Ch> in = {{19, Kind::FieldBegin}};
          for (char c : std::string("QUOTE v")) in.push_back({static_cast<char32_t>(c), Kind::FieldCode});
          in.push_back({20, Kind::FieldSep});
          in.push_back({'v', Kind::FieldResult});
          in.push_back({21, Kind::FieldEnd});
          for (Ch& c : in) c.hidden = like.hidden, c.bold = like.bold;
          y.insert(p, in);
          break;
        }
      }
      ASSERT_EQ(Compare(*d, y), "") << "seed " << seed << " step " << step << ": " << what;
    }
  }
}
