/*
 * Reads and changes the list numbering of the paragraphs a span touches. Everything goes through
 * one walk, eachParagraph, which hands a callback the start and current format of a paragraph; the
 * callback then notes a value or writes a new level or list back to the model. A level of 0 or
 * none means the paragraph is in no list, and levels run from 1 to 9. A list template is just the
 * number of a list, read from one paragraph and applied to others.
 */
#include "platform/word/om/impl/interfaces.h"
#include "platform/word/om/impl/make.h"
#include "platform/word/om/listformat.h"

namespace vorm::word::om {

namespace {

class CListTemplate : public Object<CListTemplate, Word::ListTemplate> {
 public:
  explicit CListTemplate(int list) : list_(list) {}
  static const atl::DispMember* DispatchTable() {
    using namespace atl;
    static const DispMember table[] = {DispGet<CListTemplate, &Word::ListTemplate::get_Name>("Name", 1), {}};
    return table;
  }
  int list() const { return list_; }
  HRESULT get_Name(BSTR* v) override {
    return Safely([&] { Out(v) = NewBstr(""); });
  }

 private:
  // Above 0 for templates from get_ListTemplate, which gives null otherwise.
  int list_;  // the numbering instance of the document
};

class CListFormat : public Object<CListFormat, Word::ListFormat> {
 public:
  explicit CListFormat(Span span) : span_(std::move(span)) {}
  static const atl::DispMember* DispatchTable();

  // Calls fn(paragraph start, paragraph end, its format) for each paragraph of the span.
  template <class Fn>
  void eachParagraph(Fn fn) {
    Document& m = span_.doc().model();
    const int32_t len = m.length(span_.story());
    const int32_t s = span_.whole() ? 0 : span_.start(), e = span_.whole() ? len : span_.end();
    // Pulled back to the last position, so a span at the very end of the story still finds the
    // last paragraph; an empty story starts at 0. The callback thus runs at least once. The length
    // is read only once, so callbacks must not insert or delete text.
    int32_t pos = std::min(s, std::max(0, len - 1));
    while (true) {
      const auto p = m.paragraphRange(span_.story(), pos);
      fn(p.first, p.second, m.paragraphFormat(span_.story(), p.first, p.first));
      // A paragraph that begins exactly at the span's end is left out: with paragraphs [0, 5) and
      // [5, 9), a span of 3 to 5 visits the first alone, while an empty span at 5 visits the
      // second.
      if (p.second >= e || p.second >= len) break;
      pos = p.second;
    }
  }
  void setLevel(int32_t start, int level) {
    // Only the level is set in this otherwise empty format; the list id is not part of the change.
    ParagraphFormat f;
    f.listLevel = level;
    span_.doc().model().applyParagraphFormat(span_.story(), start, start, f);
  }
  HRESULT raw_ListIndent() override {
    return Safely([&] {
      eachParagraph([&](int32_t s, int32_t, const ParagraphFormat& f) {
        // Paragraphs outside lists are skipped, and level 9 stays 9.
        if (f.listLevel.value_or(0) > 0) setLevel(s, std::min(9, *f.listLevel + 1));
      });
    });
  }
  HRESULT raw_ListOutdent() override {
    return Safely([&] {
      eachParagraph([&](int32_t s, int32_t, const ParagraphFormat& f) {
        // Level 1 is left alone, since one less would be 0 and take the paragraph out of its list.
        if (f.listLevel.value_or(0) > 1) setLevel(s, *f.listLevel - 1);
      });
    });
  }
  HRESULT raw_RemoveNumbers(VARIANT*) override {
    return Safely([&] {
      eachParagraph([&](int32_t s, int32_t, const ParagraphFormat& f) {
        if (f.listLevel.value_or(0) > 0) setLevel(s, 0);
      });
    });
  }
  HRESULT get_ListTemplate(Word::ListTemplate** v) override {
    return Safely([&] {
      int list = 0;
      bool first = true;
      eachParagraph([&](int32_t, int32_t, const ParagraphFormat& f) {
        // The first paragraph alone decides: if it is in no list the result is null, even when
        // later ones are numbered.
        if (first) list = f.listLevel.value_or(0) > 0 ? f.listId.value_or(0) : 0;
        first = false;
      });
      Out(v) = list > 0 ? New<CListTemplate>(list) : nullptr;
    });
  }
  HRESULT raw_ApplyListTemplate(Word::ListTemplate* tpl, VARIANT*, VARIANT*, VARIANT*) override {
    return Safely([&] {
      // The list number exists only in this module's own class, so a foreign object is refused,
      // and so is null.
      auto* mine = dynamic_cast<CListTemplate*>(tpl);
      if (!mine) Fail(E_INVALIDARG, "ApplyListTemplate needs a ListTemplate of a document");
      eachParagraph([&](int32_t s, int32_t, const ParagraphFormat& f) {
        ParagraphFormat g;
        g.listId = mine->list();
        // Numbered paragraphs keep their level and others enter at the top: 3 stays 3, 0 becomes
        // 1.
        g.listLevel = std::max(1, f.listLevel.value_or(0));
        span_.doc().model().applyParagraphFormat(span_.story(), s, s, g);
      });
    });
  }
  HRESULT get_ListLevelNumber(LONG* v) override {
    return Safely([&] {
      // -1 means no paragraph seen yet; 0 can't serve, being a real answer for a first paragraph
      // without numbering.
      LONG level = -1;
      eachParagraph([&](int32_t, int32_t, const ParagraphFormat& f) {
        if (level < 0) level = f.listLevel.value_or(0);
      });
      Out(v) = std::max<LONG>(level, 0);
    });
  }
  HRESULT put_ListLevelNumber(LONG v) override {
    return Safely([&] {
      if (v < 1 || v > 9) Fail(E_INVALIDARG, "Value out of range: a list level is 1 to 9");
      eachParagraph([&](int32_t s, int32_t, const ParagraphFormat& f) {
        // Moves only paragraphs already in a list; it doesn't start numbering on the others.
        if (f.listLevel.value_or(0) > 0) setLevel(s, v);
      });
    });
  }

 private:
  Span span_;
};

const atl::DispMember* CListFormat::DispatchTable() {
  using namespace atl;
  using L = Word::ListFormat;
  static const DispMember table[] = {
      DispMethod<CListFormat, &L::raw_ListIndent>("ListIndent", 1),
      DispMethod<CListFormat, &L::raw_ListOutdent>("ListOutdent", 2),
      DispMethod<CListFormat, &L::raw_RemoveNumbers>("RemoveNumbers", 3, "NumberType", 1),
      DispGet<CListFormat, &L::get_ListTemplate>("ListTemplate", 4),
      DispMethod<CListFormat, &L::raw_ApplyListTemplate>(
          "ApplyListTemplate", 5, "ListTemplate,ContinuePreviousList,ApplyTo,DefaultListBehavior", 3),
      DispGet<CListFormat, &L::get_ListLevelNumber>("ListLevelNumber", 6),
      DispPut<CListFormat, &L::put_ListLevelNumber>("ListLevelNumber", 6),
      {}};
  return table;
}

}  // namespace

Word::ListFormat* NewListFormat(Span span) { return New<CListFormat>(std::move(span)); }

}  // namespace vorm::word::om
