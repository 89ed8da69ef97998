/*
 * Searches a story's text for a literal pattern and moves a span to the hit or puts other text in
 * its place, behind a scriptable find object. Properties write the settings kept in that object,
 * and Execute writes its own arguments over them before it searches. The search expands the ^
 * codes, takes the stretch to look in from the span and collects the hits from left to right. The
 * span is shared with its owner: its position decides where a search looks, and a hit is shown by
 * moving it.
 */
#include <algorithm>
#include <cctype>

#include "platform/word/om/impl/interfaces.h"
#include "platform/word/model/doc_impl.h"
#include "platform/word/om/find.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/impl/range.h"

namespace vorm::word::om {

namespace {

// "^p", "^l", "^t" and "^^" of a find or replacement text.
std::u32string Expand(const std::string& text, const char* what) {
  std::u32string out;
  const std::u32string t = vorm::word::model::Utf8ToU32(text);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != U'^') {
      out.push_back(t[i]);
      continue;
    }
    // A ^ at the very end reads as code 0, which no case takes, so it is refused like an unknown
    // letter.
    const char32_t c = i + 1 < t.size() ? t[i + 1] : 0;
    switch (c) {
      case U'p': out.push_back(chars::kParagraph); break;
      case U'l': out.push_back(chars::kLineBreak); break;
      case U't': out.push_back(chars::kTab); break;
      case U'^': out.push_back(U'^'); break;
      default: Fail(kErrBadParameter, std::string("Bad parameter: the ") + what + " \"" + text + "\" holds an unknown ^ code");
    }
    // Passes over the code's letter too: "a^pb" gives three characters.
    ++i;
  }
  return out;
}

// Folds ASCII letters only, one character to one, so lengths and positions stay the same; an
// accented capital matches only itself. The test for 128 also keeps the argument within what
// tolower accepts.
char32_t Fold(char32_t c) { return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c; }
// Everything from 128 up counts as part of a word, and is settled before isalnum, which takes only
// small values.
bool WordChar(char32_t c) { return c >= 128 || std::isalnum(static_cast<int>(c)) || c == U'_'; }

class CReplacement : public Object<CReplacement, Word::Replacement> {
 public:
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    using R = Word::Replacement;
    static const DispMember table[] = {DispGet<CReplacement, &R::get_Text>("Text", 0),
                                       DispPut<CReplacement, &R::put_Text>("Text", 0),
                                       DispMethod<CReplacement, &R::raw_ClearFormatting>("ClearFormatting", 1),
                                       {}};
    return table;
  }
  // UTF-8 with the ^ codes as written; they are expanded when a search has found something.
  std::string text;
  HRESULT get_Text(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(text); });
  }
  HRESULT put_Text(BSTR v) override {
    return Safely([&] { text = Utf8(v); });
  }
  HRESULT raw_ClearFormatting() override { return S_OK; }
};

class CFind : public Object<CFind, Word::Find> {
 public:
  explicit CFind(TextSpan& owner) : owner_(owner.spanObject()), span_(owner) {
    replacement_ = Ref<CReplacement>(New<CReplacement>(), false);
  }
  static const atl::DispMember* DispatchTable();

  HRESULT get_Text(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(text_); });
  }
  HRESULT put_Text(BSTR v) override {
    return Safely([&] { text_ = Utf8(v); });
  }
// Any value but VARIANT_FALSE turns a flag on, so 1 does as well as -1.
#define VORM_FIND_FLAG(Name, field)                         \
  HRESULT get_##Name(VARIANT_BOOL* v) override {            \
    return Safely([&] { Out(v) = Bool(field); });              \
  }                                                         \
  HRESULT put_##Name(VARIANT_BOOL v) override {             \
    return Safely([&] { field = v != VARIANT_FALSE; });        \
  }
  VORM_FIND_FLAG(Forward, forward_)
  VORM_FIND_FLAG(MatchCase, matchCase_)
  VORM_FIND_FLAG(MatchWholeWord, wholeWord_)
  VORM_FIND_FLAG(MatchWildcards, wildcards_)
  VORM_FIND_FLAG(Format, format_)
#undef VORM_FIND_FLAG
  HRESULT get_Wrap(LONG* v) override {
    return Safely([&] { Out(v) = wrap_; });
  }
  HRESULT put_Wrap(LONG v) override {
    return Safely([&] {
      // Only wdFindContinue makes execute() look further; with the other two values a search ends
      // at the edge of its stretch.
      if (v < 0 || v > 2) Fail(E_INVALIDARG, "Value out of range: Wrap is 0 to 2");
      wrap_ = v;
    });
  }
  HRESULT get_Replacement(Word::Replacement** v) override {
    // The same object is handed out at each call, so text set through it is what the next Execute
    // puts in.
    return Safely([&] { Give(v, static_cast<Word::Replacement*>(replacement_.share())); });
  }
  HRESULT raw_ClearFormatting() override { return S_OK; }

  HRESULT raw_Execute(VARIANT* FindText, VARIANT* MatchCase, VARIANT* MatchWholeWord, VARIANT* MatchWildcards,
                      VARIANT*, VARIANT*, VARIANT* Forward, VARIANT* Wrap, VARIANT* Format, VARIANT* ReplaceWith,
                      VARIANT* Replace, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT_BOOL* found) override {
    return Safely([&] {
      // The present setting stands in for an argument left out, and a given one replaces it for
      // later calls too.
      text_ = TextArg(FindText, text_, "FindText");
      matchCase_ = BoolArg(MatchCase, matchCase_, "MatchCase");
      wholeWord_ = BoolArg(MatchWholeWord, wholeWord_, "MatchWholeWord");
      wildcards_ = BoolArg(MatchWildcards, wildcards_, "MatchWildcards");
      forward_ = BoolArg(Forward, forward_, "Forward");
      wrap_ = LongArg(Wrap, wrap_, "Wrap");
      format_ = BoolArg(Format, format_, "Format");
      replacement_->text = TextArg(ReplaceWith, replacement_->text, "ReplaceWith");
      // Unlike the settings above, this is not remembered: without the argument nothing is
      // replaced.
      const LONG replace = LongArg(Replace, Word::wdReplaceNone, "Replace");
      // Checked after the arguments are merged, so a flag set earlier through the property is
      // refused as well.
      if (wildcards_) Fail(kErrNotAvailable, "This method or property is not available: wildcard searches are not supported.");
      Out(found) = Bool(execute(replace));
    });
  }

 private:
  // Returns whether anything was found; without a hit neither the document nor the span changes.
  bool execute(LONG replace) {
    CDocument& d = span_.spanDoc();
    const Document& m = d.model();
    const Story story = span_.spanStory();
    const std::u32string pattern = Expand(text_, "find text");
    // matches() compares the pattern's first character without asking for its length, so an empty
    // pattern must stop here.
    if (pattern.empty()) return false;
    const int32_t s = span_.spanStart(), e = span_.spanEnd(), len = m.length(story);
    // Where to look: the span when it holds text, else from the insertion
    // point on (back when searching backwards), around the story with Wrap.
    const bool inside = s < e;
    // With an insertion point at 40 in a story of 100 characters, forward looks in [40, 100) and
    // backward in [0, 40).
    const int32_t from = inside ? s : forward_ ? s : 0;
    const int32_t to = inside ? e : forward_ ? len : s;
    std::vector<int32_t> hits = matches(m, story, from, to, pattern);
    // The second pass takes the other side of the insertion point. Both passes want the whole
    // match in their range, so text lying across the point is in neither.
    if (hits.empty() && !inside && wrap_ == Word::wdFindContinue)
      hits = forward_ ? matches(m, story, 0, s, pattern) : matches(m, story, s, len, pattern);
    if (hits.empty()) return false;
    const int32_t n = static_cast<int32_t>(pattern.size());
    // Expanded before the first change, so a bad ^ code in the replacement leaves the document as
    // it was.
    const std::string with = vorm::word::model::U32ToUtf8(Expand(replacement_->text, "replacement"));
    if (replace == Word::wdReplaceAll) {
      int32_t delta = 0;
      // Last hit first, so that a change of length does not shift the places still to be done.
      // With hits at 2 and 10, three characters replaced by five, the hit at 2 still stands after
      // 10 is done, and delta ends at 4.
      for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const auto [a, b] = d.replaceText(story, *it, *it + n, with);
        delta += (b - a) - n;
      }
      // The end moves with the text: a span of 0 to 20 becomes 0 to 24 in that example.
      if (inside) span_.place(story, s, e + delta);
      return true;
    }
    // Backward takes the last hit of the same left-to-right scan: "aa" in "aaa" is found at 0, not
    // at 1.
    const int32_t at = forward_ ? hits.front() : hits.back();
    if (replace == Word::wdReplaceOne) {
      const auto [a, b] = d.replaceText(story, at, at + n, with);
      span_.place(story, a, b);
      return true;
    }
    span_.place(story, at, at + n);
    return true;
  }

  // Where `pattern` stands in [from, to), left to right, without overlaps.
  // The range is read a window at a time: the text of a report's table can
  // run to millions of characters, four bytes each when read.
  std::vector<int32_t> matches(const Document& m, Story story, int32_t from, int32_t to, const std::u32string& pattern) {
    constexpr int32_t kWindow = 1 << 14;
    std::vector<int32_t> out;
    const int32_t n = static_cast<int32_t>(pattern.size());
    // The pattern as the text is compared with it, folded once; most places
    // do not hold its first character and are passed over on that alone.
    std::u32string want = pattern;
    if (!matchCase_)
      for (char32_t& c : want) c = Fold(c);
    // Only the text's character is folded here, as `want` already is.
    auto same = [&](char32_t c, int32_t k) { return (matchCase_ ? c : Fold(c)) == want[static_cast<size_t>(k)]; };
    int32_t i = from;  // where the next match may begin
    // Since i + n <= to, `last` is never before i, so each window tries at least one place and the
    // loop moves on.
    while (i + n <= to) {
      // The window's text, with the character before its first place and
      // the characters after its last one that a match there needs.
      const int32_t last = std::min(to - n, i + kWindow);
      const int32_t lo = i > from ? i - 1 : from;
      // With 100000 characters and a pattern of 3, the first window tries places 0 to 16384 and
      // reads up to 16388: a match at 16384 ends before 16387, and the character there is needed
      // for the whole-word test.
      const int32_t hi = std::min(to, last + n + 1);
      const std::u32string text = m.characters(story, lo, hi);
      auto at = [&](int32_t p) { return text[static_cast<size_t>(p - lo)]; };
      while (i <= last) {
        if (!same(at(i), 0)) {
          ++i;
          continue;
        }
        bool ok = true;
        for (int32_t k = 1; k < n && ok; ++k) ok = same(at(i + k), k);
        if (ok && wholeWord_) {
          // The ends of the range count as word edges: what stands outside [from, to) is not
          // looked at.
          const bool before = i > from && WordChar(at(i - 1));
          const bool after = i + n < to && WordChar(at(i + n));
          ok = !before && !after;
        }
        if (ok) {
          out.push_back(i);
          // Going on after the match keeps hits from overlapping, which replacing them one by one
          // relies on. This may pass `last`; the next window then starts there.
          i += n;
        } else {
          ++i;
        }
      }
    }
    return out;
  }

  // Held along with span_, which is a bare reference and keeps nothing alive by itself.
  Ref<IUnknown> owner_;
  TextSpan& span_;
  Ref<CReplacement> replacement_;
  std::string text_;
  bool forward_ = true, matchCase_ = false, wholeWord_ = false, wildcards_ = false, format_ = false;
  LONG wrap_ = Word::wdFindStop;
};

const atl::DispMember* CFind::DispatchTable() {
  using namespace atl;
  using F = Word::Find;
  // Execute's fifteen names stand in the order of raw_Execute's parameters, so the two must change
  // together.
  static const DispMember table[] = {
      DispGet<CFind, &F::get_Text>("Text", 1),
      DispPut<CFind, &F::put_Text>("Text", 1),
      DispGet<CFind, &F::get_Forward>("Forward", 2),
      DispPut<CFind, &F::put_Forward>("Forward", 2),
      DispGet<CFind, &F::get_Wrap>("Wrap", 3),
      DispPut<CFind, &F::put_Wrap>("Wrap", 3),
      DispGet<CFind, &F::get_MatchCase>("MatchCase", 4),
      DispPut<CFind, &F::put_MatchCase>("MatchCase", 4),
      DispGet<CFind, &F::get_MatchWholeWord>("MatchWholeWord", 5),
      DispPut<CFind, &F::put_MatchWholeWord>("MatchWholeWord", 5),
      DispGet<CFind, &F::get_MatchWildcards>("MatchWildcards", 6),
      DispPut<CFind, &F::put_MatchWildcards>("MatchWildcards", 6),
      DispGet<CFind, &F::get_Format>("Format", 7),
      DispPut<CFind, &F::put_Format>("Format", 7),
      DispGet<CFind, &F::get_Replacement>("Replacement", 8),
      DispMethod<CFind, &F::raw_ClearFormatting>("ClearFormatting", 9),
      DispMethodResult<CFind, &F::raw_Execute>(
          "Execute", 10,
          "FindText,MatchCase,MatchWholeWord,MatchWildcards,MatchSoundsLike,MatchAllWordForms,Forward,Wrap,Format,"
          "ReplaceWith,Replace,MatchKashida,MatchDiacritics,MatchAlefHamza,MatchControl",
          15),
      {}};
  return table;
}

}  // namespace

// The object refers to `span` itself, so a search starts from where the span stands at that time.
Word::Find* NewFind(TextSpan& span) { return New<CFind>(span); }

}  // namespace vorm::word::om
